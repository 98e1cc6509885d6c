/*
 * Holds the behaviour the search dialogs share. A subclass builds its form, calls setUpFrame once,
 * and supplies the hooks for conditions, statement and cells. On the first show or activation,
 * iFormStart runs once: it loads master data, empties the list, runs the subclass's preparation
 * and then the first search through vDsp1ran and iDsp1ranSub. Buttons, function keys, double
 * clicks and Enter all pass through vBusyCheck, so none of them runs while another handler is in
 * progress. Taking a row stores its id and name, sets nFmEndCode to 1 and closes the dialog; the
 * caller then reads the choice with vGetSeledInf.
 */
#include "pickers/SearchDialogFrame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <memory>

#include "foundation/cT_ADODB.h"
#include "foundation/error_trap.h"
#include "pickers/pickers_common.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/spread.h"
#include "platform/ui/window_parts.h"
#include "platform/vb/strings.h"

namespace pickers {

namespace {
const QString kNoValidRow = QStringLiteral("有効な行が選択されていません！");

}  // namespace

SearchDialogFrame::SearchDialogFrame(QWidget* parent) : QDialog(parent) {
    // These flags give a title bar with a close button and no minimise or maximise buttons, at a
    // fixed size on Windows.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
}

void SearchDialogFrame::setUpFrame(ui::Spread* grid, QPushButton* butRead, QPushButton* butOk,
                                   QPushButton* butBack, bool keyDownF12) {
    m_grid = grid;
    m_butRead = butRead;
    m_butOk = butOk;
    m_butBack = butBack;
    m_keyDownF12 = keyDownF12;

    // These are reset here so each dialog starts without a choice and with its first search still
    // pending.
    nFmEndCode = 0;
    m_firstActivation = -1;

    applyLook();
    // 抽出 stays the default button; autoDefault is off on all three buttons so that a focused
    // button does not take the default role.
    m_butRead->setDefault(true);
    m_butRead->setAutoDefault(false);
    m_butOk->setAutoDefault(false);
    m_butBack->setAutoDefault(false);

    connect(m_butRead, &QPushButton::clicked, this, [this] { butReadClick(); });
    connect(m_butOk, &QPushButton::clicked, this, [this] { butActClick(0); });
    connect(m_butBack, &QPushButton::clicked, this, [this] { butActClick(1); });
    // Row 0 is the header, so a double click there takes nothing; a double click while the guard
    // is held is dropped without releasing it.
    connect(m_grid, &ui::Spread::doubleClicked, this, [this](int, int row) {
        if (vBusyCheck(0) != 0) return;
        if (row > 0) vWhenSeledOK(row);
        vBusyCheck(1);
    });

    buildMenus();
    installKeyPreview(this);
    setFixedSize(sizeHint());
}

void SearchDialogFrame::applyLook() {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(246, 246, 246));
    setPalette(pal);
    setAutoFillBackground(true);
    if (auto* b = qobject_cast<ui::PictureButton*>(m_butRead))
        b->setFaceColor(QColor(255, 224, 192));
    if (auto* b = qobject_cast<ui::PictureButton*>(m_butOk)) b->setFaceColor(QColor(208, 251, 208));
    // Designer files hold whole points only; the buttons are drawn at 11.25 and 9.75 pt.
    QFont readFont(QStringLiteral("ＭＳ Ｐゴシック"));
    readFont.setPointSizeF(11.25);
    m_butRead->setFont(readFont);
    QFont okFont(QStringLiteral("ＭＳ Ｐゴシック"));
    okFont.setPointSizeF(9.75);
    m_butOk->setFont(okFont);
    if (auto* b = qobject_cast<ui::PictureButton*>(m_butBack))
        b->setFaceColor(QColor(208, 251, 208));
    // These child widgets are looked up by name, and a form that lacks them is left unchanged.
    if (auto* shape = findChild<QWidget*>(QStringLiteral("Shape1_0"))) {
        QPalette sp = shape->palette();
        sp.setColor(QPalette::Window, QColor(224, 224, 224));
        shape->setPalette(sp);
        shape->setAutoFillBackground(true);
    }
    if (auto* bar = findChild<ui::StatusBar*>(QStringLiteral("StatusBar1")))
        if (bar->panelCount() == 0) bar->addPanel(QStringLiteral("F12"));
}

