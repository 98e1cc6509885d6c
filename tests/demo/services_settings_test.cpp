// "services.ini": how its paths are read, and the commented example the demo folder ships.
#include "services/services_settings.h"

#include <gtest/gtest.h>

#include <QDir>

#include "platform/text/ansi.h"
#include "program_folder.h"
#include "services_ini.h"

namespace {

// Each key covers one way settingPath resolves a value: an absolute path as written, a relative
// one joined to the program folder with its backslash turned to a slash, "../" cleaned away, and
// blank, absent, commented or NUL-bearing values returned empty with an error.
TEST(ServicesSettings, PathsAreAbsoluteOrBesideTheProgram) {
    testsupport::TempProgramFolder pf;
    // The value of "nul" holds a NUL character followed by a path that climbs to "/bin/sh";
    // building it by QString concatenation keeps the QChar(0) in the written text.
    pf.write("services.ini",
             "[Report]\r\nabs=/opt/x/bin/prog\r\nrel=bin\\prog\r\nup=../tools/p\r\n"
             "blank=   \r\n; commented=/nothing\r\n" +
                 QStringLiteral("nul=/opt/x/bin/prog") + QChar(0) + "/../../../bin/sh\r\n");
    struct Case {
        const char* key;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"abs", "/opt/x/bin/prog"},
        {"rel", pf.path() + "/bin/prog"},
        {"up", QDir::cleanPath(pf.path() + "/../tools/p")},
        {"blank", ""},
        {"missing", ""},
        {"; commented", ""},
        {"nul", ""},  // refused, not cut to "/opt/x/bin/prog"
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_EQ(services::settingPath("Report", c.key, &error), c.expected) << c.key;
        // An error text is expected exactly when the result is empty, so a resolved path must come
        // with no error.
        EXPECT_EQ(error.isEmpty(), !c.expected.isEmpty()) << c.key;
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(error.contains("[Report]")) << error.toStdString();
            // Only the NUL case names the file, section, key and the NUL character; every empty
            // case names the section.
            EXPECT_EQ(error.contains(QStringLiteral("services.ini の [Report] nul に NUL 文字")),
                      QString(c.key) == "nul")
                << error.toStdString();
        }
    }
}

TEST(ServicesSettings, AMissingFileIsNamed) {
    testsupport::TempProgramFolder pf;
    QString error;
    // No services.ini is written into this folder, so the lookup fails and its error names the
    // missing file.
    EXPECT_EQ(services::settingPath("Report", "wfrfv10.exe", &error), "");
    EXPECT_TRUE(error.contains("services.ini")) << error.toStdString();
}

TEST(ServicesSettings, TheDemoExampleReadsAsTheProgramsReadIt) {
    testsupport::TempProgramFolder pf;
    const QString example = demo::servicesIniText();
    // The strict decode checks that the ANSI bytes map back to characters.
    const QByteArray bytes = text::toAnsi(example);
    ASSERT_TRUE(text::decodeAnsiStrict(bytes).has_value());
    // Every line break must be CRLF: bare LF bytes and CRLF pairs are counted alike.
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
    pf.writeBytes("services.ini", bytes);
    EXPECT_EQ(services::settingPath("Report", "wfrfv10.exe"), "/opt/wingform/bin/wfrfv10");
    EXPECT_EQ(services::settingPath("Report", "WrVb6Viewer.exe"), "/opt/wingform/bin/wrvb6viewer");
    EXPECT_EQ(services::settingPath("Report", "wfrimg10.exe"), "/opt/wingform/bin/wfrimg10");
    EXPECT_EQ(services::settingPath("BankTransfer", "ClientRoot"), "/mnt/tsclient/c/qov");
    // LocalRoot is relative and resolves beside the program, while ClientRoot is absolute and kept
    // as written.
    EXPECT_EQ(services::settingPath("BankTransfer", "LocalRoot"), pf.path() + "/qov");
}

}  // namespace
