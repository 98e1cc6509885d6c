// SQL Server logins on the wire: "adodb.ini" (CP932, as installations write it) read by the
// program, mapped to ODBC, sent through unixODBC and FreeTDS to a TDS listener of the test's
// own on 127.0.0.1, which records PRELOGIN and LOGIN7 and refuses the login. No statement
// is run against a server here; what is checked is what a server would receive, and what
// the program says when it is refused.

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "foundation/cT_ADODB.h"
#include "program_folder.h"
#include "tds_listener.h"

namespace {

using testsupport::TdsListener;
using testsupport::TdsLogin;

// One open attempt: the returned status, the detail text, the step at which opening stopped, and
// the elapsed milliseconds.
struct Attempt {
    int16_t result = 0;
    QString detail;
    OpenStep step = OpenStep::None;
    qint64 ms = 0;
};

// Opens the base database as the programs do, from the folder's "adodb.ini".
Attempt openBaseDatabase() {
    // The wrapper is local and dropped on return; only the status, text, step and time leave this
    // function.
    Attempt a;
    std::unique_ptr<cT_ADODB> wrapper;
    QElapsedTimer timer;
    // The timer covers only the open call, so ms can be held against the connect timeout.
    timer.start();
    a.result = iOpenBaseDatabase(wrapper, a.detail, &a.step);
    a.ms = timer.elapsed();
    return a;
}

// One login case: the adodb.ini text, an optional sqlserver.ini text, and the values the listener
// must receive, ending with the expected TDS version text.
struct WireCase {
    const char* name;
    QString ado;           // "%1" stands for the listener's port
    QString sqlServerIni;  // "" for none
    // An empty app skips the application-name check.
    QString user, password, database, app, version;
};
void PrintTo(const WireCase& c, std::ostream* os) { *os << c.name; }

class SqlServerWire : public ::testing::TestWithParam<WireCase> {};

TEST_P(SqlServerWire, LoginCarriesTheSettingsAndItsRefusalHidesThePassword) {
    const WireCase& c = GetParam();
    // Called before the listener and the connection in every test here.
    testsupport::useFreeTdsForTests();
    TdsListener server;
    // A non-empty error() means the listener could not start, so nothing after it can be trusted.
    ASSERT_TRUE(server.error().isEmpty()) << server.error().toStdString();
    testsupport::TempProgramFolder folder;
    // The port is filled into "%1" only here, once the listener has one.
    folder.writeAdodbIni(c.ado.arg(server.port()));
    // Without sqlserver.ini the cases expect version 7.4, the same as AUTO gives.
    if (!c.sqlServerIni.isEmpty()) folder.write(QStringLiteral("sqlserver.ini"), c.sqlServerIni);

    const Attempt a = openBaseDatabase();
    // The listener refuses every login, so the open fails at the Connect step. The time bound
    // checks that the failure arrives without hanging.
    EXPECT_EQ(a.result, -1);
    EXPECT_EQ(a.step, OpenStep::Connect);
    EXPECT_LT(a.ms, 10000);

    const std::vector<TdsLogin> logins = server.logins();
    // Exactly one login reached the listener, so no retry was made. The detail is printed on
    // failure to show why.
    ASSERT_EQ(logins.size(), 1u) << a.detail.toStdString();
    const TdsLogin& l = logins.front();
    EXPECT_EQ(l.prelogin, c.version != "7.0");  // TDS 7.0 has no PRELOGIN
    EXPECT_EQ(l.userName, c.user);
    EXPECT_EQ(l.password, c.password);
    EXPECT_EQ(l.database, c.database);
    EXPECT_EQ(l.serverName, QStringLiteral("127.0.0.1"));
    // versionText gives the TDS version the login announced, as "7.4".
    EXPECT_EQ(l.versionText(), c.version);
    if (!c.app.isEmpty()) {
        EXPECT_EQ(l.appName, c.app);
    }

    // The server's refusal reaches the user in the program's own form, without the
    // password that it echoed.
    EXPECT_TRUE(a.detail.contains(QStringLiteral("Login failed for user '") + c.user + "'"))
        << a.detail.toStdString();
    // The native error number of the refusal must appear in the detail, along with the
    // provider-error line.
    EXPECT_TRUE(a.detail.contains(QStringLiteral("Native Error: 18456"))) << a.detail.toStdString();
    EXPECT_TRUE(a.detail.contains(QStringLiteral("provider error(s) occurred.")));
    EXPECT_FALSE(a.detail.contains(c.password)) << a.detail.toStdString();
}

// "%1" is the port and "%2" the password. kUsual.arg("%1", pw) fills the password and writes "%1"
// back, so the port can be filled later. kUsual.arg(port).arg(pw) fills both at once.
const QString kUsual = QStringLiteral(
    "Provider=SQLOLEDB.1;Persist Security Info=False;User ID=pel;Password=%2;Initial "
    "Catalog=Base1;Data Source=127.0.0.1,%1;Connect Timeout=5");

// Passwords written in double quotes must reach the listener without the quotes and with every
// inner character kept. The Japanese case includes a full-width blank and a full-width semicolon,
// neither of which splits the string.
INSTANTIATE_TEST_SUITE_P(
    Cases, SqlServerWire,
    ::testing::Values(
        WireCase{"server_and_port", kUsual.arg("%1", "Zq7secret"), "", "pel", "Zq7secret", "Base1",
                 "", "7.4"},
        // A password that holds "=", "{" and "}" but no ";" goes bare; one with ";" goes in
        // braces (it may then hold "=" and "{" too).
        WireCase{"password_with_equals_and_braces", kUsual.arg("%1", "\"p=a{b}c}}d\""), "", "pel",
                 "p=a{b}c}}d", "Base1", "", "7.4"},
        WireCase{"password_with_semicolon", kUsual.arg("%1", "\"x;y={z;DATABASE=master\""), "",
                 "pel", "x;y={z;DATABASE=master", "Base1", "", "7.4"},
        WireCase{"password_with_blanks_at_the_ends", kUsual.arg("%1", "\" pw {x \""), "", "pel",
                 " pw {x ", "Base1", "", "7.4"},
        WireCase{"japanese_names",
                 QStringLiteral("Provider=SQLOLEDB;Data Source=127.0.0.1,%1;Initial "
                                "Catalog=拠点データ１;User ID=山田　太郎;Password=パス；ワード;"
                                "Application Name=ペルマーク;Connect Timeout=5"),
                 "", "山田　太郎", "パス；ワード", "拠点データ１", "ペルマーク", "7.4"},
        WireCase{"tds_version_7_0_from_sqlserver_ini", kUsual.arg("%1", "pw"),
                 "[SQL Server]\r\nTDS_Version=7.0\r\n", "pel", "pw", "Base1", "", "7.0"},
        WireCase{"tds_version_7_1_from_sqlserver_ini", kUsual.arg("%1", "pw"),
                 "[SQL Server]\r\nTDS_Version=7.1\r\n", "pel", "pw", "Base1", "", "7.1"},
        WireCase{"tds_version_7_2_from_sqlserver_ini", kUsual.arg("%1", "pw"),
                 "[SQL Server]\r\nTDS_Version=7.2\r\n", "pel", "pw", "Base1", "", "7.2"},
        WireCase{"tds_version_7_3_from_sqlserver_ini", kUsual.arg("%1", "pw"),
                 "[SQL Server]\r\nTDS_Version=7.3\r\n", "pel", "pw", "Base1", "", "7.3"},
        WireCase{"tds_version_auto_from_sqlserver_ini", kUsual.arg("%1", "pw"),
                 "[SQL Server]\r\nTDS_Version=AUTO\r\n", "pel", "pw", "Base1", "", "7.4"}),
    [](const auto& info) { return std::string(info.param.name); });

// A named instance without a port makes the driver ask the browser responder. The responder
// answers with the listener's port, and the PRELOGIN then carries the instance name.
TEST(SqlServerWireInstance, NamedInstanceWithoutPortAsksTheBrowser) {
    testsupport::useFreeTdsForTests();
    TdsListener server;
    ASSERT_TRUE(server.error().isEmpty()) << server.error().toStdString();
    testsupport::SqlBrowserResponder browser(QStringLiteral("SQLEXPRESS"), server.port());
    // The responder needs the fixed browser port; when that port is taken, the test is skipped
    // rather than failed.
    if (!browser.error().isEmpty())
        GTEST_SKIP() << "not run: the SQL Server Browser port is taken on this machine ("
                     << browser.error().toStdString() << ")";
    testsupport::TempProgramFolder folder;
    folder.writeAdodbIni(QStringLiteral(
        "Provider=SQLNCLI11;Data Source=127.0.0.1\\SQLEXPRESS;Initial Catalog=Base1;User "
        "ID=pel;Password=pw;Connect Timeout=5"));

    const Attempt a = openBaseDatabase();
    EXPECT_EQ(a.result, -1);
    EXPECT_LT(a.ms, 10000);
    EXPECT_EQ(browser.requests(), QStringList({"SQLEXPRESS"}));
    const std::vector<TdsLogin> logins = server.logins();
    ASSERT_EQ(logins.size(), 1u) << a.detail.toStdString();
    EXPECT_EQ(logins[0].userName, "pel");
    EXPECT_EQ(logins[0].password, "pw");
    EXPECT_EQ(logins[0].database, "Base1");
    EXPECT_EQ(logins[0].preloginInstance, "SQLEXPRESS");
    EXPECT_TRUE(a.detail.contains("Login failed for user 'pel'")) << a.detail.toStdString();
}

// Both values are refused by the program before any connection. The detail names the setting but
// shows none of the refused value, and the listener sees no login.
TEST(SqlServerWireRefused, ValueNoDriverReadsBackIsRefusedBeforeAnyLogin) {
    testsupport::useFreeTdsForTests();
    TdsListener server;
    ASSERT_TRUE(server.error().isEmpty());
    testsupport::TempProgramFolder folder;
    struct Case {
        QString ado;
        const char* setting;
    };
    // Both cases share one folder; each rewrites adodb.ini before its attempt.
    for (const Case& c :
         {Case{kUsual.arg(server.port()).arg("\"Ab;c}d\""), "Password"},
          Case{QStringLiteral("Provider=SQLOLEDB;Data Source=127.0.0.1,%1;Database=\"{Base}\";"
                              "UID=pel;PWD=Ab;Connect Timeout=5")
                   .arg(server.port()),
               "Database"}}) {
        SCOPED_TRACE(c.setting);
        folder.writeAdodbIni(c.ado);
        const Attempt a = openBaseDatabase();
        EXPECT_EQ(a.result, -1);
        EXPECT_TRUE(a.detail.contains(QStringLiteral("接続文字列の ") + c.setting))
            << a.detail.toStdString();
        // "c}d" is part of the refused password, so it must not appear in the text.
        EXPECT_FALSE(a.detail.contains("c}d")) << a.detail.toStdString();
    }
    EXPECT_TRUE(server.logins().empty());
}

TEST(SqlServerWireRefused, TdsVersionsFreeTdsDoesNotHaveAreRefused) {
    testsupport::useFreeTdsForTests();
    TdsListener server;
    testsupport::TempProgramFolder folder;
    folder.writeAdodbIni(kUsual.arg(server.port()).arg("pw"));
    // Versions above 7.4, below 7.0, a bare "7" and a word other than AUTO are each refused before
    // connecting. The detail names sqlserver.ini and the bad value.
    for (const char* version : {"7.5", "8.0", "9.9", "5.0", "4.2", "7", "latest"}) {
        SCOPED_TRACE(version);
        folder.write(QStringLiteral("sqlserver.ini"),
                     QStringLiteral("[SQL Server]\r\nTDS_Version=") + version + "\r\n");
        const Attempt a = openBaseDatabase();
        EXPECT_EQ(a.result, -1);
        EXPECT_TRUE(a.detail.contains("sqlserver.ini")) << a.detail.toStdString();
        EXPECT_TRUE(
            a.detail.contains(QStringLiteral("TDS_Version が正しくありません: ") + version));
    }
    EXPECT_TRUE(server.logins().empty());
}

// Why a value holding "}" beside ";" is refused: the installed FreeTDS (1.3) keeps the
// doubled "}}" of a braced value as two characters, where ODBC's rule (and FreeTDS 1.4)
// reads one. A string naming its driver goes to ODBC as written, so this shows the driver.
TEST(SqlServerWireDriver, InstalledFreeTdsKeepsADoubledBraceDoubled) {
    // A Driver= string is passed on without the program's own quoting, so the password received
    // shows the driver's reading of the braces.
    testsupport::useFreeTdsForTests();
    TdsListener server;
    ASSERT_TRUE(server.error().isEmpty());
    testsupport::TempProgramFolder folder;
    folder.writeAdodbIni(QStringLiteral("Driver={FreeTDS};Server=127.0.0.1;Port=%1;UID=pel;"
                                        "PWD={a;b}}c};TDS_Version=7.4;Timeout=5")
                             .arg(server.port()));
    const Attempt a = openBaseDatabase();
    EXPECT_EQ(a.result, -1);
    const std::vector<TdsLogin> logins = server.logins();
    ASSERT_EQ(logins.size(), 1u) << a.detail.toStdString();
    EXPECT_EQ(logins[0].password, "a;b}}c");
}

// A silent listener never answers, so the attempt can only end through the 2-second connect
// timeout.
TEST(SqlServerWireTimeout, ServerThatNeverAnswersEndsAtTheConnectTimeout) {
    testsupport::useFreeTdsForTests();
    TdsListener server(TdsListener::Mode::Silent);
    ASSERT_TRUE(server.error().isEmpty());
    testsupport::TempProgramFolder folder;
    folder.writeAdodbIni(
        QStringLiteral("Provider=SQLOLEDB;Data Source=127.0.0.1,%1;Initial Catalog=Base1;User "
                       "ID=pel;Password=Never#Seen1;Connect Timeout=2")
            .arg(server.port()));
    const Attempt a = openBaseDatabase();
    EXPECT_EQ(a.result, -1);
    EXPECT_EQ(a.step, OpenStep::Connect);
    // At least 1500 ms shows the attempt waited for the timeout instead of failing early; under
    // 10000 shows it did end.
    EXPECT_GE(a.ms, 1500);
    EXPECT_LT(a.ms, 10000);
    // HYT00 is the ODBC timeout state, and the detail must carry it without the password.
    EXPECT_TRUE(a.detail.contains("SQL State: HYT00")) << a.detail.toStdString();
    EXPECT_FALSE(a.detail.contains("Never#Seen1"));
}

}  // namespace
