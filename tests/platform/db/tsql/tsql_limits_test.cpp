// Input the parser must survive: nesting far past any real statement fails with an error
// that names the limit, never with a crash; nesting within the limit still translates.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QString>
#include <map>
#include <string>

#include "platform/db/sqlite/tsql/catalog.h"
#include "platform/db/sqlite/tsql/function_table.h"
#include "platform/db/sqlite/tsql/tsql.h"

namespace {

// Opens a fresh in-memory database on every call and creates table T (nA INT, cB NVARCHAR(10)), so
// a statement that names T or its columns resolves through SqliteCatalog. It returns the literal
// "OK" on success and the translator's error text otherwise, so each test compares a single
// string.
QString translated(const QString& tsql) {
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_exec(db, "CREATE TABLE T (nA INT, cB NVARCHAR(10))", nullptr, nullptr, nullptr);
    db::tsql::SqliteCatalog schema(db);
    const db::tsql::Translation t = db::tsql::translate(tsql, schema);
    sqlite3_close(db);
    return t.ok() ? QStringLiteral("OK") : t.error;
}

// Builds n copies of piece; for example, repeated("(", 3) gives "(((". The cases below use it to
// reach depths of thousands.
QString repeated(const char* piece, int n) { return QString::fromUtf8(piece).repeated(n); }

// Each case nests a different construct past the limit: brackets, chains of "+" and OR, runs of
// NOT and unary minus, subqueries, function calls, derived tables and CASE. Flat operator chains
// and prefix runs must fail with the same message as brackets. The CASE case closes 5001 ENDs: one
// for the outer CASE and 5000 for the nested ones.
TEST(TsqlLimits, DeepNestingFailsNamingTheLimit) {
    const QString limit = QStringLiteral("T-SQL の構文エラー: 入れ子が深すぎます (上限 256 段)");
    const QString cases[] = {
        QStringLiteral("SELECT ") + repeated("(", 10000) + u'1' + repeated(")", 10000),
        QStringLiteral("SELECT 1") + repeated("+1", 100000),
        QStringLiteral("SELECT nA FROM T WHERE nA = 1") + repeated(" OR nA = 1", 10000),
        QStringLiteral("SELECT nA FROM T WHERE ") + repeated("NOT ", 100000) +
            QStringLiteral("1=1"),
        QStringLiteral("SELECT ") + repeated("- ", 100000) + u'1',
        QStringLiteral("SELECT ") + repeated("(SELECT ", 5000) + u'1' + repeated(")", 5000),
        QStringLiteral("SELECT ") + repeated("ISNULL(", 5000) + u'1' + repeated(", 2)", 5000),
        QStringLiteral("SELECT nA FROM ") + repeated("(", 5000) + u'T' + repeated(")", 5000),
        QStringLiteral("SELECT CASE WHEN 1=1 THEN ") + repeated("CASE WHEN 1=1 THEN ", 5000) +
            u'1' + repeated(" END", 5001),
    };
    // On failure only the first 60 characters are shown, because the statements run to hundreds of
    // thousands of characters.
    for (const QString& sql : cases)
        EXPECT_EQ(translated(sql), limit) << sql.left(60).toStdString();
}

// 100 brackets and a chain of 200 additions both stay under the limit.
TEST(TsqlLimits, NestingWithinTheLimitTranslates) {
    EXPECT_EQ(
        translated(QStringLiteral("SELECT ") + repeated("(", 100) + u'1' + repeated(")", 100)),
        "OK");
    EXPECT_EQ(translated(QStringLiteral("SELECT 1") + repeated("+1", 200)), "OK");
    // An IN list of 5001 items must translate, so the length of a flat list does not count as
    // depth.
    EXPECT_EQ(translated(QStringLiteral("SELECT nA FROM T WHERE nA IN (") + repeated("1, ", 5000) +
                         QStringLiteral("2)")),
              "OK");
}

// Joins of two integer columns stay plain comparisons, so that SQLite uses its keys.
TEST(TsqlTranslation, IntegerJoinsStayPlainJoins) {
    // A catalog with no database behind it: every table exists and has the same three columns. A
    // column is INT when its name starts with n or i, and NVARCHAR(20) otherwise, so both join
    // keys are integers.
    struct Schema : db::tsql::SchemaInfo {
        std::optional<QString> columnType(const QString&, const QString& c) const override {
            return c.startsWith(u'n') || c.startsWith(u'i') ? QStringLiteral("INT")
                                                            : QStringLiteral("NVARCHAR(20)");
        }
        QStringList columns(const QString&) const override {
            return {QStringLiteral("nIDNo"), QStringLiteral("iKyotenCd"), QStringLiteral("cName")};
        }
        bool hasTable(const QString&) const override { return true; }
    } schema;
    const auto t = db::tsql::translate(
        QStringLiteral("SELECT a.cName FROM A a LEFT JOIN B b ON b.nIDNo = a.nIDNo AND b.iKyotenCd "
                       "= a.iKyotenCd"),
        schema);
    ASSERT_TRUE(t.ok()) << t.error.toStdString();
    // Both checks must hold together: the join condition appears as a bare quoted comparison, and
    // no tsql_ function appears anywhere in the output.
    EXPECT_TRUE(t.sql.contains(QStringLiteral("(\"b\".\"nIDNo\" = \"a\".\"nIDNo\")")))
        << t.sql.toStdString();
    EXPECT_FALSE(t.sql.contains(QStringLiteral("tsql_"))) << t.sql.toStdString();
}

// A statement may name one of the layer's SQLite functions itself. A call with fewer
// arguments than the function reads is refused with an error, never read past its end.
TEST(TsqlLimits, FunctionsCalledWithTooFewArgumentsAreRefused) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    // Installs the layer's functions on this connection so that plain SQL can call them by their
    // SQLite names.
    db::tsql::registerFunctions(db);
    // The entry installed last under a name is the one that runs.
    std::map<std::string, int> least;
    // Entries without an implementation are skipped. A later entry with the same SQLite name
    // overwrites the earlier minimum, which matches the entry that registration leaves installed.
    for (const auto& f : db::tsql::detail::functionTable())
        if (f.impl) least[f.sqlite] = f.minArgs;
    // std::map::at throws if tsql_convert is absent. A minimum above 1 means it is tried both with
    // no arguments and with one.
    ASSERT_GT(least.at("tsql_convert"), 1);
    for (const auto& [name, n] : least)
        for (int argc = 0; argc < n; ++argc) {
            std::string sql = "SELECT " + name + "(";
            // The first argument is written without a leading comma, giving "1, 1, 1".
            for (int i = 0; i < argc; ++i) sql += i ? ", 1" : "1";
            sql += ")";
            sqlite3_stmt* st = nullptr;
            // Prepare must succeed, so the short call is refused when the function runs, not by
            // SQLite when it resolves the name; the message must still name the argument count.
            ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sql;
            EXPECT_EQ(sqlite3_step(st), SQLITE_ERROR) << sql;
            EXPECT_NE(std::string(sqlite3_errmsg(db)).find("wrong number of arguments"),
                      std::string::npos)
                << sql << ": " << sqlite3_errmsg(db);
            // Each statement is finalized before the next is prepared, so none is still open when
            // the connection closes.
            sqlite3_finalize(st);
        }
    sqlite3_close(db);
}

}  // namespace
