/*
 * Shows a window application-modal and blocks in a local event loop until the window is hidden or
 * destroyed. When a hook is set through setModalHook, the hook runs instead of the loop, and the
 * window is closed afterwards if still visible. WaitCursor and Beep act only under a QApplication.
 */
#include "platform/ui/modal.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>

namespace ui {
namespace {
ModalHook g_hook;

// Quits the loop once the watched window is hidden (closed, hidden or destroyed).
class HideWatcher : public QObject {
public:
    HideWatcher(QWidget* w, QEventLoop* loop) : window_(w), loop_(loop) {
        w->installEventFilter(this);
    }
    bool eventFilter(QObject* obj, QEvent* event) override {
        if (obj == window_ && (event->type() == QEvent::Hide || event->type() == QEvent::Close)) {
            // Only Hide ends the loop, and returning false never consumes the window's events.
            if (event->type() == QEvent::Hide) loop_->quit();
        }
        return false;
    }

private:
    QPointer<QWidget> window_;
    QEventLoop* loop_;
};
}  // namespace

ModalHook setModalHook(ModalHook hook) {
    // The previous hook is returned so the caller can put it back.
    ModalHook previous = std::move(g_hook);
    g_hook = std::move(hook);
    return previous;
}

void showModal(QWidget* window) {
    if (!window) return;
    QPointer<QWidget> guard(window);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    if (g_hook) {
        ModalHook hook = g_hook;  // the hook may show further windows modally
        hook(window);
        // The guard is null when the hook deleted the window.
        if (guard && guard->isVisible()) guard->close();
        return;
    }
    // A window already hidden would never send Hide, so the loop is skipped.
    if (!guard->isVisible()) return;
    QEventLoop loop;
    // Ends the loop when the window is deleted without being hidden first.
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    HideWatcher watcher(window, &loop);
    loop.exec(QEventLoop::DialogExec);
}

WaitCursor::WaitCursor() {
    // Without a QApplication there is no cursor to change.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::setOverrideCursor(Qt::WaitCursor);
}
WaitCursor::~WaitCursor() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::restoreOverrideCursor();
}

void Beep() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::beep();
}

}  // namespace ui
