#include "platform/db/connection_string.h"

#include <gtest/gtest.h>

#include "platform/db/sql_quote.h"

namespace {

TEST(ConnectionString, ParsesKeysValuesAndQuotes) {
    struct Case {
        const char* text;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"Provider=SQLite;Data Source=x.db", "data source", "x.db"},
        {" Provider = SQLOLEDB ; Initial Catalog = Base1 ;", "Initial Catalog", "Base1"},
        {"Password=\"a;b\"\"c\";User ID=u", "password", "a;b\"c"},
        {"PWD={x}}y;z};UID=u", "pwd", "x}y;z"},
        {"Password='it''s';X=1", "Password", "it's"},
        {"garbage;Provider=SQLite", "Provider", "SQLite"},
        {"Provider=A;Provider=B", "Provider", "B"},
        {"Provider=A", "Data Source", ""},
    };
    for (const Case& c : cases) {
        const db::ConnectionString cs(QString::fromUtf8(c.text));
        EXPECT_EQ(cs.value(QString::fromUtf8(c.key)), QString::fromUtf8(c.value)) << c.text;
    }
    const db::ConnectionString quoted(QStringLiteral("X=") +
                                      db::ConnectionString::quoteValue(QStringLiteral(" a;\"b ")));
    EXPECT_EQ(quoted.value(QStringLiteral("x")), QStringLiteral(" a;\"b "));
}

TEST(ConnectionString, MasksPasswords) {
    const char* cases[][2] = {
        {"Provider=SQLOLEDB;Password=secret;User ID=sa",
         "Provider=SQLOLEDB;Password=****;User ID=sa"},
        {"DRIVER={FreeTDS};PWD={se;cret};UID=sa", "DRIVER={FreeTDS};PWD=****;UID=sa"},
        {"password = \"se;cret\";x=1", "password = ****;x=1"},
        {"no password here", "no password here"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(db::maskPasswords(QString::fromUtf8(c[0])), QString::fromUtf8(c[1])) << c[0];
}

TEST(SqlQuote, QuotesAndEscapesLikePatterns) {
    EXPECT_EQ(db::quote(QStringLiteral("O'Neil")), QStringLiteral("'O''Neil'"));
    EXPECT_EQ(db::quote(QString()), QStringLiteral("''"));
    EXPECT_EQ(db::quote(QStringLiteral("山田'")), QStringLiteral("N'山田'''"));
    EXPECT_EQ(db::likeContains(QStringLiteral("50%_[a]")), QStringLiteral("50[%][_][[]a]"));
    EXPECT_EQ(db::likeContains(QStringLiteral("山田")), QStringLiteral("山田"));
}

}  // namespace
