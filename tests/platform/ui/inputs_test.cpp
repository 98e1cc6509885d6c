/*
 * Tests ui::NumberField and ui::TextField by feeding them input the way users and programs do:
 * typed key events, an input method commit, clipboard paste and values set by program. Typed,
 * pasted and committed input that would break a limit is refused. Values and text set by program
 * are clamped to the range or cut to the length. Each test builds a fresh field, sets its format,
 * range, limit or filter first, then checks text() and value().
 */
#include "platform/ui/inputs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>

#include "platform/text/ansi.h"

namespace {

// Types `s` character by character as the keyboard (or the input method) would; QTest's
// own keyClicks takes ASCII only.
void type(QWidget* w, const QString& s) {
    // Each character goes out as a press and release pair with key code 0, so only the event text
    // carries the character and the fields must filter on that text.
    for (QChar ch : s) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
}

// An empty field holds a null value while intValue() still reads 0, so callers that need to tell
// "no entry" from zero must check value().
TEST(NumberField, EmptyIsNoValueAndZeroUnderHashFormatShowsEmpty) {
    ui::NumberField f;
    f.setDisplayFormat(QStringLiteral("########"));
    f.setRange(0, 99999999);
    EXPECT_TRUE(f.value().isNull());
    EXPECT_EQ(f.intValue(), 0);

    type(&f, QStringLiteral("123"));
    EXPECT_EQ(f.value().toLongLong(), 123);
    f.clear();
    EXPECT_TRUE(f.value().isNull());

    f.setValue(0);  // the picker left without a choice: 0, shown as empty
    EXPECT_FALSE(f.value().isNull());
    EXPECT_EQ(f.value().toLongLong(), 0);
    // Under an all-# format a zero shows as empty text, so the text alone cannot tell it from a
    // cleared field.
    EXPECT_TRUE(f.text().isEmpty());
    f.setValue(QVariant());
    EXPECT_TRUE(f.value().isNull());
}

TEST(NumberField, MaximumRefusesTypingAndClampsProgramValues) {
    ui::NumberField f;
    f.setDisplayFormat(QStringLiteral("########"));
    f.setRange(0, 99999999);
    // The maximum of 99999999 has eight digits, so a ninth would give 123456789, above the
    // maximum; the key is refused rather than clamped.
    type(&f, QStringLiteral("123456789"));  // the ninth digit is refused
    EXPECT_EQ(f.text(), QStringLiteral("12345678"));
    EXPECT_EQ(f.value().toLongLong(), 12345678);
    type(&f, QStringLiteral("a-"));  // neither letters nor a sign
    EXPECT_EQ(f.value().toLongLong(), 12345678);

    // Values set by program are clamped instead of refused: 1000000000 becomes 99999999 and -5
    // becomes 0.
    f.setValue(QVariant(qint64(1000000000)));
    EXPECT_EQ(f.value().toLongLong(), 99999999);
    f.setValue(-5);
    EXPECT_EQ(f.value().toLongLong(), 0);
    f.setValue(1e20);  // beyond every integer: the maximum, not a wrapped value
    EXPECT_EQ(f.value().toLongLong(), 99999999);
    // The string "12.7" yields 12, so the fraction is dropped rather than rounded up to 13.
    f.setValue(QStringLiteral("12.7"));
    EXPECT_EQ(f.value().toLongLong(), 12);
}

TEST(NumberField, DisplayFormats) {
    ui::NumberField f;
    f.setRange(-999999, 999999);
    struct Case {
        const char* format;
        qint64 value;
        const char* shown;
    } cases[] = {{"########", 0, ""},
                 {"########", 42, "42"},
                 {"###0", 0, "0"},
                 {"0000", 7, "0007"},
                 {"#,##0", 1234567 % 1000000, "234,567"},
                 {"#,##0", -1500, "-1,500"}};
    // One field serves every case and only the format changes, so formatValue depends on the
    // current format alone.
    for (const Case& c : cases) {
        f.setDisplayFormat(QString::fromUtf8(c.format));
        EXPECT_EQ(f.formatValue(c.value), QString::fromUtf8(c.shown)) << c.format << " " << c.value;
    }
}

TEST(TextField, ByteLimitCountsJapaneseAsTwoBytes) {
    ui::TextField f;
    f.setMaxLength(10, ui::TextField::LengthUnit::AnsiBytes);
    // With a 10-byte limit and two bytes per hiragana, five characters fill exactly 10 bytes and
    // the sixth is refused.
    type(&f, QStringLiteral("あいうえおか"));
    EXPECT_EQ(f.text(), QStringLiteral("あいうえお"));
    type(&f, QStringLiteral("a"));  // full: refused
    EXPECT_EQ(f.text(), QStringLiteral("あいうえお"));

    // Text set by program is cut without splitting a double-byte character.
    f.setText(QStringLiteral("abcあいうえお"));
    // "abc" takes 3 bytes and あいう 6 more, 9 in all; え would make 11, so the text stops at 9 bytes
    // rather than split a character.
    EXPECT_EQ(f.text(), QStringLiteral("abcあいう"));
    EXPECT_LE(text::ansiLength(f.text()), 10);
    // Half-width kana are single bytes.
    f.setText(QStringLiteral("abcdefghｱｲｳ"));
    // Eight letters plus ｱｲ make 10 single bytes, so ｳ is cut.
    EXPECT_EQ(f.text(), QStringLiteral("abcdefghｱｲ"));
    EXPECT_TRUE(f.value().isValid());
    f.clear();
    EXPECT_TRUE(f.value().isNull());  // empty: no value
}

TEST(TextField, CharacterLimitFilterAndWidth) {
    ui::TextField chars;
    chars.setMaxLength(3);
    // A limit given with no unit counts characters, so three hiragana fit whatever their byte
    // size.
    type(&chars, QStringLiteral("あいうえ"));
    EXPECT_EQ(chars.text(), QStringLiteral("あいう"));

    ui::TextField digits;
    digits.setDigitsOnly(true);
    type(&digits, QStringLiteral("1a2-3"));
    EXPECT_EQ(digits.text(), QStringLiteral("123"));

    ui::TextField allowed;
    allowed.setAllowedChars(QStringLiteral("0123456789-"));
    type(&allowed, QStringLiteral("100-0001x"));
    EXPECT_EQ(allowed.text(), QStringLiteral("100-0001"));

    ui::TextField half;
    half.setWidthMode(ui::TextField::WidthMode::HalfWidth);
    type(&half, QStringLiteral("ＡＢ　１"));
    EXPECT_EQ(half.text(), QStringLiteral("AB 1"));

    ui::TextField full;
    full.setWidthMode(ui::TextField::WidthMode::FullWidth);
    type(&full, QStringLiteral("A1"));
    EXPECT_EQ(full.text(), QStringLiteral("Ａ１"));
}

}  // namespace

