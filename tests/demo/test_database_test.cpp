// The shared test database: built from the schema, pointed at by "adodb.ini", and its
// helpers store values in the forms the engine reads back.

#include "test_database.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "platform/sys/program.h"
#include "platform/text/ansi.h"

using testsupport::TestDatabase;

namespace {

// The tables of the schema files and the column names each CREATE TABLE declares.
QHash<QString, QStringList> declaredTables() {
    // Maps each table name to its declared column names, in statement order.
    QHash<QString, QStringList> out;
    // The lazy ".*?" with DotMatchesEverythingOption ends a match at the first line that is
    // exactly ");", so one match is one CREATE TABLE body across many lines.
    const QRegularExpression create(QStringLiteral(R"(CREATE TABLE\s+(\S+)\s*\((.*?)\n\);)"),
                                    QRegularExpression::DotMatchesEverythingOption);
    // Lines that start a table constraint declare no column and are skipped.
    const QRegularExpression constraint(
        QStringLiteral("^(PRIMARY|UNIQUE|CONSTRAINT|FOREIGN|CHECK)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    const QDir dir(TestDatabase::schemaDir());
    for (const QString& f : dir.entryList({"*.sql"}, QDir::Files)) {
        QFile file(dir.filePath(f));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << f.toStdString();
        QString text = QString::fromUtf8(file.readAll());
        // Line comments are stripped first, so a commented-out column or CREATE TABLE is not
        // counted.
        text.remove(QRegularExpression(QStringLiteral("--[^\n]*")));
        for (auto m = create.globalMatch(text); m.hasNext();) {
            const auto match = m.next();
            QStringList names;
            for (const QString& line : match.captured(2).split('\n')) {
                const QString item = line.trimmed();
                if (item.isEmpty() || constraint.match(item).hasMatch()) continue;
                // The column name is the first space-separated word of its line, e.g. "cName
                // NVARCHAR(50)," gives "cName".
                names << item.section(' ', 0, 0);
            }
            // A table declared in two files keeps the columns of the file read last, since insert
            // replaces the entry.
            out.insert(match.captured(1), names);
        }
    }
    return out;
}

}  // namespace

TEST(TestDatabase, BuildsEveryTableOfTheSchemaAndPointsAdodbIniAtIt) {
    TestDatabase db;
    // Each CREATE TABLE of the schema files, read as text: the table has exactly the
    // columns that its statement declares, in their order.
    const QHash<QString, QStringList> declared = declaredTables();
    EXPECT_TRUE(declared.contains("RIYOUSHA"));
    // columns() must give the same names in the same order; a failure is labelled with the table
    // name.
    for (auto it = declared.begin(); it != declared.end(); ++it)
        EXPECT_EQ(db.columns(it.key()), it.value()) << it.key().toStdString();
    // Checked against a literal list, independently of the text parsing above.
    EXPECT_EQ(db.columns("郵便番号"), (QStringList{"ID", "YuubinNo", "名称", "かな"}));

    // The program folder is the temporary folder, and its adodb.ini names the file relatively.
    EXPECT_EQ(QDir(sys::programFolder()).canonicalPath(), QDir(db.folder()).canonicalPath());
    QFile ini(QDir(db.folder()).filePath("adodb.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // adodb.ini is read as ANSI bytes; the strict decode must succeed, and the text is compared
    // whole, CRLFs included.
    const auto decoded = text::decodeAnsiStrict(ini.readAll());
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded,
              QStringLiteral("[接続情報]\r\n接続情報=Provider=SQLite;Data Source=test.db\r\n"));
    EXPECT_TRUE(QFile::exists(db.path()));
}

TEST(TestDatabase, InGivenFolderKeepsTheFolder) {
    QTemporaryDir dir;
    {
        // Given a folder and a file name, no program folder of its own is made and the connection
        // string names that file.
        TestDatabase db(dir.path(), "other.db");
        EXPECT_EQ(db.programFolder(), nullptr);
        EXPECT_EQ(db.connectionString(), QStringLiteral("Provider=SQLite;Data Source=other.db"));
    }
    // Both files remain after the TestDatabase is destroyed, inside the folder owned by the
    // QTemporaryDir.
    EXPECT_TRUE(QFile::exists(dir.filePath("other.db")));
    EXPECT_TRUE(QFile::exists(dir.filePath("adodb.ini")));
    // A second database under the same name would silently mix rows: refused.
    EXPECT_THROW(TestDatabase(dir.path(), "other.db"), std::runtime_error);
}

TEST(TestDatabase, InsertFillsUnnamedKeysAndNumbersIds) {
    TestDatabase db;
    // Only cName is named, so iKyotenCd and iKyotenEb come back 0 and nIDNo is numbered 1; the
    // next insert gets 2.
    db.insert("RIYOUSHA", {{"cName", "山田　花子"}});
    // The apostrophe in "O'Neil" must come back unchanged, with no quoting error.
    db.insert("RIYOUSHA", {{"iKyotenCd", 1}, {"iKyotenEb", 1}, {"cName", "O'Neil"}});
    const auto rows =
        db.rows("SELECT iKyotenCd, iKyotenEb, nIDNo, cName FROM RIYOUSHA ORDER BY nIDNo");
    ASSERT_EQ(rows.size(), 2);
    // Integer columns are expected back as 64-bit values.
    EXPECT_EQ(rows[0], (QVariantList{0LL, 0LL, 1LL, QStringLiteral("山田　花子")}));
    EXPECT_EQ(rows[1], (QVariantList{1LL, 1LL, 2LL, QStringLiteral("O'Neil")}));
    // Columns not named stay Null.
    EXPECT_TRUE(db.queryValue("SELECT iPtype FROM RIYOUSHA WHERE nIDNo = ?", {1}).isNull());
    EXPECT_THROW(db.insert("RIYOUSHA", {{"noSuchColumn", 1}}), std::runtime_error);
    // nIDNo 1 already exists from the first insert.
    EXPECT_THROW(db.insert("RIYOUSHA", {{"nIDNo", 1}}), std::runtime_error);  // duplicate key
}

TEST(TestDatabase, DatesAreStoredInTheEnginesForm) {
    TestDatabase db;
    // DATE, DATETIME and plain text columns show how insert stores one value according to each
    // declared type.
    db.exec("CREATE TABLE D (n INT, d DATE, t DATETIME, s NVARCHAR(20))");
    struct Case {
        QVariant value;
        const char* asDate;
        const char* asDateTime;
        const char* asText;  // an ordinary text column
    };
    // Each case gives the value, then what the DATE, DATETIME and text columns return: "2024/4/1"
    // becomes "2024/04/01" and "2024/04/01 00:00:00", while the text column keeps strings as given
    // but writes a QDate or QDateTime in slash form; "2024/2/30" and "令和6年" are no valid dates and
    // stay as given everywhere.
    const Case cases[] = {
        {QDate(2024, 4, 1), "2024/04/01", "2024/04/01 00:00:00", "2024/04/01"},
        {QStringLiteral("2024/4/1"), "2024/04/01", "2024/04/01 00:00:00", "2024/4/1"},
        {QStringLiteral("2024-12-31 23:59"), "2024/12/31", "2024/12/31 23:59:00",
         "2024-12-31 23:59"},
        {QDateTime(QDate(2023, 2, 3), QTime(4, 5, 6)), "2023/02/03", "2023/02/03 04:05:06",
         "2023/02/03 04:05:06"},
        {QStringLiteral("2024/2/30"), "2024/2/30", "2024/2/30", "2024/2/30"},  // no date: kept
        {QStringLiteral("令和6年"), "令和6年", "令和6年", "令和6年"},
    };
    int n = 0;
    for (const Case& c : cases) {
        ++n;
        db.insert("D", {{"n", n}, {"d", c.value}, {"t", c.value}, {"s", c.value}});
        const auto row = db.rows("SELECT d, t, s FROM D WHERE n = ?", {n});
        ASSERT_EQ(row.size(), 1);
        EXPECT_EQ(row[0][0].toString(), QString::fromUtf8(c.asDate)) << n;
        EXPECT_EQ(row[0][1].toString(), QString::fromUtf8(c.asDateTime)) << n;
        EXPECT_EQ(row[0][2].toString(), QString::fromUtf8(c.asText)) << n;
    }
    // A null QVariant stores Null, and a query on the absent row n = 1000 also gives a null value.
    db.insert("D", {{"n", 99}, {"t", QVariant()}});
    EXPECT_TRUE(db.queryValue("SELECT t FROM D WHERE n = 99").isNull());
    EXPECT_TRUE(db.queryValue("SELECT t FROM D WHERE n = 1000").isNull());
}

TEST(TestDatabase, ExecAndQueriesReportSqlErrors) {
    TestDatabase db;
    // A malformed statement throws rather than returning a status.
    EXPECT_THROW(db.exec("SELEC 1"), std::runtime_error);
    EXPECT_THROW(db.queryValue("SELECT * FROM NO_SUCH_TABLE"), std::runtime_error);
    // Both statements of the one string run, so the count below is 2.
    db.exec(
        "INSERT INTO HOKEN (iType, cRyaku) VALUES (1, '国保'); INSERT INTO HOKEN (iType, cRyaku) "
        "VALUES (2, '社保')");
    EXPECT_EQ(db.queryValue("SELECT COUNT(*) FROM HOKEN").toInt(), 2);
    EXPECT_EQ(db.queryValue("SELECT cRyaku FROM HOKEN WHERE iType = ?", {2}).toString(),
              QStringLiteral("社保"));
}
