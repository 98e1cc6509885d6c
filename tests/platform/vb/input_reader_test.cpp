/*
 * Checks InputReader, which reads text item by item as the runtime's Input statement does: items
 * end at commas or any line end, quoted items keep commas and line breaks, and the bytes are
 * decoded from CP932 up to a Ctrl-Z. Files go into a temporary program folder and are read in a
 * loop until eof(). Reading past the end, opening a missing file or a folder, and reading with
 * nothing open each raise their own error. readLine, on text given directly, ends lines only at
 * CR.
 */
#include "platform/vb/input_reader.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/text/ansi.h"
#include "platform/vb/runtime_error.h"
#include "program_folder.h"
#include "runtime_error_of.h"

namespace {

using testsupport::errorOf;

// Every item of a file, read until eof() as a caller's loop does.
QStringList readAll(vb::InputReader& r) {
    QStringList items;
    while (!r.eof()) items << r.read();
    return items;
}

TEST(InputReader, ItemsEndAtCommasAndLineEndsOfEveryKind) {
    testsupport::TempProgramFolder dir;
    // CR LF, a lone CR and a lone LF each end a line; the last line has no line end.
    dir.write("items.txt", QStringLiteral("[Name]=山田 太郎\r\n[kyotenCd]=12,second\rthird\nlast"));
    vb::InputReader r(dir.file("items.txt"));
    EXPECT_EQ(readAll(r),
              (QStringList{"[Name]=山田 太郎", "[kyotenCd]=12", "second", "third", "last"}));
    EXPECT_EQ(errorOf([&] { r.read(); }), vb::err::InputPastEnd);
}

TEST(InputReader, QuotedItemsKeepCommasAndLoseTheirQuotes) {
    testsupport::TempProgramFolder dir;
    // Blanks before a quoted item are skipped and the text after its closing quote up to the comma
    // is dropped; an unclosed quote runs to the end of the text.
    dir.write("q.txt",
              QStringLiteral("  \"[Name]=a,b\" tail,next\r\n\t\"line\r\nbreak\"\r\n\"unclosed"));
    vb::InputReader r(dir.file("q.txt"));
    EXPECT_EQ(readAll(r), (QStringList{"[Name]=a,b", "next", "line\r\nbreak", "unclosed"}));
}

TEST(InputReader, BlankLinesGiveEmptyItemsAndATrailingLineEndIsTheEnd) {
    testsupport::TempProgramFolder dir;
    // Each blank line gives one empty item; leading blanks of "  b  ," go but trailing ones stay,
    // and the comma leaves an empty item before the line end. The final CR LF adds no item.
    dir.write("b.txt", QStringLiteral("a\r\n\r\n  b  ,\r\nc\r\n"));
    vb::InputReader r(dir.file("b.txt"));
    EXPECT_EQ(readAll(r), (QStringList{"a", "", "b  ", "", "c"}));
    EXPECT_TRUE(r.eof());
}

TEST(InputReader, DecodesCp932AndStopsAtCtrlZ) {
    testsupport::TempProgramFolder dir;
    // "表" is 0x95 0x5C in CP932: its second byte must not be taken for anything else.
    dir.writeBytes("j.txt", text::toAnsi(QStringLiteral("表示,ソ\r\n")) + QByteArray("\x1A"
                                                                                     "junk\r\n"));
    vb::InputReader r(dir.file("j.txt"));
    EXPECT_EQ(readAll(r), (QStringList{"表示", "ソ"}));
}

TEST(InputReader, MissingFileEmptyFileAndClosedReader) {
    testsupport::TempProgramFolder dir;
    vb::InputReader r;
    EXPECT_EQ(errorOf([&] { r.open(dir.file("none.txt")); }), vb::err::FileNotFound);
    // A folder path gets the same error as a missing file.
    EXPECT_EQ(errorOf([&] { r.open(dir.path()); }), vb::err::FileNotFound);
    // With no file open, read() fails with a different error than reading past the end.
    EXPECT_EQ(errorOf([&] { r.read(); }), vb::err::BadFileNameOrNumber);
    dir.write("empty.txt", QString());
    r.open(dir.file("empty.txt"));
    EXPECT_TRUE(r.eof());
    EXPECT_EQ(errorOf([&] { r.read(); }), vb::err::InputPastEnd);
}

}  // namespace

namespace {

TEST(InputReader, LineInputEndsLinesAtCrOnly) {
    vb::InputReader r;
    // A lone LF stays inside the line and commas do not split it; CR ends the line, the LF after
    // it taken with it.
    r.openText(QStringLiteral("BASEID = 3, x\r\nA\nB\rlast"));
    QStringList lines;
    while (!r.eof()) lines << r.readLine();
    EXPECT_EQ(lines, (QStringList{"BASEID = 3, x", "A\nB", "last"}));
    EXPECT_THROW(r.readLine(), vb::RuntimeError);
}

}  // namespace
