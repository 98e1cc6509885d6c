#include "platform/db/row_store.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

#include "platform/vb/currency.h"

namespace {

// Every kind of value comes back as the same QVariant (type and value) that went in.
TEST(RowStore, ValuesComeBackAsTheyWentIn) {
    const std::vector<QVariant> values = {
        QVariant(),
        QVariant(true),
        QVariant(-7),
        QVariant(qlonglong(1) << 40),
        QVariant(2.5),
        QVariant(QStringLiteral("山田 太郎")),
        QVariant(QString::fromUtf8(QByteArrayView("", 0))),
        QVariant(QByteArray("\0\1x", 3)),
        QVariant(QDate(2024, 2, 29)),
        QVariant(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 120))),
        QVariant(QDateTime(QDate(2024, 1, 1), QTime(1, 2), Qt::UTC)),
        QVariant::fromValue(vb::Currency::fromString(QStringLiteral("1.25"))),
    };
    db::RowStore store;
    store.reset(static_cast<int>(values.size()));
    store.appendRow(values);
    std::vector<QVariant> second(values.size());
    store.appendRow(second);
    ASSERT_EQ(store.rowCount(), 2u);
    for (size_t i = 0; i < values.size(); ++i) {
        const QVariant v = store.value(0, static_cast<int>(i));
        EXPECT_EQ(v.metaType(), values[i].metaType()) << i;
        EXPECT_EQ(v, values[i]) << i;
        EXPECT_TRUE(store.value(1, static_cast<int>(i)).isNull()) << i;
    }
}

TEST(RowStore, RowsAreReplacedErasedAndAppended) {
    db::RowStore store;
    store.reset(2);
    const QByteArray utf8 = QStringLiteral("施術").toUtf8();
    for (int i = 0; i < 3; ++i) {
        store.putInt(i);
        store.putTextUtf8(utf8.constData(), utf8.size());
    }
    store.setRow(1, {QVariant(10), QVariant(QStringLiteral("変更"))});
    store.eraseRow(0);
    store.appendRow({QVariant(20), QVariant()});
    ASSERT_EQ(store.rowCount(), 3u);
    const std::vector<std::vector<QVariant>> expected = {
        {QVariant(10), QVariant(QStringLiteral("変更"))},
        {QVariant(2), QVariant(QStringLiteral("施術"))},
        {QVariant(20), QVariant()},
    };
    for (size_t r = 0; r < expected.size(); ++r) EXPECT_EQ(store.row(r), expected[r]) << r;
}

}  // namespace
