/*
 * Gives a plain QWidget window the parts of a main window: a menu bar, menus with F1–F12
 * function-key actions, a status bar of sunken text panels, an Enter-to-Tab key filter, and a way
 * to move a window's style sheet onto its children. addMenu goes through menuBarOf, so repeated
 * calls share one bar. addFunctionKey registers each action on both its menu and the menu's
 * window. EnterKeyPreview filters keys for the whole application but acts only for the window it
 * was given.
 */
#include "platform/ui/window_parts.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QRadioButton>

namespace ui {

// ---- PictureButton -------------------------------------------------------------------------

PictureButton::PictureButton(QWidget* parent) : QPushButton(parent) {}

PictureButton::PictureButton(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent) {}

void PictureButton::setPicture(const QIcon& picture) { setIcon(picture); }

void PictureButton::setFaceColor(const QColor& color) {
    face_ = color;
    // The colour is also kept in face_; the button shows it through its palette's Button role.
    QPalette p = palette();
    p.setColor(QPalette::Button, color);
    setPalette(p);
}

// ---- menus and function keys -----------------------------------------------------------------

QMenuBar* menuBarOf(QWidget* window) {
    // Order: a QMainWindow's own bar, then an existing direct child bar, else a new in-window bar;
    // with no layout the new bar is only a child widget, not placed.
    if (auto* main = qobject_cast<QMainWindow*>(window)) return main->menuBar();
    if (auto* bar = window->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly)) return bar;
    auto* bar = new QMenuBar(window);
    bar->setNativeMenuBar(false);
    if (QLayout* layout = window->layout()) layout->setMenuBar(bar);
    return bar;
}

QMenu* addMenu(QWidget* window, const QString& title, const QString& objectName) {
    QMenuBar* bar = menuBarOf(window);
    auto* menu = new QMenu(title, bar);
    menu->setObjectName(objectName);
    // Both the menu and its menu action carry the name, so either can be found by objectName.
    menu->menuAction()->setObjectName(objectName);
    bar->addMenu(menu);
    return menu;
}

QAction* addFunctionKey(QMenu* menu, int fkey, const QString& caption, const QString& objectName,
                        std::function<void()> handler) {
    auto* action = new QAction(caption, menu);
    action->setObjectName(objectName);
    // Example: fkey 5 gives Qt::Key_F1 + 4, which is F5; a number outside 1..12 leaves the action
    // without a shortcut but still in the menu.
    if (fkey >= 1 && fkey <= 12) action->setShortcut(QKeySequence(Qt::Key_F1 + (fkey - 1)));
    action->setShortcutContext(Qt::WindowShortcut);
    menu->addAction(action);
    // Also on the window itself, so the key works while the menu has never been opened.
    if (QWidget* owner = menu->parentWidget()) owner->window()->addAction(action);
    if (handler)
        QObject::connect(action, &QAction::triggered, action, [h = std::move(handler)]() { h(); });
    return action;
}

// ---- StatusBar ---------------------------------------------------------------------------------

StatusBar::StatusBar(QWidget* parent) : QStatusBar(parent) { setSizeGripEnabled(false); }

int StatusBar::addPanel(const QString& text, int minimumWidth) {
    auto* label = new QLabel(text, this);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    // Names count from 1 while the returned index counts from 0: the first panel is "panel1" at
    // index 0.
    label->setObjectName(QStringLiteral("panel%1").arg(panels_.size() + 1));
    if (minimumWidth > 0) label->setMinimumWidth(minimumWidth);
    addPermanentWidget(label);
    panels_.push_back(label);
    return static_cast<int>(panels_.size()) - 1;
}

QString StatusBar::panelText(int index) const {
    return index >= 0 && index < panelCount() ? panels_[index]->text() : QString();
}

void StatusBar::setPanelText(int index, const QString& text) {
    if (index >= 0 && index < panelCount()) panels_[index]->setText(text);
}

StatusBar* addStatusBar(QWidget* window, const QString& objectName, const QStringList& panels) {
    auto* bar = new StatusBar(window);
    bar->setObjectName(objectName);
    for (const QString& p : panels) bar->addPanel(p);
    // A window that is neither a QMainWindow nor laid out keeps the bar only as an unplaced child.
    if (auto* main = qobject_cast<QMainWindow*>(window)) {
        main->setStatusBar(bar);
    } else if (auto* box = qobject_cast<QBoxLayout*>(window->layout())) {
        box->addWidget(bar);
    } else if (QLayout* layout = window->layout()) {
        layout->addWidget(bar);
    }
    return bar;
}

// ---- EnterKeyPreview
// -----------------------------------------------------------------------------

EnterKeyPreview::EnterKeyPreview(QWidget* window) : QObject(window), window_(window) {
    // Keys go to the focused control, not to the window; watching the application lets
    // one filter see them all, including controls added after it was installed.
    qApp->installEventFilter(this);
}

EnterKeyPreview::~EnterKeyPreview() {
    // qApp may already be gone when the filter is destroyed late.
    if (qApp) qApp->removeEventFilter(this);
}

bool EnterKeyPreview::isInputField(const QWidget* w) {
    if (!w) return false;
    // A cell editor of the grid takes Enter to finish the edit.
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(p)) return false;
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QRadioButton*>(w) || qobject_cast<const QCheckBox*>(w) ||
           qobject_cast<const QComboBox*>(w);
}

void EnterKeyPreview::sendTab(QWidget* window) {
    QWidget* focus = window->focusWidget();
    if (!focus) focus = window;
    // The Tab is sent synchronously to the focused control, so the window's normal focus chain
    // picks the next field.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(focus, &tab);
}

bool EnterKeyPreview::eventFilter(QObject* watched, QEvent* event) {
    if (!enabled_ || event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    // Only a bare Return or Enter counts; the keypad modifier is masked off so numeric-pad Enter
    // behaves the same.
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    // The same key is offered to every parent in turn; act once, at the focused control.
    if (!w || w != QApplication::focusWidget() || w->window() != window_) return false;
    // A failing guard swallows Enter for any focused control of the window, including ones that
    // are not input fields.
    if (guard_ && !guard_()) return true;
    if (!isInputField(w)) return false;
    // before_ may veto the move, and the key is still consumed.
    if (before_ && !before_(w)) return true;
    sendTab(window_);
    // Consuming the key keeps the field and its parents from also handling Enter.
    return true;
}

void keepStyleToWindow(QWidget* window, const QColor& background) {
    const QString sheet = window->styleSheet();
    // The sheet is cleared first so the palette background takes effect; it is then set on each
    // direct child that is not a window of its own, so the children's look is kept.
    window->setStyleSheet(QString());
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, background);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    if (sheet.isEmpty()) return;
    for (QWidget* child : window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!child->isWindow()) child->setStyleSheet(sheet);
}

}  // namespace ui
