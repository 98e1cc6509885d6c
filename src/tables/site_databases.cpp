/*
 * Reads the administrator login from sitedb.ini and turns each site database into a connection
 * string. On SQL Server, serverConnectionString takes that login, usually after serverUnderHost
 * has moved the server name under another host. On the embedded engine, embeddedConnectionString
 * places the database beside the main file that embeddedMainFile finds. Every value is
 * brace-quoted, and failures return false or -1 with a message in `detail`. withoutPassword masks
 * the login's password in texts shown to the user.
 */
#include "tables/site_databases.h"

#include <QDir>
#include <QFileInfo>

#include "foundation/clsZeqIniFile.h"
#include "foundation/modSysIni.h"
#include "platform/db/connection_string.h"
#include "platform/db/odbc/odbc_engine.h"
#include "platform/sys/program.h"
#include "platform/vb/strings.h"

namespace sitedb {

namespace {

// The value of `key`; false with `detail` for one that holds a NUL with text after it.
bool profileValue(clsZeqIniFile& ini, const QString& key, QString& value, QString& detail) {
    const QString raw = ini.csGetProfileString(QStringLiteral("Administrator"), key);
    // A value with a NUL before more text is refused rather than silently cut.
    if (modSysIni::bNullInValue(raw)) {
        detail = modSysIni::csNullInValueMessage(QString::fromUtf16(kLoginFileName),
                                                 QStringLiteral("[Administrator] ") + key);
        return false;
    }
    // Only trailing spaces are removed: "sa  " becomes "sa", while leading spaces stay.
    value = vb::RTrim(modSysIni::csCutAtNull(raw));
    return true;
}

}  // namespace

int16_t readLogin(Login& login, QString& detail) {
    clsZeqIniFile ini;
    if (ini.iInit(modSysIni::joinPath(sys::programFolder(), QString::fromUtf16(kLoginFileName))) ==
        -1) {
        detail = ini.csErrMsg;
        return -1;
    }
    // The values are read into a local so that `login` is left untouched on any failure.
    Login read;
    if (!profileValue(ini, QStringLiteral("User ID"), read.user, detail) ||
        !profileValue(ini, QStringLiteral("Password"), read.password, detail))
        return -1;
    // An empty user is refused, but an empty password is accepted.
    if (read.user.isEmpty()) {
        detail = QStringLiteral("サイトDBの管理者ログイン（") + QString::fromUtf16(kLoginFileName) +
                 QStringLiteral(" の [Administrator] User ID）が設定されていません。");
        return -1;
    }
    login = read;
    return 0;
}

bool serverUnderHost(const QString& host, const QString& server, QString& out) {
    if (host.isEmpty()) {
        out = server;
        return true;
    }
    // Example: host "srv" and server "old\SQLEXPRESS" give "srv\SQLEXPRESS". Only the first "\" is
    // used, so any later ones stay in the instance part.
    const qsizetype slash = server.indexOf(QLatin1Char('\\'));
    if (slash < 0) return false;
    out = host + server.mid(slash);
    return true;
}

QString braceQuoted(const QString& value) {
    QString v = value;
    // Example: "a}b" becomes "{a}}b}".
    v.replace(QLatin1Char('}'), QStringLiteral("}}"));
    return QLatin1Char('{') + v + QLatin1Char('}');
}

bool serverConnectionString(const QString& server, const QString& database, const Login& login,
                            QString& out, QString& detail) {
    // Each value must reach the server as configured: one the ODBC driver would receive
    // cut or altered is refused here, naming where it comes from.
    const struct {
        const QString& value;
        const char16_t* where;
    } values[] = {
        {server, u"DB.ini（ServerName.qov）のサーバー名"},
        {database, u"DB.ini のデータベース名"},
        {login.user, u"sitedb.ini の [Administrator] User ID"},
        {login.password, u"sitedb.ini の [Administrator] Password"},
    };
    // Values are checked in the listed order and only the first problem is reported; `out` is not
    // touched when one fails.
    for (const auto& v : values) {
        const QString problem = db::odbc::odbcValueProblem(v.value);
        if (!problem.isEmpty()) {
            detail = QString::fromUtf16(v.where) + problem + QStringLiteral("。");
            return false;
        }
    }
    out = QStringLiteral("Provider=SQLOLEDB;Data Source=") + braceQuoted(server) +
          QStringLiteral(";Database=") + braceQuoted(database) + QStringLiteral(";uid=") +
          braceQuoted(login.user) + QStringLiteral(";pwd=") + braceQuoted(login.password);
    return true;
}

bool embeddedConnectionString(const QString& mainFile, const QString& database, QString& out,
                              QString& detail) {
    const QString name = database.trimmed();
    // The trimmed name must stay inside the main file's folder, so separators, "." and ".." are
    // refused. A name such as "a.b" passes and becomes "a.b.db". The message shows the name as
    // given, untrimmed.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QChar(0))) {
        detail = QStringLiteral("データベース名が正しくありません: ") + database;
        return false;
    }
    const QString file = QFileInfo(mainFile).dir().filePath(name + QStringLiteral(".db"));
    out = QStringLiteral("Provider=SQLite;Data Source=") + braceQuoted(file);
    return true;
}

QString embeddedMainFile(const QString& connectionString) {
    const db::ConnectionString cs(connectionString);
    const QString provider = cs.provider().trimmed();
    if (provider.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) != 0 &&
        provider.compare(QLatin1String("SQLite3"), Qt::CaseInsensitive) != 0)
        return QString();
    QString file = cs.value({QStringLiteral("Data Source"), QStringLiteral("DataSource")});
    // Backslashes become "/" before the relative-path test, so a Windows-style path is judged and
    // cleaned the same way. cleanPath then resolves "." and ".." steps.
    file.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (file.isEmpty()) return QString();
    if (QDir::isRelativePath(file)) file = QDir(sys::programFolder()).filePath(file);
    return QDir::cleanPath(file);
}

QString withoutPassword(QString text, const Login& login) {
    text = db::maskPasswords(text);
    // db::maskPasswords runs first. Then the literal password is replaced wherever it still
    // appears; an empty password is not searched for.
    if (!login.password.isEmpty()) text.replace(login.password, QStringLiteral("****"));
    return text;
}

}  // namespace sitedb
