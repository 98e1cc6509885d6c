/*
 * Builds a command file that an outside report program reads, and starts that program on it. The
 * set-up members only store values in the object. A print member then runs writeCommandFile, which
 * turns the stored state into one quoted command per line, and startProgram, which looks the
 * executable up in the settings and launches it with "/c" and the file's path. iInit must run
 * first: it sets the viewer name and the work folder that every path here is built from.
 * mergeAndPrint writes two command files in turn to the same path: one for the merge program,
 * which it waits for, and then one for the viewer.
 */
#include "services/cls_WfdPrintExe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <exception>

#include "foundation/error_trap.h"
#include "foundation/modSysIni.h"
#include "platform/sys/launch.h"
#include "platform/text/ansi.h"
#include "platform/ui/msgbox.h"
#include "platform/vb/runtime_error.h"
#include "platform/vb/strings.h"
#include "services/services_settings.h"

namespace {

// Show states passed in sys::Launch::showCommand. printSingle opens the second viewer maximized;
// every other program starts minimized.
constexpr int kShowMinimized = 2;
constexpr int kShowMaximized = 3;

QString fromU16(const char16_t* s) { return QString::fromUtf16(s); }

QString quoted(const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

// A text bound for the command file: between double quotes, one command a line, CP932.
// Anything that would end the quotes or the line, or that the file cannot hold, is refused
// before a byte is written.
void checkCommandText(const QString& what, const QString& value) {
    // Each UTF-16 unit is checked on its own. A double quote, any C0 control, DEL, NEL (0x85) and
    // the Unicode line and paragraph separators are refused. For example, a title such as A"B
    // throws InvalidCall before any line is built.
    for (const QChar c : value) {
        if (c == QLatin1Char('"') || c.unicode() < 0x20 || c.unicode() == 0x7F ||
            c == QChar(0x2028) || c == QChar(0x2029) || c == QChar(0x85))
            throw vb::RuntimeError(
                vb::err::InvalidCall,
                what + QStringLiteral("に二重引用符、改行または制御文字が含まれて"
                                      "いるため、印刷コマンドに書けません。"));
    }
    // This test runs after the character loop, so a text that breaks both rules reports the quote
    // or control character.
    if (!text::canEncodeAnsi(value))
        throw vb::RuntimeError(vb::err::InvalidCall,
                               what + QStringLiteral("にシフトJISで表せない文字が含まれているため、"
                                                     "印刷コマンドに書けません。"));
}

// Bounds-checked list access that raises SubscriptOutOfRange. In mergeAndPrint, a list shorter
// than wfNum+1 therefore becomes a caught runtime error with result 1.
const QString& at(const QStringList& list, int i) {
    if (i < 0 || i >= list.size()) vb::raise(vb::err::SubscriptOutOfRange);
    return list.at(i);
}

int16_t at(const std::vector<int16_t>& list, int i) {
    // The negative case is tested first, so the size_t cast cannot wrap a negative index into a
    // large one.
    if (i < 0 || static_cast<size_t>(i) >= list.size()) vb::raise(vb::err::SubscriptOutOfRange);
    return list[static_cast<size_t>(i)];
}

// Creates or replaces the whole file; the old one stays until the new one is complete.
void writeFile(const QString& path, const QStringList& lines) {
    QString error;
    // The lines are joined with CR LF and handed to the ANSI writer; a successful write ends here.
    if (text::writeAnsiFile(path, text::joinCrLf(lines), &error)) return;
    // A failure is sorted out afterwards. A missing parent folder raises PathNotFound; anything
    // else raises PathFileAccess with the writer's own error text appended.
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir()) vb::raise(vb::err::PathNotFound);
    throw vb::RuntimeError(vb::err::PathFileAccess,
                           vb::describe(vb::err::PathFileAccess) + QLatin1Char(' ') + error);
}

}  // namespace

// Plain concatenation, so the work folder must already end with a separator.
QString cls_WfdPrintExe::commandFilePath() const { return workFolder_ + fromU16(kCommandFile); }

