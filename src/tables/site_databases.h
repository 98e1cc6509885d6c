#pragma once
// Reaching the site databases that "DB.ini" lists: their connection strings and the
// administrator login they are opened with.
//
// The login is an installation setting kept in "sitedb.ini" beside the program:
//
//     [Administrator]
//     User ID=sa
//     Password=secret
//
// It is needed only on SQL Server. On the embedded engine a site database named X is the
// file "X.db" in the folder of the main database file, and no login is used.
//
// Every value enters a connection string in braces ("}" doubled), so that a ";" in a
// server or database name, or in the password, cannot add or replace a key; a value the
// ODBC driver could not receive unchanged (a NUL, or a "}" beside a ";") is refused.

#include <QString>
#include <cstdint>

namespace sitedb {

inline constexpr const char16_t* kLoginFileName = u"sitedb.ini";

struct Login {
    QString user;
    QString password;
};

// Reads the login from "sitedb.ini" in the program folder. 0 with `login` filled; -1 with
// `detail` saying what is missing or wrong (a value holding a NUL; never the password).
int16_t readLogin(Login& login, QString& detail);

// The server of a "DB.ini" line under the host name of "ServerName.qov": `host` followed by
// `server` from its first "\" on ("old\SQLEXPRESS" -> "host\SQLEXPRESS"). An empty `host`
// keeps `server`. False when `host` is given and `server` holds no "\".
bool serverUnderHost(const QString& host, const QString& server, QString& out);

// `value` in braces, every "}" doubled.
QString braceQuoted(const QString& value);

// `out` = "Provider=SQLOLEDB;Data Source={server};Database={database};uid={user};
// pwd={password}". False with `detail` naming the setting (never the password) for a value
// the ODBC driver could not receive unchanged (db::odbc::odbcValueProblem).
bool serverConnectionString(const QString& server, const QString& database, const Login& login,
                            QString& out, QString& detail);

// The embedded engine: "Provider=SQLite;Data Source={<folder of mainFile>/<database>.db}".
// False with `detail` when `database` cannot name a file in that folder (empty, or holding
// a path separator or a parent-folder step).
bool embeddedConnectionString(const QString& mainFile, const QString& database, QString& out,
                              QString& detail);

// The main database file of an embedded connection string ("Provider=SQLite;Data
// Source=..."), relative names taken beside the program; empty for any other provider.
QString embeddedMainFile(const QString& connectionString);

// `text` with every occurrence of the password masked, for texts shown to the user.
QString withoutPassword(QString text, const Login& login);

}  // namespace sitedb
