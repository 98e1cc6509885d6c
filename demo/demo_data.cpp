/*
 * Fills a new demo database with invented rows inside one transaction, so a failure leaves nothing
 * half-written in it. Writer turns ordered column/value pairs into bound INSERT statements, and
 * Dice draws from a fixed seed, so the same build always gives the same rows as long as the order
 * of draws is kept. Towns are laid on a grid around each base's office and shared, through
 * demoTowns, with the postal dictionary, the patient addresses and the patient coordinates.
 * fillSampleData writes the lookup tables, staff, forms, patients and their sub rows, then runs
 * the fee, office, partner and consent fills, and commits. Any exception rolls back and becomes
 * the error text.
 */
#include "demo_data.h"

#include <sqlite3.h>

#include <QList>
#include <QPair>
#include <QStringList>
#include <QVariant>
#include <cmath>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "demo_consent.h"
#include "demo_fees.h"
#include "demo_offices.h"
#include "demo_partners.h"
#include "platform/map/geo.h"

namespace demo {

namespace {

using Row = QList<QPair<QString, QVariant>>;

// One failure ends the fill; the caller removes the half-built file.
struct FillError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Runs SQL on one connection and turns every SQLite failure into a FillError carrying SQLite's
// message.
class Writer {
public:
    explicit Writer(sqlite3* db) : db_(db) {}

    // SQLite's message is copied into a std::string and freed before the throw. "error" stands in
    // when SQLite gives no message.
    void exec(const char* sql) {
        char* msg = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
            const std::string text = msg ? msg : "error";
            sqlite3_free(msg);
            throw FillError(text);
        }
    }

