/*
 * Checks the runtime string helpers Val, Str, Trim, LTrim, RTrim, Mid, Left and Right. Val reads
 * only the leading number, skipping blanks, tabs and line feeds inside it; Str puts a blank in the
 * sign place of a non-negative number; the trims remove only ASCII spaces. Mid, Left and Right
 * count characters from 1, clip at the end, and raise invalid call for a start below 1 or a
 * negative length.
 */
#include "platform/vb/strings.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/vb/currency.h"
#include "platform/vb/runtime_error.h"
#include "runtime_error_of.h"

namespace {

using testsupport::errorOf;

TEST(Strings, ValReadsTheLeadingNumber) {
    struct Case {
        const char* in;
        double expected;
    };
    // Val stops at the first character that cannot go on: "1,000" gives 1, "1.2.3" 1.2, and an
    // exponent with no digits is dropped. Up to four hex digits are read as 16-bit, so &HFFFF is
    // -1 while &H10000 is 65536; &HFFFFFFFF is -1 as 32-bit. Full-width digits give 0.
    const Case cases[] = {
        {"12abc", 12},       {"abc", 0},     {" 1 2", 12},  {"2.5e1", 25},  {"", 0},
        {"  -3.25x", -3.25}, {"\t4\t5", 45}, {"1,000", 1},  {"1.2.3", 1.2}, {".5", 0.5},
        {"1e", 1},           {"1e+", 1},     {"&HFF", 255}, {"&HFFFF", -1}, {"&H10000", 65536},
        {"&HFFFFFFFF", -1},  {"&O17", 15},   {"&Hxyz", 0},  {"-", 0},       {"+7", 7},
        {"1\n2", 12},        {"3d2", 300},   {"１２", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_DOUBLE_EQ(vb::Val(QString::fromUtf8(c.in)), c.expected);
    }
    // Unlike text that is not a number, an exponent too large for a double is an overflow, not 0.
    EXPECT_EQ(errorOf([] { vb::Val(QStringLiteral("1e999")); }), vb::err::Overflow);
}

TEST(Strings, StrPutsASignPosition) {
    EXPECT_EQ(vb::Str(5.0), QStringLiteral(" 5"));
    EXPECT_EQ(vb::Str(-5.0), QStringLiteral("-5"));
    EXPECT_EQ(vb::Str(0.0), QStringLiteral(" 0"));
    // The leading zero of a fraction is dropped, so 0.5 prints as " .5".
    EXPECT_EQ(vb::Str(0.5), QStringLiteral(" .5"));
    EXPECT_EQ(vb::Str(-0.25), QStringLiteral("-.25"));
    EXPECT_EQ(vb::Str(12.75), QStringLiteral(" 12.75"));
    // A large double switches to the E+ exponent form.
    EXPECT_EQ(vb::Str(1e20), QStringLiteral(" 1E+20"));
    EXPECT_EQ(vb::Str(int64_t{2147483647}), QStringLiteral(" 2147483647"));
    EXPECT_EQ(vb::Str(int64_t{-12}), QStringLiteral("-12"));
    EXPECT_EQ(vb::Str(vb::Currency::fromString("-1.5")), QStringLiteral("-1.5"));
    EXPECT_EQ(vb::Str(vb::Currency::fromString("3")), QStringLiteral(" 3"));
}

TEST(Strings, TrimRemovesAsciiBlanksOnly) {
    const QString fw = QStringLiteral("\u3000");  // full-width blank
    EXPECT_EQ(vb::Trim(QStringLiteral("  a b  ")), QStringLiteral("a b"));
    EXPECT_EQ(vb::LTrim(QStringLiteral("  a  ")), QStringLiteral("a  "));
    EXPECT_EQ(vb::RTrim(QStringLiteral("  a  ")), QStringLiteral("  a"));
    const QString held = QStringLiteral("a \u3000  ");  // the held text itself is not changed
    EXPECT_EQ(vb::RTrim(held), QStringLiteral("a \u3000"));
    EXPECT_EQ(held, QStringLiteral("a \u3000  "));
    EXPECT_EQ(vb::RTrim(QStringLiteral(" a")), QStringLiteral(" a"));
    EXPECT_EQ(vb::Trim(fw + QStringLiteral(" 山田 ") + fw), fw + QStringLiteral(" 山田 ") + fw);
    // Trimming stops at the full-width blank as at any other character.
    EXPECT_EQ(vb::Trim(QStringLiteral(" ") + fw + QStringLiteral("x ")), fw + QStringLiteral("x"));
    // Tabs are kept; only the space character is trimmed.
    EXPECT_EQ(vb::Trim(QStringLiteral("\tx\t")), QStringLiteral("\tx\t"));
    // Text of blanks alone trims to an empty string.
    EXPECT_EQ(vb::Trim(QStringLiteral("   ")), QString());
}

TEST(Strings, MidLeftRightFollowTheRuntimeRules) {
    const QString s = QStringLiteral("申請書ABC");
    EXPECT_EQ(vb::Mid(s, 1, 3), QStringLiteral("申請書"));
    EXPECT_EQ(vb::Mid(s, 4), QStringLiteral("ABC"));
    EXPECT_EQ(vb::Mid(s, 5, 100), QStringLiteral("BC"));
    // A length of zero gives empty text; only a negative length is an error.
    EXPECT_EQ(vb::Mid(s, 6, 0), QString());
    EXPECT_EQ(vb::Mid(s, 7), QString());
    EXPECT_EQ(vb::Mid(s, 100, 2), QString());
    EXPECT_EQ(vb::Left(s, 2), QStringLiteral("申請"));
    EXPECT_EQ(vb::Left(s, 99), s);
    EXPECT_EQ(vb::Right(s, 2), QStringLiteral("BC"));
    EXPECT_EQ(vb::Right(s, 99), s);
    EXPECT_EQ(vb::Right(s, 0), QString());
    EXPECT_EQ(errorOf([&] { vb::Mid(s, 0); }), vb::err::InvalidCall);
    EXPECT_EQ(errorOf([&] { vb::Mid(s, 0, 1); }), vb::err::InvalidCall);
    EXPECT_EQ(errorOf([&] { vb::Mid(s, 1, -1); }), vb::err::InvalidCall);
    EXPECT_EQ(errorOf([&] { vb::Left(s, -1); }), vb::err::InvalidCall);
    EXPECT_EQ(errorOf([&] { vb::Right(s, -1); }), vb::err::InvalidCall);
}

}  // namespace
