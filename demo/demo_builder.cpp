#include "demo_builder.h"

#include <sqlite3.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include "demo_data.h"
#include "demo_map.h"
#include "platform/db/sqlite/tsql/tsql.h"
#include "platform/text/ansi.h"
#include "schema_files.h"
#include "services_ini.h"

namespace demo {

namespace {

bool writeAnsi(const QString& folder, const QString& name, const QString& content, BuildResult& r) {
    QString error;
    if (!text::writeAnsiFile(QDir(folder).filePath(name), content, &error)) {
        r.error = QStringLiteral("%1 を書き込めません: %2").arg(name, error);
        return false;
    }
    r.written.append(name);
    return true;
}

// A calm gradient with the suite's name: the background window stretches it over the screen.
QImage drawWallpaper() {
    QImage image(1280, 800, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, image.height());
    g.setColorAt(0.0, QColor(214, 236, 224));
    g.setColorAt(1.0, QColor(120, 170, 150));
    p.fillRect(image.rect(), g);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 6; ++i) {
        p.setBrush(QColor(255, 255, 255, 28 + i * 6));
        const int r = 140 + i * 70;
        p.drawEllipse(QPoint(image.width() - 160, image.height() - 120), r, r);
    }
    QFont font;
    font.setPixelSize(72);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(40, 80, 64));
    p.drawText(QRect(80, 80, image.width() - 160, 120), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Sorvelta"));
    font.setPixelSize(28);
    font.setBold(false);
    p.setFont(font);
    p.drawText(QRect(84, 190, image.width() - 160, 60), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("訪問マッサージ・鍼灸 業務システム (デモ)"));
    p.end();
    return image;
}

void removeDatabaseFiles(const QString& dbPath) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(dbPath + QLatin1String(suffix));
}

}  // namespace

QString massageIniText() {
    return text::joinCrLf({
        QStringLiteral("SYSTEM_SYS=\\SYS"),
        QStringLiteral("SYSTEM_TMP=\\TMP"),
        QStringLiteral("SYSTEM_ICON=\\ICON"),
        QStringLiteral("SYSTEM_DATA=\\DATA"),
        QStringLiteral("WALLPAPER=wall.png"),
        QStringLiteral("BASEID=0101"),
        QStringLiteral("JOBCODE=1"),
        QStringLiteral("LAST_CALC_FLG=0"),
        QStringLiteral("和タイプ=0"),
        QStringLiteral("終了患者施術期間=3"),
    });
}

QString adodbIniText() {
    return text::joinCrLf(
        {QStringLiteral("[接続情報]"),
         QStringLiteral("接続情報=Provider=SQLite;Data Source=") + QLatin1String(kDatabaseFile)});
}

QString loginUserText() {
    // The demo user signs in with no real password: the item is only a placeholder.
    return text::joinCrLf({
        QStringLiteral("[kyotenCd]=1"),
        QStringLiteral("[kyotenEb]=1"),
        QStringLiteral("[LoginId]=demo"),
        QStringLiteral("[LoginPass]=********"),
        QStringLiteral("[Name]=見本 花子"),
        QStringLiteral("[NameKana]=ﾐﾎﾝ ﾊﾅｺ"),
        QStringLiteral("[AreaWord]=東部"),
        QStringLiteral("[AccessLevel]=9"),
        QStringLiteral("[AccessName]=管理者"),
        QStringLiteral("[AccessJobNo]=1"),
        QStringLiteral("[Kubun]=0"),
        QStringLiteral("[MakeDate]=2024/04/01"),
        QStringLiteral("[LoginDate]=2024/06/03"),
    });
}

QString fieldSetText() {
    // Number, caption, column, width, alignment, kind (0 patient, 1 patient-sub, 4 insurance
    // kind, 6 staff in charge, 8 insurance-card check, 17 nearest station).
    return QStringLiteral(
        "1,\"ID\",\"nIDNo\",8,1,0\r\n"
        "2,\"氏名\",\"cName\",16,0,0\r\n"
        "3,\"施術\",\"iSejutsuKubun\",4,1,0\r\n"
        "4,\"カナ\",\"cNameKana\",16,0,0\r\n"
        "5,\"生年月日\",\"tBirthday\",14,0,0\r\n"
        "6,\"性別\",\"iSex\",4,0,0\r\n"
        "7,\"保険\",\"cRyaku\",8,0,4\r\n"
        "8,\"負担\",\"iFutanritsu\",4,0,0\r\n"
        "9,\"担当\",\"cName\",10,0,6\r\n"
        "10,\"転帰\",\"iTenki\",4,0,0\r\n"
        "11,\"固定距離\",\"nLenFix\",8,1,0\r\n"
        "12,\"保険証確認\",\"HokenChk_CNT\",4,0,8\r\n"
        "13,\"最寄駅\",\"\",10,0,17\r\n");
}

