#pragma once
// Previewing and printing reports through the outside report programs. One object
// collects the settings of a print job, writes them as the command file "WfdCom.dat" into
// the work folder (csGetTmpPath) and starts the report program with that file's path.
//
// The three programs are known by their Windows names ("wfrfv10.exe" viewer and printer,
// "WrVb6Viewer.exe" second viewer, "wfrimg10.exe" merge program); the executables standing
// in for them are named in "services.ini", section "Report" (services_settings.h). They
// are started from an argument list, never through a shell or the search path. Each
// started program learns its window's show state from SORVELTA_SHOW_COMMAND (2 minimized,
// 3 maximized).
//
// Every text goes between double quotes in the command file as it is. A text that holds
// a double quote, a line break (or another control character), or a character the CP932
// command file cannot hold is refused: it could add commands or change a path. The
// refusal names the text in CsErrStr; nothing is written and nothing is started.
//
// Failures: the set-up members return -1 and keep the reason in CsErrStr
// ("(" number ")" description). The print operations return 0 when the command file was
// written and the program started, -1 otherwise (a command file that could not be written
// is also shown in a critical box, as before; a program that cannot be started is not).

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class cls_WfdPrintExe {
public:
    QString CsErrStr;

    // Names of the outside programs, as the command lines of the system know them.
    static constexpr const char16_t* kViewer = u"wfrfv10.exe";
    static constexpr const char16_t* kActXViewer = u"WrVb6Viewer.exe";
    static constexpr const char16_t* kMerger = u"wfrimg10.exe";
    static constexpr const char16_t* kCommandFile = u"WfdCom.dat";
    static constexpr const char16_t* kMergedReport = u"tmp.wfd";

    int16_t iInit(const QString& csWfdFnm, const QString& csTitle = QString());
    // Slot 1 to 5; the CSV path is the work folder followed by `csCsvPath`.
    int16_t iSetDataText(int16_t iDataNo, const QString& csDataName, const QString& csCsvPath);
    // Slot 1 to 5; the CSV path as given, and the file has no title row.
    int16_t iSetDataTextNoTitle(int16_t iDataNo, const QString& csDataName,
                                const QString& csCsvPath);
    int16_t iSetOffset(int32_t nOstX, int32_t nOstY);
    int16_t iSetPrintZoom(int16_t iZoomType);
    int16_t iSetItemValue(const QString& csRepNm, const QString& csSecNm, const QString& csItemNm,
                          const QString& csValue);
    int16_t iSetRepeatStart(int16_t iStartPos);

    // Paper codes: 1 A5, 2 B5, -1 none, anything else A4.
    int16_t iPreview(int16_t iPaper = 0);
    int16_t iPreviewData();  // writes the command file only
    int16_t iPreviewActX();
    int16_t iPrintBk();
    int16_t iPrintDialog(int16_t iPaper = 0);

    // Merges reports 1 to wfNum (the arrays are read at the indexes 1 to wfNum; element 0
    // is not used) into the work folder's "tmp.wfd" with the merge program, waits for it,
    // then prints the result through the viewer's print dialog.
    // 1: the first command file could not be written (refused text, array too short,
    // folder missing); nothing was started. 0: merged and the viewer started.
    // -1: a later step failed (the merge program could not start or did not finish its
    // work, the second command file, the viewer); CsErrStr says which.
    int16_t addPrint(int16_t wfNum, const QString& csDataName, const QStringList& csCsvPath,
                     const QStringList& csWfdFnm, const QString& csTitle = QString());
    // As addPrint, with a second data file for each report i whose iAddCSVFlg(i) is 1.
    int16_t addPrint_addCSV(int16_t wfNum, const QString& csDataName, const QStringList& csCsvPath,
                            const QString& csDataName2, const QStringList& csCsvPath2,
                            const QStringList& csWfdFnm, const std::vector<int16_t>& iAddCSVFlg,
                            const QString& csTitle = QString());

    // The work folder iInit took (ends with a separator); for the callers' data files.
    const QString& workFolder() const { return workFolder_; }
    QString commandFilePath() const;

private:
    enum class Action { PrintOut, PrintOutFromDialog, ShowWindow };
    struct Slot {
        QString dataName;
        QString csvPath;
        int16_t noTitle = 0;
    };
    struct Item {
        QString report, section, item, value;
    };

    int16_t setSlot(int16_t iDataNo, const QString& name, const QString& path, int16_t noTitle);
    int16_t writeCommandFile(Action action, int16_t paper);
    int16_t printSingle(Action action, int16_t paper, const QString& programName);
    int16_t mergeAndPrint(int16_t wfNum, const QString& csDataName, const QStringList& csCsvPath,
                          const QString* csDataName2, const QStringList* csCsvPath2,
                          const QStringList& csWfdFnm, const std::vector<int16_t>* iAddCSVFlg,
                          const QString& csTitle);
    bool startProgram(const QString& programName, const QStringList& arguments, int showCommand);

    QString programName_;
    QString workFolder_;
    QString wfdFile_;
    QString title_;
    Slot slots_[5];
    int32_t offsetX_ = 0;
    int32_t offsetY_ = 0;
    int16_t zoom_ = 0;
    int16_t repeatStart_ = 0;
    std::vector<Item> items_;
    int16_t itemCount_ = 0;
};
