// The report printing: the command files byte for byte, the refusal of texts that could
// add commands, and the report programs as started (stand-in scripts).
#include "services/cls_WfdPrintExe.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <functional>

#include "platform/text/ansi.h"
#include "platform/ui/msgbox.h"
#include "program_folder.h"
#include "report_programs.h"

using namespace servicestest;

namespace {

// Each test gets a temporary program folder whose settings name TMP as the work folder and SYS as
// the system folder, viewer, second-viewer and merge programs whose logs record how they were
// started, and report settings naming them; message boxes are recorded, not shown.
class ReportPrinting : public ::testing::Test {
protected:
    void SetUp() override {
        pf.writeMassageIni(
            {QStringLiteral("SYSTEM_TMP=\\TMP"), QStringLiteral("SYSTEM_SYS=\\SYS")});
        // Only TMP is created; the command file WfdCom.dat is written there.
        QDir(pf.path()).mkpath(QStringLiteral("TMP"));
        writeViewer(pf, QStringLiteral("viewer"));
        writeViewer(pf, QStringLiteral("actx"));
        writeMerger(pf, QStringLiteral("merger"));
        writeReportSettings(pf);
    }
    QString tmp(const QString& name = QString()) const { return pf.path() + "/TMP/" + name; }
    QStringList commandFile() const { return crlfLines(tmp("WfdCom.dat")); }

