#include "platform/db/connection_string.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <functional>
#include <random>

#include "platform/db/ado.h"
#include "platform/db/sql_quote.h"
#include "platform/vb/currency.h"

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

// The mask reads a text as the connection-string reader does: whatever password the reader
// would hand a driver is hidden, in the string alone and quoted inside a longer message, and
// a text that cannot be read cleanly is hidden up to its end.
TEST(ConnectionString, MasksEveryPasswordTheReaderFinds) {
    struct Case {
        const char* text;
        const char* masked;  // the string alone
        bool readerFindsIt;  // the password the reader hands a driver holds the secret
    };
    const Case cases[] = {
        // A full-width blank (typed with the input method on) or a line break before '='.
        {"Password\u3000=Himitsu99", "Password\u3000=****", true},
        {"Password\n=Himitsu99;X=1", "Password\n=****;X=1", true},
        {"\tpwd\t=\t'Himitsu99'", "\tpwd\t=\t****", true},
        // A quote that never closes runs to the end.
        {"Password=\"ab;Himitsu99", "Password=****", true},
        {"PWD={ab;Himitsu99", "PWD=****", true},
        // A key inside another quoted value, then the real one.
        {"Data Source=\"srv;PWD=\";Password=\"Himitsu99\"", "Data Source=\"srv;PWD=****", true},
        // A vertical tab is no blank: the first value is plain text, the last key wins.
        {"PWD=\v\"x;Data Source=srv;PWD=\"Himitsu99\"", "PWD=****", true},
        // A full-width blank after '=' belongs to a plain value.
        {"Password=\u3000Himitsu99;X=1", "Password=****;X=1", true},
        // A key that matches only when case is folded as the reader folds it (long s).
        {"Pa\u017F\u017Fword=Himitsu99", "Pa\u017F\u017Fword=****", true},
        // A brace doubled inside a braced value.
        {"PWD={a}};Himitsu99};UID=u", "PWD=****;UID=u", true},
        // Text after a closing quote: a driver taking quotes as characters reads it too.
        {"Password=\"x\"Himitsu99;UID=u", "Password=****", false},
        // A string inside a quoted text, its quotes doubled: a T-SQL literal, a nested value.
        {"EXEC p N'Data Source=srv;Password=''a;Himitsu99'''",
         "EXEC p N'Data Source=srv;Password=****", false},
        {"Extended Properties=\"Driver=x;PWD=\"\"a;Himitsu99\"\"\";UID=u",
         "Extended Properties=\"Driver=x;PWD=****", false},
        // A quote behind a full-width blank: a plain value to the reader, hidden both ways.
        {"Password=\u3000\"ab;Himitsu99\"", "Password=****", false},
    };
    // Messages that quote a connection string, some with quotes of their own never closed.
    const char* around[][2] = {
        {"", ""},
        {"接続できません: ", " (18456)"},
        {"state=\"", "\""},
        {"x='", "' は無効です。"},
        {"接続文字列", "。"},
    };
    const QString secret = QStringLiteral("Himitsu99");
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        if (c.readerFindsIt) {
            EXPECT_TRUE(db::ConnectionString(text)
                            .value({QStringLiteral("Password"), QStringLiteral("PWD")})
                            .contains(secret))
                << c.text;
        }
        EXPECT_EQ(db::maskPasswords(text), QString::fromUtf8(c.masked)) << c.text;
        for (const auto& a : around) {
            const QString message = QString::fromUtf8(a[0]) + text + QString::fromUtf8(a[1]);
            EXPECT_FALSE(db::maskPasswords(message).contains(secret)) << message.toStdString();
            EXPECT_FALSE(db::ConnectionString(message).masked().contains(secret))
                << message.toStdString();
        }
    }
    // An empty password is masked as any other; the empty end of a longer name is not.
    EXPECT_EQ(db::maskPasswords(QStringLiteral("UID=u;PWD=;X=1")),
              QStringLiteral("UID=u;PWD=****;X=1"));
    EXPECT_EQ(db::maskPasswords(QStringLiteral("接続文字列Password=")),
              QStringLiteral("接続文字列Password=****"));
    EXPECT_EQ(db::maskPasswords(QStringLiteral("SET cPassword = ")),
              QStringLiteral("SET cPassword = "));
}