void SearchDialogFrame::buildMenus() {
    QMenu* kinou = ui::addMenu(this, QStringLiteral("機能"), QStringLiteral("mnKinou"));
    // Each function key runs under errtrap::guard with a box titled after its own menu item.
    ui::addFunctionKey(kinou, 4, QStringLiteral("抽出"), QStringLiteral("mnF04"), [this] {
        errtrap::guard([this] { butReadClick(); },
                       errtrap::box(QStringLiteral("mnF04_Click()でエラー")));
    });
    // F5 takes the active row also while 確 定 is disabled.
    ui::addFunctionKey(kinou, 5, QStringLiteral("確定"), QStringLiteral("mnF05"), [this] {
        errtrap::guard([this] { butActClick(0); },
                       errtrap::box(QStringLiteral("mnF05_Click()でエラー")));
    });
    ui::addFunctionKey(kinou, 12, QStringLiteral("戻る"), QStringLiteral("mnF12"), [this] {
        errtrap::guard([this] { butActClick(1); },
                       errtrap::box(QStringLiteral("mnF12_Click()でエラー")));
    });
    QMenu* help = ui::addMenu(this, QStringLiteral("ヘルプ(&H)"), QStringLiteral("mnHelp"));
    QAction* dispHelp = help->addAction(QStringLiteral("オンラインヘルプ(&M)"));
    dispHelp->setObjectName(QStringLiteral("mnDispHelp"));
    // Not turned away while busy: help can be opened while a search runs.
    connect(dispHelp, &QAction::triggered, this, [] {
        errtrap::guard(
            [] {
                ui::WaitCursor wait;
                vDispOnlineHelp(1);
            },
            errtrap::box(QStringLiteral("mnDispHelp_Click()でエラー")));
    });
    m_menuBar = ui::menuBarOf(this);
}

void SearchDialogFrame::installKeyPreview(QWidget* root) {
    // Every child gets the filter, so key presses reach keyPreview whichever control has focus.
    root->installEventFilter(this);
    for (QWidget* w : root->findChildren<QWidget*>()) w->installEventFilter(this);
}

// ---------------------------------------------------------------------------------------
// Re-entry guard.

int16_t SearchDialogFrame::vBusyCheck(int16_t code) {
    // Code 0 claims the guard and returns -1 if it is already held; 1 and -1 release it; 9 only
    // asks. Example: butReadClick claims it with 0, so a double click handled during the search's
    // processEvents gets -1 and returns, and the final 1 frees the guard.
    switch (code) {
        case 0:
            if (m_busy == -1) return -1;
            m_busy = -1;
            return 0;
        case 1:
        case -1:
            m_busy = 0;
            return 0;
        case 9:
            return m_busy == -1 ? -1 : 0;
        default:
            return 0;
    }
}

// ---------------------------------------------------------------------------------------
// First activation.

void SearchDialogFrame::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Some platforms never report the activation of a window (offscreen, some window
    // managers); the first search must run all the same.
    QTimer::singleShot(0, this, [this] { firstActivation(); });
}

bool SearchDialogFrame::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) {
        const bool result = QDialog::event(e);
        // The call is posted after the base handling; together with the posting in showEvent,
        // firstActivation may be queued more than once.
        QTimer::singleShot(0, this, [this] { firstActivation(); });
        return result;
    }
    return QDialog::event(e);
}

void SearchDialogFrame::firstActivation() {
    // m_firstActivation moves from -1 to 0 before iFormStart, so a later or re-entrant activation
    // does nothing; an activation before the window is visible is skipped.
    if (m_firstActivation != -1 || !isVisible()) return;
    m_firstActivation = 0;
    // A failed start closes the dialog with nFmEndCode 0, so the caller sees no choice.
    if (iFormStart() != 0) unloadDialog();
}

int16_t SearchDialogFrame::iFormStart() {
    try {
        // -1 first clears any stale busy state, then 0 holds the guard for the whole start.
        vBusyCheck(-1);
        vBusyCheck(0);
        loadMasterData();
        m_grid->setReDraw(false);
        m_grid->setMaxRows(0);
        m_grid->setReDraw(true);
        listCleared();
        m_butOk->setEnabled(false);
        prepareFirstActivation();
        vDsp1ran();
        vBusyCheck(1);
        return 0;
    } catch (...) {
        m_csErrStr = errtrap::parenForm(errtrap::caught());
        vDspSysErr(m_csErrStr);
        return -1;
    }
}

// ---------------------------------------------------------------------------------------
// Searching.

int16_t SearchDialogFrame::iGetJoken() {
    try {
        readConditions();
        return 0;
    } catch (...) {
        vDspSysErr(errtrap::parenForm(errtrap::caught()));
        return -1;
    }
}

