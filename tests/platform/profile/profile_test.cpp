/*
 * Checks the profile functions against an adodb.ini in a temporary program folder. The reads cover
 * how values are found and trimmed, the fixed 256-character buffer, the 255-byte CP932 cut and
 * integer reading; the writes must change only the line they have to. The Profile fixture makes a
 * fresh folder for each test. Each test first writes the file with write, then calls getValue,
 * getString, getInt or writeString and compares the result, or through bytes the exact file
 * contents.
 */
#include "platform/profile/profile.h"

#include <gtest/gtest.h>

#include <QFile>

#include "platform/text/ansi.h"
#include "program_folder.h"

namespace {

class Profile : public ::testing::Test {
protected:
    testsupport::TempProgramFolder dir;
    // Declared after dir, so dir is already built when its file path is taken; swapping the two
    // members would read an unbuilt folder.
    QString ini = dir.file("adodb.ini");

    // Raw bytes, for files that must hold exact or undecodable bytes; the QString overload below
    // is for ordinary text.
    void write(const QByteArray& bytes) { dir.writeBytes("adodb.ini", bytes); }
    void write(const QString& content) { dir.write("adodb.ini", content); }
    QByteArray bytes() const {
        QFile f(ini);
        // A file that cannot be opened reads as empty bytes, so a missing file compares equal to
        // QByteArray().
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString value(const QString& section, const QString& key,
                  const QString& def = QString()) const {
        return profile::getValue(ini, section, key, def);
    }
};

TEST_F(Profile, ReadsWithTheProfileFunctionRules) {
    // The file mixes CRLF, LF and lone CR line ends, and every case below reads this one file.
    write(
        QStringLiteral("; comment\r\n"
                       "orphan=before any section\r\n"
                       "[接続情報]\r\n"
                       "  接続情報 =  Provider=SQLite;Data Source=a.db  \r\n"
                       "[Paths]\n"
                       "Data=\"  quoted keeps blanks  \"\n"
                       "Single='x'\r"
                       "Mixed=\"x'\r"
                       ";Data=commented\n"
                       "Data=second one\n"
                       "Full=ａ\n"
                       "[paths]\n"
                       "Other=duplicate section is not read\n"));
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    // Traced: blanks round the 接続情報 key and value are trimmed while the '=' inside the value
    // stays; Data takes the first, quoted line, not ';Data' or 'second one'; 'x' loses its single
    // quotes, but "x' with unmatched quotes stays as written; Other lies in the second, lower-case
    // [paths] and is not found; orphan sits before any section.
    const Case cases[] = {
        {"接続情報", "接続情報", "Provider=SQLite;Data Source=a.db"},
        {"PATHS", "data", "  quoted keeps blanks  "},  // ASCII case ignored, first key counts
        {"paths", "SINGLE", "x"},
        {"Paths", "Mixed", "\"x'"},
        {"Paths", "Other", "dflt"},
        {"Paths", "orphan", "dflt"},
        {"Paths", "Ｆull", "dflt"},  // a full-width letter is not a case variant
        {"Nothing", "Data", "dflt"},
    };
    for (const auto& c : cases) {
        // Names the section and key of a failing case in the test output.
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(value(QString::fromUtf8(c.section), QString::fromUtf8(c.key), "dflt"),
                  QString::fromUtf8(c.expected));
    }
}

TEST_F(Profile, BufferHoldsTheValueThenNulsUpTo256Characters) {
    write(QStringLiteral("[S]\r\nK=abc\r\n"));
    // getString gives the whole buffer, value and padding, while getValue gives only the value.
    const QString buf = profile::getString(ini, "s", "k", QString());
    ASSERT_EQ(buf.size(), 256);
    EXPECT_EQ(buf.left(3), QStringLiteral("abc"));
    EXPECT_EQ(buf.mid(3), QString(253, QChar(0)));
    // A missing key with an empty default: 256 NULs. A default loses trailing blanks only.
    EXPECT_EQ(profile::getString(ini, "S", "none", QString()), QString(256, QChar(0)));
    // Default ' d  ' comes back as ' d': the leading blank is kept, the trailing ones are dropped.
    EXPECT_EQ(profile::getValue(ini, "S", "none", " d  "), QStringLiteral(" d"));
    EXPECT_EQ(profile::getValue(dir.file("missing.ini"), "S", "K", "def"), QStringLiteral("def"));
    // A size of 3 leaves room for two characters and the closing NUL: 'ab' then NUL.
    EXPECT_EQ(profile::getString(ini, "S", "K", QString(), 3), QString("ab") + QChar(0));
}

TEST_F(Profile, LongValuesAreCutAt255Cp932BytesWithoutSplittingACharacter) {
    // 1 ASCII byte + 130 double-byte characters = 261 bytes; 255 bytes hold "a" and 127
    // characters: the 128th would need bytes 256 and 257.
    const QString kanji = QString(130, QChar(0x6F22));  // 漢
    // L holds 300 one-byte characters and is cut to 255 as well.
    write(QStringLiteral("[S]\r\nK=a") + kanji + QStringLiteral("\r\nL=") + QString(300, 'x') +
          "\r\n");
    const QString buf = profile::getString(ini, "S", "K", QString());
    ASSERT_EQ(buf.size(), 256);
    EXPECT_EQ(profile::getValue(ini, "S", "K"), QStringLiteral("a") + kanji.left(127));
    // ansiLength counts CP932 bytes: 1 + 127 × 2 = 255.
    EXPECT_EQ(text::ansiLength(profile::getValue(ini, "S", "K")), 255);
    EXPECT_EQ(profile::getValue(ini, "S", "L"), QString(255, 'x'));
}

TEST_F(Profile, GetIntReadsTheLeadingNumber) {
    write(
        QStringLiteral("[S]\r\nA=12abc\r\nB=abc\r\nC=\r\nD= -7 \r\nE=\"42\"\r\nF=99999999999\r\n"));
    EXPECT_EQ(profile::getInt(ini, "S", "A", 5), 12);
    EXPECT_EQ(profile::getInt(ini, "S", "B", 5), 0);
    // An empty value counts as missing and gives the default, unlike B, whose text is no number
    // and gives 0.
    EXPECT_EQ(profile::getInt(ini, "S", "C", 5), 5);
    EXPECT_EQ(profile::getInt(ini, "S", "D", 5), -7);
    // The quotes are removed before the number is read.
    EXPECT_EQ(profile::getInt(ini, "S", "E", 5), 42);
    // A value beyond int range stops at 2147483647 instead of wrapping.
    EXPECT_EQ(profile::getInt(ini, "S", "F", 5), 2147483647);
    EXPECT_EQ(profile::getInt(ini, "S", "missing", 5), 5);
    EXPECT_EQ(profile::getInt(dir.file("none.ini"), "S", "A", -1), -1);
}

TEST_F(Profile, WritesReplaceOrAddAndKeepEveryOtherByte) {
    // LF and CR line ends, a comment, a blank line and an undecodable byte must survive.
    const QByteArray before = QByteArray("; keep\n[A]\nx=1\r\n\xFF\xFF=odd\n\n[B]\ry=2");
    write(before);
    // 'a' and 'X' match [A] and x ignoring ASCII case; the line keeps its spelling x and its CRLF
    // end, and the value is stored as CP932 bytes. A nonzero result means success.
    EXPECT_NE(profile::writeString(ini, "a", "X", QStringLiteral("新しい")), 0);
    EXPECT_EQ(bytes(), QByteArray("; keep\n[A]\nx=") + text::toAnsi(QStringLiteral("新しい")) +
                           QByteArray("\r\n\xFF\xFF=odd\n\n[B]\ry=2"));
    EXPECT_NE(profile::writeString(ini, "B", "z", "3"),
              0);  // after the last line, which had no end
    EXPECT_NE(profile::writeString(ini, "A", "w", "4"), 0);  // before the blank line of A
    EXPECT_NE(profile::writeString(ini, "新区分", "鍵", "5"), 0);
    // Traced: z=3 follows y=2, which first gets a CRLF; w=4 goes after A's last key line and
    // before its blank line, whose LF end stays; the new section goes at the end with CRLF ends.
    EXPECT_EQ(bytes(), QByteArray("; keep\n[A]\nx=") + text::toAnsi(QStringLiteral("新しい")) +
                           QByteArray("\r\n\xFF\xFF=odd\nw=4\r\n\n[B]\ry=2\r\nz=3\r\n") +
                           text::toAnsi(QStringLiteral("[新区分]\r\n鍵=5\r\n")));
    EXPECT_EQ(value("A", "x"), QStringLiteral("新しい"));
    EXPECT_EQ(value("新区分", "鍵"), QStringLiteral("5"));
}

TEST_F(Profile, WriteCreatesTheFileAndRefusesWhatWouldCorruptIt) {
    // The file does not exist yet and is created with CRLF line ends.
    EXPECT_NE(profile::writeString(ini, "接続情報", "接続情報", "Provider=SQLite;Data Source=x.db"),
              0);
    EXPECT_EQ(bytes(), text::toAnsi(QStringLiteral(
                           "[接続情報]\r\n接続情報=Provider=SQLite;Data Source=x.db\r\n")));
    // Snapshot taken so the refused writes below can be shown to leave every byte alone.
    const QByteArray kept = bytes();
    // Each of these returns 0. A line break in the value would start new lines in the file. A key
    // holding '=' would be split at its first '=' when read. An empty section or key cannot be
    // written.
    EXPECT_EQ(profile::writeString(ini, "S", "K", "a\r\n[Evil]"), 0);
    EXPECT_EQ(profile::writeString(ini, "S", "K=J", "v"), 0);
    EXPECT_EQ(profile::writeString(ini, "", "K", "v"), 0);
    EXPECT_EQ(profile::writeString(ini, "S", "", "v"), 0);
    EXPECT_EQ(bytes(), kept);
    // A missing folder is not created: the write fails.
    EXPECT_EQ(profile::writeString(dir.file("no/such/folder/x.ini"), "S", "K", "v"), 0);
}

}  // namespace