int16_t cls_WfdPrintExe::iInit(const QString& csWfdFnm, const QString& csTitle) {
    try {
        // Both texts are checked before any member changes, so a refused name leaves the previous
        // job's state intact.
        checkCommandText(QStringLiteral("帳票定義ファイル名"), csWfdFnm);
        checkCommandText(QStringLiteral("タイトル"), csTitle);
        programName_ = fromU16(kViewer);
        workFolder_ = modSysIni::csGetTmpPath();
        wfdFile_ = csWfdFnm;
        // An empty csTitle keeps the title of an earlier job; only a non-empty title replaces it.
        if (!csTitle.isEmpty()) title_ = csTitle;
        offsetX_ = 0;
        offsetY_ = 0;
        repeatStart_ = 0;
        // 2 is the zoom value that writeCommandFile treats as the default and leaves out.
        zoom_ = 2;
        // Items are cleared here but the five data slots are not, so slots set for an earlier job
        // still go into the next command file.
        items_.clear();
        itemCount_ = 0;
        return 0;
    } catch (...) {
        CsErrStr = errtrap::parenForm(errtrap::caught());
    }
    return -1;
}

int16_t cls_WfdPrintExe::setSlot(int16_t iDataNo, const QString& name, const QString& path,
                                 int16_t noTitle) {
    try {
        // iDataNo is 1-based. A value of 0 or 6 raises SubscriptOutOfRange and leaves the slot
        // array as it was.
        if (iDataNo < 1 || iDataNo > 5) vb::raise(vb::err::SubscriptOutOfRange);
        checkCommandText(QStringLiteral("データ名"), name);
        checkCommandText(QStringLiteral("CSVファイル名"), path);
        // The slot is replaced whole, so setting slot 2 twice keeps only the second name and path.
        slots_[iDataNo - 1] = Slot{name, path, noTitle};
        return 0;
    } catch (...) {
        CsErrStr = errtrap::parenForm(errtrap::caught());
    }
    return -1;
}

int16_t cls_WfdPrintExe::iSetDataText(int16_t iDataNo, const QString& csDataName,
                                      const QString& csCsvPath) {
    // The stored path is the work folder plus modSysIni::localPath of the given name. noTitle 0
    // produces the plain SetDataText line.
    return setSlot(iDataNo, csDataName, workFolder_ + modSysIni::localPath(csCsvPath), 0);
}

int16_t cls_WfdPrintExe::iSetDataTextNoTitle(int16_t iDataNo, const QString& csDataName,
                                             const QString& csCsvPath) {
    // noTitle -1 makes writeCommandFile append ",,,1" to this slot's line; the path is stored as
    // given.
    return setSlot(iDataNo, csDataName, csCsvPath, -1);
}

// Neither value is checked. Zero for an axis means that axis gets no line in the command file.
int16_t cls_WfdPrintExe::iSetOffset(int32_t nOstX, int32_t nOstY) {
    offsetX_ = nOstX;
    offsetY_ = nOstY;
    return 0;
}

// Any value is stored. The value 2 is left out of the command file; every other value is written
// as PrintZoom.
int16_t cls_WfdPrintExe::iSetPrintZoom(int16_t iZoomType) {
    zoom_ = iZoomType;
    return 0;
}

int16_t cls_WfdPrintExe::iSetItemValue(const QString& csRepNm, const QString& csSecNm,
                                       const QString& csItemNm, const QString& csValue) {
    try {
        checkCommandText(QStringLiteral("帳票名"), csRepNm);
        checkCommandText(QStringLiteral("セクション名"), csSecNm);
        checkCommandText(QStringLiteral("項目名"), csItemNm);
        checkCommandText(QStringLiteral("項目値"), csValue);
        // itemCount_ counts alongside items_ as int16_t, so at most 32767 items are kept. The next
        // call raises Overflow and adds nothing.
        if (itemCount_ == INT16_MAX) vb::raise(vb::err::Overflow);
        items_.push_back(Item{csRepNm, csSecNm, csItemNm, csValue});
        ++itemCount_;
        return 0;
    } catch (...) {
        CsErrStr = errtrap::parenForm(errtrap::caught());
    }
    return -1;
}

// Only a value above 0 reaches the command file; 0 or a negative start leaves the line out.
int16_t cls_WfdPrintExe::iSetRepeatStart(int16_t iStartPos) {
    repeatStart_ = iStartPos;
    return 0;
}

