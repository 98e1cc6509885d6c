#include "platform/db/row_store.h"

#include <gtest/gtest.h>
#include <time.h>

#include <QDateTime>
#include <QStringDecoder>
#include <QTimeZone>
#include <iterator>

#include "platform/db/sqlite/sqlite_types.h"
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

// view() agrees with value() for every kind it takes apart, and sends the rest to value().
TEST(RowStore, ViewsAgreeWithTheValues) {
    using K = db::CellView::Kind;
    const QDateTime stamp(QDate(2024, 2, 29), QTime(23, 59, 58, 120));
    const std::vector<QVariant> values = {
        QVariant(),
        QVariant(-7),
        QVariant(qlonglong(1) << 40),
        QVariant(2.5),
        QVariant(QStringLiteral(" 山田 ")),
        QVariant(QString::fromUtf8(QByteArrayView("", 0))),
        QVariant(QDate(1989, 1, 8)),
        QVariant(stamp),
        QVariant(true),
        QVariant(QByteArray("x", 1)),
    };
    const std::vector<K> kinds = {K::Null, K::Whole, K::Whole,    K::Real,  K::Text,
                                  K::Text, K::Date,  K::DateTime, K::Other, K::Other};
    db::RowStore store;
    store.reset(static_cast<int>(values.size()));
    store.appendRow(values);
    for (size_t i = 0; i < values.size(); ++i) {
        const db::CellView v = store.view(0, static_cast<int>(i));
        ASSERT_EQ(v.kind, kinds[i]) << i;
        switch (v.kind) {
            case K::Whole:
                EXPECT_EQ(v.whole, values[i].toLongLong()) << i;
                break;
            case K::Real:
                EXPECT_EQ(v.real, values[i].toDouble()) << i;
                break;
            case K::Text:
                EXPECT_EQ(v.text.toString(), values[i].toString()) << i;
                EXPECT_FALSE(v.text.isNull()) << i;  // an empty text is not Null
                EXPECT_EQ(v.sharedText(), values[i].toString()) << i;
                if (!v.text.isEmpty()) {  // the store's copy, not a new one
                    EXPECT_EQ(v.sharedText().constData(), v.text.data()) << i;
                }
                break;
            case K::Date:
                EXPECT_EQ(QDate::fromJulianDay(v.whole), values[i].toDate()) << i;
                break;
            case K::DateTime:
                EXPECT_EQ(QDate::fromJulianDay(v.whole), stamp.date());
                EXPECT_EQ(v.msecs, stamp.time().msecsSinceStartOfDay());
                break;
            default:
                break;
        }
    }
}

