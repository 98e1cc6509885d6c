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
// The file is optional; without it the defaults apply. A string that names an ODBC driver
// or data source itself ("Driver=…" or "DSN=…" without a provider) goes to ODBC unchanged.

#include <QString>
#include <memory>

#include "platform/db/engine.h"

namespace db::odbc {

// The settings file beside the program, its section and keys.
inline constexpr const char* kSettingsFile = "sqlserver.ini";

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
// string itself for an ODBC one. Keys that ODBC has no use for are left out; values that
// hold ';', '{' or '}' (or blanks at either end) are written in braces. Raises EngineError
// for a Data Source whose port is not a number.
QString odbcConnectionString(const ConnectionString& cs, const Settings& settings);

// A value as an ODBC connection string carries it: in braces, '}' doubled, when it could
// otherwise end early or add a key.
QString quoteOdbcValue(const QString& value);

// The login time-out of `cs` in seconds ("Connect Timeout", as ADO; 15 when absent).
int loginTimeoutSeconds(const ConnectionString& cs);

}  // namespace db::odbc
