/*
 * Turns an ADO connection string into the text the ODBC engine hands to the driver manager, and
 * reads the driver settings file kept in the program folder. servesProvider decides which strings
 * this engine takes. odbcConnectionString handles three cases: it passes plain ODBC strings
 * through, drops Provider from MSDASQL strings, and rewrites SQL Server provider strings into
 * DRIVER/SERVER/PORT/DATABASE/UID/PWD pairs using the Settings from readSettings. Every rewritten
 * value goes through odbcValue, which braces it when needed and refuses values that no brace form
 * carries unchanged. Problems are thrown as EngineError with state 08001 and passwords masked.
 */
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include "platform/db/odbc/odbc_engine.h"
#include "platform/sys/program.h"

namespace db::odbc {

namespace {

// Case-insensitive match of the key against a list of ASCII names.
bool isOneOf(const QString& key, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (key.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Prefix match, so a provider name with a version suffix counts as well; surrounding blanks are
// ignored.
bool isSqlServerProvider(const QString& provider) {
    const QString p = provider.trimmed();
    return p.startsWith(QLatin1String("SQLOLEDB"), Qt::CaseInsensitive) ||
           p.startsWith(QLatin1String("SQLNCLI"), Qt::CaseInsensitive) ||
           p.startsWith(QLatin1String("MSOLEDBSQL"), Qt::CaseInsensitive);
}

bool isOdbcProvider(const QString& provider) {
    return provider.trimmed().startsWith(QLatin1String("MSDASQL"), Qt::CaseInsensitive);
}

// The values taken as "on" for Integrated Security, Trusted_Connection and the encryption keys.
// Anything else, including "false" or an empty value, counts as off.
bool truthy(const QString& v) {
    const QString t = v.trimmed();
    return t.compare(QLatin1String("SSPI"), Qt::CaseInsensitive) == 0 ||
           t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
           t.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0 ||
           t.compare(QLatin1String("mandatory"), Qt::CaseInsensitive) == 0 ||
           t.compare(QLatin1String("strict"), Qt::CaseInsensitive) == 0;
}

// Every settings or value error ends here. The text is masked because it may quote the connection
// string, and 08001 is the ODBC state for a connection that could not be established.
[[noreturn]] void settingsError(const QString& text) {
    ProviderError e;
    e.number = adoerr::ProviderError;
    e.description = maskPasswords(text);
    e.source = QStringLiteral("ODBC");
    e.sqlState = QStringLiteral("08001");
    throw EngineError(e);
}

}  // namespace

// Returns the message tail to put after the key name, or an empty string when the value can be
// sent. A NUL is refused because the engine passes the finished string to the driver as
// NUL-terminated (SQL_NTS).
QString odbcValueProblem(const QString& value) {
    if (value.contains(QChar(0))) return QStringLiteral(" の値に NUL 文字が含まれています");
    // FreeTDS 1.3 ends a value in braces at the first "}" before a ";" and keeps "}}" as two
    // characters, while other drivers (and FreeTDS 1.4) read "}}" as one: no form of such
    // a value reaches every driver unchanged, so it is refused rather than sent altered.
    if (odbcValueNeedsBraces(value) && value.contains(QLatin1Char('}')))
        return QStringLiteral(
            " の値が「}」と、「;」（または先頭の「{」、前後の空白）を同時に含んでいて、ODBC "
            "ドライバに同じ値として渡せません");
    return QString();
}

// A value needs braces when it would otherwise end early at ";", be read as a braced value because
// it starts with "{", or lose its leading or trailing blanks. For example "a;b" gives true, " x"
// gives true and "abc" gives false.
bool odbcValueNeedsBraces(const QString& value) {
    return value.contains(QLatin1Char(';')) || value.startsWith(QLatin1Char('{')) ||
           value.trimmed() != value;
}

// Checks the value, then wraps it. No "}" needs doubling, because odbcValueProblem already refused
// any braced value containing one: "p;w" becomes "{p;w}", "abc" stays "abc". `setting` only names
// the key in the error text.
QString odbcValue(const QString& setting, const QString& value) {
    const QString problem = odbcValueProblem(value);
    if (!problem.isEmpty())
        settingsError(QStringLiteral("接続文字列の ") + setting + problem + QStringLiteral("。"));
    return odbcValueNeedsBraces(value) ? QLatin1Char('{') + value + QLatin1Char('}') : value;
}

// Takes the SQL Server provider names and MSDASQL. With no provider at all it takes the string
// only when it has a Driver or DSN key. Any other provider is left to the other engines.
bool servesProvider(const ConnectionString& cs) {
    const QString provider = cs.provider();
    if (isSqlServerProvider(provider) || isOdbcProvider(provider)) return true;
    return provider.trimmed().isEmpty() &&
           (cs.has(QStringLiteral("Driver")) || cs.has(QStringLiteral("DSN")));
}

// The first present of the three time-out keys. A non-number or a negative value gives 15, while
// "0" stays 0. For example " 30 " gives 30 and "abc" gives 15.
int loginTimeoutSeconds(const ConnectionString& cs) {
    bool ok = false;
    const int t = cs.value({QStringLiteral("Connect Timeout"), QStringLiteral("Connection Timeout"),
                            QStringLiteral("Timeout")})
                      .trimmed()
                      .toInt(&ok);
    return ok && t >= 0 ? t : 15;
}

// The key of `keys` that `cs` holds (as the installation spelled it), or the first one.
static QString adoKeyOf(const ConnectionString& cs, std::initializer_list<QString> keys) {
    // The names are tried in the order given, so with both "Data Source" and "Server" present,
    // "Data Source" is reported even if it was written later. The name only labels value errors in
    // odbcValue.
    for (const QString& key : keys)
        for (const auto& [k, v] : cs.items())
            if (k.compare(key, Qt::CaseInsensitive) == 0) return k;
    // When none is present, the first name of the list is reported.
    return *keys.begin();
}

QString odbcConnectionString(const ConnectionString& cs, const Settings& settings) {
    const QString provider = cs.provider();
    // Strings that are neither SQL Server nor MSDASQL reach here only as Driver/DSN strings, and
    // go to the driver exactly as written.
    if (!isSqlServerProvider(provider)) {
        if (!isOdbcProvider(provider)) return cs.text();
        // "Provider=MSDASQL;…": everything but the provider belongs to the driver.
        QStringList parts;
        // Keys keep their written spelling. Values are rebraced because parsing removed their
        // quoting, e.g. 'a;b' comes back as {a;b}.
        for (const auto& [k, v] : cs.items())
            if (k.compare(QLatin1String("Provider"), Qt::CaseInsensitive) != 0)
                parts << k + QLatin1Char('=') + odbcValue(k, v);
        return parts.join(QLatin1Char(';'));
    }

    // Data Source "host\instance,port" as the SQL Server clients read it; a port wins over
    // an instance name, as it does there.
    const std::initializer_list<QString> sourceKeys = {
        QStringLiteral("Data Source"), QStringLiteral("Server"), QStringLiteral("Address"),
        QStringLiteral("Addr"), QStringLiteral("Network Address")};
    // The value of the first of the five aliases present, blanks trimmed.
    QString source = cs.value(sourceKeys).trimmed();
    static const QRegularExpression protocol(QStringLiteral("^(tcp|np|lpc|admin):"),
                                             QRegularExpression::CaseInsensitiveOption);
    // A leading "tcp:", "np:", "lpc:" or "admin:" is dropped, leaving only host, instance and
    // port.
    source.remove(protocol);
    QString port;
    // The port is whatever follows the last comma, e.g. "tcp:db1\SALES,1433" gives source
    // "db1\SALES" and port "1433".
    const int comma = source.lastIndexOf(QLatin1Char(','));
    if (comma >= 0) {
        port = source.mid(comma + 1).trimmed();
        source = source.left(comma).trimmed();
        bool ok = false;
        const int n = port.toInt(&ok);
        // The port must be a whole number from 1 to 65535; a trailing comma with nothing after it
        // fails too.
        if (!ok || n <= 0 || n > 65535)
            settingsError(
                QStringLiteral("接続文字列の Data Source のポート番号が正しくありません: ") + port);
    }
    QString host = source;
    QString instance;
    // The host is the part before the first backslash, e.g. "db1\SALES" gives host "db1" and
    // instance "SALES".
    const int slash = source.indexOf(QLatin1Char('\\'));
    if (slash >= 0) {
        host = source.left(slash).trimmed();
        instance = source.mid(slash + 1).trimmed();
    }
    // An empty host, "." and "(local)" all mean this machine.
    if (host.isEmpty() || host == QLatin1String(".") ||
        host.compare(QLatin1String("(local)"), Qt::CaseInsensitive) == 0)
        host = QStringLiteral("localhost");

    // Either key with a truthy value, e.g. "Integrated Security=SSPI", selects integrated login.
    const bool integrated = truthy(cs.value(QStringLiteral("Integrated Security"))) ||
                            truthy(cs.value(QStringLiteral("Trusted_Connection")));

    QStringList parts;
    // Appends one ODBC pair. The ADO key, spelled as the user wrote it, names the value in any
    // error.
    auto add = [&parts, &cs](const char* key, std::initializer_list<QString> adoKeys,
                             const QString& value) {
        parts << QLatin1String(key) + QLatin1Char('=') + odbcValue(adoKeyOf(cs, adoKeys), value);
    };
    // The driver name is braced directly without odbcValue, so a "}" would close it early and a
    // NUL would cut the string; both are refused.
    if (settings.driver.contains(QLatin1Char('}')) || settings.driver.contains(QChar(0)))
        settingsError(QLatin1String(kSettingsFile) +
                      QStringLiteral(" の Driver に使えない文字（「}」または NUL）があります。"));
    parts << QStringLiteral("DRIVER={") + settings.driver + QLatin1Char('}');
    // FreeTDS takes a named instance as SERVER=host\instance and asks the SQL Server Browser
    // of the host for its port; a port given goes as PORT.
    if (!port.isEmpty()) {
        // With a port, the instance name is dropped and only host and PORT go.
        add("SERVER", sourceKeys, host);
        add("PORT", sourceKeys, port);
    } else {
        // Without a port, a named instance goes as "host\instance" and a plain host goes alone.
        add("SERVER", sourceKeys, instance.isEmpty() ? host : host + QLatin1Char('\\') + instance);
    }
    const std::initializer_list<QString> databaseKeys = {QStringLiteral("Initial Catalog"),
                                                         QStringLiteral("Database")};
    const QString database = cs.value(databaseKeys);
    // DATABASE is sent only when a non-empty catalog is named.
    if (!database.isEmpty()) add("DATABASE", databaseKeys, database);
    if (integrated) {
        // The Windows login of the user; ADO ignores a user name and password then.
        parts << QStringLiteral("Trusted_Connection=Yes");
    } else {
        const std::initializer_list<QString> userKeys = {
            QStringLiteral("User ID"), QStringLiteral("UID"), QStringLiteral("User")};
        // The first of the user aliases present; an empty user sends no UID.
        const QString user = cs.value(userKeys);
        if (!user.isEmpty()) add("UID", userKeys, user);
        const std::initializer_list<QString> passwordKeys = {QStringLiteral("Password"),
                                                             QStringLiteral("PWD")};
        // PWD is sent whenever a password key is present, even with an empty value, so an explicit
        // empty password reaches the driver.
        if (cs.has(QStringLiteral("Password")) || cs.has(QStringLiteral("PWD")))
            add("PWD", passwordKeys, cs.value(passwordKeys));
    }
    // The TDS version comes from the settings file, or the Settings default when the file does not
    // set it.
    parts << QStringLiteral("TDS_Version=") + settings.tdsVersion;
    // Sent on every SQL Server connection, so the driver uses UTF-8 as its client character set.
    parts << QStringLiteral("ClientCharset=UTF-8");
    const std::initializer_list<QString> appKeys = {QStringLiteral("Application Name"),
                                                    QStringLiteral("APP")};
    const QString app = cs.value(appKeys);
    // APP and WSID follow the same rule as DATABASE: they are sent only when non-empty.
    if (!app.isEmpty()) add("APP", appKeys, app);
    const std::initializer_list<QString> wsidKeys = {QStringLiteral("Workstation ID"),
                                                     QStringLiteral("WSID")};
    const QString wsid = cs.value(wsidKeys);
    if (!wsid.isEmpty()) add("WSID", wsidKeys, wsid);
    // Either encryption key with a truthy value adds Encryption=require; otherwise nothing is sent
    // and the driver's default applies.
    if (truthy(cs.value(QStringLiteral("Encrypt"))) ||
        truthy(cs.value(QStringLiteral("Use Encryption for Data"))))
        parts << QStringLiteral("Encryption=require");
    return parts.join(QLatin1Char(';'));
}

// Returns the list's own spelling of a known version, compared case-insensitively, or an empty
// string when the value is not in kTdsVersions.
QString knownTdsVersion(const QString& value) {
    for (const QString& v : kTdsVersions)
        if (value.compare(v, Qt::CaseInsensitive) == 0) return v;
    return QString();
}

// Reads the [SQL Server] section of kSettingsFile in the program folder. A missing file gives the
// defaults; a file that exists but cannot be opened is an error.
Settings readSettings() {
    Settings s;
    const QString path = QDir(sys::programFolder()).filePath(QLatin1String(kSettingsFile));
    QFile f(path);
    if (!f.exists()) return s;
    if (!f.open(QIODevice::ReadOnly))
        settingsError(QStringLiteral("設定ファイルを読めません: ") + QLatin1String(kSettingsFile));
    // The values are ASCII names; the file may still be written in the system code page.
    const QStringList lines = QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'));
    bool inSection = false;
    // INI style: blank lines and lines starting with ";" are skipped. Any "[...]" header switches
    // the section, and only "[SQL Server]" counts, so a later header ends it.
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';'))) continue;
        if (line.startsWith(QLatin1Char('['))) {
            inSection = line.compare(QLatin1String("[SQL Server]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        if (!inSection || eq < 0) continue;
        const QString key = line.left(eq).trimmed();
        QString value = line.mid(eq + 1);
        // Text after a ";" is a comment, so a value itself can never contain ";".
        const int comment = value.indexOf(QLatin1Char(';'));
        if (comment >= 0) value.truncate(comment);
        value = value.trimmed();
        // Surrounding double quotes are removed: Driver="Name" gives Name.
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) &&
            value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        // An empty value leaves the default in place.
        if (value.isEmpty()) continue;
        const bool driver = isOneOf(key, {"Driver"});
        const bool version = isOneOf(key, {"TDS_Version", "TDS Version"});
        if ((driver || version) && value.contains(QChar(0)))
            settingsError(QLatin1String(kSettingsFile) + QStringLiteral(" の ") + key +
                          QStringLiteral(" に NUL 文字が含まれています。"));
        // A key given twice keeps its later value.
        if (driver) {
            s.driver = value;
        } else if (version) {
            // An unknown version is reported with the accepted list instead of being passed on to
            // the driver.
            const QString known = knownTdsVersion(value);
            if (known.isEmpty())
                settingsError(QLatin1String(kSettingsFile) +
                              QStringLiteral(" の TDS_Version が正しくありません: ") + value +
                              QStringLiteral("（") + kTdsVersions.join(QStringLiteral(", ")) +
                              QStringLiteral(" のいずれか）"));
            s.tdsVersion = known;
        }
    }
    return s;
}

}  // namespace db::odbc
