#pragma once
// ODBC drivers for tests, registered under names of our own in an odbcinst.ini inside a
// temporary folder, so that the ODBC engine runs for real through the driver manager
// without a server and without touching the machine's ODBC set-up:
//   "SQLite3 Test": the SQLite ODBC driver (package libsqliteodbc), a real database file;
//   "FreeTDS": the FreeTDS driver (package tdsodbc), the default of the SQL Server mapping.
// The driver manager reads the file once, so this must run before the first ODBC call of
// the process; every test that uses ODBC calls it first.

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdlib>

namespace testsupport {

inline const QString& sqliteOdbcDriverName() {
    static const QString name = [] {
        static QTemporaryDir dir;  // kept until the process ends
        QFile inst(dir.filePath(QStringLiteral("odbcinst.ini")));
        if (inst.open(QIODevice::WriteOnly))
            inst.write(
                "[SQLite3 Test]\nDescription=SQLite3 ODBC driver for "
                "tests\nDriver=libsqlite3odbc.so\n\n"
                "[FreeTDS]\nDescription=FreeTDS for tests\nDriver=libtdsodbc.so\n");
        inst.close();
        QFile dsn(dir.filePath(QStringLiteral("odbc.ini")));
        if (dsn.open(QIODevice::WriteOnly)) dsn.close();
        setenv("ODBCSYSINI", dir.path().toLocal8Bit().constData(), 1);
        setenv("ODBCINSTINI", "odbcinst.ini", 1);
        setenv("ODBCINI", dir.filePath(QStringLiteral("odbc.ini")).toLocal8Bit().constData(), 1);
        return QStringLiteral("SQLite3 Test");
    }();
    return name;
}

// An ODBC connection string that opens (and if need be creates) the SQLite file `file`.
inline QString sqliteOdbcConnectionString(const QString& file) {
    return QStringLiteral("Driver={") + sqliteOdbcDriverName() + QStringLiteral("};Database=") +
           file;
}

}  // namespace testsupport