    testsupport::TempProgramFolder pf;
    ui::MsgBoxScript boxes;
};

struct LinesCase {
    const char* name;
    std::function<void(cls_WfdPrintExe&)> setUp;
    std::function<void(cls_WfdPrintExe&)> run;
    QStringList expected;  // "%T" stands for the work folder
};

TEST_F(ReportPrinting, SingleReportCommandFileLines) {
    // Builds a run step that previews with the given paper code.
    const auto preview = [](int16_t paper) {
        return [paper](cls_WfdPrintExe& p) { p.iPreview(paper); };
    };
    const auto none = [](cls_WfdPrintExe&) {};
    // Offsets, zoom, repeat start and data texts are written after FileName and before the paper
    // line, in a fixed order; with no paper given A4 is written, and -1 writes no paper line.
    const std::vector<LinesCase> cases = {
        {"fresh object, no title, paper omitted",
         none,
         [](cls_WfdPrintExe& p) { p.iPreview(); },
         {"FileName,\"/f/a.wfd\"", "PrintPaper, A4", "ShowWindow,2"}},
        {"paper -1 writes no paper line",
         none,
         preview(-1),
         {"FileName,\"/f/a.wfd\"", "ShowWindow,2"}},
        {"paper 1 is A5",
         none,
         preview(1),
         {"FileName,\"/f/a.wfd\"", "PrintPaper, A5", "ShowWindow,2"}},
        {"paper 2 is B5",
         none,
         preview(2),
         {"FileName,\"/f/a.wfd\"", "PrintPaper, B5", "ShowWindow,2"}},
        {"paper 7 is A4",
         none,
         preview(7),
         {"FileName,\"/f/a.wfd\"", "PrintPaper, A4", "ShowWindow,2"}},
        {"zoom 2 writes nothing, offsets 0 and -15 only Y",
         [](cls_WfdPrintExe& p) {
             // Zoom 2 writes no line and an X offset of 0 none, so only PrintOffsetY appears.
             p.iSetPrintZoom(2);
             p.iSetOffset(0, -15);
         },
         preview(0),
         {"FileName,\"/f/a.wfd\"", "PrintOffsetY, -15", "PrintPaper, A4", "ShowWindow,2"}},
        {"zoom 3, offset X, repeat start in their order",
         [](cls_WfdPrintExe& p) {
             // Set in reverse, yet written offset, zoom, repeat start: the file order does not
             // follow the call order.
             p.iSetRepeatStart(4);
             p.iSetPrintZoom(3);
             p.iSetOffset(120, 0);
         },
         preview(0),
         {"FileName,\"/f/a.wfd\"", "PrintOffsetX, 120", "PrintZoom, 3", "SectionRepeatStart, 4",
          "PrintPaper, A4", "ShowWindow,2"}},
        {"repeat start 0 and negative write nothing",
         [](cls_WfdPrintExe& p) { p.iSetRepeatStart(-3); },
         preview(0),
         {"FileName,\"/f/a.wfd\"", "PrintPaper, A4", "ShowWindow,2"}},
        {"slots 2 and 4 in order, the no-title slot marked",
         [](cls_WfdPrintExe& p) {
             // Slot 4 is set first but written after slot 2; a relative CSV name is put under the
             // work folder, an absolute one kept, and the no-title form ends with ,,,1.
             p.iSetDataTextNoTitle(4, "明細", "/data/m.csv");
             p.iSetDataText(2, "頭", "h.csv");
         },
         preview(0),
         {"FileName,\"/f/a.wfd\"", "SetDataText,\"頭\",\"%Th.csv\"",
          "SetDataText,\"明細\",\"/data/m.csv\",,,1", "PrintPaper, A4", "ShowWindow,2"}},
        {"item paths: blank section left out, leading blank kept",
         [](cls_WfdPrintExe& p) {
             // A blank-only section is left out of the item path while " S" keeps its leading
             // blank; an empty value is still written as two quotes.
             p.iSetItemValue("R", "  ", "氏名", "山田");
             p.iSetItemValue("R", " S", "x", "");
         },
         [](cls_WfdPrintExe& p) { p.iPrintDialog(-1); },
         {"FileName,\"/f/a.wfd\"", "SetItemValue,\"R.氏名\",\"山田\"",
          "SetItemValue,\"R. S.x\",\"\"", "PrintOutFromDialog"}},
        {"background print",
         none,
         [](cls_WfdPrintExe& p) { p.iPrintBk(); },
         {"FileName,\"/f/a.wfd\"", "PrintPaper, A4", "PrintOut"}},
        {"data only",
         none,
         [](cls_WfdPrintExe& p) { p.iPreviewData(); },
         {"FileName,\"/f/a.wfd\"", "PrintPaper, A4", "ShowWindow,2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is removed first so each case reads only what its own print wrote.
        QFile::remove(tmp("WfdCom.dat"));
        cls_WfdPrintExe p;
        ASSERT_EQ(p.iInit("/f/a.wfd"), 0);
        c.setUp(p);
        c.run(p);
        QStringList expected;
        // %T becomes tmp(), the work folder path ending in a slash.
        for (const QString& l : c.expected) expected << QString(l).replace("%T", tmp());
        EXPECT_EQ(commandFile(), expected);
    }
}

TEST_F(ReportPrinting, CommandFileIsCp932WithCrLfAndNoByteOrderMark) {
    cls_WfdPrintExe p;
    ASSERT_EQ(p.iInit(pf.path() + "/SYS/地図印刷.wfd", "地図印刷"), 0);
    ASSERT_EQ(p.iSetDataText(1, "地図印刷", "地図印刷.csv"), 0);
    ASSERT_EQ(p.iPreviewData(), 0);
    // The expected text goes through the same CP932 conversion, so every byte, CR LF ends
    // included, must match.
    const QByteArray bytes = bytesOf(tmp("WfdCom.dat"));
    const QString expected = "FileName,\"" + pf.path() +
                             "/SYS/地図印刷.wfd\"\r\nTitle,\"地図印刷\"\r\n" +
                             "SetDataText,\"地図印刷\",\"" + tmp("地図印刷.csv") +
                             "\"\r\nPrintPaper, A4\r\nShowWindow,2\r\n";
    EXPECT_EQ(bytes, text::toAnsi(expected));
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes.contains(QByteArray("\x92\x6e\x90\x7d", 4)));  // 地図 in CP932
}

TEST_F(ReportPrinting, InitKeepsTitleAndSlotsButResetsTheRest) {
    cls_WfdPrintExe p;
    ASSERT_EQ(p.iInit("/f/a.wfd", "一回目"), 0);
    p.iSetDataText(3, "d", "d.csv");
    p.iSetPrintZoom(5);
    p.iSetItemValue("R", "", "i", "v");
    // The second iInit changes the form file but keeps the title and the bound slot; the zoom and
    // item value set before it are gone from the file.
    ASSERT_EQ(p.iInit("/f/b.wfd"), 0);
    p.iPreviewData();
    EXPECT_EQ(commandFile(), (QStringList{"FileName,\"/f/b.wfd\"", "Title,\"一回目\"",
                                          "SetDataText,\"d\",\"" + tmp("d.csv") + "\"",
                                          "PrintPaper, A4", "ShowWindow,2"}));
}

TEST_F(ReportPrinting, SlotOutsideOneToFiveIsRefusedAndBindsNothing) {
    cls_WfdPrintExe p;
    ASSERT_EQ(p.iInit("/f/a.wfd"), 0);
    // Both binding forms refuse each slot with -1 and (9), so the later file has no SetDataText
    // line.
    for (int16_t slot : {0, 6, -1}) {
        p.CsErrStr.clear();
        EXPECT_EQ(p.iSetDataText(slot, "d", "d.csv"), -1) << slot;
        EXPECT_EQ(p.iSetDataTextNoTitle(slot, "d", "d.csv"), -1) << slot;
        EXPECT_EQ(p.CsErrStr, "(9)インデックスが有効範囲にありません。");
    }
    p.iPreviewData();
    EXPECT_FALSE(commandFile().join('\n').contains("SetDataText"));
}

// A text that could close its quotes or start a new line is refused wherever it enters;
// the earlier command file and the programs stay untouched.
TEST_F(ReportPrinting, TextsThatCouldAddCommandsAreRefused) {
    struct Case {
        const char* name;
        std::function<int(cls_WfdPrintExe&)> attempt;
        const char* named;
    };
    // Text that would close the quoted value, end the line and add PrintOut and FileName lines of
    // its own.
    const QString injected = "x\"\r\nPrintOut\r\nFileName,\"/etc/passwd";
    const std::vector<Case> cases = {
        {"title", [&](cls_WfdPrintExe& p) { return p.iInit("/f/a.wfd", injected); }, "タイトル"},
        {"form file", [&](cls_WfdPrintExe& p) { return p.iInit("/f/a\n.wfd"); },
         "帳票定義ファイル名"},
        {"item value", [&](cls_WfdPrintExe& p) { return p.iSetItemValue("R", "", "i", "a\"b"); },
         "項目値"},
        {"item name", [&](cls_WfdPrintExe& p) { return p.iSetItemValue("R", "", "i\r", "v"); },
         "項目名"},
        {"section", [&](cls_WfdPrintExe& p) { return p.iSetItemValue("R", "s\"", "i", "v"); },
         "セクション名"},
        {"data name", [&](cls_WfdPrintExe& p) { return p.iSetDataText(1, injected, "a.csv"); },
         "データ名"},
        {"csv path", [&](cls_WfdPrintExe& p) { return p.iSetDataTextNoTitle(1, "d", "/a\".csv"); },
         "CSVファイル名"},
        {"not in CP932", [&](cls_WfdPrintExe& p) { return p.iSetItemValue("R", "", "i", "𠮷野"); },
         "項目値"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pf.write("TMP/WfdCom.dat", "old\r\n");
        cls_WfdPrintExe p;
        ASSERT_EQ(p.iInit("/f/a.wfd", "t"), 0);
        // Each refusal returns -1 with a (5) error naming the field, and writes nothing.
        EXPECT_EQ(c.attempt(p), -1);
        EXPECT_TRUE(p.CsErrStr.startsWith("(5)")) << p.CsErrStr.toStdString();
        EXPECT_TRUE(p.CsErrStr.contains(QString::fromUtf8(c.named))) << p.CsErrStr.toStdString();
        EXPECT_EQ(commandFile(), QStringList{"old"});
        // What was refused never reaches the file of a later print.
        ASSERT_EQ(p.iPreviewData(), 0);
        EXPECT_FALSE(commandFile().join('\n').contains("passwd"));
        EXPECT_EQ(commandFile().last(), "ShowWindow,2");
    }
}

// A quote in the work folder path stops data binding with -1, and addPrint with 1, before the
// command file is written or the merge program started.
TEST_F(ReportPrinting, AWorkFolderWithAQuoteStopsThePrintWithAMessage) {
    pf.writeMassageIni({QStringLiteral("SYSTEM_TMP=\\T\"M")});
    QDir(pf.path()).mkpath("T\"M");
    cls_WfdPrintExe p;
    ASSERT_EQ(p.iInit("/f/a.wfd"), 0);
    EXPECT_EQ(p.iSetDataText(1, "d", "a.csv"), -1);
    EXPECT_EQ(p.addPrint(1, "d", {"", "/a.csv"}, {"", "/a.wfd"}, "t"), 1);
    EXPECT_FALSE(QFile::exists(pf.path() + "/T\"M/WfdCom.dat"));
    EXPECT_FALSE(logExists(pf, "merger"));
}

TEST_F(ReportPrinting, PrintOperationsStartTheirProgramWithArgumentsAndShowState) {
    struct Case {
        const char* name;
        std::function<int16_t(cls_WfdPrintExe&)> run;
        QString program;
        QStringList log;
    };
    // Preview, print and print dialog start the viewer with /c and the full command file path; the
    // second viewer gets show=3 and a path relative to the program folder.
    const std::vector<Case> cases = {
        {"preview",
         [](cls_WfdPrintExe& p) { return p.iPreview(); },
         "viewer",
         {"show=2", "arg=/c", "arg=" + tmp("WfdCom.dat")}},
        {"print",
         [](cls_WfdPrintExe& p) { return p.iPrintBk(); },
         "viewer",
         {"show=2", "arg=/c", "arg=" + tmp("WfdCom.dat")}},
        {"print dialog",
         [](cls_WfdPrintExe& p) { return p.iPrintDialog(2); },
         "viewer",
         {"show=2", "arg=/c", "arg=" + tmp("WfdCom.dat")}},
        {"second viewer",
         [](cls_WfdPrintExe& p) { return p.iPreviewActX(); },
         "actx",
         {"show=3", "arg=/c", "arg=./TMP/WfdCom.dat"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(pf.file("bin/" + c.program + ".log"));
        cls_WfdPrintExe p;
        ASSERT_EQ(p.iInit("/f/a.wfd"), 0);
        EXPECT_EQ(c.run(p), 0) << p.CsErrStr.toStdString();
        EXPECT_EQ(waitForLog(pf, c.program), c.log);
        if (c.program == "viewer") {  // the file was complete when the viewer read it
            EXPECT_EQ(crlfLines(pf.file("bin/viewer.dat")), commandFile());
        }
    }
    EXPECT_TRUE(boxes.shown().empty());
}

// With WORK as the work folder the second viewer is still given ./TMP/WfdCom.dat, while the file
// itself is written to WORK.
TEST_F(ReportPrinting, SecondViewerReadsTheFixedFolderWhateverTheWorkFolder) {
    pf.writeMassageIni({QStringLiteral("SYSTEM_TMP=\\WORK")});
    QDir(pf.path()).mkpath("WORK");
    cls_WfdPrintExe p;
    ASSERT_EQ(p.iInit("/f/a.wfd"), 0);
    ASSERT_EQ(p.iPreviewActX(), 0);
    EXPECT_EQ(waitForLog(pf, "actx"), (QStringList{"show=3", "arg=/c", "arg=./TMP/WfdCom.dat"}));
    EXPECT_TRUE(QFile::exists(pf.path() + "/WORK/WfdCom.dat"));
}

// A program that cannot be started is a failure the caller sees; the command file stays.
TEST_F(ReportPrinting, AProgramThatCannotStartFailsWithoutAMessage) {
    struct Case {
        const char* name;
        QString settings;
    };
    // Each case leaves the wfrfv10.exe entry unusable: no settings, another key only, a missing
    // file, a file that is not a program, or a bare name.
    const std::vector<Case> cases = {
        {"no settings file", QString()},
        {"key missing", "[Report]\r\nwfrimg10.exe=bin/merger\r\n"},
        {"file missing", "[Report]\r\nwfrfv10.exe=bin/nothing\r\n"},
        {"not executable", "[Report]\r\nwfrfv10.exe=Massage.ini\r\n"},
        // A name without a folder is read beside the program, never on the search path.
        {"search path not used", "[Report]\r\nwfrfv10.exe=true\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(pf.file("services.ini"));
        if (!c.settings.isNull()) pf.write("services.ini", c.settings);
        cls_WfdPrintExe p;
        ASSERT_EQ(p.iInit("/f/a.wfd"), 0);
        EXPECT_EQ(p.iPreview(), -1);
        // The error names the program key after the (53) file-not-found text.
        EXPECT_TRUE(p.CsErrStr.startsWith("(53)ファイルが見つかりません。 wfrfv10.exe"))
            << p.CsErrStr.toStdString();
        // The command file was written before the start failed and is left in place.
        EXPECT_EQ(commandFile().last(), "ShowWindow,2");
    }
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(ReportPrinting, ACommandFileThatCannotBeWrittenIsShownAndStartsNothing) {
    // NOFOLDER is never created, so writing the command file fails with (76).
    pf.writeMassageIni({QStringLiteral("SYSTEM_TMP=\\NOFOLDER")});
    cls_WfdPrintExe p;
    ASSERT_EQ(p.iInit("/f/a.wfd"), 0);
    EXPECT_EQ(p.iPreview(), -1);
    EXPECT_EQ(p.CsErrStr, "(76)パスが見つかりません。");
    ASSERT_EQ(boxes.shown().size(), 1u);
    // Unlike a program that will not start, this failure shows a critical box holding the same
    // text as CsErrStr.
    EXPECT_EQ(boxes.shown()[0].prompt, p.CsErrStr);
    EXPECT_EQ(boxes.shown()[0].icon(), ui::vbCritical);
    // Gives a wrongly started viewer time to write its log before checking that there is none.
    QThread::msleep(200);
    EXPECT_FALSE(logExists(pf, "viewer"));
}

TEST_F(ReportPrinting, MergeWritesBothCommandFilesWaitsForTheMergeAndPrints) {
    cls_WfdPrintExe p;
    ASSERT_EQ(p.iInit("/f/a.wfd"), 0);
    // Index 0 of each array is not used; entries 1 to 3 are the three reports.
    const QStringList csv = {"", "/d/1.csv", "/d/2.csv", "/d/3.csv"};
    const QStringList wfd = {"", "/r/1.wfd", "/r/2.wfd", "/r/3.wfd"};
    ASSERT_EQ(p.addPrint(3, "明細", csv, wfd, "まとめ"), 0) << p.CsErrStr.toStdString();
    // Waited: the merged report is there as soon as the call returns.
    EXPECT_TRUE(QFile::exists(tmp("tmp.wfd")));
    EXPECT_EQ(waitForLog(pf, "merger"), (QStringList{"show=2", "arg=" + tmp("tmp.wfd"), "arg=/c",
                                                     "arg=" + tmp("WfdCom.dat")}));
    // Every SetDataText line sent to the merge program ends with these fixed arguments.
    const QString tail = ",\",\", \"\"\"\", True";
    // Each report is bound then set, with AddReport between reports but not after the last.
    EXPECT_EQ(crlfLines(pf.file("bin/merger.dat")),
              (QStringList{"setTitle,\"まとめ\"", "SetDataText,\"明細\",\"/d/1.csv\"" + tail,
                           "setreport,\"/r/1.wfd\"", "AddReport",
                           "SetDataText,\"明細\",\"/d/2.csv\"" + tail, "setreport,\"/r/2.wfd\"",
                           "AddReport", "SetDataText,\"明細\",\"/d/3.csv\"" + tail,
                           "setreport,\"/r/3.wfd\""}));
    EXPECT_EQ(waitForLog(pf, "viewer"),
              (QStringList{"show=2", "arg=/c", "arg=" + tmp("WfdCom.dat")}));
    // The final command file prints the merged tmp.wfd from the print dialog, its title first.
    EXPECT_EQ(commandFile(), (QStringList{"Title,\"まとめ\"", "FileName,\"" + tmp("tmp.wfd") + "\"",
                                          "PrintOutFromDialog"}));
}

TEST_F(ReportPrinting, MergeOfNoReportsAndTheSecondDataFile) {
    const QString tail = ",\",\", \"\"\"\", True";
    {
        cls_WfdPrintExe p;
        ASSERT_EQ(p.iInit("/f/a.wfd"), 0);
        // With no reports the merge file holds only the title line, and the viewer is still
        // started.
        ASSERT_EQ(p.addPrint(0, "d", {}, {}), 0);
        EXPECT_EQ(crlfLines(pf.file("bin/merger.dat")), QStringList{"setTitle,\"\""});
        EXPECT_EQ(commandFile().first(), "Title,\"\"");
        EXPECT_FALSE(waitForLog(pf, "viewer").isEmpty());
    }
    cls_WfdPrintExe p;
    ASSERT_EQ(p.iInit("/f/a.wfd"), 0);
    // The last array marks which reports also take the second data file: only report 2, marked 1,
    // gets a B line after its A line.
    ASSERT_EQ(p.addPrint_addCSV(2, "A", {"", "/a1", "/a2"}, "B", {"", "/b1", "/b2"},
                                {"", "/r1", "/r2"}, {0, 0, 1}, "t"),
              0);
    EXPECT_EQ(crlfLines(pf.file("bin/merger.dat")),
              (QStringList{"setTitle,\"t\"", "SetDataText,\"A\",\"/a1\"" + tail,
                           "setreport,\"/r1\"", "AddReport", "SetDataText,\"A\",\"/a2\"" + tail,
                           "SetDataText,\"B\",\"/b2\"" + tail, "setreport,\"/r2\""}));
}

TEST_F(ReportPrinting, MergeFailuresAreResultsAndNeverPrintAnOldReport) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        int16_t result;
        const char* errStart;
    };
    const std::vector<Case> cases = {
        {"merge ends with an error", [&] { writeMerger(pf, "merger", 3); }, -1, "(5)帳票の結合"},
        {"merge writes nothing", [&] { writeMerger(pf, "merger", 0, false); }, -1, "(5)帳票の結合"},
        {"merge program missing", [&] { QFile::remove(pf.file("bin/merger")); }, -1,
         "(53)ファイルが見つかりません。 wfrimg10.exe"},
        {"array too short", [] {}, 1, "(9)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeMerger(pf, "merger");
        QFile::remove(pf.file("bin/viewer.log"));
        // An earlier tmp.wfd is put in place so the test can show a failed merge does not print
        // it.
        pf.write("TMP/tmp.wfd", "an earlier job\r\n");
        c.prepare();
        cls_WfdPrintExe p;
        ASSERT_EQ(p.iInit("/f/a.wfd"), 0);
        // Only the short-array case asks for two reports from arrays that hold one.
        const int16_t wf = QString(c.name) == "array too short" ? 2 : 1;
        // A merge that exits with an error or writes nothing gives -1 and (5), a missing merge
        // program (53), and a short array 1 with (9).
        EXPECT_EQ(p.addPrint(wf, "d", {"", "/a.csv"}, {"", "/a.wfd"}), c.result);
        EXPECT_TRUE(p.CsErrStr.startsWith(QString::fromUtf8(c.errStart)))
            << p.CsErrStr.toStdString();
        // Waits before checking that no viewer was started.
        QThread::msleep(100);
        EXPECT_FALSE(logExists(pf, "viewer"));
    }
    EXPECT_TRUE(boxes.shown().empty());
}

}  // namespace
