// The ODBC engine for real: unixODBC with the SQLite ODBC driver behind db::Connection.

#include <gtest/gtest.h>

#include <QDate>
#include <QTemporaryDir>

#include "platform/db/ado.h"
#include "platform/db/engine.h"
#include "sqlite_odbc_driver.h"

namespace {

using db::Connection;
using db::Parameters;
using db::Recordset;

// Each test gets a new SQLite file in its own temporary folder, opened through the ODBC engine,
// with table T already created. Members are destroyed in reverse order, so con_ closes before dir_
// deletes the folder that holds its file.
class OdbcEngine : public ::testing::Test {
protected:
    // The ASSERT ends the test before any path inside a temporary folder that could not be made is
    // used.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        file_ = dir_.filePath("odbc.db");
        con_.open(testsupport::sqliteOdbcConnectionString(file_));
        con_.execute(
            "CREATE TABLE T (id INTEGER PRIMARY KEY, name VARCHAR(40), amount DOUBLE, born DATE, "
            "note TEXT)");
    }

    // The where text is pasted into the SQL as it stands. The default "1=1" counts every row.
    // Taking the connection as an argument lets a second connection check what the first one
    // committed.
    int count(Connection& con, const QString& where = "1=1") {
        Recordset rs;
        rs.open("SELECT COUNT(*) AS n FROM T WHERE " + where, con);
        return rs.value(0).toInt();
    }

    // Passing the values through markers means name can be Null or Japanese text with no quoting.
    // No affected-row count is asked for.
    void insert(int id, const QVariant& name) {
        con_.execute("INSERT INTO T (id, name) VALUES (?, ?)", nullptr, db::adExecuteNoRecords,
                     {id, name});
    }

    QTemporaryDir dir_;
    QString file_;
    Connection con_;
};

TEST_F(OdbcEngine, ParametersAndJapaneseTextRoundTrip) {
    // Longer than one read buffer, so that a value read in pieces is put together whole.
    const QString longText = QString("施術同意書ｱｲｳ①").repeated(700);
    // An ideographic space, full-width parentheses and half-width kana with a voiced mark all have
    // to survive both the insert and the comparison in the WHERE clause.
    const QString name = QStringLiteral("山田　太郎（ﾔﾏﾀﾞ）");
    con_.execute("INSERT INTO T (id, name, amount, born, note) VALUES (?, ?, ?, ?, ?)", nullptr,
                 db::adExecuteNoRecords, {7, name, 1234.5, QDate(2024, 4, 1), longText});
    // Row 8 holds Nulls in every column but note, which holds an empty text, so the two cases can
    // be told apart when read back.
    con_.execute("INSERT INTO T (id, name, amount, born, note) VALUES (?, ?, ?, ?, ?)", nullptr,
                 db::adExecuteNoRecords, {8, QVariant(), QVariant(), QVariant(), QString()});

    Recordset rs;
    rs.open("SELECT id, name, amount, note FROM T WHERE name = ?", con_, db::adOpenForwardOnly,
            db::adLockReadOnly, db::adCmdText, {name});
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.value("id").toInt(), 7);
    EXPECT_EQ(rs.value("name").toString(), name);
    EXPECT_DOUBLE_EQ(rs.value("amount").toDouble(), 1234.5);
    EXPECT_EQ(rs.value("note").toString(), longText);
    // Only row 7 matches, because row 8's Null name equals nothing, not even the parameter.
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    rs.close();

    // Null travels as Null, and an empty text stays a text.
    rs.open("SELECT name, amount, born, note FROM T WHERE id = 8", con_);
    EXPECT_TRUE(rs.value("name").isNull());
    EXPECT_TRUE(rs.value("amount").isNull());
    EXPECT_TRUE(rs.value("born").isNull());
    EXPECT_FALSE(rs.value("note").isNull());
    EXPECT_EQ(rs.value("note").toString(), "");
}