void SearchDialogFrame::vDsp1ran() {
    if (iGetJoken() != 0) return;
    try {
        int16_t result = 0;
        {
            ui::WaitCursor wait;
            m_grid->setReDraw(false);
            // This lets the hourglass and the frozen grid paint before the query runs; events
            // handled here still meet the held busy guard.
            QCoreApplication::processEvents();
            m_failureShown = false;
            // The flag is cleared before each search so that a box shown by an earlier search does
            // not suppress this one's report.
            result = iDsp1ranSub();
            m_grid->setReDraw(true);
        }
        // The dialog's own pointer too: the patient and practitioner dialogs show the
        // hourglass from loading until their first search has run.
        unsetCursor();
        // A failure the search has shown in its own box is not reported twice.
        if (result == -1 && !m_failureShown) vDspSysErr(m_csErrStr);
    } catch (...) {
        // Redraw is turned back on here so the grid is not left frozen after a trapped failure.
        m_grid->setReDraw(true);
        vDspSysErr(errtrap::parenForm(errtrap::caught()));
    }
}

int16_t SearchDialogFrame::iDsp1ranSub() {
    const QString prefix = QStringLiteral("iDsp1ranSub() でエラー") + vb::vbCrLf;
    try {
        db::Parameters params;
        const QString sql = buildStatement(params);
        // The statement is built before anything is cleared, so if building it raises, the old
        // list and conditions stay.
        beforeListCleared();
        m_grid->setMaxRows(0);
        m_butOk->setEnabled(false);
        listCleared();

        std::unique_ptr<cT_ADODB> con;
        QString detail;
        if (iOpenBaseDatabase(con, detail) != 0) {
            ui::MsgBox(prefix + detail, ui::vbCritical);
            m_failureShown = true;
            return -1;
        }
        db::Recordset rs;
        // User texts are bound to the ? marks from params; the recordset is forward-only and
        // read-only.
        if (con->iOpenRecSet(rs, sql, db::adOpenForwardOnly, db::adLockReadOnly, db::adCmdText,
                             params) != 0) {
            if (statementFailureInBox()) {
                ui::MsgBox(prefix + con->sErrMsg(), ui::vbCritical);
                m_failureShown = true;
            } else {
                m_csErrStr = prefix + con->sErrMsg();
            }
            return -1;
        }
        if (rs.eof()) {
            ui::MsgBox(noRowsMessage(), ui::vbInformation);
            con->iCloseRecSet(rs);
            // No rows still returns 0: the list stays empty, 確 定 stays disabled, and
            // searchFinished is not called.
            return 0;
        }
        QCoreApplication::processEvents();
        int32_t row = 0;
        while (!rs.eof()) {
            ++row;
            // The grid grows one row at a time as records arrive, since the count is not known
            // beforehand.
            if (m_grid->maxRows() < row) m_grid->setMaxRows(row);
            writeRow(rs, row);
            rs.moveNext();
        }
        con->iCloseRecSet(rs);
        m_grid->setMaxRows(row);
        if (row > 0) m_butOk->setEnabled(true);

        // Example: m_chosenId 42 found in row 7 scrolls row 7 to the top and makes its id cell
        // active. An id below 1, or one not in the list, leaves the position alone.
        if (m_chosenId >= 1) {
            for (int32_t r = 1; r <= row; ++r) {
                if (cellInteger(idColumn(), r) == m_chosenId) {
                    m_grid->setTopRow(r);
                    m_grid->setActiveCell(idColumn(), r);
                    break;
                }
            }
        }
        searchFinished();
        return 0;
    } catch (...) {
        // The text is kept in m_csErrStr; vDsp1ran shows it because m_failureShown stays false on
        // this path.
        m_csErrStr = errtrap::parenForm(errtrap::caught());
        return -1;
    }
}

// ---------------------------------------------------------------------------------------
// Choosing.

void SearchDialogFrame::vGetSeledInf(int32_t& nSeledCD, QString& csSeledName) const {
    nSeledCD = m_chosenId;
    csSeledName = m_chosenName;
}

void SearchDialogFrame::readChoice(int32_t row) {
    m_chosenId = cellInteger(idColumn(), row);
    m_chosenName = cellText(nameColumn(), row);
}

void SearchDialogFrame::vWhenSeledOK(std::optional<int32_t> nSeledRow) {
    try {
        // With no argument (確 定 or F5) the grid's active row is used; a double click passes its
        // own row.
        const int32_t row = nSeledRow ? *nSeledRow : m_grid->activeRow();
        // A row past the list (an empty list) is no row: it would hand back an empty choice.
        if (row > 0 && row <= m_grid->maxRows()) {
            readChoice(row);
            // nFmEndCode is set before closing, so the caller finds it set once showModal returns.
            nFmEndCode = 1;
            unloadDialog();
        } else {
            vDspWarning(kNoValidRow);
        }
    } catch (...) {
        vDspSysErr(kNoValidRow + QStringLiteral("\r\r") + errtrap::parenForm(errtrap::caught()));
    }
}

