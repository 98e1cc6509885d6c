#pragma once
// Hook through which the engine registry learns of the ODBC engine (SQL Server through
// unixODBC). The registry calls it before its first look-up.

namespace db::odbc {

// Makes "Provider=SQLOLEDB" (also SQLNCLI…, MSOLEDBSQL…) and ODBC strings ("Driver=…",
// "DSN=…", "Provider=MSDASQL;…") open through ODBC. Safe to call more than once, and from
// inside the registry's set-up: the engine is registered when the program starts.
void registerOdbcEngine();

}  // namespace db::odbc
