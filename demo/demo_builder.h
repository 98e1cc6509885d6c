#pragma once
// Builds a demo program folder: "Massage.ini", "adodb.ini", "loginuser.qov", the ICON, SYS,
// TMP and DATA folders with a wallpaper, an application-form file for the import, and the
// database "demo.db" made from the schema with invented sample data, and the map window's
// icons, gazetteer, key file and fallback picture (demo_map.h). Nothing in it describes a
// real person.

#include <QString>
#include <QStringList>

namespace demo {

inline constexpr const char* kDatabaseFile = "demo.db";

struct BuildResult {
    bool ok = false;
    QString error;        // why it failed, in words for the person running the builder
    QStringList written;  // files written, relative to the folder
};

// Builds the folder (created when missing). An existing "demo.db" is kept and nothing is
// written unless `force` is set; with `force` the database is built anew and the
// settings files are rewritten.
BuildResult buildDemoFolder(const QString& folder, bool force);

// Creates the schema and the sample rows in a new database file at `dbPath`.
// False with `error` set when it fails; a half-built file is removed.
bool createDemoDatabase(const QString& dbPath, QString* error);

// Creates only the tables, from the schema compiled into the builder.
bool createSchema(const QString& dbPath, QString* error);

// Names of the compiled-in schema files, in the order they are applied.
QStringList schemaFileNames();

// The settings file contents, as written (CR LF line ends; encoded to CP932 on writing).
QString massageIniText();
QString adodbIniText();
QString loginUserText();
// "FieldSet01.ini": the columns of the configurable patient list.
QString fieldSetText();
// The application-form file offered to the import, "REPORT/RECEPT/申請書設定.csv".
QString formCsvText();

}  // namespace demo