// The lines go in a fixed order: FileName, Title, data slots 1 to 5, the non-default settings,
// paper, item values, and last the action. Every text is checked again just before it is written,
// so no line reaches the file unchecked, whichever member stored it.
int16_t cls_WfdPrintExe::writeCommandFile(Action action, int16_t paper) {
    try {
        checkCommandText(QStringLiteral("帳票定義ファイル名"), wfdFile_);
        checkCommandText(QStringLiteral("タイトル"), title_);
        QStringList lines;
        lines << QStringLiteral("FileName,") + quoted(wfdFile_);
        if (!title_.isEmpty()) lines << QStringLiteral("Title,") + quoted(title_);
        for (const Slot& s : slots_) {
            // Slots with an empty data name are skipped. Unused slots and gaps, such as only slots
            // 1 and 3 being set, therefore produce no line.
            if (s.dataName.isEmpty()) continue;
            checkCommandText(QStringLiteral("データ名"), s.dataName);
            checkCommandText(QStringLiteral("CSVファイル名"), s.csvPath);
            QString line = QStringLiteral("SetDataText,") + quoted(s.dataName) + QLatin1Char(',') +
                           quoted(s.csvPath);
            if (s.noTitle == -1) line += QStringLiteral(",,,1");
            lines << line;
        }
        if (offsetX_ != 0) lines << QStringLiteral("PrintOffsetX, ") + QString::number(offsetX_);
        if (offsetY_ != 0) lines << QStringLiteral("PrintOffsetY, ") + QString::number(offsetY_);
        if (zoom_ != 2) lines << QStringLiteral("PrintZoom, ") + QString::number(zoom_);
        if (repeatStart_ > 0)
            lines << QStringLiteral("SectionRepeatStart, ") + QString::number(repeatStart_);
        // Paper codes: 1 gives A5 and 2 gives B5. -1 gives no PrintPaper line at all. Any other
        // value gives A4, including the 0 that iPreviewData, iPreviewActX and iPrintBk pass.
        if (paper == 1)
            lines << QStringLiteral("PrintPaper, A5");
        else if (paper == 2)
            lines << QStringLiteral("PrintPaper, B5");
        else if (paper != -1)
            lines << QStringLiteral("PrintPaper, A4");
        for (const Item& it : items_) {
            QString path = it.report;
            // The item path is report.section.item, or report.item when the section is blank after
            // trimming. For example, "R1", " ", "Amt" gives "R1.Amt". The joined path is checked
            // because it is what goes between the quotes.
            if (!vb::Trim(it.section).isEmpty()) path += QLatin1Char('.') + it.section;
            path += QLatin1Char('.') + it.item;
            checkCommandText(QStringLiteral("項目"), path);
            checkCommandText(QStringLiteral("項目値"), it.value);
            lines << QStringLiteral("SetItemValue,") + quoted(path) + QLatin1Char(',') +
                         quoted(it.value);
        }
        switch (action) {
            case Action::PrintOut:
                lines << QStringLiteral("PrintOut");
                break;
            case Action::PrintOutFromDialog:
                lines << QStringLiteral("PrintOutFromDialog");
                break;
            case Action::ShowWindow:
                lines << QStringLiteral("ShowWindow,2");
                break;
        }
        // Nothing is written until every line has passed its checks, so a refused text leaves the
        // previous command file untouched.
        writeFile(commandFilePath(), lines);
        return 0;
    } catch (...) {
        CsErrStr = errtrap::parenForm(errtrap::caught());
    }
    // Only this member shows its failure in a box, using the text just stored in CsErrStr.
    ui::MsgBox(CsErrStr, ui::vbCritical);
    return -1;
}

