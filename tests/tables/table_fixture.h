#pragma once
// A test database built from the schema, a connected wrapper over it, the current base
// 1-1 and a fixed computer name, for the tests of the table classes.

#include <gtest/gtest.h>

#include <QStringList>
#include <memory>

#include "foundation/cT_ADODB.h"
#include "foundation/globals.h"
#include "tables/table_class.h"
#include "test_database.h"

namespace tablestest {

// The ids of a table class's records in their order, read through its row getter (for
// example &cT_CORP::clsCORP).
template <class Table, class Getter>
QList<int> idsOf(const Table& t, Getter row) {
    QList<int> out;
    for (int32_t i = 0; i < t.nデータ数(); ++i) out << (t.*row)(i)->nIDNo();
    return out;
}

class TableFixture : public ::testing::Test {
protected:
    void SetUp() override {
        gKyotenCd = 1;
        gKyotenEb = 1;
        ado = std::make_shared<cT_ADODB>();
        ASSERT_EQ(ado->iInit(db.connectionString()), 0);
        ASSERT_EQ(ado->iConnect(), 0) << ado->sErrMsg().toStdString();
    }

    // The rows of a query, each as its values joined by "|", Null as "NULL".
    QStringList texts(const QString& sql) {
        QStringList out;
        for (const QVariantList& r : db.rows(sql)) {
            QStringList cells;
            for (const QVariant& v : r)
                cells << (v.isNull() ? QStringLiteral("NULL") : v.toString());
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    testsupport::TestDatabase db;
    std::shared_ptr<cT_ADODB> ado;
    tables::ScopedComputerName pc{[] { return QStringLiteral("PC-1"); }};
};

}  // namespace tablestest
