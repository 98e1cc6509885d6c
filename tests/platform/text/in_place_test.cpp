#include "platform/text/in_place.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// A string that owns a buffer takes a text that fits into that buffer; one that shares its
// buffer, or has none, or too small a one, gets a new one, and whoever shared keeps the old
// text.
TEST(InPlaceText, WritesIntoItsOwnBufferAndNeverIntoASharedOne) {
    QString cell = QStringLiteral("0123456789");
    cell.detach();
    const QChar* buffer = cell.constData();
    text::assign(cell, u"令和06年");
    EXPECT_EQ(cell, QStringLiteral("令和06年"));
    EXPECT_EQ(cell.constData(), buffer);
    text::assign(cell, QStringView());
    EXPECT_TRUE(cell.isEmpty());
    EXPECT_EQ(cell.constData(), buffer);
    text::assign(cell, u"0123456789");
    EXPECT_EQ(cell.constData(), buffer);

    const QString other = cell;  // shares the buffer now
    text::assign(cell, u"new");
    EXPECT_EQ(cell, QStringLiteral("new"));
    EXPECT_EQ(other, QStringLiteral("0123456789"));

    QString literal = QStringLiteral("static");
    text::assign(literal, u"x");
    EXPECT_EQ(literal, QStringLiteral("x"));

    QString small = QStringLiteral("ab");
    small.squeeze();
    text::assign(small, u"a longer text than the buffer");
    EXPECT_EQ(small, QStringLiteral("a longer text than the buffer"));

    QString none;
    text::assign(none, QStringView());
    EXPECT_TRUE(none.isEmpty());
}

// A view into the string itself (a trimmed cell) is moved to the front, not copied over
// itself from freed memory.
TEST(InPlaceText, TakesAPartOfItself) {
    QString cell = QStringLiteral("  港区  ");
    cell.detach();
    QStringView trimmed = QStringView(cell).trimmed();
    text::assign(cell, trimmed);
    EXPECT_EQ(cell, QStringLiteral("港区"));
    text::assign(cell, QStringView(cell).sliced(1));
    EXPECT_EQ(cell, QStringLiteral("区"));
}

TEST(InPlaceText, NumbersAsQtWritesThem) {
    QString cell;
    for (const int64_t n :
         {int64_t(0), int64_t(7), int64_t(-7), int64_t(1505), int64_t(-2147483648LL),
          std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min()}) {
        text::assignNumber(cell, n);
        EXPECT_EQ(cell, QString::number(n)) << n;
    }
}

}  // namespace