// Random strings of the grammar's awkward pieces: each piece of text that could become part
// of a value is a token of its own ("S17x"), so every token the reader puts into a password
// value must be gone from the masked text, alone and inside a message.
TEST(ConnectionString, MaskHidesEveryTokenOfEveryPasswordValueOfRandomStrings) {
    const QString pieces[] = {
        QStringLiteral("Password"),    QStringLiteral("PWD"),    QStringLiteral("pwd"),
        QStringLiteral("Data Source"), QStringLiteral("="),      QStringLiteral("="),
        QStringLiteral(";"),           QStringLiteral(";"),      QStringLiteral("\""),
        QStringLiteral("'"),           QStringLiteral("{"),      QStringLiteral("}"),
        QStringLiteral(" "),           QStringLiteral("\t"),     QStringLiteral("\v"),
        QStringLiteral("\n"),          QStringLiteral("\u3000"),
    };
    // The string alone, inside messages, and inside quoted texts with its quotes doubled.
    const auto doubled = [](QString t, QChar quote) {
        return quote + t.replace(quote, QString(2, quote)) + quote;
    };
    const std::function<QString(const QString&)> around[] = {
        [](const QString& t) { return t; },
        [](const QString& t) {
            return QStringLiteral("エラー: \"") + t + QStringLiteral("\" です");
        },
        [](const QString& t) { return QStringLiteral("x={") + t + QStringLiteral("}"); },
        [&](const QString& t) { return QStringLiteral("EXEC p N") + doubled(t, u'\''); },
        [&](const QString& t) { return QStringLiteral("X=") + doubled(t, u'"'); },
    };
    std::mt19937 random(38);
    for (int round = 0; round < 20000; ++round) {
        QString text;
        const int length = 2 + static_cast<int>(random() % 24);
        int token = 0;
        for (int k = 0; k < length; ++k) {
            const size_t pick = random() % (std::size(pieces) + 4);
            text += pick < std::size(pieces) ? pieces[pick] : QStringLiteral("S%1x").arg(token++);
        }
        QStringList secrets;
        const db::ConnectionString read(text);
        for (const auto& [key, value] : read.items()) {
            if (key.compare(QStringLiteral("Password"), Qt::CaseInsensitive) != 0 &&
                key.compare(QStringLiteral("PWD"), Qt::CaseInsensitive) != 0)
                continue;
            for (int t = 0; t < token; ++t)
                if (value.contains(QStringLiteral("S%1x").arg(t)))
                    secrets << QStringLiteral("S%1x").arg(t);
        }
        for (const auto& wrap : around) {
            const QString message = wrap(text);
            const QString masked = db::maskPasswords(message);
            for (const QString& secret : secrets)
                ASSERT_FALSE(masked.contains(secret))
                    << message.toStdString() << " -> " << masked.toStdString();
        }
    }
}

TEST(SqlQuote, QuotesAndEscapesLikePatterns) {
    EXPECT_EQ(db::quote(QStringLiteral("O'Neil")), QStringLiteral("'O''Neil'"));
    EXPECT_EQ(db::quote(QString()), QStringLiteral("''"));
    EXPECT_EQ(db::quote(QStringLiteral("山田'")), QStringLiteral("N'山田'''"));
    EXPECT_EQ(db::likeContains(QStringLiteral("50%_[a]")), QStringLiteral("50[%][_][[]a]"));
    EXPECT_EQ(db::likeContains(QStringLiteral("山田")), QStringLiteral("山田"));
}

TEST(SqlQuote, StatementWithValuesWritesEachMarkersValueAsTheServerWouldReadIt) {
    struct Case {
        const char* sql;
        db::Parameters values;
        const char* expected;
    };
    const Case cases[] = {
        {"UPDATE RIYOUSHA SET iPtype = ? WHERE nIDNo = ? AND cName = ?",
         {QVariant(12), QVariant(qlonglong(4000000000LL)), QVariant(QStringLiteral("O'Neil"))},
         "UPDATE RIYOUSHA SET iPtype = 12 WHERE nIDNo = 4000000000 AND cName = 'O''Neil'"},
        {"SELECT ?, ?, ?, ?, ?",
         {QVariant(2.5), QVariant(0.1), QVariant(1e20), QVariant(true),
          QVariant::fromValue(vb::Currency::fromString(QStringLiteral("12.3400")))},
         "SELECT 2.5, 0.1, 100000000000000000000, 1, 12.34"},
        {"INSERT INTO T (a, b, c, d) VALUES (?, ?, ?, ?)",
         {QVariant(QStringLiteral("山田")), QVariant(QDate(2024, 5, 6)),
          QVariant(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9))), QVariant()},
         "INSERT INTO T (a, b, c, d) VALUES (N'山田', '2024/05/06', '2024/05/06 07:08:09', NULL)"},
        // Markers inside texts, names and comments are no markers.
        {"SELECT '?', [a?], \"b?\" -- ?\n FROM T /* ? */ WHERE x = ?",
         {QVariant(7)},
         "SELECT '?', [a?], \"b?\" -- ?\n FROM T /* ? */ WHERE x = 7"},
        // A marker without a value stays one; bytes are written in hexadecimal.
        {"SELECT ?, ?", {QVariant(QByteArray("\x01\xab", 2))}, "SELECT 0x01AB, ?"},
        // Passwords stay masked: by the column they go to, and in connection strings.
        {"UPDATE USERS SET cPassWord = ?, cName = ? WHERE [pwd] <> ?",
         {QVariant(QStringLiteral("s3cret")), QVariant(QStringLiteral("a")),
          QVariant(QStringLiteral("old"))},
         "UPDATE USERS SET cPassWord = '****', cName = 'a' WHERE [pwd] <> '****'"},
        {"INSERT INTO USERS (USERS.cName, cPass, n) VALUES (?, ?, (?))",
         {QVariant(QStringLiteral("a")), QVariant(QStringLiteral("s3cret")), QVariant(1)},
         "INSERT INTO USERS (USERS.cName, cPass, n) VALUES ('a', '****', (1))"},
        {"SELECT ?",
         {QVariant(QStringLiteral("Provider=X;Password=abc"))},
         "SELECT 'Provider=X;Password=****'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(db::statementWithValues(QString::fromUtf8(c.sql), c.values),
                  QString::fromUtf8(c.expected))
            << c.sql;
}

}  // namespace