bool cls_WfdPrintExe::startProgram(const QString& programName, const QStringList& arguments,
                                   int showCommand) {
    QString error;
    // The executable comes from the Report section of the services settings, under the program's
    // name. The same error string collects the failure of the lookup or of the start, whichever
    // happens.
    const QString executable =
        services::settingPath(fromU16(services::kReportSection), programName, &error);
    sys::Launch launch;
    launch.program = executable;
    launch.arguments = arguments;
    launch.showCommand = showCommand;
    if (!executable.isEmpty() && sys::startProgram(launch, &error)) return true;
    // An empty path and a failed start both end here, in a FileNotFound message that names the
    // program.
    CsErrStr = QLatin1Char('(') + QString::number(vb::err::FileNotFound) + QLatin1Char(')') +
               vb::describe(vb::err::FileNotFound) + QLatin1Char(' ') + programName +
               QStringLiteral(": ") + error;
    return false;
}

int16_t cls_WfdPrintExe::printSingle(Action action, int16_t paper, const QString& programName) {
    // The command file is always written first. An empty programName, as iPreviewData passes,
    // stops after that with 0.
    if (writeCommandFile(action, paper) != 0) return -1;
    if (programName.isEmpty()) return 0;
    // The second viewer gets the relative path ./TMP/ plus the command file name and a maximized
    // window. Every other program gets the absolute commandFilePath and starts minimized.
    if (programName == fromU16(kActXViewer)) {
        // The second viewer always reads the command file below the current folder.
        return startProgram(
                   programName,
                   {QStringLiteral("/c"), QStringLiteral("./TMP/") + fromU16(kCommandFile)},
                   kShowMaximized)
                   ? 0
                   : -1;
    }
    return startProgram(programName, {QStringLiteral("/c"), commandFilePath()}, kShowMinimized)
               ? 0
               : -1;
}

int16_t cls_WfdPrintExe::iPreview(int16_t iPaper) {
    return printSingle(Action::ShowWindow, iPaper, programName_);
}

int16_t cls_WfdPrintExe::iPreviewData() { return printSingle(Action::ShowWindow, 0, QString()); }

int16_t cls_WfdPrintExe::iPreviewActX() {
    return printSingle(Action::ShowWindow, 0, fromU16(kActXViewer));
}

// Background printing: the PrintOut action, with paper code 0 and so an A4 line.
int16_t cls_WfdPrintExe::iPrintBk() { return printSingle(Action::PrintOut, 0, programName_); }

int16_t cls_WfdPrintExe::iPrintDialog(int16_t iPaper) {
    return printSingle(Action::PrintOutFromDialog, iPaper, programName_);
}

int16_t cls_WfdPrintExe::addPrint(int16_t wfNum, const QString& csDataName,
                                  const QStringList& csCsvPath, const QStringList& csWfdFnm,
                                  const QString& csTitle) {
    // The null second-data pointers mean mergeAndPrint never reads a second data name, a second
    // path list or any flags.
    return mergeAndPrint(wfNum, csDataName, csCsvPath, nullptr, nullptr, csWfdFnm, nullptr,
                         csTitle);
}

int16_t cls_WfdPrintExe::addPrint_addCSV(int16_t wfNum, const QString& csDataName,
                                         const QStringList& csCsvPath, const QString& csDataName2,
                                         const QStringList& csCsvPath2, const QStringList& csWfdFnm,
                                         const std::vector<int16_t>& iAddCSVFlg,
                                         const QString& csTitle) {
    return mergeAndPrint(wfNum, csDataName, csCsvPath, &csDataName2, &csCsvPath2, csWfdFnm,
                         &iAddCSVFlg, csTitle);
}