    // Builds one statement per row from the row's own column order, for example {{"iType", 1},
    // {"cRyaku", "国保"}} gives "INSERT INTO HOKEN (iType, cRyaku) VALUES (?, ?)". The values are
    // then bound by position. Table and column names are pasted into the text, and only the values
    // are bound.
    void insert(const QString& table, const Row& row) {
        QStringList names, marks;
        for (const auto& c : row) {
            names.append(c.first);
            marks.append(QStringLiteral("?"));
        }
        const QByteArray sql = (QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
                                names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                                marks.join(QStringLiteral(", ")) + QStringLiteral(")"))
                                   .toUtf8();
        sqlite3_stmt* st = nullptr;
        // The failing SQL text is added to the message, so a misspelt column can be seen in the
        // error.
        if (sqlite3_prepare_v2(db_, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK)
            throw FillError(std::string(sqlite3_errmsg(db_)) + " in " + sql.toStdString());
        // SQLite parameters count from 1, hence i + 1.
        for (int i = 0; i < row.size(); ++i) {
            const QVariant& v = row[i].second;
            // A null QVariant becomes SQL NULL, and Int or LongLong becomes a 64-bit integer.
            // Anything else is bound as its toString text.
            if (v.isNull()) {
                sqlite3_bind_null(st, i + 1);
            } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
                sqlite3_bind_int64(st, i + 1, v.toLongLong());
            } else if (v.typeId() == QMetaType::Double) {
                sqlite3_bind_double(st, i + 1, v.toDouble());
            } else {
                const QByteArray t = v.toString().toUtf8();
                // SQLITE_TRANSIENT makes SQLite take its own copy, which is needed because `t` is
                // destroyed at the end of each pass of the loop.
                sqlite3_bind_text(st, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            }
        }
        // The statement is finalized before the result is checked, so it is released on failure as
        // well. Only SQLITE_DONE counts as success.
        const int rc = sqlite3_step(st);
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE)
            throw FillError(std::string(sqlite3_errmsg(db_)) + " in " + sql.toStdString());
    }

private:
    sqlite3* db_;
};

// A fixed seed and plain modulo picks, so that every build gives the same rows.
class Dice {
public:
    // `n` must be greater than zero. The plain modulo leaves a slight bias, which the sample
    // accepts.
    int below(int n) { return int(gen_() % unsigned(n)); }
    // True in `p` of 100 draws; each call uses one draw.
    bool percent(int p) { return below(100) < p; }
    template <typename T>
    const T& pick(const std::vector<T>& v) {
        // The vector must not be empty.
        return v[size_t(below(int(v.size())))];
    }

private:
    // Each build starts from this seed, so adding, removing or reordering any draw changes every
    // value drawn after it.
    std::mt19937 gen_{20240601u};
};

// A name in kanji with its reading.
struct Kana {
    QString kanji;
    QString kana;  // half-width katakana, as the patient rows keep it
};

// Family names, drawn for staff, for patients and for the consent doctors' names.
const std::vector<Kana> kFamily = {
    {"山田", "ﾔﾏﾀﾞ"}, {"佐藤", "ｻﾄｳ"},   {"鈴木", "ｽｽﾞｷ"},  {"高橋", "ﾀｶﾊｼ"},  {"田中", "ﾀﾅｶ"},
    {"伊藤", "ｲﾄｳ"},  {"渡辺", "ﾜﾀﾅﾍﾞ"}, {"中村", "ﾅｶﾑﾗ"},  {"小林", "ｺﾊﾞﾔｼ"}, {"加藤", "ｶﾄｳ"},
    {"吉田", "ﾖｼﾀﾞ"}, {"山本", "ﾔﾏﾓﾄ"},  {"松本", "ﾏﾂﾓﾄ"},  {"井上", "ｲﾉｳｴ"},  {"木村", "ｷﾑﾗ"},
    {"林", "ﾊﾔｼ"},    {"清水", "ｼﾐｽﾞ"},  {"森", "ﾓﾘ"},      {"池田", "ｲｹﾀﾞ"},  {"橋本", "ﾊｼﾓﾄ"},
    {"石川", "ｲｼｶﾜ"}, {"前田", "ﾏｴﾀﾞ"},  {"藤田", "ﾌｼﾞﾀ"},  {"岡田", "ｵｶﾀﾞ"},  {"長谷川", "ﾊｾｶﾞﾜ"},
    {"村上", "ﾑﾗｶﾐ"}, {"近藤", "ｺﾝﾄﾞｳ"}, {"坂本", "ｻｶﾓﾄ"},  {"遠藤", "ｴﾝﾄﾞｳ"}, {"青木", "ｱｵｷ"},
    {"藤井", "ﾌｼﾞｲ"}, {"西村", "ﾆｼﾑﾗ"},  {"福田", "ﾌｸﾀﾞ"},  {"太田", "ｵｵﾀ"},   {"三浦", "ﾐｳﾗ"},
    {"岡本", "ｵｶﾓﾄ"}, {"松田", "ﾏﾂﾀﾞ"},  {"中川", "ﾅｶｶﾞﾜ"}, {"原田", "ﾊﾗﾀﾞ"},  {"小野", "ｵﾉ"},
};
// Given names for male staff and patients.
const std::vector<Kana> kMale = {
    {"一郎", "ｲﾁﾛｳ"}, {"健二", "ｹﾝｼﾞ"}, {"茂", "ｼｹﾞﾙ"}, {"勝", "ﾏｻﾙ"},   {"清", "ｷﾖｼ"},
    {"実", "ﾐﾉﾙ"},    {"進", "ｽｽﾑ"},    {"博", "ﾋﾛｼ"},  {"正雄", "ﾏｻｵ"}, {"義男", "ﾖｼｵ"},
    {"和夫", "ｶｽﾞｵ"}, {"昭", "ｱｷﾗ"},    {"武", "ﾀｹｼ"},  {"隆", "ﾀｶｼ"},   {"修", "ｵｻﾑ"},
};
// Given names for female staff and patients.
const std::vector<Kana> kFemale = {
    {"花子", "ﾊﾅｺ"}, {"幸子", "ｻﾁｺ"}, {"和子", "ｶｽﾞｺ"}, {"節子", "ｾﾂｺ"},   {"洋子", "ﾖｳｺ"},
    {"久子", "ﾋｻｺ"}, {"文子", "ﾌﾐｺ"}, {"京子", "ｷｮｳｺ"}, {"恵子", "ｹｲｺ"},   {"千代", "ﾁﾖ"},
    {"ハル", "ﾊﾙ"},  {"トミ", "ﾄﾐ"},  {"静江", "ｼｽﾞｴ"}, {"美智子", "ﾐﾁｺ"}, {"敏子", "ﾄｼｺ"},
};

// One print-type-0 row of SHINSEISYO. `id` becomes nIDNo and `file` becomes cFileName, whose
// prefix marks the revision.
struct Form {
    int id;
    QString file;
    QString disp;
    int kind;   // iSejutsuKubun
    int htype;  // iHokenType
    int state;  // iStateNo
    int delFlg;
};

// The application forms of print type 0: older revisions (H22@, R02@, one without a
// prefix) and their 2024 successors (R06@), one form without a successor, one 2024 name
// registered twice (the higher number is the one proposed) and one withdrawn form.
std::vector<Form> makeForms() {
    // One form and the revisions it exists in. Each letter of `revisions` adds rows in the pass of
    // that letter.
    struct Base {
        const char* file;
        const char* disp;
        int kind, htype, state;
        const char*
            revisions;  // letters: H = H22@, R = R02@, N = R06@, P = no prefix, D = R06@ twice
    };
    const Base bases[] = {
        {"MAS_HON_ZENKOKU.wfd", "マッサージ 療養費支給申請書（全国共通）", 0, 1, 0, "HRN"},
        {"MAS_HON_TOKYO.wfd", "マッサージ 療養費支給申請書（東京）", 0, 1, 13, "HN"},
        {"MAS_HON_KANAGAWA.wfd", "マッサージ 療養費支給申請書（神奈川）", 0, 1, 14, "RD"},
        {"MAS_HON_KOUKI.wfd", "マッサージ 療養費支給申請書（後期高齢・旧様式）", 0, 1, 0, "HR"},
        {"MAS_JOS_TOKYO.wfd", "マッサージ 医療助成申請書（東京）", 0, 2, 13, "HRN"},
        {"MAS_JOS_ZENKOKU.wfd", "マッサージ 医療助成申請書（全国共通）", 0, 2, 0, "RN"},
        {"HK_HON_ZENKOKU.wfd", "はり・きゅう 療養費支給申請書（全国共通）", 1, 1, 0, "HRN"},
        {"HK_HON_TOKYO.wfd", "はり・きゅう 療養費支給申請書（東京）", 1, 1, 13, "RN"},
        {"HK_HON_CHIBA.wfd", "はり・きゅう 療養費支給申請書（千葉）", 1, 1, 12, "PN"},
        {"HK_JOS_ZENKOKU.wfd", "はり・きゅう 医療助成申請書（全国共通）", 1, 2, 0, "HN"},
    };
    // `id` counts across all passes. The ids come out as 1 for the unprefixed form, 2 to 7 for
    // H22@, 8 to 14 for R02@, 15 to 22 for R06@, and 23 and 24 for the twice-registered form, with
    // 25 for the withdrawn form.
    std::vector<Form> out;
    int id = 0;
    // Numbered as the suite added them: all older forms first, then the 2024 forms.
    for (const char* pass : {"P", "H", "R", "N", "D"}) {
        for (const Base& b : bases) {
            const QString revs = QString::fromLatin1(b.revisions);
            // Each pass string is a single letter; only its first character is compared.
            const QChar want = QLatin1Char(pass[0]);
            if (!revs.contains(want)) continue;
            const QString name = QString::fromUtf8(b.file);
            const QString disp = QString::fromUtf8(b.disp);
            if (want == QLatin1Char('P')) {
                out.push_back({++id, name, disp, b.kind, b.htype, b.state, 0});
            } else if (want == QLatin1Char('H')) {
                out.push_back({++id, "H22@" + name, "【H22】" + disp, b.kind, b.htype, b.state, 0});
            } else if (want == QLatin1Char('R')) {
                out.push_back({++id, "R02@" + name, "【R02】" + disp, b.kind, b.htype, b.state, 0});
            } else if (want == QLatin1Char('N')) {
                out.push_back({++id, "R06@" + name, "【R06】" + disp, b.kind, b.htype, b.state, 0});
            } else {  // the same 2024 name registered twice: the later row wins
                out.push_back({++id, "R06@" + name, "【R06】" + disp + "（旧版）", b.kind, b.htype,
                               b.state, 0});
                out.push_back({++id, "R06@" + name, "【R06】" + disp, b.kind, b.htype, b.state, 0});
            }
        }
    }
    // The withdrawn form is the only row with delFlg 1, so formsOf leaves it out and no patient is
    // given it.
    out.push_back({++id, "H22@MAS_HON_HAISHI.wfd", "【H22】マッサージ 療養費支給申請書（廃止様式）",
                   0, 1, 0, 1});
    return out;
}

// A staff member as drawn. `ended` becomes iChusiFlg, and ended staff are left out of the
// patients' staff in charge.
struct Staff {
    int base;
    int id;
    Kana family;
    Kana given;
    int sex;
    int ended;
};

// Stores NULL rather than '' for an empty text, as for the insurer columns of insurance category
// 5.
QVariant nullIfEmpty(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }

}  // namespace

