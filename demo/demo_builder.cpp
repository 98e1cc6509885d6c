#include "demo_builder.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <QColor>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>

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

namespace {

// Writes every file of a demo folder into `folder`, an empty folder. On failure `step`
// names the step, for the message.
bool writeDemoFolder(const QString& folder, BuildResult& r, QString& step,
                     const StepHook& beforeStep) {
    const QDir dir(folder);
    const auto begin = [&](const QString& name) {
        step = name;
        if (beforeStep && !beforeStep(name)) {
            r.error = QStringLiteral("中断しました。");
            return false;
        }
        return true;
    };

    if (!begin(QStringLiteral("フォルダ"))) return false;
    for (const char* sub : {"ICON", "SYS", "TMP", "DATA", "REPORT/RECEPT"}) {
        if (!dir.mkpath(QLatin1String(sub))) {
            r.error = QStringLiteral("フォルダ %1 を作成できません。")
                          .arg(dir.filePath(QLatin1String(sub)));
            return false;
        }
    }

    if (!begin(QStringLiteral("設定ファイル"))) return false;
    if (!writeAnsi(folder, QStringLiteral("Massage.ini"), massageIniText(), r)) return false;
    if (!writeAnsi(folder, QStringLiteral("adodb.ini"), adodbIniText(), r)) return false;
    if (!writeAnsi(folder, QStringLiteral("loginuser.qov"), loginUserText(), r)) return false;
    if (!writeAnsi(folder, QStringLiteral("services.ini"), servicesIniText(), r)) return false;
    if (!writeAnsi(folder, QStringLiteral("FieldSet01.ini"), fieldSetText(), r)) return false;
    if (!writeAnsi(folder, QStringLiteral("REPORT/RECEPT/申請書設定.csv"), formCsvText(), r))
        return false;

    if (!begin(QStringLiteral("壁紙"))) return false;
    const QString wallpaper = QStringLiteral("ICON/wall.png");
    if (!drawWallpaper().save(dir.filePath(wallpaper), "PNG")) {
        r.error = QStringLiteral("%1 を書き込めません。").arg(wallpaper);
        return false;
    }
    r.written.append(wallpaper);

    if (!begin(QStringLiteral("データベース"))) return false;
    const QString dbPath = dir.filePath(QLatin1String(kDatabaseFile));
    QString error;
    if (!createDemoDatabase(dbPath, &error)) {
        r.error = error;
        return false;
    }
    r.written.append(QLatin1String(kDatabaseFile));

    if (!begin(QStringLiteral("地図のファイル"))) return false;
    QStringList mapFiles;
    if (!writeMapFiles(folder, dbPath, mapFiles, error)) {
        r.error = error;
        return false;
    }
    r.written.append(mapFiles);
    return true;
}

// Moves every file built in `from` to the same place under `to`, replacing files of the same
// name and leaving others alone. The database goes last, with the journal files of an older one
// (which must never meet another database) set aside: a folder that holds "demo.db" holds
// everything else too. Every file replaced is set aside first, so a failure part way puts them
// all back and leaves the folder as it was. `beforeStep` is asked before each file ("配置").
bool moveInto(const QString& from, const QString& to, BuildResult& r, const StepHook& beforeStep) {
    const QDir source(from), target(to);
    const QString db = QLatin1String(kDatabaseFile);
    const QString aside = QStringLiteral(".replaced");
    QStringList files;
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString rel = source.relativeFilePath(it.next());
        if (rel != db) files.append(rel);
    }
    files.append(db);
    QStringList replaced, placed;
    const auto setAside = [&](const QString& dest) {
        if (!QFileInfo::exists(dest)) return true;
        QFile::remove(dest + aside);
        if (!QFile::rename(dest, dest + aside)) return false;
        replaced.append(dest);
        return true;
    };
    const auto place = [&](const QString& rel) {
        const QString dest = target.filePath(rel);
        if (beforeStep && !beforeStep(QStringLiteral("配置"))) {
            r.error = QStringLiteral("中断しました。");
            return false;
        }
        if (rel == db)
            for (const char* journal : {"-wal", "-shm", "-journal"})
                if (!setAside(dest + QLatin1String(journal))) return false;
        if (!QFileInfo(dest).dir().mkpath(QStringLiteral(".")) || !setAside(dest) ||
            !QFile::rename(source.filePath(rel), dest)) {
            r.error = QStringLiteral("%1 を置けません。").arg(dest);
            return false;
        }
        placed.append(dest);
        return true;
    };
    bool ok = true;
    for (const QString& rel : files) {
        ok = place(rel);
        if (!ok) break;
    }
    if (!ok) {
        for (const QString& dest : placed) QFile::remove(dest);
        for (const QString& dest : replaced) QFile::rename(dest + aside, dest);
        return false;
    }
    for (const QString& dest : replaced) QFile::remove(dest + aside);
    return true;
}

}  // namespace