// There are two failure results. A failure in writing the merge command file returns 1. A failure
// in any later step returns -1: removing the old merged report, running and waiting for the merge
// program, writing the viewer's command file, or starting the viewer. The second command file
// overwrites the first only after the merge has ended.
int16_t cls_WfdPrintExe::mergeAndPrint(int16_t wfNum, const QString& csDataName,
                                       const QStringList& csCsvPath, const QString* csDataName2,
                                       const QStringList* csCsvPath2, const QStringList& csWfdFnm,
                                       const std::vector<int16_t>* iAddCSVFlg,
                                       const QString& csTitle) {
    const QString merged = workFolder_ + fromU16(kMergedReport);
    // First command file, for the merge program.
    try {
        checkCommandText(QStringLiteral("タイトル"), csTitle);
        checkCommandText(QStringLiteral("作業フォルダ"), workFolder_);
        // The same fixed tail is appended to every SetDataText line of the merge command file.
        const QString tail = QStringLiteral(",\",\", \"\"\"\", True");
        QStringList lines;
        lines << QStringLiteral("setTitle,") + quoted(csTitle);
        // Reports run from index 1 to wfNum; index 0 of every list is never read. With wfNum 2,
        // the lines after setTitle are report 1's data lines and setreport, then AddReport, then
        // report 2's lines, with no AddReport after the last. A wfNum of 0 or less writes only
        // setTitle.
        for (int i = 1; i <= wfNum; ++i) {
            checkCommandText(QStringLiteral("データ名"), csDataName);
            checkCommandText(QStringLiteral("CSVファイル名"), at(csCsvPath, i));
            lines << QStringLiteral("SetDataText,") + quoted(csDataName) + QLatin1Char(',') +
                         quoted(at(csCsvPath, i)) + tail;
            // A second data line is written only when a flag vector was passed and its entry i is
            // exactly 1. Only then are the second name and path list read.
            if (iAddCSVFlg && at(*iAddCSVFlg, i) == 1) {
                checkCommandText(QStringLiteral("データ名"), *csDataName2);
                checkCommandText(QStringLiteral("CSVファイル名"), at(*csCsvPath2, i));
                lines << QStringLiteral("SetDataText,") + quoted(*csDataName2) + QLatin1Char(',') +
                             quoted(at(*csCsvPath2, i)) + tail;
            }
            checkCommandText(QStringLiteral("帳票定義ファイル名"), at(csWfdFnm, i));
            lines << QStringLiteral("setreport,") + quoted(at(csWfdFnm, i));
            if (i < wfNum) lines << QStringLiteral("AddReport");
        }
        writeFile(commandFilePath(), lines);
    } catch (...) {
        CsErrStr = errtrap::parenForm(errtrap::caught());
        // 1 rather than -1 tells the caller that nothing was started.
        return 1;
    }

    try {
        // A merged report of an earlier job must never be printed in place of this one.
        if (QFileInfo::exists(merged) && !QFile::remove(merged))
            throw vb::RuntimeError(vb::err::PathFileAccess, vb::describe(vb::err::PathFileAccess) +
                                                                QLatin1Char(' ') + merged);
        // When the merge program's path is empty, it is not run; a not-started result carrying the
        // lookup error is built instead. Both cases reach the same FileNotFound message.
        QString error;
        sys::Launch merge;
        merge.program =
            services::settingPath(fromU16(services::kReportSection), fromU16(kMerger), &error);
        merge.arguments = {merged, QStringLiteral("/c"), commandFilePath()};
        merge.showCommand = kShowMinimized;
        const sys::Finished done = merge.program.isEmpty() ? sys::Finished{false, false, -1, error}
                                                           : sys::runProgramAndWait(merge);
        if (!done.started)
            throw vb::RuntimeError(vb::err::FileNotFound, vb::describe(vb::err::FileNotFound) +
                                                              QLatin1Char(' ') + fromU16(kMerger) +
                                                              QStringLiteral(": ") + done.error);
        // A merge counts as done only when done.ok() holds and tmp.wfd exists afterwards. The
        // message carries the exit code, or 異常終了 when the program crashed.
        if (!done.ok() || !QFileInfo::exists(merged))
            throw vb::RuntimeError(
                vb::err::InvalidCall,
                QStringLiteral("帳票の結合が正常に終わりませんでした（%1、終了コード %2）。")
                    .arg(fromU16(kMerger))
                    .arg(done.crashed ? QStringLiteral("異常終了")
                                      : QString::number(done.exitCode)));

        // Second command file, for the viewer: print the merged report through its dialog.
        writeFile(commandFilePath(), {QStringLiteral("Title,") + quoted(csTitle),
                                      QStringLiteral("FileName,") + quoted(merged),
                                      QStringLiteral("PrintOutFromDialog")});
    } catch (...) {
        CsErrStr = errtrap::parenForm(errtrap::caught());
        return -1;
    }
    // The viewer is the programName_ taken at iInit, reading the second command file. A failed
    // start returns -1 without a message box.
    return startProgram(programName_, {QStringLiteral("/c"), commandFilePath()}, kShowMinimized)
               ? 0
               : -1;
}
