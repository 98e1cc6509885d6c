/*
 * Checks the numeric conversions CInt, CLng, CCur, CDbl and IsNumeric against the runtime's rules:
 * rounding halves to even, overflow beyond the 16-bit and 32-bit ranges, and reading text with
 * blanks, signs, thousands commas, exponents and &H/&O prefixes. Values held in a QVariant add
 * Null, booleans, currency and dates. Failures are read through errorOf as the raised run-time
 * error number, and in one test through the caught RuntimeError's number and description.
 */
#include "platform/vb/convert.h"

#include <gtest/gtest.h>

#include <QDate>
#include <functional>

#include "platform/vb/currency.h"
#include "platform/vb/runtime_error.h"
#include "runtime_error_of.h"

namespace {

// The run-time error number a call raises, or 0 when it returns.
using testsupport::errorOf;

// One row of the CInt table; error is the expected run-time error number, 6 being the overflow as
// the description check below shows, or 0 when a value is expected.
struct IntCase {
    double in;
    int expected;  // meaningful when error == 0
    int error;
};

TEST(Convert, CIntRoundsHalvesToEvenAndOverflowsBeyond16Bits) {
    // Rounding comes before the range check: 32767.49 rounds to 32767 and fits, while 32767.5
    // rounds half to even to 32768 and overflows; -32768.5 rounds to the even -32768 and fits, but
    // -32768.51 rounds to -32769.
    const IntCase cases[] = {
        {2.5, 2, 0},      {3.5, 4, 0},         {-2.5, -2, 0},         {-3.5, -4, 0},
        {0.5, 0, 0},      {1.5, 2, 0},         {2.4999, 2, 0},        {2.5001, 3, 0},
        {-0.4, 0, 0},     {32767, 32767, 0},   {32767.49, 32767, 0},  {32767.5, 0, 6},
        {32768, 0, 6},    {-32768, -32768, 0}, {-32768.5, -32768, 0}, {-32768.51, 0, 6},
        {-32769.5, 0, 6}, {1e300, 0, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        if (c.error) {
            EXPECT_EQ(errorOf([&] { vb::CInt(c.in); }), c.error);
        } else {
            EXPECT_EQ(vb::CInt(c.in), c.expected);
        }
    }
}

TEST(Convert, CLngRoundsHalvesToEvenAndOverflowsBeyond32Bits) {
    EXPECT_EQ(vb::CLng(2147483647.0), 2147483647);
    EXPECT_EQ(vb::CLng(2147483646.5), 2147483646);
    // -2147483647 - 1 spells the lowest 32-bit value without an out-of-range literal;
    // -2147483648.5 rounds half to even onto it.
    EXPECT_EQ(vb::CLng(-2147483648.5), -2147483647 - 1);
    EXPECT_EQ(vb::CLng(40000.5), 40000);
    EXPECT_EQ(errorOf([] { vb::CLng(2147483647.5); }), vb::err::Overflow);
    EXPECT_EQ(errorOf([] { vb::CLng(2147483648.0); }), vb::err::Overflow);
    EXPECT_EQ(errorOf([] { vb::CLng(-2147483649.0); }), vb::err::Overflow);
}

TEST(Convert, TextReadsLikeTheRuntime) {
    struct Case {
        const char* in;
        int expected;
        int error;
    };
    // Text uses the same rounding, "2.5" giving 2 and "3.5" 4. "&HFFFF" gives -1 as a 16-bit
    // value. Error 13, the type mismatch, covers empty and blank-only text and trailing junk, yet
    // "- 4" with a blank after the sign still reads as -4.
    const Case cases[] = {
        {"12", 12, 0},      {"  12  ", 12, 0}, {"\t-7", -7, 0}, {"+3", 3, 0},
        {"2.5", 2, 0},      {"3.5", 4, 0},     {"-2.5", -2, 0}, {".5", 0, 0},
        {"1,234", 1234, 0}, {"1e3", 1000, 0},  {"&H10", 16, 0}, {"&HFFFF", -1, 0},
        {"&O17", 15, 0},    {"32767.5", 0, 6}, {"40000", 0, 6}, {"-32768.5", -32768, 0},
        {"", 0, 13},        {"   ", 0, 13},    {"abc", 0, 13},  {"12abc", 0, 13},
        {"1.2.3", 0, 13},   {"1e", 0, 13},     {",5", 0, 13},   {"- 4", -4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        const QString s = QString::fromUtf8(c.in);
        if (c.error) {
            EXPECT_EQ(errorOf([&] { vb::CInt(s); }), c.error);
        } else {
            EXPECT_EQ(vb::CInt(s), c.expected);
        }
    }
    EXPECT_EQ(vb::CLng(QStringLiteral("2147483647")), 2147483647);
    // A character literal takes the text overload, so 7.5 rounds half to even to 8.
    EXPECT_EQ(vb::CInt("7.5"), 8);  // a literal reads as text
    EXPECT_EQ(vb::CInt(7), 7);
    // CCur keeps four decimals: 1.00005 rounds half to even to 1.0000, held scaled as 10000.
    EXPECT_EQ(vb::CCur("1.00005").scaled(), 10000);
    EXPECT_EQ(errorOf([] { vb::CLng(QStringLiteral("2147483648")); }), vb::err::Overflow);
    // Full-width digits are not numbers for the runtime's reading here.
    EXPECT_EQ(errorOf([] { vb::CLng(QStringLiteral("１２")); }), vb::err::TypeMismatch);
}

TEST(Convert, VariantsNullBooleansAndDescriptions) {
    // Caught by hand so the description text can be checked with the number.
    try {
        vb::CInt(QVariant());
        FAIL() << "Null converted";
    } catch (const vb::RuntimeError& e) {
        EXPECT_EQ(e.number(), 94);
        EXPECT_EQ(e.description(), QStringLiteral("Null の使い方が不正です。"));
    }
    try {
        vb::CLng(QVariant(1e12));
        FAIL() << "overflow not raised";
    } catch (const vb::RuntimeError& e) {
        EXPECT_EQ(e.number(), 6);
        EXPECT_EQ(e.description(), QStringLiteral("オーバーフローしました。"));
    }
    try {
        vb::CLng(QVariant(QStringLiteral("x")));
        FAIL() << "text converted";
    } catch (const vb::RuntimeError& e) {
        EXPECT_EQ(e.number(), 13);
        EXPECT_EQ(e.description(), QStringLiteral("型が一致しません。"));
    }
    // A string-typed QVariant with no value counts as Null (94), not as text giving a type
    // mismatch.
    EXPECT_EQ(errorOf([] { vb::CLng(QVariant(QMetaType::fromType<QString>())); }),
              94);  // null text
    // True converts to -1 and false to 0.
    EXPECT_EQ(vb::CInt(QVariant(true)), -1);
    EXPECT_EQ(vb::CInt(QVariant(false)), 0);
    EXPECT_EQ(vb::CInt(QVariant(qlonglong(-32768))), -32768);
    EXPECT_EQ(errorOf([] { vb::CInt(QVariant(40000)); }), 6);
    EXPECT_EQ(vb::CInt(QVariant(QStringLiteral(" 3.5 "))), 4);
    EXPECT_EQ(vb::CLng(QVariant(2.5)), 2);
    EXPECT_EQ(vb::CLng(QVariant::fromValue(vb::Currency::fromString("-2.5"))), -2);
    EXPECT_EQ(vb::CLng(QVariant(QDate(1900, 1, 1))), 2);  // the runtime's date serial
    // A string list is not a single value, so it is a type mismatch even though its one item would
    // read as 1.
    EXPECT_EQ(errorOf([] { vb::CLng(QVariant(QStringList{"1"})); }), 13);
}

TEST(Convert, IsNumericFollowsCDbl) {
    EXPECT_TRUE(vb::IsNumeric(QStringLiteral(" -1.5e2 ")));
    EXPECT_TRUE(vb::IsNumeric(QStringLiteral("&H1F")));
    EXPECT_FALSE(vb::IsNumeric(QStringLiteral("")));
    EXPECT_FALSE(vb::IsNumeric(QStringLiteral("12a")));
    EXPECT_FALSE(vb::IsNumeric(QVariant()));
    EXPECT_TRUE(vb::IsNumeric(QVariant(7)));
    // A d exponent reads like e; an exponent past the double range overflows, while one too small
    // quietly gives 0.
    EXPECT_DOUBLE_EQ(vb::CDbl(QStringLiteral("1d2")), 100.0);
    EXPECT_EQ(errorOf([] { vb::CDbl(QStringLiteral("1e400")); }), 6);
    EXPECT_EQ(vb::CDbl(QStringLiteral("1e-400")), 0.0);
}

}  // namespace
