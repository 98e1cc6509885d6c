#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include "platform/db/odbc/odbc_engine.h"
#include "platform/sys/program.h"

namespace db::odbc {

namespace {

bool isOneOf(const QString& key, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (key.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return true;
    return false;
}

bool isSqlServerProvider(const QString& provider) {
    const QString p = provider.trimmed();
    return p.startsWith(QLatin1String("SQLOLEDB"), Qt::CaseInsensitive) ||
           p.startsWith(QLatin1String("SQLNCLI"), Qt::CaseInsensitive) ||
           p.startsWith(QLatin1String("MSOLEDBSQL"), Qt::CaseInsensitive);
}

bool isOdbcProvider(const QString& provider) {
    return provider.trimmed().startsWith(QLatin1String("MSDASQL"), Qt::CaseInsensitive);
}

bool truthy(const QString& v) {
    const QString t = v.trimmed();
    return t.compare(QLatin1String("SSPI"), Qt::CaseInsensitive) == 0 ||
           t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
           t.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0 ||
           t.compare(QLatin1String("mandatory"), Qt::CaseInsensitive) == 0 ||
           t.compare(QLatin1String("strict"), Qt::CaseInsensitive) == 0;
}

[[noreturn]] void settingsError(const QString& text) {
    ProviderError e;
    e.number = adoerr::ProviderError;
    e.description = maskPasswords(text);
    e.source = QStringLiteral("ODBC");
    e.sqlState = QStringLiteral("08001");
    throw EngineError(e);
}

}  // namespace

QString quoteOdbcValue(const QString& value) {
    const bool plain = !value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('{')) &&
                       !value.contains(QLatin1Char('}')) && value.trimmed() == value;
    if (plain) return value;
    QString v = value;
    v.replace(QLatin1Char('}'), QStringLiteral("}}"));
    return QLatin1Char('{') + v + QLatin1Char('}');
}

bool servesProvider(const ConnectionString& cs) {
    const QString provider = cs.provider();
    if (isSqlServerProvider(provider) || isOdbcProvider(provider)) return true;
    return provider.trimmed().isEmpty() &&
           (cs.has(QStringLiteral("Driver")) || cs.has(QStringLiteral("DSN")));
}

int loginTimeoutSeconds(const ConnectionString& cs) {
    bool ok = false;
    const int t = cs.value({QStringLiteral("Connect Timeout"), QStringLiteral("Connection Timeout"),
                            QStringLiteral("Timeout")})
                      .trimmed()
                      .toInt(&ok);
    return ok && t >= 0 ? t : 15;
}

QString odbcConnectionString(const ConnectionString& cs, const Settings& settings) {
    const QString provider = cs.provider();
    if (!isSqlServerProvider(provider)) {
        if (!isOdbcProvider(provider)) return cs.text();
        // "Provider=MSDASQL;…": everything but the provider belongs to the driver.
        QStringList parts;
        for (const auto& [k, v] : cs.items())
            if (k.compare(QLatin1String("Provider"), Qt::CaseInsensitive) != 0)
                parts << k + QLatin1Char('=') + quoteOdbcValue(v);
        return parts.join(QLatin1Char(';'));
    }

    // Data Source "host\instance,port" as the SQL Server clients read it; a port wins over
    // an instance name, as it does there.
    QString source = cs.value({QStringLiteral("Data Source"), QStringLiteral("Server"),
                               QStringLiteral("Address"), QStringLiteral("Addr"),
                               QStringLiteral("Network Address")})
                         .trimmed();
    static const QRegularExpression protocol(QStringLiteral("^(tcp|np|lpc|admin):"),
                                             QRegularExpression::CaseInsensitiveOption);
    source.remove(protocol);
    QString port;
    const int comma = source.lastIndexOf(QLatin1Char(','));
    if (comma >= 0) {
        port = source.mid(comma + 1).trimmed();
        source = source.left(comma).trimmed();
        bool ok = false;
        const int n = port.toInt(&ok);
        if (!ok || n <= 0 || n > 65535)
            settingsError(
                QStringLiteral("接続文字列の Data Source のポート番号が正しくありません: ") + port);
    }
    QString host = source;
    QString instance;
    const int slash = source.indexOf(QLatin1Char('\\'));
    if (slash >= 0) {
        host = source.left(slash).trimmed();
        instance = source.mid(slash + 1).trimmed();
    }
    if (host.isEmpty() || host == QLatin1String(".") ||
        host.compare(QLatin1String("(local)"), Qt::CaseInsensitive) == 0)
        host = QStringLiteral("localhost");

    const bool integrated = truthy(cs.value(QStringLiteral("Integrated Security"))) ||
                            truthy(cs.value(QStringLiteral("Trusted_Connection")));

    QStringList parts;
    auto add = [&parts](const char* key, const QString& value) {
        parts << QLatin1String(key) + QLatin1Char('=') + quoteOdbcValue(value);
    };
    QString driver = settings.driver;
    driver.replace(QLatin1Char('}'), QStringLiteral("}}"));
    parts << QStringLiteral("DRIVER={") + driver + QLatin1Char('}');
    add("SERVER", host);
    if (!port.isEmpty())
        add("PORT", port);
    else if (!instance.isEmpty())
        add("Instance", instance);
    const QString database =
        cs.value({QStringLiteral("Initial Catalog"), QStringLiteral("Database")});
    if (!database.isEmpty()) add("DATABASE", database);
    if (integrated) {
        // The Windows login of the user; ADO ignores a user name and password then.
        parts << QStringLiteral("Trusted_Connection=Yes");
    } else {
        const QString user =
            cs.value({QStringLiteral("User ID"), QStringLiteral("UID"), QStringLiteral("User")});
        if (!user.isEmpty()) add("UID", user);
        if (cs.has(QStringLiteral("Password")) || cs.has(QStringLiteral("PWD")))
            add("PWD", cs.value({QStringLiteral("Password"), QStringLiteral("PWD")}));
    }
    add("TDS_Version", settings.tdsVersion);
    parts << QStringLiteral("ClientCharset=UTF-8");
    const QString app = cs.value({QStringLiteral("Application Name"), QStringLiteral("APP")});
    if (!app.isEmpty()) add("APP", app);
    const QString wsid = cs.value({QStringLiteral("Workstation ID"), QStringLiteral("WSID")});
    if (!wsid.isEmpty()) add("WSID", wsid);
    if (truthy(cs.value(QStringLiteral("Encrypt"))) ||
        truthy(cs.value(QStringLiteral("Use Encryption for Data"))))
        parts << QStringLiteral("Encryption=require");
    return parts.join(QLatin1Char(';'));
}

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
        const int comment = value.indexOf(QLatin1Char(';'));
        if (comment >= 0) value.truncate(comment);
        value = value.trimmed();
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) &&
            value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        if (value.isEmpty()) continue;
        if (isOneOf(key, {"Driver"})) {
            s.driver = value;
        } else if (isOneOf(key, {"TDS_Version", "TDS Version"})) {
            static const QRegularExpression version(QStringLiteral("^(\\d{1,2}\\.\\d{1,2}|auto)$"),
                                                    QRegularExpression::CaseInsensitiveOption);
            if (!version.match(value).hasMatch())
                settingsError(QLatin1String(kSettingsFile) +
                              QStringLiteral(" の TDS_Version が正しくありません: ") + value +
                              QStringLiteral("（例: 7.4）"));
            s.tdsVersion = value;
        }
    }
    return s;
}

}  // namespace db::odbc