QStringList missingFiles(const QString& folder) {
    const QDir dir(folder);
    QStringList missing;
    for (const char* name : kRequiredFiles)
        if (!QFileInfo(dir.filePath(QString::fromUtf8(name))).isFile())
            missing.append(QString::fromUtf8(name));
    return missing;
}

BuildResult buildDemoFolder(const QString& folder, bool force, const StepHook& beforeStep) {
    BuildResult r;
    if (folder.trimmed().isEmpty()) {
        r.error = QStringLiteral("作成先のフォルダを指定してください。");
        return r;
    }
    // The engine reads a relative "Data Source" beside the program, not in the working
    // folder: every step works on the absolute path.
    const QString target = QDir::cleanPath(QDir(folder).absolutePath());
    const QString dbPath = QDir(target).filePath(QLatin1String(kDatabaseFile));
    if (QFileInfo::exists(dbPath) && !force) {
        r.error = QStringLiteral("%1 は既にあります。作り直すときは --force を付けてください。")
                      .arg(dbPath);
        return r;
    }
    const QFileInfo targetInfo(target);
    if (targetInfo.exists() && !targetInfo.isDir()) {
        r.error = QStringLiteral("%1 はフォルダではありません。").arg(target);
        return r;
    }
    QDir parent = targetInfo.dir();
    if (!parent.mkpath(QStringLiteral("."))) {
        r.error = QStringLiteral("フォルダ %1 を作成できません。").arg(parent.path());
        return r;
    }

    // The folder is built beside the target and moved into place only when complete, so a
    // failed build leaves nothing half made (and the next run builds again), and a failed
    // rebuild leaves the previous folder as it was.
    QTemporaryDir staging(
        parent.filePath(QStringLiteral(".%1.building-XXXXXX").arg(targetInfo.fileName())));
    if (!staging.isValid()) {
        r.error = QStringLiteral("デモフォルダを作成できません（作業フォルダ）: %1")
                      .arg(staging.errorString());
        return r;
    }
    QString step;
    if (!writeDemoFolder(staging.path(), r, step, beforeStep)) {
        r.error = QStringLiteral("デモフォルダを作成できません（%1）: %2").arg(step, r.error);
        r.written.clear();
        return r;
    }
    const bool fresh =
        !targetInfo.exists() ||
        QDir(target).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    if (fresh) {
        parent.rmdir(targetInfo.fileName());
        if (!QDir().rename(staging.path(), target)) {
            r.error = QStringLiteral("デモフォルダを作成できません（配置）: %1 を置けません。")
                          .arg(target);
            r.written.clear();
            return r;
        }
        staging.setAutoRemove(false);
        // The staging folder was made private to this user; the demo folder gets the mode of
        // any new folder.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::chmod(QFile::encodeName(target).constData(), 0777 & ~mask);
    } else if (!moveInto(staging.path(), target, r, beforeStep)) {
        r.error = QStringLiteral("デモフォルダを作成できません（配置）: %1").arg(r.error);
        r.written.clear();
        return r;
    }
    r.ok = true;
    return r;
}

}  // namespace demo