// Formats a stored timestamp with zero padding, for example (2024, 5, 31, 18, 0, 0) gives
// "2024/05/31 18:00:00".
QString storedDateTime(int y, int m, int d, int hh, int mm, int ss) {
    return QStringLiteral("%1/%2/%3 %4:%5:%6")
        .arg(y, 4, 10, QLatin1Char('0'))
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(d, 2, 10, QLatin1Char('0'))
        .arg(hh, 2, 10, QLatin1Char('0'))
        .arg(mm, 2, 10, QLatin1Char('0'))
        .arg(ss, 2, 10, QLatin1Char('0'));
}

// The shared error path of the other fill files. Its std::runtime_error carries the SQL and is
// caught by fillSampleData as a std::exception.
void execOrThrow(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message ? message : "unknown error";
        sqlite3_free(message);
        throw std::runtime_error(text + " in: " + sql);
    }
}

// Converts metres north and east into the integer units of Position, using the metres per degree
// at the starting latitude for both axes. Each result is rounded to the nearest unit.
Position offsetBy(Position from, double north, double east) {
    const double latDegrees = mapgeo::toDegrees(from.lat);
    return {from.lat + static_cast<int>(std::lround(north / mapgeo::metresPerDegreeLat(latDegrees) *
                                                    mapgeo::kMasPerDegree)),
            from.lon + static_cast<int>(std::lround(east / mapgeo::metresPerDegreeLon(latDegrees) *
                                                    mapgeo::kMasPerDegree))};
}

