/*
 * Keeps an address dictionary in SQLite that maps normalised address keys to a position and a
 * level, and finds the longest stored key that starts a given address. Addresses are normalised
 * the same way when stored and when looked up, so the two forms match. The constructor opens or
 * creates the file and prepares the lookup; if that fails, db_ is null, the methods return their
 * empty results, and error_ holds the reason. importCsv and fillFromDatabase each run their adds
 * inside one BEGIN/COMMIT, and add prepares its insert statement on first use.
 */
#include "platform/map/gazetteer.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QStringConverter>

#include "platform/db/ado.h"
#include "platform/map/geo.h"
#include "platform/text/ansi.h"
#include "platform/vb/runtime_error.h"

namespace mapgazetteer {

namespace {

// These characters all become '-', so different dash forms in addresses give the same key.
bool isDashLike(char16_t c) {
    switch (c) {
        case u'-':
        case u'\u02D7':
        case u'\u2010':
        case u'\u2011':
        case u'\u2012':
        case u'\u2013':
        case u'\u2014':
        case u'\u2015':
        case u'\u2043':
        case u'\u207B':
        case u'\u208B':
        case u'\u2212':
        case u'\u2500':
        case u'\u2501':
        case u'\u30FC':  // katakana long vowel
        case u'\uFE58':
        case u'\uFE63':
        case u'\uFF0D':
        case u'\uFF70':
            return true;
        default:
            return false;
    }
}

// Longest address the matcher looks at, in characters of the normal form.
constexpr int kMaxKeyLength = 200;

// One CSV line split into fields; double quotes around a field, "" inside it.
QStringList splitCsv(const QString& line) {
    QStringList out;
    QString field;
    bool quoted = false;
    // A quote starts a quoted stretch even in the middle of a field, and commas inside it stay in
    // the field. Example: "a,b",c gives ["a,b", "c"], and "a""b" gives a"b.
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            out << field;
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field is always appended, so "a," gives ["a", ""] and an empty line gives one empty
    // field.
    out << field;
    return out;
}

// A latitude or longitude of a CSV file: degrees with a decimal point, else milliseconds.
std::optional<int32_t> position(const QString& text) {
    const QString t = text.trimmed();
    bool ok = false;
    // Example: "35.5" is read as degrees and converted. "127800000" is taken as milliseconds, with
    // its range checked later by the caller.
    if (t.contains(QLatin1Char('.'))) {
        const double deg = t.toDouble(&ok);
        if (!ok || std::abs(deg) > 180) return std::nullopt;
        return mapgeo::fromDegrees(deg);
    }
    const int32_t mas = t.toInt(&ok);
    if (!ok) return std::nullopt;
    return mas;
}

QString fileText(const QString& path, QString& error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("%1 を開けません。").arg(QFileInfo(path).fileName());
        return QString();
    }
    const QByteArray bytes = f.readAll();
    // With that three-byte prefix, the rest is decoded as UTF-8. Otherwise a strict ANSI decode is
    // tried first, and UTF-8 is the fallback.
    if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
    if (const auto ansi = text::decodeAnsiStrict(bytes)) return *ansi;
    return QString::fromUtf8(bytes);
}

}  // namespace

QString normaliseAddress(const QString& address) {
    // Example: fullwidth "ＡＢ １－２" becomes "AB 1-2" under NFKC and then "ab1-2".
    const QString nfkc = address.normalized(QString::NormalizationForm_KC);
    QString out;
    out.reserve(nfkc.size());
    for (QChar c : nfkc) {
        if (c.isSpace()) continue;
        if (isDashLike(c.unicode())) {
            out += QLatin1Char('-');
        } else if (c.unicode() < 0x80) {
            // Only ASCII letters are lowercased; other characters are kept as they are.
            out += c.toLower();
        } else {
            out += c;
        }
    }
    return out;
}

