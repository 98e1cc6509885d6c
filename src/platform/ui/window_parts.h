#pragma once
// Small parts the windows share: buttons with a picture, the function-key menus, the
// status bar, and the key preview that turns Enter into a move to the next field.

#include <QColor>
#include <QIcon>
#include <QLabel>
#include <QObject>
#include <QPushButton>
#include <QStatusBar>
#include <QString>
#include <functional>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;

namespace ui {

// A button with a picture above or beside its caption and a face colour of its own
// (RGB 208,251,208 and the like). Usable from Designer as a promoted QPushButton.
class PictureButton : public QPushButton {
    Q_OBJECT

public:
    explicit PictureButton(QWidget* parent = nullptr);
    PictureButton(const QString& caption, QWidget* parent = nullptr);

    void setPicture(const QIcon& picture);
    void setFaceColor(const QColor& color);
    QColor faceColor() const { return face_; }

private:
    QColor face_;
};

// The window's menu bar, created at the top of its layout when it has none yet (dialogs
// have no menu bar of their own).
QMenuBar* menuBarOf(QWidget* window);

// A menu such as "機能" (objectName "mnKinou") on the window's menu bar.
QMenu* addMenu(QWidget* window, const QString& title, const QString& objectName);

// An item of `menu` bound to function key F<fkey> (1..12): shown as `caption` with the
// key beside it ("抽出  F4"), objectName as the window names it ("mnF04"), and active
// anywhere in the window. `handler` runs when the item or the key is used.
QAction* addFunctionKey(QMenu* menu, int fkey, const QString& caption, const QString& objectName,
                        std::function<void()> handler);

// The status bar along the foot of a window, with fixed panels ("F12").
// Usable from Designer as a promoted QWidget, or made with addStatusBar().
class StatusBar : public QStatusBar {
    Q_OBJECT

public:
    explicit StatusBar(QWidget* parent = nullptr);
    // Adds a panel and returns its index (from 0).
    int addPanel(const QString& text, int minimumWidth = 0);
    int panelCount() const { return static_cast<int>(panels_.size()); }
    QString panelText(int index) const;
    void setPanelText(int index, const QString& text);

private:
    std::vector<QLabel*> panels_;
};

// Puts a new status bar with these panels at the foot of the window's layout.
StatusBar* addStatusBar(QWidget* window, const QString& objectName, const QStringList& panels);

// Key preview: while installed on a window, Enter (Return or the keypad's Enter) in an
// input field (line edits, text and number fields, spin boxes, option buttons, check
// boxes, combo boxes) is taken away from the field and the focus moves to the next control
// in tab order, as the Tab key would. With the focus on any other control (buttons, the
// grid) Enter is left alone. Parented to the window, so it ends with it.
class EnterKeyPreview : public QObject {
    Q_OBJECT

public:
    explicit EnterKeyPreview(QWidget* window);
    ~EnterKeyPreview() override;

    // Runs before the move with the focused field; false keeps the focus where it is
    // (a field whose check failed). The key is taken in both cases.
    void setBeforeMove(std::function<bool(QWidget*)> check) { before_ = std::move(check); }
    // Runs first for every Enter in the window; false discards the key without a move
    // (a busy window refusing input).
    void setGuard(std::function<bool()> guard) { guard_ = std::move(guard); }
    void setEnabled(bool on) { enabled_ = on; }

    // True for the kinds of control whose Enter moves the focus on.
    static bool isInputField(const QWidget* w);
    // Moves the focus from the window's focused control to the next in tab order.
    static void sendTab(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    std::function<bool(QWidget*)> before_;
    std::function<bool()> guard_;
    bool enabled_ = true;
};

// Gives `window` the background colour and the style sheet of its design without passing
// them on to the windows it opens: a sheet set on a window also styles every dialog
// parented to it, and the pickers and dialogs opened from here have looks of their own.
// The window's own sheet moves onto its child controls; the background becomes its palette.
void keepStyleToWindow(QWidget* window, const QColor& background);

}  // namespace ui