void SearchDialogFrame::butReadClick() {
    // While another handler runs, the click is dropped, not queued.
    if (vBusyCheck(0) != 0) return;
    vDsp1ran();
    vBusyCheck(1);
}

void SearchDialogFrame::butActClick(int index) {
    if (vBusyCheck(0) != 0) return;
    if (index == 0) {
        vWhenSeledOK();
    } else {
        nFmEndCode = 0;
        unloadDialog();
    }
    vBusyCheck(1);
}

void SearchDialogFrame::unloadDialog() {
    // m_unloading lets closeEvent accept the close even though 確 定 and 戻る still hold the busy
    // guard at this point.
    m_unloading = true;
    close();
}

void SearchDialogFrame::reject() {
    // Esc presses 戻る.
    butActClick(1);
}

void SearchDialogFrame::closeEvent(QCloseEvent* e) {
    // A close from the title bar is refused while a handler holds the guard, for example during a
    // search's processEvents.
    if (!m_unloading && vBusyCheck(9) == -1) {
        e->ignore();
        return;
    }
    e->accept();
}

// ---------------------------------------------------------------------------------------
// Keys.

bool SearchDialogFrame::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress) return keyPreview(watched, static_cast<QKeyEvent*>(e));
    if (e->type() == QEvent::ChildAdded) {
        auto* ce = static_cast<QChildEvent*>(e);
        // Widgets added later get the filter too, along with their own children.
        if (ce->child()->isWidgetType()) installKeyPreview(static_cast<QWidget*>(ce->child()));
    }
    return QDialog::eventFilter(watched, e);
}

bool SearchDialogFrame::keyPreview(QObject*, QKeyEvent* key) {
    // F12 is handled before the busy check; butActClick then drops it itself if the guard is held.
    if (m_keyDownF12 && key->key() == Qt::Key_F12) {
        errtrap::guard([this] { butActClick(1); },
                       errtrap::box(QStringLiteral("フォームKeyDown()でエラー")));
        return true;
    }
    // Keys without text, such as arrows and function keys other than F12, pass on to their widget
    // untouched.
    if (key->text().isEmpty()) return false;  // no character: not the key preview's
    if (vBusyCheck(0) != 0) return true;      // busy: the character is discarded
    bool consumed = false;
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        consumed = true;
        try {
            QWidget* focus = QApplication::focusWidget();
            // enterKey returning false keeps the focus in place; otherwise the focus moves on as
            // if Tab had been pressed.
            if (enterKey(focus)) vSendTabKey();
        } catch (...) {
            vDspSysErr(errtrap::parenForm(errtrap::caught()));
        }
    }
    vBusyCheck(1);
    // Enter is always consumed, so it never reaches the default button or the focused widget;
    // other characters pass on.
    return consumed;
}

bool SearchDialogFrame::enterKey(QWidget*) { return true; }

void SearchDialogFrame::vSendTabKey() {
    QWidget* focus = QApplication::focusWidget();
    // Only input fields pass the focus on; Enter on a button or on the grid does nothing further.
    if (focus && ui::EnterKeyPreview::isInputField(focus)) {
        ui::EnterKeyPreview::sendTab(this);
        QCoreApplication::processEvents();
    }
}

// ---------------------------------------------------------------------------------------
// Boxes and small helpers.

void SearchDialogFrame::vDspSysErr(const QString& text) {
    ui::Beep();
    ui::Beep();
    ui::Beep();
    // A system error is marked by three beeps, a warning by one.
    ui::MsgBox(QStringLiteral("システムエラーが発生しました！\r\r") + text, ui::vbCritical);
}

void SearchDialogFrame::vDspWarning(const QString& text) {
    ui::Beep();
    ui::MsgBox(text, ui::vbExclamation);
}

void SearchDialogFrame::vSetFocus(QWidget* w) {
    if (w && w->isEnabled() && w->isVisible()) w->setFocus();
}

int32_t SearchDialogFrame::cellInteger(int col, int32_t row) const {
    return static_cast<int32_t>(m_grid->intValue(col, row));
}

QString SearchDialogFrame::cellText(int col, int32_t row) const { return m_grid->text(col, row); }

bool SearchDialogFrame::openBaseForInit(std::unique_ptr<cT_ADODB>& con) {
    QString detail;
    OpenStep step = OpenStep::None;
    if (iOpenBaseDatabase(con, detail, &step) == 0) return true;
    const QString prefix = step == OpenStep::Connect ? QStringLiteral("iInit() でエラー")
                                                     : QStringLiteral("iInit()でエラー");
    setErrStr(prefix + vb::vbCrLf + detail);
    return false;
}

}  // namespace pickers