Gazetteer::Gazetteer(const QString& path, bool create) {
    // Without create, a missing file is reported and nothing is opened.
    if (!create && !QFileInfo::exists(path)) {
        error_ = QStringLiteral("住所辞書 %1 がありません。").arg(QFileInfo(path).fileName());
        return;
    }
    const int flags = create ? (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) : SQLITE_OPEN_READWRITE;
    // A failed open can still leave a handle, so the message is read from it before it is closed.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, flags, nullptr) != SQLITE_OK) {
        error_ = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_close(db_);
        db_ = nullptr;
        return;
    }
    // Waits up to 5000 ms for another connection's lock instead of failing at once.
    sqlite3_busy_timeout(db_, 5000);
    if (!exec("CREATE TABLE IF NOT EXISTS GAZETTEER (cKey TEXT PRIMARY KEY, cAddress TEXT, "
              "nLat INT NOT NULL, nLon INT NOT NULL, iLevel INT NOT NULL) WITHOUT ROWID") ||
        sqlite3_prepare_v2(db_, "SELECT nLat, nLon, iLevel FROM GAZETTEER WHERE cKey = ?", -1,
                           &find_, nullptr) != SQLITE_OK) {
        // exec's own message is kept when it set one; otherwise the message comes from SQLite.
        if (error_.isEmpty()) error_ = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

Gazetteer::~Gazetteer() {
    // insert_ may never have been prepared, and finalizing a null statement does nothing.
    sqlite3_finalize(find_);
    sqlite3_finalize(insert_);
    if (db_) sqlite3_close(db_);
}

bool Gazetteer::exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        error_ = QString::fromUtf8(message ? message : "");
        sqlite3_free(message);
        return false;
    }
    return true;
}

// Tries the key's prefixes from longest to shortest and returns the first one stored, which is the
// most specific entry. Example: "ab1-2" tries "ab1-2", "ab1-", "ab1" and so on, running one query
// per length, up to the 200-character limit.
std::optional<Match> Gazetteer::match(const QString& address) {
    if (!db_) return std::nullopt;
    const QString key = normaliseAddress(address).left(kMaxKeyLength);
    for (int n = static_cast<int>(key.size()); n > 0; --n) {
        // Never end a prefix inside a surrogate pair.
        if (key[n - 1].isHighSurrogate()) continue;
        const QByteArray prefix = key.left(n).toUtf8();
        // The statement is reset before each new binding, because it still holds the previous
        // probe.
        sqlite3_reset(find_);
        sqlite3_bind_text(find_, 1, prefix.constData(), static_cast<int>(prefix.size()),
                          SQLITE_TRANSIENT);
        if (sqlite3_step(find_) == SQLITE_ROW) {
            Match m;
            m.key = key.left(n);
            m.lat = sqlite3_column_int(find_, 0);
            m.lon = sqlite3_column_int(find_, 1);
            m.level = sqlite3_column_int(find_, 2);
            // Reset so the statement is ready for the next call.
            sqlite3_reset(find_);
            return m;
        }
    }
    sqlite3_reset(find_);
    return std::nullopt;
}

