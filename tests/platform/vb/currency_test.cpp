/*
 * Checks Currency, a fixed-point value held as a signed 64-bit count of ten-thousandths and read
 * back by scaled(). Text and doubles round at the fourth decimal with halves to even, and the
 * int64 limits are its extreme values. Arithmetic, comparison, text output and the CInt/CCur
 * conversions are checked together, with overflow, type mismatch, Null and division by zero read
 * as run-time errors through errorOf.
 */
#include "platform/vb/currency.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/vb/runtime_error.h"
#include "runtime_error_of.h"

namespace {

using vb::Currency;

using testsupport::errorOf;

TEST(CurrencyValue, TextRoundsAtTheFourthDecimalHalvesToEven) {
    struct Case {
        const char* in;
        int64_t scaled;
    };
    // The fifth decimal decides: 1.23455 is exactly half and goes to the even 12346, 1.23445 to
    // the even 12344, while 1.234451 lies above the half and goes up to 12345. Commas, blanks and
    // exponents read as in CInt text.
    const Case cases[] = {
        {"1.23455", 12346},
        {"1.23445", 12344},
        {"1.234451", 12345},
        {"-1.23455", -12346},
        {"0.00005", 0},
        {"0.00015", 2},
        {"0.000049", 0},
        {"12", 120000},
        {" 1,000.5 ", 10005000},
        {"1e-6", 0},
        {"2.5e-4", 2},
        {"1.5e2", 1500000},
        {"922337203685477.5807", INT64_MAX},
        {"-922337203685477.5808", INT64_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Currency::fromString(QString::fromUtf8(c.in)).scaled(), c.scaled);
    }
    // One ten-thousandth beyond INT64_MAX overflows instead of wrapping.
    EXPECT_EQ(errorOf([] { Currency::fromString("922337203685477.5808"); }), vb::err::Overflow);
    EXPECT_EQ(errorOf([] { Currency::fromString("1e20"); }), vb::err::Overflow);
    EXPECT_EQ(errorOf([] { Currency::fromString("12円"); }), vb::err::TypeMismatch);
    EXPECT_EQ(errorOf([] { Currency::fromVariant(QVariant()); }), vb::err::InvalidUseOfNull);
}

TEST(CurrencyValue, DoublesRoundOnTheirDecimalForm) {
    EXPECT_EQ(Currency::fromDouble(0.00015).scaled(), 2);  // stored a little below the half
    // 0.00025 is taken from its decimal form as an exact half, so it goes to the even 2.
    EXPECT_EQ(Currency::fromDouble(0.00025).scaled(), 2);
    // 1234.56789 rounds up at the fifth decimal to 1234.5679.
    EXPECT_EQ(Currency::fromDouble(1234.56789).scaled(), 12345679);
    EXPECT_EQ(Currency::fromDouble(-0.5).scaled(), -5000);
    EXPECT_DOUBLE_EQ(Currency::fromString("12.3456").toDouble(), 12.3456);
    // 1e16 lies beyond the about 9.2e14 that the scaled int64 can hold, so it overflows.
    EXPECT_EQ(errorOf([] { Currency::fromDouble(1e16); }), vb::err::Overflow);
}

TEST(CurrencyValue, ArithmeticComparisonAndText) {
    const Currency a = Currency::fromString("10.25");
    const Currency b = Currency::fromString("0.0003");
    EXPECT_EQ((a + b).toString(), QStringLiteral("10.2503"));
    EXPECT_EQ((b - a).toString(), QStringLiteral("-10.2497"));
    EXPECT_EQ((a * Currency::fromString("1.5")).toString(), QStringLiteral("15.375"));
    // 0.0003 * 0.5 = 0.00015 -> 0.0002 (half to even); 0.0001 * 0.5 -> 0.0000
    EXPECT_EQ((b * Currency::fromString("0.5")).scaled(), 2);
    EXPECT_EQ((Currency::fromScaled(1) * Currency::fromString("0.5")).scaled(), 0);
    EXPECT_EQ((a * int64_t{3}).toString(), QStringLiteral("30.75"));
    // A double factor also rounds at the fourth decimal; 10.25 times 0.1 gives 1.025.
    EXPECT_EQ((a * 0.1).toString(), QStringLiteral("1.025"));
    // Division gives a double, not a Currency.
    EXPECT_DOUBLE_EQ(a / Currency::fromInt(4), 2.5625);
    EXPECT_EQ(errorOf([&] { (void)(a / Currency()); }), vb::err::DivisionByZero);
    EXPECT_EQ(errorOf([] { (void)(Currency::fromScaled(INT64_MAX) + Currency::fromScaled(1)); }),
              vb::err::Overflow);
    // 1e9 times 1e9 is 1e18, beyond the Currency range.
    EXPECT_EQ(
        errorOf([] { (void)(Currency::fromInt(1000000000) * Currency::fromInt(1000000000)); }),
        vb::err::Overflow);
    EXPECT_LT(b, a);
    EXPECT_EQ(a, Currency::fromDouble(10.25));
    EXPECT_NE(a, b);
    // Text output drops trailing zeros, so zero prints as 0.
    EXPECT_EQ(Currency().toString(), QStringLiteral("0"));
    EXPECT_EQ(Currency::fromString("-0.05").toString(), QStringLiteral("-0.05"));
    EXPECT_EQ(vb::CInt(Currency::fromString("2.5")), 2);
    EXPECT_EQ(vb::CInt(Currency::fromString("3.5")), 4);
    EXPECT_EQ(errorOf([] { vb::CInt(Currency::fromString("32767.5")); }), vb::err::Overflow);
    EXPECT_EQ(vb::CCur(QVariant(QStringLiteral("7.77777"))).toString(), QStringLiteral("7.7778"));
    EXPECT_EQ(vb::CCur(QVariant(3)).toString(), QStringLiteral("3"));
}

}  // namespace