namespace {

TEST(NumberField, FullWidthDigitsFromTheInputMethodAreTaken) {
    ui::NumberField f;
    f.setRange(-2147483648LL, 2147483647LL);
    // The range allows negatives, so the full-width minus and digits are taken and stored as ASCII
    // "-123".
    type(&f, QStringLiteral("－１２３"));
    EXPECT_EQ(f.text(), QStringLiteral("-123"));
    EXPECT_EQ(f.value().toLongLong(), -123);
}

// Paste, the input method's commit and text put in by program must not get past the
// limits that typing respects.
TEST(InputLimits, PasteImeAndProgramTextStayWithinTheLimits) {
    ui::NumberField n;
    n.setDisplayFormat(QStringLiteral("########"));
    n.setRange(0, 99999999);
    type(&n, QStringLiteral("12"));
    QApplication::clipboard()->setText(QStringLiteral("3456789"));
    n.paste();  // "123456789" would pass the maximum: refused
    EXPECT_EQ(n.value().toLongLong(), 12);
    // Unlike paste, text set by program is clamped to the maximum instead of refused.
    n.setText(QStringLiteral("999999999"));
    EXPECT_EQ(n.value().toLongLong(), 99999999);
    EXPECT_EQ(n.text(), QStringLiteral("99999999"));

    ui::TextField t;
    t.setMaxLength(6, ui::TextField::LengthUnit::AnsiBytes);
    type(&t, QStringLiteral("ab"));
    QApplication::clipboard()->setText(QStringLiteral("あいう"));
    t.paste();
    EXPECT_EQ(t.text(), QStringLiteral("ab"));
    // The commit "かきく" needs 6 bytes on top of the 2 used, 8 against a limit of 6, so the whole
    // commit is refused rather than cut.
    QInputMethodEvent commit(QString(), {});
    commit.setCommitString(QStringLiteral("かきく"));
    QApplication::sendEvent(&t, &commit);
    EXPECT_EQ(t.text(), QStringLiteral("ab"));
    QInputMethodEvent fits(QString(), {});
    fits.setCommitString(QStringLiteral("かき"));
    QApplication::sendEvent(&t, &fits);
    // "かき" adds 4 bytes to reach exactly 6, so it is accepted.
    EXPECT_EQ(t.text(), QStringLiteral("abかき"));
}

}  // namespace
