#pragma once
// The SQL Server engine: ODBC through the unixODBC driver manager, by default with the
// FreeTDS driver. Statements go to the server as they are written (T-SQL, "?" markers);
// nothing is translated on the way.
//
// The installation keeps its ADO connection string in "adodb.ini". A string for one of
// SQL Server's OLE DB providers (SQLOLEDB, SQLNCLI…, MSOLEDBSQL…) is mapped to an ODBC
// string for the driver named in the settings file "sqlserver.ini" beside the program:
//
//     [SQL Server]
//     Driver=FreeTDS        ; the driver's name in odbcinst.ini (default FreeTDS)
//     TDS_Version=7.4       ; the protocol version FreeTDS speaks (default 7.4)
//
// A named instance without a port goes as SERVER=host\instance (FreeTDS asks the SQL
// Server Browser of the host for the port); with a port, as SERVER=host;PORT=n.
//
// The file is optional; without it the defaults apply. A string that names an ODBC driver
// or data source itself ("Driver=…" or "DSN=…" without a provider) goes to ODBC unchanged.

#include <QString>
#include <QStringList>
#include <memory>

#include "platform/db/engine.h"

namespace db::odbc {

// The settings file beside the program, its section and keys.
inline constexpr const char* kSettingsFile = "sqlserver.ini";

// The TDS versions FreeTDS (1.3) documents for Microsoft SQL Server, from SQL Server 7.0
// (7.0) to 2012 and later (7.4), and "auto". Any other value is refused: FreeTDS would
// silently speak another version. 4.2 and 5.0 (Sybase) carry no Unicode.
inline const QStringList kTdsVersions = {QStringLiteral("7.0"), QStringLiteral("7.1"),
                                         QStringLiteral("7.2"), QStringLiteral("7.3"),
                                         QStringLiteral("7.4"), QStringLiteral("auto")};

// The entry of kTdsVersions that `value` names (case aside), or "".
QString knownTdsVersion(const QString& value);

struct Settings {
    QString driver = QStringLiteral("FreeTDS");
    QString tdsVersion = QStringLiteral("7.4");
};

// Reads "sqlserver.ini" from the program folder; defaults for a missing file or key.
// Raises EngineError (naming the file and the key) for a value the driver could not use.
Settings readSettings();

// True for the SQL Server providers and for ODBC strings (see above).
bool servesProvider(const ConnectionString& cs);
std::unique_ptr<Engine> createEngine();

// The ODBC connection string for `cs`: the mapped string for a SQL Server provider, the
// string itself for an ODBC one. Keys that ODBC has no use for are left out; each value is
// written as odbcValue() writes it. Raises EngineError for a Data Source whose port is not
// a number and for a value that odbcValue() refuses (naming the setting, never its value).
QString odbcConnectionString(const ConnectionString& cs, const Settings& settings);

// A value as the driver reads it back unchanged: bare, or in braces when it holds ';',
// starts with '{' or has blanks at either end. Raises EngineError naming `setting` for a
// value no form carries unchanged: one holding a NUL, or a '}' in a value that needs
// braces (FreeTDS 1.3 keeps "}}" as two characters; other drivers read it as one).
QString odbcValue(const QString& setting, const QString& value);

// Why odbcValue() refuses `value`, as the rest of a sentence after the setting's name
// (" の値に NUL 文字が含まれています"); "" when it does not.
QString odbcValueProblem(const QString& value);
// True for a value that goes in braces: it holds ';', starts with '{' or has blanks at an end.
bool odbcValueNeedsBraces(const QString& value);

// The login time-out of `cs` in seconds ("Connect Timeout", as ADO; 15 when absent).
int loginTimeoutSeconds(const ConnectionString& cs);

}  // namespace db::odbc