// A stored time that the local zone skips (midnight of 1950-05-07 in Japan, when its summer
// time began) reads with its digits, not as an invalid date that would show as empty.
TEST(RowStore, TimesTheLocalZoneSkipsKeepTheirDigits) {
    const QByteArray oldZone = qgetenv("TZ");
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", "Asia/Tokyo");
    tzset();
    const QDate day(1950, 5, 7);
    const bool gap = !QDateTime(day, QTime(0, 0)).isValid();
    db::RowStore store;
    store.reset(1);
    store.putDateTime(day.toJulianDay(), 0);
    const QDateTime stored = store.value(0, 0).toDateTime();
    const QDateTime parsed = db::sqlite::parseDateTime(QStringLiteral("1950/05/07 00:00:00"));
    const QDateTime ordinary = db::storedDateTime(QDate(2024, 1, 2), QTime(3, 4));
    if (hadZone)
        qputenv("TZ", oldZone);
    else
        qunsetenv("TZ");
    tzset();
    if (!gap) GTEST_SKIP() << "this system's zone data has no gap at 1950-05-07 00:00 in Tokyo";
    for (const QDateTime& v : {stored, parsed}) {
        EXPECT_TRUE(v.isValid());
        EXPECT_EQ(v.date(), day);
        EXPECT_EQ(v.time(), QTime(0, 0));
    }
    EXPECT_EQ(ordinary.timeSpec(), Qt::LocalTime);  // a time the zone has stays local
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

// Rows spread over several blocks: a row erased at the front, the last row replaced and
// dropped across a block's end, and rows appended after, all read back in place.
TEST(RowStore, RowsStayInPlaceAcrossBlocks) {
    db::RowStore store;
    store.reset(3);
    std::vector<std::vector<QVariant>> expected;
    for (int i = 0; i < 5000; ++i) {
        expected.push_back({QVariant(i), QVariant(QStringLiteral("名%1").arg(i)), QVariant()});
        store.appendRow(expected.back());
    }
    store.eraseRow(0);
    expected.erase(expected.begin());
    store.setRow(4998, {QVariant(-1), QVariant(QStringLiteral("末")), QVariant(true)});
    expected[4998] = {QVariant(-1), QVariant(QStringLiteral("末")), QVariant(true)};
    for (int i = 0; i < 3000; ++i) {
        expected.push_back({QVariant(qlonglong(i) << 33), QVariant(), QVariant(2.5)});
        store.appendRow(expected.back());
    }
    ASSERT_EQ(store.rowCount(), expected.size());
    for (size_t r = 0; r < expected.size(); ++r) ASSERT_EQ(store.row(r), expected[r]) << r;
}

// Texts read as UTF-8 come back as Qt's decoder reads them, well-formed or not.
TEST(RowStore, Utf8TextsReadAsQtDecodesThem) {
    const QByteArray cases[] = {
        QByteArray(),
        QByteArray("plain ascii"),
        QByteArray("a\0b", 3),
        QByteArray("caf\xC3\xA9 \xC2\xA0"),
        QByteArray("\xE5\x88\xA9\xE7\x94\xA8\xE8\x80\x85 123"),  // 利用者 123
        QByteArray("\xF0\x9F\x98\x80 four bytes"),
        QByteArray("\xEF\xBB\xBF"
                   "after a byte-order mark"),
        QByteArray("a\xEF\xBB\xBF"
                   "b"),
        QByteArray("overlong \xC0\x80 and \xE0\x80\x80"),
        QByteArray("surrogate \xED\xA0\x80"),
        QByteArray("non-characters \xEF\xBF\xBE \xEF\xB7\x90"),
        QByteArray("cut \xE6\x96"),
        QByteArray("\x80 lone \xF5 bytes \xFF"),
    };
    db::RowStore store;
    store.reset(1);
    for (const QByteArray& utf8 : cases) store.putTextUtf8(utf8.constData(), utf8.size());
    for (size_t i = 0; i < std::size(cases); ++i) {
        QStringDecoder qt(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString expected = qt.decode(cases[i]);
        const QString got = store.value(i, 0).toString();
        EXPECT_EQ(got, expected) << i;
        EXPECT_EQ(got.utf16()[got.size()], u'\0') << i;
    }
}

// A text read from the store shares the store's text chunk. It must stay valid after the
// store is gone, end with a NUL as every QString does, and a change to it must not reach the
// store or the texts stored after it in the same chunk.
TEST(RowStore, TextValuesOutliveTheStoreAndChangeOnlyThemselves) {
    QString kept;
    QString neighbour;
    {
        db::RowStore store;
        store.reset(1);
        const QByteArray utf8 = QStringLiteral("佐藤").toUtf8();
        store.putTextUtf8(utf8.constData(), utf8.size());
        store.putText(QStringLiteral("鈴木"));
        for (int i = 0; i < 5000; ++i) store.putText(QStringLiteral("row %1").arg(i));

        QString changed = store.value(0, 0).toString();
        changed.append(QStringLiteral("様"));
        changed[0] = u'X';
        EXPECT_EQ(changed, QStringLiteral("X藤様"));
        EXPECT_EQ(store.value(0, 0).toString(), QStringLiteral("佐藤"));
        EXPECT_EQ(store.value(1, 0).toString(), QStringLiteral("鈴木"));

        kept = store.value(0, 0).toString();
        neighbour = store.value(1, 0).toString();
        EXPECT_EQ(store.value(4999 + 2, 0).toString(), QStringLiteral("row 4999"));
    }
    EXPECT_EQ(kept, QStringLiteral("佐藤"));
    EXPECT_EQ(kept.utf16()[kept.size()], u'\0');
    // The last holder of the chunk may grow its text in place; its neighbour is unchanged.
    kept.append(QStringLiteral("一郎"));
    EXPECT_EQ(kept, QStringLiteral("佐藤一郎"));
    EXPECT_EQ(kept.utf16()[kept.size()], u'\0');
    EXPECT_EQ(neighbour, QStringLiteral("鈴木"));
}

// Date-times whose slots in the store's memo coincide still come back as stored.
TEST(RowStore, DateTimesComeBackAsStoredWhenTheyShareAMemoSlot) {
    db::RowStore store;
    store.reset(1);
    std::vector<QDateTime> stored;
    for (int i = 0; i < 600; ++i) {
        const QDateTime dt(QDate(2024, 1, 1).addDays(i % 300), QTime(0, 0).addSecs(i * 61));
        stored.push_back(dt);
        store.putDateTime(dt.date().toJulianDay(), dt.time().msecsSinceStartOfDay());
    }
    for (int pass = 0; pass < 2; ++pass)
        for (size_t r = 0; r < stored.size(); ++r)
            ASSERT_EQ(store.value(r, 0).toDateTime(), stored[r]) << r;
}

}  // namespace
