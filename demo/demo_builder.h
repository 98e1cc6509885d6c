#pragma once
// Builds a demo program folder: "Massage.ini", "adodb.ini", "loginuser.qov", the ICON, SYS,
// TMP and DATA folders with a wallpaper, an application-form file for the import, and the
// database "demo.db" made from the schema with invented sample data, and the map window's
// icons, gazetteer, key file and fallback picture (demo_map.h). Nothing in it describes a
// real person.

#include <QString>
#include <QStringList>
#include <functional>

namespace demo {

inline constexpr const char* kDatabaseFile = "demo.db";

struct BuildResult {
    bool ok = false;
    QString error;        // why it failed, in words for the person running the builder
    QStringList written;  // files written, relative to the folder
};

// The files the programs and the map window read from a demo folder: a folder missing one of
// them is not a demo folder to start a program in.
inline constexpr const char* kRequiredFiles[] = {
    "Massage.ini",
    "adodb.ini",
    "loginuser.qov",
    "services.ini",
    "FieldSet01.ini",
    "ICON/wall.png",
    "REPORT/RECEPT/申請書設定.csv",
    kDatabaseFile,
    "ICON/0.ico",
    "icons/xHome.ico",
    "gazetteer.db",
    "EMAPKEY.ini",
    "Vostramel/tokyostation.gif",
};

// Those of kRequiredFiles that `folder` lacks (all of them when it does not exist).
QStringList missingFiles(const QString& folder);

// Called before each step of a build with the step's name, and before each file is moved
// into the target ("配置"); false stops the build there, as a failing step would (tests stop
// builds with it).
using StepHook = std::function<bool(const QString& step)>;

// Builds the folder (a relative path is taken from the working folder). An existing
// "demo.db" is kept and nothing is written unless `force` is set; with `force` the files the
// builder writes are replaced and other files of the folder are left alone. The folder is
// built beside the target and moved into place when complete: a build that fails leaves the
// target as it was, with the step that failed named in the error.
BuildResult buildDemoFolder(const QString& folder, bool force, const StepHook& beforeStep = {});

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