TEST_F(OdbcEngine, ColumnsAreDescribedWithAdoTypes) {
    insert(1, "a");
    Recordset rs;
    rs.open("SELECT id, name, amount FROM T", con_);
    ASSERT_EQ(rs.fieldCount(), 3);
    EXPECT_EQ(rs.field(0).name(), "id");
    EXPECT_EQ(rs.field(0).type(), db::adInteger);
    EXPECT_EQ(rs.field(0).value().typeId(), QMetaType::Int);
    EXPECT_EQ(rs.field(1).name(), "name");
    // The size 40 comes from VARCHAR(40) in the table made in SetUp.
    EXPECT_EQ(rs.field(1).definedSize(), 40);
    EXPECT_EQ(rs.field(2).type(), db::adDouble);
}

TEST_F(OdbcEngine, ReportsTheRowsAStatementChanged) {
    // Rows 1 and 2 are named "a" and row 3 is named "b".
    for (int i = 1; i <= 3; ++i) insert(i, i == 3 ? "b" : "a");
    // The -9 shows up if a call leaves the count unwritten. Here the UPDATE gives 2, an UPDATE
    // matching no row gives 0, and a DELETE with default options gives 3.
    int32_t n = -9;
    con_.execute("UPDATE T SET amount = 1 WHERE name = ?", &n, db::adExecuteNoRecords, {"a"});
    EXPECT_EQ(n, 2);
    con_.execute("UPDATE T SET amount = 1 WHERE name = ?", &n, db::adExecuteNoRecords, {"none"});
    EXPECT_EQ(n, 0);
    con_.execute("DELETE FROM T", &n);
    EXPECT_EQ(n, 3);
}

TEST_F(OdbcEngine, FailureCarriesTheProviderDiagnostics) {
    try {
        con_.execute("UPDATE NoSuchTable SET x = 1");
        FAIL() << "a statement on a missing table must fail";
    } catch (const vb::RuntimeError& e) {
        EXPECT_EQ(e.number(), db::adoerr::SyntaxError);
        EXPECT_TRUE(e.description().contains("no such table")) << e.description().toStdString();
    }
    ASSERT_FALSE(con_.errors().empty());
    const db::ProviderError& pe = con_.errors().back();
    // HY000 is the general-error state, and nativeError carries the driver's own code.
    EXPECT_EQ(pe.sqlState, "HY000");
    EXPECT_NE(pe.nativeError, 0);
    EXPECT_TRUE(pe.description.contains("NoSuchTable"));
    // The bracketed origin prefix is expected in source, not at the start of the description.
    EXPECT_FALSE(pe.description.startsWith('[')) << "the driver's origin belongs in Source";
    EXPECT_FALSE(pe.source.isEmpty());

    // A failed statement leaves the connection usable.
    insert(1, "a");
    EXPECT_EQ(count(con_), 1);
}

TEST_F(OdbcEngine, TransactionsCommitAndRollBack) {
    insert(1, "kept");
    con_.beginTrans();
    EXPECT_TRUE(con_.engine()->inTransaction());
    insert(2, "undone");
    con_.rollbackTrans();
    EXPECT_FALSE(con_.engine()->inTransaction());
    // The rollback removed row 2, so only row 1 remains.
    EXPECT_EQ(count(con_), 1);

    con_.beginTrans();
    insert(3, "committed");
    con_.commitTrans();
    // Another connection sees only what was committed.
    Connection other;
    other.open(testsupport::sqliteOdbcConnectionString(file_));
    // The second connection sees rows 1 and 3: the kept row and the committed one.
    EXPECT_EQ(count(other, "id IN (1, 3)"), 2);
    EXPECT_EQ(count(other), 2);

    // Autocommit is back on: a single statement is visible at once.
    insert(4, "auto");
    EXPECT_EQ(count(other), 3);

    // Committing with no open transaction raises, and it also records a provider error numbered
    // NoTransaction.
    EXPECT_THROW(con_.commitTrans(), vb::RuntimeError);
    EXPECT_EQ(con_.errors().back().number, db::adoerr::NoTransaction);
}

