// Every table declaration against the table that the engine builds from the schema: each
// declared column exists there, with a type that reads back as the declared kind.
#include "tables/column_lists.h"

#include <gtest/gtest.h>

#include <QSet>

#include "test_database.h"

namespace {

using cols::Kind;

// Decides by substrings of the upper-cased SQL type, so case does not matter and one test covers
// many spellings. For example, "NVARCHAR(50)" contains CHAR and fits only Text and FixedText, so a
// column declared Int32 is reported. Any type containing INT, BIGINT included, fits both Int16 and
// Int32.
bool fits(Kind kind, QString type) {
    type = type.toUpper();
    const bool text = type.contains("CHAR") || type.contains("TEXT");
    const bool whole = type.contains("INT");
    // A type starting with DATE covers both DATE and DATETIME; SMALLDATETIME needs its own test
    // because it does not start with DATE.
    const bool date = type.startsWith("DATE") || type.startsWith("SMALLDATETIME");
    switch (kind) {
        case Kind::Text:
        case Kind::FixedText:
            return text;
        case Kind::Int16:
        case Kind::Int32:
            return whole;
        case Kind::Currency:
            return type.contains("MONEY") || type.startsWith("DECIMAL") ||
                   type.startsWith("NUMERIC");
        case Kind::DateTime:
        case Kind::DateText:
            return date;
        case Kind::Binary:
            return type.contains("BINARY") || type == "IMAGE" || type == "BLOB";
    }
    // Reached only by a Kind value that the switch does not list, which then fits no type.
    return false;
}

// The declared types of a table's columns by lower-case name (none when there is no table).
QHash<QString, QString> typesOf(const QString& table, testsupport::TestDatabase& db) {
    QHash<QString, QString> types;
    for (const QVariantList& r : db.rows("SELECT name, type FROM pragma_table_info(?)", {table}))
        types.insert(r[0].toString().toLower(), r[1].toString());
    return types;
}

// What is wrong with a declaration, one line per fault. A joined value is held against the
// table it is joined from.
QStringList faults(const cols::ColumnList& list, testsupport::TestDatabase& db) {
    QStringList out;
    const QHash<QString, QString> types = typesOf(list.table(), db);
    // An empty map can only mean the table is absent, so no column checks follow.
    if (types.isEmpty()) return {list.table() + ": no such table"};
    QStringList needed;
    // Joined columns are left out here because they live in their source table; the second loop
    // checks them there.
    for (const cols::Column& c : list.columns())
        if (!c.has(cols::NoColumn) && !c.isJoined()) needed << c.name;
    // A BaseScoped list needs the two base-key columns even when it does not declare them.
    if (list.scope() == cols::BaseScoped)
        needed << "iKyotenCd"
               << "iKyotenEb";
    // All missing-column faults come before any type fault. The test compares whole lists, so this
    // order matters.
    for (const QString& name : needed)
        if (!types.contains(name.toLower())) out << list.table() + "." + name + ": no such column";
    for (const cols::Column& c : list.columns()) {
        if (c.has(cols::NoColumn)) continue;
        const QString table = c.isJoined() ? c.sourceTable : list.table();
        // A joined column queries its source table's types afresh each time: one query per joined
        // column.
        const QString type = (c.isJoined() ? typesOf(table, db) : types).value(c.name.toLower());
        // A missing own column was already reported in the first loop, so only a joined one is
        // reported here, which avoids a duplicate.
        if (type.isEmpty()) {
            if (c.isJoined()) out << table + "." + c.name + ": no such column";
            continue;
        }
        // The kind is printed as its number; Int32 prints as 3 in the second test.
        if (!fits(c.kind, type))
            out << table + "." + c.name + ": declared " + QString::number(int(c.kind)) +
                       ", the table has " + type;
    }
    return out;
}

TEST(ColumnLists, EveryDeclarationMatchesTheTableTheSchemaBuilds) {
    testsupport::TestDatabase db;
    QSet<QString> tables;
    for (const cols::ColumnList* list : tables::allColumnLists()) {
        EXPECT_EQ(faults(*list, db), QStringList()) << list->table().toStdString();
        tables << list->table();
    }
    // Stops the test from passing when no declarations are listed at all.
    EXPECT_TRUE(tables.contains("RIYOUSHA"));
}

TEST(ColumnLists, AMisspelledMissingOrMistypedColumnIsFound) {
    testsupport::TestDatabase db;
    // cAdress2 is the table's real spelling, so only cAddress2 is missing. nNotAColumn is skipped
    // because it is NoColumn. Of the joined pair, only nNoSuch is absent from STAFF.
    const cols::ColumnList wrong(
        "RIYOUSHA", cols::BaseScoped, cols::Numbers::Lenient,
        {{"cAdress2", "cAdress2", Kind::Text},
         {"cAddress2", "cAddress2", Kind::Text},
         {"cName", "cName", Kind::Int32},
         {"tBirthday", "tBirthday", Kind::DateText},
         {"nNotAColumn", "nNotAColumn", Kind::Int32, cols::NoColumn},
         cols::Column::of("StaffName", Kind::Text, cols::joined(u"S2", u"cName", u"STAFF")),
         cols::Column::of("StaffNo", Kind::Int32, cols::joined(u"S2", u"nNoSuch", u"STAFF"))});
    EXPECT_EQ(faults(wrong, db), (QStringList{"RIYOUSHA.cAddress2: no such column",
                                              "RIYOUSHA.cName: declared 3, the table has "
                                              "NVARCHAR(50)",
                                              "STAFF.nNoSuch: no such column"}));
    // With no base keys to require, the absent table is the only fault.
    const cols::ColumnList unscopedMissing("NO_SUCH_TABLE", cols::Unscoped, cols::Numbers::Strict16,
                                           {});
    EXPECT_EQ(faults(unscopedMissing, db), QStringList{"NO_SUCH_TABLE: no such table"});
}

}  // namespace