QString formCsvText() {
    // Header, then file name, display name, treatment kind, application kind, patient-linked.
    // One form is already registered (skipped by the import), one succeeds a form that
    // patients still use, one is a new standard form.
    return text::joinCrLf({
        QStringLiteral("ファイル名,表示名,施術区分,申請区分,紐付"),
        QStringLiteral(
            "R06@MAS_HON_ZENKOKU.wfd,【R06】マッサージ 療養費支給申請書（全国共通）,0,1,1"),
        QStringLiteral(
            "R06@MAS_HON_KOUKI.wfd,【R06】マッサージ 療養費支給申請書（後期高齢）,0,1,1"),
        QStringLiteral("R06@HK_HON_OSAKA.wfd,【R06】はり・きゅう 療養費支給申請書（大阪）,1,1,0"),
    });
}

QStringList schemaFileNames() {
    QStringList names;
    for (const auto& f : kSchemaFiles) names.append(QString::fromUtf8(f.name));
    return names;
}

bool createSchema(const QString& dbPath, QString* error) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(dbPath.toUtf8().constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        if (error) *error = QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close_v2(db);
        return false;
    }
    // Some indexes hold the engine's own functions and collation.
    db::tsql::registerFunctions(db);
    bool ok = true;
    for (const auto& f : kSchemaFiles) {
        char* msg = nullptr;
        if (sqlite3_exec(db, f.sql, nullptr, nullptr, &msg) != SQLITE_OK) {
            if (error)
                *error = QString::fromUtf8(f.name) + QStringLiteral(": ") +
                         QString::fromUtf8(msg ? msg : "");
            sqlite3_free(msg);
            ok = false;
            break;
        }
    }
    sqlite3_close_v2(db);
    return ok;
}

bool createDemoDatabase(const QString& dbPath, QString* error) {
    if (!createSchema(dbPath, error)) {
        removeDatabaseFiles(dbPath);
        return false;
    }
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(dbPath.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
              SQLITE_OK;
    if (!ok) {
        if (error) *error = QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
    } else {
        db::tsql::registerFunctions(db);
        ok = fillSampleData(db, error);
    }
    sqlite3_close_v2(db);
    if (!ok) removeDatabaseFiles(dbPath);
    return ok;
}

BuildResult buildDemoFolder(const QString& folder, bool force) {
    BuildResult r;
    if (folder.trimmed().isEmpty()) {
        r.error = QStringLiteral("作成先のフォルダを指定してください。");
        return r;
    }
    QDir dir(folder);
    const QString dbPath = dir.filePath(QLatin1String(kDatabaseFile));
    if (QFileInfo::exists(dbPath) && !force) {
        r.error = QStringLiteral("%1 は既にあります。作り直すときは --force を付けてください。")
                      .arg(dbPath);
        return r;
    }
    if (!dir.mkpath(QStringLiteral("."))) {
        r.error = QStringLiteral("フォルダ %1 を作成できません。").arg(folder);
        return r;
    }
    for (const char* sub : {"ICON", "SYS", "TMP", "DATA"}) {
        if (!dir.mkpath(QLatin1String(sub))) {
            r.error = QStringLiteral("フォルダ %1 を作成できません。")
                          .arg(dir.filePath(QLatin1String(sub)));
            return r;
        }
    }
    if (!writeAnsi(folder, QStringLiteral("Massage.ini"), massageIniText(), r)) return r;
    if (!writeAnsi(folder, QStringLiteral("adodb.ini"), adodbIniText(), r)) return r;
    if (!writeAnsi(folder, QStringLiteral("loginuser.qov"), loginUserText(), r)) return r;
    if (!writeAnsi(folder, QStringLiteral("services.ini"), servicesIniText(), r)) return r;
    if (!writeAnsi(folder, QStringLiteral("FieldSet01.ini"), fieldSetText(), r)) return r;
    if (!dir.mkpath(QStringLiteral("REPORT/RECEPT"))) {
        r.error = QStringLiteral("フォルダ %1 を作成できません。")
                      .arg(dir.filePath(QStringLiteral("REPORT/RECEPT")));
        return r;
    }
    if (!writeAnsi(folder, QStringLiteral("REPORT/RECEPT/申請書設定.csv"), formCsvText(), r))
        return r;

    const QString wallpaper = QStringLiteral("ICON/wall.png");
    if (!drawWallpaper().save(dir.filePath(wallpaper), "PNG")) {
        r.error = QStringLiteral("%1 を書き込めません。").arg(wallpaper);
        return r;
    }
    r.written.append(wallpaper);

    // A new database is built beside the old one and moved into place only when complete,
    // so a failed rebuild leaves the previous database as it was.
    const QString building = dbPath + QStringLiteral(".building");
    removeDatabaseFiles(building);
    QString error;
    if (!createDemoDatabase(building, &error)) {
        r.error = QStringLiteral("データベースを作成できません: %1").arg(error);
        return r;
    }
    removeDatabaseFiles(dbPath);
    if (!QFile::rename(building, dbPath)) {
        removeDatabaseFiles(building);
        r.error = QStringLiteral("%1 を作成できません。").arg(dbPath);
        return r;
    }
    r.written.append(QLatin1String(kDatabaseFile));
    QStringList mapFiles;
    if (!writeMapFiles(folder, dbPath, mapFiles, error)) {
        r.error = error;
        return r;
    }
    r.written.append(mapFiles);
    r.ok = true;
    return r;
}

}  // namespace demo