// Whether the transaction survived a failed statement is the server's to say (XACT_STATE());
// a database without that function (SQLite here) keeps its transaction through a failed
// statement, so the probe's own failure reads as intact and leaves no error behind.
TEST_F(OdbcEngine, ATransactionStaysIntactThroughAFailedStatement) {
    // Outside a transaction the probe reports false.
    EXPECT_FALSE(con_.engine()->transactionIntact());
    con_.beginTrans();
    insert(1, "kept");
    // The duplicate primary key fails, but the transaction must still carry row 1 to the commit.
    EXPECT_THROW(insert(1, "twice"), vb::RuntimeError);
    const size_t errors = con_.errors().size();
    EXPECT_TRUE(con_.engine()->transactionIntact());
    // The probe fails on SQLite, yet it adds nothing to the error list.
    EXPECT_EQ(con_.errors().size(), errors);
    insert(2, "after");
    con_.commitTrans();
    EXPECT_FALSE(con_.engine()->transactionIntact());
    EXPECT_EQ(count(con_), 2);
}

TEST_F(OdbcEngine, ClosingWithAnOpenTransactionUndoesIt) {
    con_.beginTrans();
    insert(1, "half done");
    // Closing inside a transaction must undo it, so a new connection then finds zero rows.
    con_.close();
    Connection again;
    again.open(testsupport::sqliteOdbcConnectionString(file_));
    EXPECT_EQ(count(again), 0);
}

TEST_F(OdbcEngine, UpdatableRecordsetWritesThroughOdbc) {
    insert(1, "old");
    Recordset rs;
    // A keyset cursor with optimistic locking makes the recordset updatable. Its first row, id 1,
    // is current when the value is set.
    rs.open("SELECT id, name FROM T", con_, db::adOpenKeyset, db::adLockOptimistic);
    rs.field("name").setValue(QStringLiteral("新しい名前"));
    rs.update();
    rs.addNew();
    rs.field("id").setValue(2);
    rs.field("name").setValue(QStringLiteral("追加"));
    rs.update();
    rs.close();
    // ORDER BY id fixes the order, so the changed row 1 comes before the added row 2.
    rs.open("SELECT name FROM T ORDER BY id", con_);
    EXPECT_EQ(rs.value(0).toString(), "新しい名前");
    rs.moveNext();
    EXPECT_EQ(rs.value(0).toString(), "追加");
}

TEST(OdbcConnect, FailuresNeverShowThePassword) {
    (void)testsupport::sqliteOdbcDriverName();
    struct Case {
        const char* text;
        const char* state;  // expected SQL state
    };
    // A driver that is not installed, and the SQL Server mapping to a port where nothing
    // listens (FreeTDS, no server needed to fail).
    for (const Case& c :
         {Case{"Driver={No Such Driver};Server=srv;UID=sa;PWD=Kyoten#Secret1", "01000"},
          Case{"Provider=SQLOLEDB;Data Source=127.0.0.1,1;Initial Catalog=db;User ID=sa;"
               "Password=Kyoten#Secret1;Connect Timeout=3",
               "08S01"}}) {
        Connection con;
        try {
            con.open(QString::fromUtf8(c.text));
            FAIL() << "must not connect: " << c.text;
        } catch (const vb::RuntimeError& e) {
            EXPECT_EQ(e.number(), db::adoerr::ProviderError);
            EXPECT_FALSE(e.description().contains("Secret1")) << e.description().toStdString();
        }
        // A failed open leaves the connection closed but keeps its provider errors. Every one of
        // them is checked for the state and for the password in both its description and its
        // source.
        EXPECT_EQ(con.state(), db::adStateClosed);
        ASSERT_FALSE(con.errors().empty()) << c.text;
        for (const db::ProviderError& pe : con.errors()) {
            EXPECT_EQ(pe.sqlState.toStdString(), c.state) << pe.description.toStdString();
            EXPECT_FALSE(pe.description.contains("Secret1"));
            EXPECT_FALSE(pe.source.contains("Secret1"));
        }
    }
}

}  // namespace