bool Gazetteer::add(const QString& address, int32_t lat, int32_t lon, int level) {
    if (!db_) return false;
    // The key is cut to the same length as in match(), so long addresses stay findable.
    const QString key = normaliseAddress(address).left(kMaxKeyLength);
    if (key.isEmpty() || !mapgeo::isValidPosition(lat, lon)) return false;
    // INSERT OR REPLACE makes a second address with the same key overwrite the earlier position
    // and level.
    if (!insert_ &&
        sqlite3_prepare_v2(db_,
                           "INSERT OR REPLACE INTO GAZETTEER (cKey, cAddress, nLat, nLon, iLevel) "
                           "VALUES (?, ?, ?, ?, ?)",
                           -1, &insert_, nullptr) != SQLITE_OK) {
        error_ = QString::fromUtf8(sqlite3_errmsg(db_));
        return false;
    }
    sqlite3_stmt* st = insert_;
    sqlite3_reset(st);
    const QByteArray k = key.toUtf8();
    // cAddress keeps the trimmed original text, not the key.
    const QByteArray a = address.trimmed().toUtf8();
    sqlite3_bind_text(st, 1, k.constData(), static_cast<int>(k.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, a.constData(), static_cast<int>(a.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 3, lat);
    sqlite3_bind_int(st, 4, lon);
    sqlite3_bind_int(st, 5, level);
    const bool ok = sqlite3_step(st) == SQLITE_DONE;
    if (!ok) error_ = QString::fromUtf8(sqlite3_errmsg(db_));
    sqlite3_reset(st);
    return ok;
}

FillResult Gazetteer::importCsv(const QString& csvPath) {
    FillResult r;
    if (!db_) {
        r.problems << error_;
        return r;
    }
    QString error;
    const QString content = fileText(csvPath, error);
    if (!error.isEmpty()) {
        r.problems << error;
        return r;
    }
    const QString name = QFileInfo(csvPath).fileName();
    const QStringList lines = text::splitLines(content);
    exec("BEGIN");
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed().isEmpty()) continue;
        const QStringList f = splitCsv(lines[i]);
        const auto bad = [&](const QString& why) {
            r.problems << QStringLiteral("%1 %2行目: %3").arg(name).arg(i + 1).arg(why);
        };
        if (f.size() < 3 || f.size() > 4) {
            bad(QStringLiteral("項目の数が正しくありません（住所,緯度,経度[,レベル]）。"));
            continue;
        }
        const auto lat = position(f[1]);
        const auto lon = position(f[2]);
        if (!lat || !lon) {
            // A first line whose positions do not parse is taken as a header and skipped without a
            // problem.
            if (i == 0) continue;  // a header line
            bad(QStringLiteral("緯度経度が数値ではありません。"));
            continue;
        }
        // Without a fourth field, or with an empty one, the level is 5.
        int level = 5;
        if (f.size() == 4 && !f[3].trimmed().isEmpty()) {
            bool ok = false;
            level = f[3].trimmed().toInt(&ok);
            if (!ok) {
                bad(QStringLiteral("レベルが数値ではありません。"));
                continue;
            }
        }
        // Checked here so the line gets its own message; add() would only return false, without
        // setting error_.
        if (normaliseAddress(f[0]).isEmpty()) {
            bad(QStringLiteral("住所がありません。"));
            continue;
        }
        if (!mapgeo::isValidPosition(*lat, *lon)) {
            bad(QStringLiteral("緯度経度が範囲外です。"));
            continue;
        }
        if (add(f[0], *lat, *lon, level)) {
            ++r.added;
        } else {
            bad(error_);
        }
    }
    exec("COMMIT");
    return r;
}

// Reads the address and position of every row from each listed table and adds them with level 9. A
// table that fails to read is reported, and the other tables are still read.
FillResult Gazetteer::fillFromDatabase(db::Connection& connection) {
    FillResult r;
    if (!db_) {
        r.problems << error_;
        return r;
    }
    // The patient table names its address and position columns its own way.
    static const struct {
        const char* table;
        const char* columns;
    } sources[] = {{"CORP", "cAddress1, nLat, nLon"},
                   {"SISETSU", "cAddress1, nLat, nLon"},
                   {"PARKING", "cAddress1, nLat, nLon"},
                   {"RIYOUSHA", "cAdress1, nHokui, nToukei"}};
    exec("BEGIN");
    for (const auto& source : sources) {
        const QString t = QString::fromLatin1(source.table);
        try {
            db::Recordset rs;
            rs.open(QStringLiteral("SELECT %1 FROM %2").arg(QLatin1String(source.columns), t),
                    connection);
            while (!rs.eof()) {
                const QVariant a = rs.value(0);
                const QVariant la = rs.value(1);
                const QVariant lo = rs.value(2);
                // The cursor moves on before the checks, so each continue advances.
                rs.moveNext();
                if (a.isNull() || la.isNull() || lo.isNull()) continue;
                bool ok1 = false, ok2 = false;
                const qlonglong lat = la.toLongLong(&ok1);
                const qlonglong lon = lo.toLongLong(&ok2);
                // A position of 0,0 is taken as unset and skipped.
                if (!ok1 || !ok2 || (lat == 0 && lon == 0)) continue;
                if (lat < INT32_MIN || lat > INT32_MAX || lon < INT32_MIN || lon > INT32_MAX)
                    continue;
                // A row that add() rejects is neither counted nor reported.
                if (add(a.toString(), static_cast<int32_t>(lat), static_cast<int32_t>(lon), 9))
                    ++r.added;
            }
            rs.close();
        } catch (const vb::RuntimeError& e) {
            r.problems << QStringLiteral("%1: %2").arg(t, e.description());
        }
    }
    exec("COMMIT");
    return r;
}

int Gazetteer::count() {
    if (!db_) return 0;
    sqlite3_stmt* st = nullptr;
    int n = 0;
    if (sqlite3_prepare_v2(db_, "SELECT COUNT(*) FROM GAZETTEER", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int(st, 0);
    // Finalizing covers the failed-prepare case as well, where st is null.
    sqlite3_finalize(st);
    return n;
}

}  // namespace mapgazetteer