namespace {

// `first` is four digits in the table. A town's code appends a three-digit number to it, for
// example 1960 and town 1 give "1960001".
struct City {
    const char* name;
    const char* kana;
    int first;  // first three digits of its postal codes
    int base;
};
// Three cities belong to base 1 and one to base 2, each with the same twelve town names.
const City kCities[] = {
    {"東京都青葉区", "ﾄｳｷｮｳﾄｱｵﾊﾞｸ", 1960, 1},
    {"東京都若葉区", "ﾄｳｷｮｳﾄﾜｶﾊﾞｸ", 1970, 1},
    {"東京都緑ケ丘市", "ﾄｳｷｮｳﾄﾐﾄﾞﾘｶﾞｵｶｼ", 1980, 1},
    {"神奈川県湊浜市", "ｶﾅｶﾞﾜｹﾝﾐﾅﾄﾊﾏｼ", 2480, 2},
};

// Any base other than 1 gets the second office.
Position officeOf(int base) { return base == 1 ? kMainOffice : kSecondOffice; }

// The towns of a base lie on a grid around its office, one town to a cell, taken row by row
// from the north-west: seven columns 2.54 km apart and six rows 1.7 km apart, the two cells
// beside the office left free. At the scale of the route map (1:100,000, about 26 m to a
// pixel) a cell is 96 by 64 pixels, room for a stop's icon and a name of seven characters,
// and the whole grid lies well inside the map.
constexpr int kColumns = 7, kRows = 6;
constexpr double kColumnMetres = 2540, kRowMetres = 1700;
// Counts cells row by row and skips column 3 in rows 2 and 3, which leaves 40 cells. A cell lies
// (2.5 − row) × 1700 m north and (column − 3) × 2540 m east of the office. For example, index 17
// falls in row 2, column 4, 850 m north and 2540 m east.
Position cell(int base, int index) {
    for (int row = 0, n = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            if (column == kColumns / 2 && (row == kRows / 2 - 1 || row == kRows / 2)) continue;
            if (n++ == index)
                return offsetBy(officeOf(base), ((kRows - 1) / 2.0 - row) * kRowMetres,
                                (column - kColumns / 2) * kColumnMetres);
        }
    // Reached when `index` is 40 or more. Base 1 takes 36 cells and base 2 takes 12.
    throw std::logic_error("more demo towns than cells");
}

std::vector<Town> makeTowns() {
    const Kana towns[] = {
        {"桜台", "ｻｸﾗﾀﾞｲ"}, {"本町", "ﾎﾝﾁｮｳ"},    {"旭町", "ｱｻﾋﾁｮｳ"}, {"栄町", "ｻｶｴﾁｮｳ"},
        {"春日", "ｶｽｶﾞ"},   {"松が丘", "ﾏﾂｶﾞｵｶ"}, {"若宮", "ﾜｶﾐﾔ"},   {"柳町", "ﾔﾅｷﾞﾁｮｳ"},
        {"東雲", "ｼﾉﾉﾒ"},   {"藤見", "ﾌｼﾞﾐ"},     {"梅林", "ﾊﾞｲﾘﾝ"},  {"港南", "ｺｳﾅﾝ"},
    };
    std::vector<Town> out;
    // Indexed by base code 1 or 2; slot 0 is unused.
    int cells[3] = {0, 0, 0};  // cells taken in each base
    for (const City& c : kCities) {
        int n = 0;
        for (const Kana& t : towns) {
            ++n;
            // The code is the city's digits and the town's number, for example "1960001". The name
            // and kana are the city's followed by the town's. Each base's next free cell places
            // the town.
            out.push_back({QStringLiteral("%1%2").arg(c.first).arg(n, 3, 10, QLatin1Char('0')),
                           QString::fromUtf8(c.name) + t.kanji, QString::fromUtf8(c.kana) + t.kana,
                           QString::fromUtf8(c.name), c.base, cell(c.base, cells[c.base]++)});
        }
    }
    return out;
}

}  // namespace

// Built on the first call and kept for the program's life, so the references and pointers handed
// out stay valid.
const std::vector<Town>& demoTowns() {
    static const std::vector<Town> towns = makeTowns();
    return towns;
}

// Linear search by full name; the first match is returned, or nullptr when none matches.
const Town* townNamed(const QString& name) {
    for (const Town& t : demoTowns())
        if (t.name == name) return &t;
    return nullptr;
}

// Averages the centres of the city's towns in double, then rounds. An unknown city gives {0, 0}.
Position cityCentre(const QString& city) {
    double lat = 0, lon = 0;
    int n = 0;
    for (const Town& t : demoTowns())
        if (t.city == city) {
            lat += t.centre.lat;
            lon += t.centre.lon;
            ++n;
        }
    if (n == 0) return {0, 0};
    return {static_cast<int>(std::lround(lat / n)), static_cast<int>(std::lround(lon / n))};
}

