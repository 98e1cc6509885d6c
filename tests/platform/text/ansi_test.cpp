#include <gtest/gtest.h>

#include "platform/text/ansi.h"

TEST(Ansi, RoundTripsJapaneseThroughCp932) {
    const QString s = QStringLiteral("和タイプ＝申請書①髙");
    const QByteArray b = text::toAnsi(s);
    EXPECT_EQ(b.size(), 2 * s.size());  // every character is double-byte in CP932
    EXPECT_EQ(text::fromAnsi(b), s);
    EXPECT_EQ(text::decodeAnsiStrict(b).value(), s);
}

TEST(Ansi, StrictDecodeRefusesUtf8Japanese) {
    EXPECT_FALSE(text::decodeAnsiStrict(QStringLiteral("申請書設定").toUtf8()).has_value());
}

TEST(Ansi, ByteLimitNeverSplitsADoubleByteCharacter) {
    EXPECT_EQ(text::leftAnsiBytes(QStringLiteral("aあい"), 4), QStringLiteral("aあ"));
    EXPECT_EQ(text::leftAnsiBytes(QStringLiteral("aあい"), 5), QStringLiteral("aあい"));
    EXPECT_EQ(text::ansiLength(QStringLiteral("ｱa")), 2);  // half-width kana is one byte
}

TEST(Ansi, SplitsLinesAtCrLfCrAndLf) {
    EXPECT_EQ(text::splitLines(QStringLiteral("a\r\nb\rc\nd")),
              (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(text::joinCrLf({"x", "y"}), QStringLiteral("x\r\ny\r\n"));
}
