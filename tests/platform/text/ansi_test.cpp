/*
 * Checks the CP932 helpers in text: round trips, strict decoding and cutting at a byte limit
 * without splitting a character. It also checks line splitting and joining and the byte mappings
 * settings files rely on. What cannot be mapped or decoded becomes '?' or U+FFFD, and file read
 * and write failures are reported.
 */
#include "platform/text/ansi.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

TEST(Ansi, RoundTripsJapaneseThroughCp932) {
    const QString s = QStringLiteral("和タイプ＝申請書①髙");
    const QByteArray b = text::toAnsi(s);
    EXPECT_EQ(b.size(), 2 * s.size());  // every character is double-byte in CP932
    EXPECT_EQ(text::fromAnsi(b), s);
    // Strict decoding succeeds on valid CP932; value() would throw had it returned nothing.
    EXPECT_EQ(text::decodeAnsiStrict(b).value(), s);
}

TEST(Ansi, StrictDecodeRefusesUtf8Japanese) {
    // UTF-8 bytes of Japanese are not valid CP932, so the strict decode gives no value instead of
    // garbled text.
    EXPECT_FALSE(text::decodeAnsiStrict(QStringLiteral("申請書設定").toUtf8()).has_value());
}

TEST(Ansi, ByteLimitNeverSplitsADoubleByteCharacter) {
    // 'aあい' is 1 + 2 + 2 = 5 bytes; a limit of 4 keeps 'aあ', 3 bytes, because い would need bytes 4
    // and 5.
    EXPECT_EQ(text::leftAnsiBytes(QStringLiteral("aあい"), 4), QStringLiteral("aあ"));
    EXPECT_EQ(text::leftAnsiBytes(QStringLiteral("aあい"), 5), QStringLiteral("aあい"));
    EXPECT_EQ(text::ansiLength(QStringLiteral("ｱa")), 2);  // half-width kana is one byte
}

TEST(Ansi, SplitsLinesAtCrLfCrAndLf) {
    EXPECT_EQ(text::splitLines(QStringLiteral("a\r\nb\rc\nd")), (QStringList{"a", "b", "c", "d"}));
    // Every line, the last included, ends in CRLF.
    EXPECT_EQ(text::joinCrLf({"x", "y"}), QStringLiteral("x\r\ny\r\n"));
}

TEST(Ansi, Cp932ByteMappingsTheSettingsFilesDependOn) {
    // Backslash stays a backslash (paths), and the Windows mappings of the wave dash and
    // of characters whose second byte is 0x5C.
    EXPECT_EQ(text::toAnsi(QStringLiteral("C:\\P")), QByteArray("C:\\P"));
    EXPECT_EQ(text::fromAnsi(QByteArray("\x81\x60")), QStringLiteral("～"));
    EXPECT_EQ(text::toAnsi(QStringLiteral("表ソ")), QByteArray("\x95\x5C\x83\x5C"));
    EXPECT_EQ(text::fromAnsi(QByteArray("\x95\x5C\x83\x5C")), QStringLiteral("表ソ"));
}

TEST(Ansi, UnmappableAndBrokenInput) {
    // One '?' per character, also for a character outside the BMP.
    EXPECT_EQ(text::toAnsi(QStringLiteral("a😀b한")), QByteArray("a?b?"));
    EXPECT_FALSE(text::canEncodeAnsi(QStringLiteral("한")));
    EXPECT_TRUE(text::canEncodeAnsi(QStringLiteral("申請書 ｱ")));
    EXPECT_EQ(text::fromAnsi(QByteArray("a\x81")), QStringLiteral("a\uFFFD"));  // cut double-byte
    EXPECT_FALSE(text::decodeAnsiStrict(QByteArray("a\x81")).has_value());
    // The emoji encodes as one '?' byte, so it fits whole into a 1-byte limit.
    EXPECT_EQ(text::leftAnsiBytes(QStringLiteral("😀x"), 1), QStringLiteral("😀"));  // one "?"
    EXPECT_EQ(text::leftAnsiBytes(QStringLiteral("abc"), 0), QStringLiteral(""));
}

TEST(Ansi, FilesRoundTripAndFailuresAreReported) {
    QTemporaryDir dir;
    const QString path = dir.filePath("x.txt");
    QString error;
    ASSERT_TRUE(text::writeAnsiFile(path, QStringLiteral("一\r\n二\rthree\n"), &error))
        << error.toStdString();
    QStringList lines;
    ASSERT_TRUE(text::readAnsiLines(path, lines));
    EXPECT_EQ(lines, (QStringList{"一", "二", "three"}));
    QString content;
    EXPECT_FALSE(text::readAnsiFile(dir.filePath("none.txt"), content, &error));
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    EXPECT_FALSE(text::readAnsiFile(dir.path(), content, &error));  // a folder is no file
    EXPECT_FALSE(error.isEmpty());
    // The missing folders are not created, so the write fails.
    EXPECT_FALSE(text::writeAnsiFile(dir.filePath("no/folder/x.txt"), QStringLiteral("x"), &error));
}
