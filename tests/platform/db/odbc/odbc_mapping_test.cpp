// The ADO connection strings of an installation, as the ODBC engine hands them to the
// driver manager. No server is needed: these are strings.

#include <gtest/gtest.h>

#include "platform/db/engine.h"
#include "platform/db/odbc/odbc_engine.h"
#include "program_folder.h"

namespace {

using db::ConnectionString;
using db::odbc::odbcConnectionString;
using db::odbc::Settings;

struct MapCase {
    const char* name;  // the case's name in the test list
    const char* ado;
    const char* odbc;
};
// gtest prints each case by its name instead of dumping the struct's bytes.
void PrintTo(const MapCase& c, std::ostream* os) { *os << c.name; }

class OdbcMapping : public ::testing::TestWithParam<MapCase> {};

// Default Settings give the FreeTDS driver and TDS_Version=7.4, as the expected strings show. Keys
// come out in a fixed order: DRIVER, SERVER, PORT, DATABASE, UID and PWD, then TDS_Version and
// ClientCharset, then APP and WSID.
TEST_P(OdbcMapping, MapsAdoStringToFreeTdsString) {
    const MapCase& c = GetParam();
    EXPECT_EQ(odbcConnectionString(ConnectionString(QString::fromUtf8(c.ado)), Settings()),
              QString::fromUtf8(c.odbc));
}

// The last argument names each instance after MapCase::name, so every name must be unique and use
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, OdbcMapping,
    ::testing::Values(
        // The installation's usual string, with ADO's keys that ODBC has no use for.
        MapCase{"sqloledb_usual_string",
                "Provider=SQLOLEDB.1;Persist Security Info=False;User ID=sa;Password=pw;Initial "
                "Catalog=Base1;"
                "Data Source=srv01",
                "DRIVER={FreeTDS};SERVER=srv01;DATABASE=Base1;UID=sa;PWD=pw;TDS_Version=7.4;"
                "ClientCharset=UTF-8"},
        // host\instance,port: the port wins, as with the SQL Server clients.
        MapCase{"instance_and_port",
                "Provider=SQLOLEDB;Data Source=srv01\\SQLEXPRESS,1433;Initial Catalog=db;User "
                "ID=u;Password=p",
                "DRIVER={FreeTDS};SERVER=srv01;PORT=1433;DATABASE=db;UID=u;PWD=p;TDS_Version=7.4;"
                "ClientCharset=UTF-8"},
        MapCase{"named_instance",
                "Provider=SQLNCLI11;Data Source=srv01\\SQLEXPRESS;Initial Catalog=db;User "
                "ID=u;Password=p",
                "DRIVER={FreeTDS};SERVER=srv01\\SQLEXPRESS;DATABASE=db;UID=u;PWD=p;TDS_"
                "Version=7.4;"
                "ClientCharset=UTF-8"},
        MapCase{"named_instance_on_this_machine",
                "Provider=SQLOLEDB;Data Source=(local)\\SQLEXPRESS;Initial Catalog=db",
                "DRIVER={FreeTDS};SERVER=localhost\\SQLEXPRESS;DATABASE=db;TDS_Version=7.4;"
                "ClientCharset=UTF-8"},
        // ODBC-style key names, a tcp: prefix, (local) and the other providers.
        MapCase{
            "odbc_style_keys_and_tcp_prefix",
            "Provider=MSOLEDBSQL;Server=tcp:10.0.0.5,51433;Database=db;UID=u;PWD=p",
            "DRIVER={FreeTDS};SERVER=10.0.0.5;PORT=51433;DATABASE=db;UID=u;PWD=p;TDS_Version=7.4;"
            "ClientCharset=UTF-8"},
        MapCase{"local_server_and_unused_ado_keys",
                "Provider=SQLNCLI10;Data Source=(local);Initial Catalog=db;User "
                "ID=u;Password=p;Auto Translate=True;"
                "Packet Size=4096;Use Procedure for Prepare=1;Workstation ID=PC01;Application "
                "Name=Pelmark",
                "DRIVER={FreeTDS};SERVER=localhost;DATABASE=db;UID=u;PWD=p;TDS_Version=7.4;"
                "ClientCharset=UTF-8;"
                "APP=Pelmark;WSID=PC01"},
        // A Windows login: the user name and password are not used, as ADO ignores them.
        MapCase{"windows_login",
                "Provider=SQLOLEDB;Integrated Security=SSPI;Persist Security Info=False;Initial "
                "Catalog=db;"
                "Data Source=srv;User ID=u;Password=p",
                "DRIVER={FreeTDS};SERVER=srv;DATABASE=db;Trusted_Connection=Yes;TDS_Version=7.4;"
                "ClientCharset=UTF-8"},
        // Values that could end the value early or add keys go in braces; a "}" alone
        // does not need them and goes bare.
        MapCase{"password_with_semicolon",
                "Provider=SQLOLEDB;Data Source=srv;User ID=u;Password=\"a;DATABASE=master\"",
                "DRIVER={FreeTDS};SERVER=srv;UID=u;PWD={a;DATABASE=master};TDS_Version=7.4;"
                "ClientCharset=UTF-8"},
        MapCase{"password_with_braces",
                "Provider=SQLOLEDB;Data Source=srv;User ID=u;Password='p}w{x'",
                "DRIVER={FreeTDS};SERVER=srv;UID=u;PWD=p}w{x;TDS_Version=7.4;ClientCharset=UTF-8"},
        MapCase{"password_starting_with_a_brace",
                "Provider=SQLOLEDB;Data Source=srv;User ID=u;Password={{pw}",
                "DRIVER={FreeTDS};SERVER=srv;UID=u;PWD={{pw};TDS_Version=7.4;ClientCharset=UTF-8"},
        MapCase{"database_with_blanks",
                "Provider=SQLOLEDB;Data Source=srv;Initial Catalog=\" db \";User ID=u;Password=",
                "DRIVER={FreeTDS};SERVER=srv;DATABASE={ db "
                "};UID=u;PWD=;TDS_Version=7.4;ClientCharset=UTF-8"},
        // Strings for ODBC itself pass through unchanged; MSDASQL loses only its provider.
        MapCase{"odbc_driver_string",
                "Driver={ODBC Driver 18 for SQL Server};Server=srv;UID=u;PWD=p;Encrypt=no",
                "Driver={ODBC Driver 18 for SQL Server};Server=srv;UID=u;PWD=p;Encrypt=no"},
        MapCase{"odbc_dsn_string", "DSN=base1;UID=u;PWD=p", "DSN=base1;UID=u;PWD=p"},
        MapCase{"msdasql_provider", "Provider=MSDASQL.1;DSN=base1;UID=u;PWD=a;b",
                "DSN=base1;UID=u;PWD=a"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OdbcMappingQuoting, ValuesComeBackExactlyAndAddNoKeys) {
    for (const QString& pw :
         {QStringLiteral("a;DATABASE=master"), QStringLiteral("{;{="), QStringLiteral(" x "),
          QStringLiteral("パス;ワード"), QStringLiteral("}}a}=")}) {
        const QString ado =
            QStringLiteral(
                "Provider=SQLOLEDB;Data Source=srv;Initial Catalog=db;User ID=u;Password=") +
            ConnectionString::quoteValue(pw);
        // The reader must first get the password back from quoteValue's form, so that a failure
        // below is blamed on the mapping and not on the test input.
        ASSERT_EQ(ConnectionString(ado).value("Password"), pw)
            << "test input must carry the password";
        const ConnectionString out(odbcConnectionString(ConnectionString(ado), Settings()));
        EXPECT_EQ(out.value("PWD"), pw);
        EXPECT_EQ(out.value("DATABASE"), "db");
        // Seven items are DRIVER, SERVER, DATABASE, UID, PWD, TDS_Version and ClientCharset. A
        // password that leaked ";DATABASE=master" as a key would change this count or the DATABASE
        // value.
        EXPECT_EQ(out.items().size(), 7) << out.text().toStdString();
    }
}

// A value that no form carries unchanged to every driver is refused, naming the setting as
// the installation wrote it and never showing the value.
TEST(OdbcMapping, ValueTheDriverCannotReadBackIsRefused) {
    struct Case {
        QString ado;
        const char* setting;
    };
    for (const Case& c : {
             Case{"Provider=SQLOLEDB;Data Source=srv;User ID=u;Password=\"Ab;c}d\"", "Password"},
             Case{"Provider=SQLOLEDB;Data Source=srv;UID=u;PWD=\"Ab}c \"", "PWD"},
             Case{"Provider=SQLOLEDB;Data Source=srv;Initial Catalog=\"{Ab}\";User ID=u",
                  "Initial Catalog"},
             Case{"Provider=SQLOLEDB;Data Source=srv;User ID=u;Password=Ab" + QString(QChar(0)) +
                      "cd",
                  "Password"},
             Case{"Provider=SQLOLEDB;Data Source=\"s;rv}\";User ID=u", "Data Source"},
             Case{"Provider=MSDASQL;DSN=base1;PWD=\"Ab;c}d\"", "PWD"},
         }) {
        // A failure names the setting of the case that failed.
        SCOPED_TRACE(c.setting);
        try {
            (void)odbcConnectionString(ConnectionString(c.ado), Settings());
            FAIL() << "must be refused";
        } catch (const db::EngineError& e) {
            // The message must name the key as the installation wrote it, whether Password or PWD.
            EXPECT_TRUE(e.error.description.startsWith(QStringLiteral("接続文字列の ") + c.setting +
                                                       QStringLiteral(" の値")))
                << e.error.description.toStdString();
            EXPECT_FALSE(e.error.description.contains("Ab")) << e.error.description.toStdString();
        }
    }
}

TEST(OdbcMapping, BadPortFailsWithoutThePassword) {
    try {
        (void)odbcConnectionString(
            ConnectionString("Provider=SQLOLEDB;Data Source=srv,14x3;User ID=u;Password=Geheim99"),
            Settings());
        FAIL() << "a port that is not a number must fail";
    } catch (const db::EngineError& e) {
        // The bad port is shown so it can be found in the settings, while the password stays out.
        EXPECT_TRUE(e.error.description.contains("14x3"));
        EXPECT_FALSE(e.error.description.contains("Geheim99"));
    }
}

TEST(OdbcMapping, ServesSqlServerProvidersAndOdbcStringsOnly) {
    struct Case {
        const char* text;
        bool served;
    };
    // Every SQL Server OLE DB provider is served, with or without a version suffix and in any
    // case, as are MSDASQL and plain Driver or DSN strings. SQLite, Jet, and a string naming
    // neither a provider nor a driver are not served.
    for (const Case& c :
         {Case{"Provider=SQLOLEDB;Data Source=s", true}, Case{"Provider=sqloledb.1", true},
          Case{"Provider=SQLNCLI11;Data Source=s", true}, Case{"Provider=MSOLEDBSQL19", true},
          Case{"Provider=MSDASQL;DSN=x", true}, Case{"Driver={FreeTDS};Server=s", true},
          Case{"DSN=base1", true}, Case{"Provider=SQLite;Data Source=a.db", false},
          Case{"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=a.mdb", false},
          Case{"Data Source=a.db", false}})
        EXPECT_EQ(db::odbc::servesProvider(ConnectionString(c.text)), c.served) << c.text;
}

TEST(OdbcSettings, DriverNameAndTdsVersionComeFromTheSettingsFile) {
    // readSettings reads sqlserver.ini from this folder, so each write below changes what the next
    // call returns.
    testsupport::TempProgramFolder folder;
    // No file: the defaults.
    Settings s = db::odbc::readSettings();
    EXPECT_EQ(s.driver, "FreeTDS");
    EXPECT_EQ(s.tdsVersion, "7.4");

    // Only the [SQL Server] section counts, so Driver=Wrong under [Other] is ignored. Text from
    // ';' on is a comment, so "7.3 ; for SQL Server 2008" reads as 7.3.
    folder.write(
        "sqlserver.ini",
        "[Other]\r\nDriver=Wrong\r\n[SQL Server]\r\nDriver=ODBC Driver 18 for SQL Server\r\n"
        "TDS_Version=7.3 ; for SQL Server 2008\r\n");
    s = db::odbc::readSettings();
    EXPECT_EQ(s.driver, "ODBC Driver 18 for SQL Server");
    EXPECT_EQ(s.tdsVersion, "7.3");
    EXPECT_EQ(odbcConnectionString(
                  ConnectionString("Provider=SQLOLEDB;Data Source=srv;Initial Catalog=db"), s),
              "DRIVER={ODBC Driver 18 for SQL "
              "Server};SERVER=srv;DATABASE=db;TDS_Version=7.3;ClientCharset=UTF-8");

    folder.write("sqlserver.ini", "[SQL Server]\r\nTDS_Version=7.4;DATABASE=x\r\n");
    EXPECT_EQ(db::odbc::readSettings().tdsVersion, "7.4");  // the rest is a comment

    // The versions FreeTDS documents for SQL Server; "auto" in any case.
    for (const char* v : {"7.0", "7.1", "7.2", "7.3", "7.4", "Auto"}) {
        folder.write("sqlserver.ini", QStringLiteral("[SQL Server]\r\nTDS_Version=") + v);
        // Accepted versions are stored lowercased, so "Auto" comes back as "auto".
        EXPECT_EQ(db::odbc::readSettings().tdsVersion, QString(v).toLower());
    }
    // Anything else would make FreeTDS speak another version without a word.
    for (const char* v : {"latest", "7.5", "8.0", "9.9", "5.0", "4.2", "7", "07.4"}) {
        folder.write("sqlserver.ini", QStringLiteral("[SQL Server]\r\nTDS_Version=") + v);
        try {
            (void)db::odbc::readSettings();
            ADD_FAILURE() << "an unusable TDS version must be reported: " << v;
        } catch (const db::EngineError& e) {
            EXPECT_TRUE(e.error.description.contains("sqlserver.ini"))
                << e.error.description.toStdString();
            EXPECT_TRUE(e.error.description.contains(v));
        }
    }
    // A NUL never cuts a setting short.
    for (const QByteArray& line :
         {QByteArray("Driver=FreeTDS\0x", 16), QByteArray("TDS_Version=7.4\0 8.0", 20)}) {
        folder.writeBytes("sqlserver.ini", "[SQL Server]\r\n" + line);
        EXPECT_THROW((void)db::odbc::readSettings(), db::EngineError) << line.toStdString();
    }
}

}  // namespace