// A fresh Dice per call means each call draws the same sequence. Returns false with `error` set
// (when not null) after rolling back.
bool fillSampleData(sqlite3* db, QString* error) {
    Writer w(db);
    Dice dice;
    try {
        w.exec("BEGIN");
        // One timestamp and one machine name are used as the update stamp of every row that has
        // one.
        const QString stamp = storedDateTime(2024, 5, 31, 18, 0, 0);
        const QString pc = QStringLiteral("DEMO-PC");

        // Bases: the main base 1/1 and a second base 2/1.
        w.insert("KYOTEN", {{"iKyotenCd", 1},
                            {"iKyotenEb", 1},
                            {"cAreaName", "東部"},
                            {"cKyotenName", "青葉ステーション"},
                            {"iUsedFlg", 1}});
        w.insert("KYOTEN", {{"iKyotenCd", 2},
                            {"iKyotenEb", 1},
                            {"cAreaName", "西部"},
                            {"cKyotenName", "湊浜ステーション"},
                            {"iUsedFlg", 1}});
        // The closing month is stored as the integer 202404, not as a date text.
        w.insert("月間実績管理", {{"iKyotenCd", 1}, {"iKyotenEb", 1}, {"締処理年月", 202404}});

        // Insurance kinds and the category codes the lists join.
        const QList<QPair<int, QString>> hoken = {{1, "国保"},     {2, "社保"}, {3, "協会"},
                                                  {4, "後期"},     {5, "生保"}, {6, "その他"},
                                                  {17, "公費単独"}};
        for (const auto& h : hoken) w.insert("HOKEN", {{"iType", h.first}, {"cRyaku", h.second}});
        const QList<std::tuple<int, int, QString>> codes = {
            {8, 1, "要支援"},   {8, 2, "要介護"}, {8, 3, "非該当"}, {9, 1, "歩行困難"},
            {9, 2, "寝たきり"}, {11, 0, "通常"},  {11, 1, "紹介"},  {11, 2, "再登録"}};
        for (const auto& [bunrui, id, name] : codes)
            w.insert("CODE", {{"iBunrui", bunrui}, {"nIDNo", id}, {"cName", name}});

        // Insurers by the patient's insurance category (iRiyouHokenKbn 1..6).
        const QList<QPair<QString, QString>> insurers = {{"39131011", "青葉区後期高齢者医療"},
                                                         {"131011", "青葉区国民健康保険"},
                                                         {"06139999", "あおば商事健康保険組合"},
                                                         {"01130012", "全国健康保険協会 東京支部"},
                                                         {"", ""},
                                                         {"12131011", "青葉区福祉事務所"}};
        // Entry i serves insurance category i + 1. The empty entry for category 5 is skipped, and
        // iIninSankaFlg alternates 0, 1 by index.
        for (int i = 0; i < insurers.size(); ++i) {
            if (insurers[i].first.isEmpty()) continue;
            w.insert("HOKENJA", {{"cIDNo", insurers[i].first}, {"iIninSankaFlg", i % 2}});
        }
        // iRiyouHokenKbn -> HOKEN.iType
        const int hokenOfKbn[] = {0, 4, 1, 2, 3, 6, 5};

        // Postal-code dictionary.
        const std::vector<Town>& towns = demoTowns();
        // IDs run from 1 in the order of demoTowns.
        int townId = 0;
        for (const Town& t : towns)
            w.insert("郵便番号",
                     {{"ID", ++townId}, {"YuubinNo", t.code}, {"名称", t.name}, {"かな", t.kana}});

        // Staff: eight in the main base (one no longer managed), three in the second.
        std::vector<Staff> staff;
        // Even i are male, and staff id 7 (i == 6) is the one no longer managed. The family name
        // is drawn before the given name.
        for (int i = 0; i < 8; ++i) {
            const bool male = i % 2 == 0;
            staff.push_back({1, i + 1, dice.pick(kFamily),
                             male ? dice.pick(kMale) : dice.pick(kFemale), male ? 1 : 2,
                             i == 6 ? 1 : 0});
        }
        // The second base's three staff are all female.
        for (int i = 0; i < 3; ++i)
            staff.push_back({2, i + 1, dice.pick(kFamily), dice.pick(kFemale), 2, 0});
        // For example, base 1, id 3 gives the telephone 03-5550-1103, the registration number
        // D001003 and a joining date in 2018 (2015 + 3 % 8).
        for (const Staff& s : staff) {
            w.insert("STAFF",
                     {{"iKyotenCd", s.base},
                      {"iKyotenEb", 1},
                      {"nIDNo", s.id},
                      {"cName", s.family.kanji + "　" + s.given.kanji},
                      {"cNameKana", s.family.kana + " " + s.given.kana},
                      {"cNameRyaku", s.family.kanji},
                      {"cTelNo", QStringLiteral("03-5550-%1").arg(1000 + s.base * 100 + s.id)},
                      {"iChusiFlg", s.ended},
                      {"iSexKubun", s.sex},
                      {"iShikakuKubun", 1},
                      {"iSyokushuKubun", 1},
                      {"iYaku", 0},
                      {"cTourokuNo",
                       QStringLiteral("D%1").arg(s.base * 1000 + s.id, 6, 10, QLatin1Char('0'))},
                      {"tNyusyaDay", storedDateTime(2015 + s.id % 8, 4, 1)},
                      {"cPcName", pc},
                      {"tUpDateTime", stamp},
                      {"iTecAbi", 0},
                      {"iSpeechAbi", 0},
                      {"iClaimRate", 100},
                      {"iStaffHokenTouroku", 0}});
        }
        // Consultants' staff in charge, and referrers.
        for (const auto& [consultant, staffId] :
             QList<QPair<int, int>>{{1, 1}, {1, 3}, {2, 2}, {2, 5}})
            w.insert("SOUDAN_TANTOU", {{"nIDNo", consultant},
                                       {"iStaffKyotenCd", 1},
                                       {"iStaffKyotenEb", 1},
                                       {"nStaffIDNo", staffId}});
        // Referrers 1 to 5, the values drawn for nSyoukai below.
        for (int i = 1; i <= 5; ++i) w.insert("SYOUKAI", {{"nIDNo", i}});

        // Application forms (print type 0 shared by all bases; a cover letter of print
        // type 1 and a base-scoped print of type 2 beside them).
        const std::vector<Form> forms = makeForms();
        // The print-type-0 forms go under base 0/0, which is shared by all bases.
        for (const Form& f : forms) {
            w.insert("SHINSEISYO", {{"iKyotenCd", 0},
                                    {"iKyotenEb", 0},
                                    {"nIDNo", f.id},
                                    {"cFileName", f.file},
                                    {"cDispName", f.disp},
                                    {"iSejutsuKubun", f.kind},
                                    {"iHokenType", f.htype},
                                    {"iDelFlg", f.delFlg},
                                    {"iSinseiTP", 0},
                                    {"iSoufushoTP", 0},
                                    {"iDuplexFlg", 0},
                                    {"iStateNo", f.state},
                                    {"iRiyouHokenKbn", 1},
                                    {"tUpDateTime", stamp},
                                    {"iPrintType", 0},
                                    {"iKubun", 0},
                                    {"iKanagawaStaffPrint", 0},
                                    {"iJoseiFutanKiriage", 0},
                                    {"iTekiyouStaff", 0}});
        }
        // Reuses nIDNo 1 under base 0/0 and differs from form 1 only in iPrintType 1 and its
        // columns.
        w.insert("SHINSEISYO", {{"iKyotenCd", 0},
                                {"iKyotenEb", 0},
                                {"nIDNo", 1},
                                {"cFileName", "SOUFU_ZENKOKU.wfd"},
                                {"cDispName", "送付書（全国共通）"},
                                {"iSejutsuKubun", 0},
                                {"iHokenType", 1},
                                {"iDelFlg", 0},
                                {"iStateNo", 0},
                                {"iRiyouHokenKbn", 1},
                                {"tUpDateTime", stamp},
                                {"iPrintType", 1},
                                {"iKubun", 0}});
        // A form under base 1/1 with print type 2 and state 13.
        w.insert("SHINSEISYO", {{"iKyotenCd", 1},
                                {"iKyotenEb", 1},
                                {"nIDNo", 1},
                                {"cFileName", "AOBA_SEIKYU.wfd"},
                                {"cDispName", "請求一覧（青葉）"},
                                {"iSejutsuKubun", 0},
                                {"iHokenType", 1},
                                {"iDelFlg", 0},
                                {"iStateNo", 13},
                                {"iRiyouHokenKbn", 1},
                                {"tUpDateTime", stamp},
                                {"iPrintType", 2},
                                {"iKubun", 0}});

        // The forms a patient of a kind can hold, as (id, is a 2024 form).
        auto formsOf = [&](int kind, int htype) {
            // Only forms that are not withdrawn and match both the kind and the insurance type are
            // returned.
            std::vector<const Form*> v;
            for (const Form& f : forms)
                if (f.kind == kind && f.htype == htype && f.delFlg == 0) v.push_back(&f);
            return v;
        };
        // One draw decides the outcome: below 3 gives no form, and below 18 gives a R06@ form when
        // one exists. Anything else gives an older form, which every kind and type used here has.
        // The result is a form id, 0 meaning not set. Both rows of the twice-registered form are
        // in `current`.
        auto chooseForm = [&](int kind, int htype) -> int {
            const auto v = formsOf(kind, htype);
            std::vector<const Form*> old, current;
            for (const Form* f : v)
                (f->file.startsWith(QLatin1String("R06@")) ? current : old).push_back(f);
            const int roll = dice.below(100);
            if (roll < 3) return 0;  // not set yet
            if (roll < 18 && !current.empty())
                return dice.pick(current)->id;  // already on a 2024 form
            return dice.pick(old)->id;          // mostly older forms
        };

        // The massage diseases, used for kind 0.
        const QStringList diseases = {"脳梗塞後遺症", "変形性膝関節症", "パーキンソン病",
                                      "脊柱管狭窄症", "関節リウマチ",   "脳出血後遺症",
                                      "廃用症候群",   "頸椎症性脊髄症"};
        // The acupuncture diseases in the order of their flags iHKSyobyou01Flg..06Flg; flag 07
        // is その他, whose text the patient row keeps in cHKSyobyouName.
        const QStringList hkDiseases = {"神経痛", "リウマチ", "頸腕症候群",
                                        "五十肩", "腰痛症",   "頸椎捻挫後遺症"};
        const QStringList hkOthers = {"変形性腰椎症", "外傷性頸部症候群", "肩関節周囲炎"};
        const QStringList doctors = {"青葉中央クリニック", "若葉内科医院", "緑ケ丘整形外科",
                                     "湊浜総合病院"};
        const QStringList stations = {"青葉台駅", "若葉町駅", "緑ケ丘駅", "湊浜駅"};
        const QStringList sonota = {"家族の介助中の転倒", "施設内での転倒", "不明（本人申告なし）"};

        // Base 1 gets 320 patients and base 2 gets 8.
        struct BasePlan {
            int code;
            int count;
        };
        // `serial` runs 1 to 328 across both bases, while `id` restarts with each base.
        int serial = 0;
        for (const BasePlan& plan : {BasePlan{1, 320}, BasePlan{2, 8}}) {
            std::vector<const Town*> area;
            for (const Town& t : towns)
                if (t.base == plan.code) area.push_back(&t);
            // Only staff still managed can be in charge; base 2 has three.
            std::vector<int> staffIds;
            for (const Staff& s : staff)
                if (s.base == plan.code && s.ended == 0) staffIds.push_back(s.id);

            for (int i = 1; i <= plan.count; ++i) {
                ++serial;
                // Patient numbers go 100, 200, … within a base.
                const int id = i * 100;
                const bool male = dice.percent(40);
                const Kana fam = dice.pick(kFamily);
                const Kana given = male ? dice.pick(kMale) : dice.pick(kFemale);
                const int kind = dice.percent(60) ? 0 : 1;
                // The patients of a base live in its towns in turn, so that a visit route of
                // consecutive patients meets each town once; the draw still taken keeps the
                // rest of the sample as it was.
                dice.below(int(area.size()));
                // Base 1 has 36 towns, so patient 37 returns to the first town. The draw on the
                // line above only keeps the sequence aligned.
                const Town* town = area[size_t(i - 1) % area.size()];
                // Insurance category 1 to 6, used as an index into `insurers` and `hokenOfKbn`.
                const int kbn = 1 + dice.below(6);
                const bool josei = dice.percent(30);
                const bool ended = dice.percent(15);
                const int by = 1926 + dice.below(30);
                const int gyoumu = dice.percent(20) ? 3 : 1 + dice.below(2);
                // 8% get 1. Otherwise a second draw gives −1 (stored as NULL) 5% of the time and 0
                // for the rest.
                const int kaigoLv =
                    dice.percent(8) ? 1 : (dice.percent(5) ? -1 : 0);  // -1: left Null
                // Acupuncture: 1..6 one of the flagged diseases, 7 その他 with its own text.
                const int hkFlag = kind == 1 ? 1 + dice.below(int(hkDiseases.size()) + 1) : 0;
                // For kind 1, hkFlag is 1 to 7, and only 7 draws an own text. The disease is then
                // that text or the flagged disease.
                const QString hkOther =
                    hkFlag == 7 ? hkOthers[dice.below(int(hkOthers.size()))] : QString();
                const QString disease = kind == 0     ? diseases[dice.below(int(diseases.size()))]
                                        : hkFlag == 7 ? hkOther
                                                      : hkDiseases[hkFlag - 1];
                const int startYear = 2019 + dice.below(5);
                const int startMonth = 1 + dice.below(12);
                // For example, code "1960001" gives the postal number "196-0001".
                const QString yubin = town->code.left(3) + "-" + town->code.mid(3);
                // chooseForm draws only when called, so whether a patient has aid changes every
                // later draw.
                const int mainForm = chooseForm(kind, 1);
                const int aidForm = josei ? chooseForm(kind, 2) : 0;
                // Massage patients: the massage disease name is still empty for some,
                // which the bulk copy fills in.
                const QString masByoumei = kind == 0 && dice.percent(60) ? disease : QString();

                // Elements of a braced list are evaluated in order, so the draws inside happen
                // column by column; moving a column changes the data. Each coordinate moves by
                // (below(200000) − 100000) × 0.0005 m, −50 to just under +50. Every family name
                // has kana, so cDouiIsiName1 is always set and always draws a name. iFutanritsu is
                // 2 for category 1, 1 for 6 and 4 otherwise. iTenki is 2 to 4 for ended patients
                // and 5 otherwise.
                Row r = {
                    {"iKyotenCd", plan.code},
                    {"iKyotenEb", 1},
                    {"nIDNo", id},
                    {"cPcName", pc},
                    {"tUpDateTime", stamp},
                    {"iDelFlg", 0},
                    {"cName", fam.kanji + "　" + given.kanji},
                    {"cNameKana", fam.kana + " " + given.kana},
                    {"cNameRyaku", fam.kanji},
                    {"cName4Tag", fam.kanji + given.kanji + " 様"},
                    {"iSex", male ? 1 : 2},
                    {"tBirthday", storedDateTime(by, 1 + dice.below(12), 1 + dice.below(28))},
                    {"cFMCode", 24500000 + serial},
                    {"iTourokuKbn", 0},
                    {"cYubinNo", yubin},
                    {"cAdress1", town->name},
                    {"cAdress2", QStringLiteral("%1-%2-%3")
                                     .arg(1 + dice.below(5))
                                     .arg(1 + dice.below(20))
                                     .arg(1 + dice.below(30))},
                    {"cAddressKana", town->kana},
                    {"cTelNo",
                     QStringLiteral("03-5550-%1").arg(2000 + serial, 4, 10, QLatin1Char('0'))},
                    // Within 50 m of the town's centre, each way.
                    {"nHokui",
                     offsetBy(town->centre, (dice.below(200000) - 100000) * 0.0005, 0).lat},
                    {"nToukei",
                     offsetBy(town->centre, 0, (dice.below(200000) - 100000) * 0.0005).lon},
                    {"iHoseUmu", 1},
                    {"nLenFix", 500 + dice.below(8000)},
                    {"iHoken", hokenOfKbn[kbn]},
                    {"cHokenNo", nullIfEmpty(insurers[kbn - 1].first)},
                    {"cHokenJname", nullIfEmpty(insurers[kbn - 1].second)},
                    {"cHihoNo1", QStringLiteral("%1").arg(10000000 + serial * 37)},
                    {"iFutanritsu", kbn == 1 ? 2 : (kbn == 6 ? 1 : 4)},
                    {"iKaigoLevel", dice.below(6)},
                    {"iKaigoLv", kaigoLv < 0 ? QVariant() : QVariant(kaigoLv)},
                    {"nTantou", dice.pick(staffIds)},
                    {"nTantou2", dice.percent(30) ? QVariant(dice.pick(staffIds)) : QVariant(0)},
                    {"nSyoukai", dice.percent(25) ? 1 + dice.below(5) : 0},
                    {"iSejutsuKubun", kind},
                    {"cByoumei", disease},
                    {"cMasByoumei", nullIfEmpty(masByoumei)},
                    {"tHatsubyou", QStringLiteral("%1年頃").arg(startYear - 1)},
                    {"tStartDay", storedDateTime(startYear, startMonth, 1)},
                    {"tExpireDay",
                     ended ? QVariant(storedDateTime(2023 + dice.below(2), 1 + dice.below(12), 28))
                           : QVariant()},
                    {"iTenki", ended ? 2 + dice.below(3) : 5},
                    {"iGyoumuUmu", gyoumu},
                    {"cDouiIsiName1", fam.kana.isEmpty() ? QVariant()
                                                         : QVariant(QStringLiteral("医師 %1").arg(
                                                               dice.pick(kFamily).kanji))},
                    {"cDouiIsiKikan1", doctors[dice.below(int(doctors.size()))]},
                    {"cDouiByoumei1", disease},
                    {"tDouiDay1", storedDateTime(2024, 1 + dice.below(5), 1 + dice.below(28))},
                    {"tDouiKaryoS1", storedDateTime(2024, 1, 1)},
                    {"tDouiKaryoE1", storedDateTime(2024, 6, 30)},
                    {"iPtype", mainForm},
                    {"iPtype2", aidForm},
                    {"iSeiKyuKubun", 1 + dice.below(2)},
                    {"iHinkaiKeikaku", dice.percent(20) ? 1 : 0},
                    {"iJikofutanKubun", 4},
                };
                // Only acupuncture patients get the disease code and the needle and moxibustion
                // columns. The moxibustion one is drawn.
                if (kind == 1) {
                    r.append({"nHKSyobyouCd", hkFlag});
                    if (hkFlag == 7) r.append({"cHKSyobyouName", hkOther});
                    r.append({"iHKHariUmu", 1});
                    r.append({"iHKKyuUmu", dice.percent(50) ? 1 : 0});
                }
                w.insert("RIYOUSHA", r);

                // Most patients have the sub row; a few have none (the lists show them
                // with empty sub columns, the bulk update leaves them alone).
                if (dice.percent(92)) {
                    // Written for about 92 of 100 patients. It uses the same base and number as
                    // the patient row, and carries the category drawn above.
                    Row s = {{"iKyotenCd", plan.code},
                             {"iKyotenEb", 1},
                             {"nIDNo", id},
                             {"iAddressSet", 0},
                             {"cStation1", stations[dice.below(int(stations.size()))]},
                             {"iRiyouHokenKbn", kbn},
                             {"iRiyouJoseiUmu", josei ? 1 : 0},
                             {"iCareType", 1 + dice.below(3)},
                             {"iFBUmu", dice.below(2)}};
                    // Only patients whose iGyoumuUmu is 3 get a cSonotaComment column.
                    if (gyoumu == 3) {
                        // その他 answers: some without text (Null, empty, blanks), some with.
                        const int k = dice.below(4);
                        // One draw picks NULL, '', two blanks or, through a second draw, one of
                        // the texts.
                        s.append({"cSonotaComment",
                                  k == 0   ? QVariant()
                                  : k == 1 ? QVariant(QString())
                                  : k == 2 ? QVariant(QStringLiteral("  "))
                                           : QVariant(sonota[dice.below(int(sonota.size()))])});
                    }
                    // The flag column is named from hkFlag, for example 7 gives iHKSyobyou07Flg.
                    if (kind == 1) {
                        s.append(
                            {QStringLiteral("iHKSyobyou%1Flg").arg(hkFlag, 2, 10, QLatin1Char('0')),
                             1});
                    }
                    w.insert("RIYOUSHA_SUB", s);
                }
            }
        }
        // These run on the same connection inside the open transaction. Consent records go last
        // because they are selected from the patient rows.
        fillFeeTables(db);
        fillOfficeTables(db);
        fillPartnerTables(db);
        fillConsentRecords(db);
        // Only here does the sample become visible in the file.
        w.exec("COMMIT");
    } catch (const std::exception& e) {
        // Also catches the std::logic_error from cell and the runtime_errors of execOrThrow. The
        // ROLLBACK result is not checked.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        if (error) *error = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

}  // namespace demo
