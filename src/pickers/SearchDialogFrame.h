#pragma once
// The frame the application-form, patient and practitioner search dialogs share:
// conditions at the top, the list, 確 定 and 戻る, the function-key menu (F4 抽出, F5 確定,
// F12 戻る), the help menu, the re-entry guard, the first search on the first activation,
// and the way a row is taken. Each dialog supplies its conditions, statement and cells.

#include <QDialog>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/db/ado.h"

class cT_ADODB;

class QAction;
class QMenuBar;
class QPushButton;
namespace ui {
class Spread;
}

namespace pickers {

class SearchDialogFrame : public QDialog {
public:
    // 1 when the dialog closed with a chosen record, 0 otherwise.
    int32_t nFmEndCode = 0;
    // The dialog's last error text; empty until a failure sets it.
    QString CsErrStr() const { return m_csErrStr; }

    // The id and name of the chosen record.
    void vGetSeledInf(int32_t& nSeledCD, QString& csSeledName) const;
    // Takes list row `nSeledRow`, or the grid's active row when none is given.
    void vWhenSeledOK(std::optional<int32_t> nSeledRow = std::nullopt);

protected:
    explicit SearchDialogFrame(QWidget* parent = nullptr);

    // Wires the frame to the controls of the dialog's form. Call once, after setupUi.
    // `keyDownF12`: the dialog also handles F12 in its key-down handler.
    void setUpFrame(ui::Spread* grid, QPushButton* butRead, QPushButton* butOk,
                    QPushButton* butBack, bool keyDownF12);

    // --- supplied by each dialog ---
    // Reads the condition controls into the condition values (may raise).
    virtual void readConditions() = 0;
    // Master data the dialog loads first at its first activation (the staff list).
    virtual void loadMasterData() {}
    // The dialog's own preparation at the first activation, after the list is emptied
    // and 確 定 disabled, before the first search.
    virtual void prepareFirstActivation() {}
    // Builds the statement from the condition values; user texts go into `params`.
    virtual QString buildStatement(db::Parameters& params) = 0;
    // Called after the statement is built and before the list is emptied.
    virtual void beforeListCleared() {}
    // Called when the list has been emptied (an information label may be cleared).
    virtual void listCleared() {}
    virtual QString noRowsMessage() const = 0;
    // Writes the cells of list row `row` from the current record.
    virtual void writeRow(db::Recordset& rs, int32_t row) = 0;
    // Column of the id cell (positioning and choice) and of the name cell.
    virtual int idColumn() const { return 1; }
    virtual int nameColumn() const { return 2; }
    // Called when a search with rows ends well, before it returns 0.
    virtual void searchFinished() {}
    // True where a failure to open the statement is shown in the connection-failure box
    // (and CsErrStr is left as it is) rather than kept in CsErrStr.
    virtual bool statementFailureInBox() const { return false; }
    // Reads the choice from row `row` (id and name cells; the patient dialog adds its base).
    virtual void readChoice(int32_t row);
    // Enter pressed in `focus`: false keeps the focus where it is.
    virtual bool enterKey(QWidget* focus);

    // --- the frame's operations ---
    int16_t vBusyCheck(int16_t code);
    int16_t iFormStart();
    int16_t iGetJoken();
    void vDsp1ran();
    int16_t iDsp1ranSub();
    void vSendTabKey();
    void vDspSysErr(const QString& text);
    void vDspWarning(const QString& text);
    static void vSetFocus(QWidget* w);
    // Closes the dialog on the program's behalf (never refused).
    void unloadDialog();

    // Button handlers.
    void butReadClick();
    void butActClick(int index);

    // Grid access used by the dialogs.
    ui::Spread* grid() const { return m_grid; }
    QString cellText(int col, int32_t row) const;
    int32_t cellInteger(int col, int32_t row) const;

    void setErrStr(const QString& text) { m_csErrStr = text; }
    // Opens the base database for iInit into `con`; false, with the error text set
    // ("iInit() でエラー" for a failed connection, "iInit()でエラー" for a failure before it,
    // then the detail), when it could not be opened.
    bool openBaseForInit(std::unique_ptr<cT_ADODB>& con);

    // Chosen id (the preset id until a choice) and chosen name.
    int32_t m_chosenId = 0;
    QString m_chosenName;
    int16_t m_firstActivation = -1;

    QMenuBar* m_menuBar = nullptr;

    // Qt hooks.
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void reject() override;
    void showEvent(QShowEvent* e) override;

private:
    void firstActivation();
    void buildMenus();
    void applyLook();
    void installKeyPreview(QWidget* root);
    bool keyPreview(QObject* watched, QKeyEvent* key);

    ui::Spread* m_grid = nullptr;
    QPushButton* m_butRead = nullptr;
    QPushButton* m_butOk = nullptr;
    QPushButton* m_butBack = nullptr;
    bool m_keyDownF12 = false;
    int16_t m_busy = 0;
    bool m_unloading = false;
    bool m_failureShown = false;  // the search showed its failure in a box of its own
    QString m_csErrStr;
};

}  // namespace pickers
