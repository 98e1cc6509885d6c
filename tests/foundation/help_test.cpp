// Online help: the address built from the version file and the map-service account, and
// the boxes for missing or unusable settings.
#include <gtest/gtest.h>

#include <QUrl>
#include <QUrlQuery>
#include <optional>

#include "foundation/modHelp.h"
#include "platform/ui/msgbox.h"
#include "program_folder.h"

namespace {

// The address sits under the OnlineHelp section, and the VERSION line above any section does not
// get in its way.
const QString kVer =
    QStringLiteral("VERSION=1.0.0\r\n[OnlineHelp]\r\nADDRESS=https://help.example.jp/tarvisk/\r\n");

// This replaces the URL opener so that each request is recorded instead of opened, and every test
// makes its own instance.
struct Opened {
    std::vector<QString> urls;
    Opened() {
        modHelp::setUrlOpener([this](const QString& url) { urls.push_back(url); });
    }
};

// zi is the user name reversed, zp is the password reversed and lk is the page. A page below 1
// becomes 1, so 0 and -3 both give lk=1. "abc123" becomes "321cba". With no account file the
// address has no query at all.
TEST(OnlineHelp, AddressCarriesTheReversedAccountAndThePage) {
    struct Case {
        const char* name;
        std::optional<QString> emap;  // nullopt: no account file
        int16_t page;
        QString query;
    };
    const Case cases[] = {
        {"page", QStringLiteral("ZENRIN_USER=abc123\r\nZENRIN_PWD=secret\r\n"), 12,
         "?zi=321cba&zp=terces&lk=12"},
        {"page 0", QStringLiteral("ZENRIN_USER=abc\r\nZENRIN_PWD=xyz\r\n"), 0,
         "?zi=cba&zp=zyx&lk=1"},
        {"negative page", QStringLiteral("ZENRIN_USER=abc\r\nZENRIN_PWD=xyz\r\n"), -3,
         "?zi=cba&zp=zyx&lk=1"},
        {"no account file", std::nullopt, 5, ""},
        {"password only", QStringLiteral("ZENRIN_PWD=xyz\r\n"), 1, "?zi=&zp=zyx&lk=1"},
        {"later item wins", QStringLiteral("ZENRIN_USER=one,ZENRIN_USER=two\r\nZENRIN_PWD=p\r\n"),
         1, "?zi=owt&zp=p&lk=1"},
        {"case-sensitive keys", QStringLiteral("zenrin_user=abc\r\nZENRIN_PWD=p\r\n"), 1,
         "?zi=&zp=p&lk=1"},
        {"quoted item with a comma", QStringLiteral("\"ZENRIN_USER=a,b\",ZENRIN_PWD=c\r\n"), 1,
         "?zi=b%2Ca&zp=c&lk=1"},
        // Query signs inside a value stay inside it.
        {"signs", QStringLiteral("ZENRIN_USER=a&b=c#d\r\nZENRIN_PWD=p w%?\r\n"), 1,
         "?zi=d%23c%3Db%26a&zp=%3F%25w%20p&lk=1"},
        // Double-byte characters travel as their code-page bytes.
        {"japanese", QStringLiteral("ZENRIN_USER=山田\r\nZENRIN_PWD=x\r\n"), 1,
         "?zi=%93c%8ER&zp=x&lk=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempProgramFolder folder;
        folder.write(QStringLiteral("Tarvisk.Ver"), kVer);
        // The account file is written only for cases that have one.
        if (c.emap) folder.write(QStringLiteral("EmapUser.ini"), *c.emap);
        ui::MsgBoxScript boxes;
        Opened opened;
        const int16_t page = c.page;
        modHelp::vDispOnlineHelp(page);
        const QString expected = QStringLiteral("https://help.example.jp/tarvisk/") + c.query;
        EXPECT_EQ(opened.urls, std::vector<QString>{expected});
        // After the call, gsHelpAddress holds the full address, query included.
        EXPECT_EQ(modHelp::gsHelpAddress, expected);
        // A usable setup opens the page without showing any box.
        EXPECT_TRUE(boxes.shown().empty());
    }
}

TEST(OnlineHelp, AValueCannotAddQueryItems) {
    testsupport::TempProgramFolder folder;
    folder.write(QStringLiteral("Tarvisk.Ver"), kVer);
    folder.write(QStringLiteral("EmapUser.ini"),
                 QStringLiteral("ZENRIN_USER=u&lk=99\r\nZENRIN_PWD=x#y\r\n"));
    Opened opened;
    modHelp::vDispOnlineHelp(3);
    ASSERT_EQ(opened.urls.size(), 1u);
    const QUrl url(opened.urls[0]);
    // The '#' in the password is encoded, so the address has no fragment.
    EXPECT_TRUE(url.fragment().isEmpty());
    const QUrlQuery query(url);
    ASSERT_EQ(query.queryItems().size(), 3);
    // Decoded, the reversed "u&lk=99" is one value, "99=kl&u", and not an extra lk item, which is
    // why the query has exactly three items.
    EXPECT_EQ(query.queryItemValue(QStringLiteral("zi"), QUrl::FullyDecoded),
              QStringLiteral("99=kl&u"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("zp"), QUrl::FullyDecoded),
              QStringLiteral("y#x"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("lk")), QStringLiteral("3"));
}

TEST(OnlineHelp, RequestsDoNotAccumulate) {
    testsupport::TempProgramFolder folder;
    folder.write(QStringLiteral("Tarvisk.Ver"), kVer);
    folder.write(QStringLiteral("EmapUser.ini"),
                 QStringLiteral("ZENRIN_USER=u\r\nZENRIN_PWD=p\r\n"));
    Opened opened;
    modHelp::vDispOnlineHelp(1);
    modHelp::vDispOnlineHelp(1);
    ASSERT_EQ(opened.urls.size(), 2u);
    // Both requests give the same address, so the query from the first is not carried into the
    // second.
    EXPECT_EQ(opened.urls[0], opened.urls[1]);
}

// A missing version file, or an address that runs past a NUL, gives a critical data error box. An
// address with an upper-case scheme, with no scheme, or with no key at all gives the exclamation
// box for the limited function.
TEST(OnlineHelp, UnusableSettingsShowABoxAndOpenNothing) {
    struct Case {
        const char* name;
        std::optional<QString> ver;
        QString prompt;
        int icon;
        QString title;
    };
    const QString limited = QStringLiteral("オンラインヘルプは現在ご利用いただけません。");
    const Case cases[] = {
        {"no version file", std::nullopt, QStringLiteral("環境ファイルの取得に失敗しました。"),
         ui::vbCritical, QStringLiteral("データ参照エラー")},
        {"upper-case scheme", QStringLiteral("[OnlineHelp]\r\nADDRESS=HTTP://help.example.jp/\r\n"),
         limited, ui::vbExclamation, QStringLiteral("機能制限中")},
        {"no scheme", QStringLiteral("[OnlineHelp]\r\nADDRESS=help.example.jp/\r\n"), limited,
         ui::vbExclamation, QStringLiteral("機能制限中")},
        {"no key", QStringLiteral("VERSION=1.0\r\n"), limited, ui::vbExclamation,
         QStringLiteral("機能制限中")},
        // Cut at the NUL it would be another address: the value is refused.
        {"address going on past a NUL",
         QStringLiteral("[OnlineHelp]\r\nADDRESS=http://help.example.jp/") + QChar(0) +
             QStringLiteral("x\r\n"),
         QStringLiteral("環境ファイルの取得に失敗しました。"), ui::vbCritical,
         QStringLiteral("データ参照エラー")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempProgramFolder folder;
        if (c.ver) folder.write(QStringLiteral("Tarvisk.Ver"), *c.ver);
        // The account file holds a password so that the check below can show it never reaches the
        // box.
        folder.write(QStringLiteral("EmapUser.ini"),
                     QStringLiteral("ZENRIN_USER=u\r\nZENRIN_PWD=topsecret\r\n"));
        ui::MsgBoxScript boxes;
        Opened opened;
        modHelp::vDispOnlineHelp(1);
        EXPECT_TRUE(opened.urls.empty());
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].prompt, c.prompt);
        EXPECT_EQ(boxes.shown()[0].icon(), c.icon);
        EXPECT_EQ(boxes.shown()[0].title, c.title);
        EXPECT_FALSE(boxes.shown()[0].prompt.contains(QStringLiteral("topsecret")));
    }
}

TEST(OnlineHelp, ReadersReportTheirFiles) {
    testsupport::TempProgramFolder folder;
    QString user = QStringLiteral("old");
    QString password = QStringLiteral("old");
    // With no account file the result is -1, and both outputs are cleared.
    EXPECT_EQ(modHelp::iGetMapUserInfo(user, password), -1);
    EXPECT_EQ(user, QString());
    EXPECT_EQ(password, QString());

    folder.write(QStringLiteral("EmapUser.ini"), QStringLiteral("OTHER=1\r\n"));
    user = QStringLiteral("keep");
    // A file without the keys gives 1 and leaves the outputs as they were.
    EXPECT_EQ(modHelp::iGetMapUserInfo(user, password), 1);
    EXPECT_EQ(user, QStringLiteral("keep"));

    modHelp::gsHelpAddress = QStringLiteral("before");
    EXPECT_EQ(modHelp::iGetHelpAddress(), -1);
    // A failed read of the version file leaves the previous address in place.
    EXPECT_EQ(modHelp::gsHelpAddress, QStringLiteral("before"));
    folder.write(QStringLiteral("Tarvisk.Ver"),
                 QStringLiteral("[OnlineHelp]\r\nADDRESS=  http://h.example/a  \r\n"));
    EXPECT_EQ(modHelp::iGetHelpAddress(), 0);
    // Blanks around the value are no part of the address.
    EXPECT_EQ(modHelp::gsHelpAddress, QStringLiteral("http://h.example/a"));
}

}  // namespace
