#pragma once
// What window tests share: letting queued work run, finding a control by its objectName,
// running a window "modally" through the test hook, and comparing a fixed window with its
// design places.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLayout>
#include <QMouseEvent>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/modal.h"

namespace testsupport {

// Lets queued work (a first activation, a posted search) run.
inline void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// The control named `name` under `w`; a missing control fails the test loudly instead of
// crashing on a null pointer.
template <class T>
T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QString::fromUtf8(name));
    if (!c) throw std::runtime_error(std::string("no control ") + name);
    return c;
}

// A double-click at `p` as the window system delivers it: press, release, press,
// double-click, release (QTest's double-click does not set off a list's itemDoubleClicked).
inline void doubleClick(QWidget* w, QPoint p) {
    const QPointF pos(p);
    const QPointF global(w->mapToGlobal(p));
    const auto send = [&](QEvent::Type type, Qt::MouseButtons buttons) {
        QMouseEvent e(type, pos, global, Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonDblClick, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
}

// Runs `action`; each window it shows through ui::showModal (nested ones included) is
// activated, given the chance to run its first queued work, and handed to `drive`.
inline void runModal(const std::function<void()>& action,
                     const std::function<void(QWidget*)>& drive) {
    ui::ScopedModalHook hook([&](QWidget* w) {
        w->activateWindow();
        settle();
        drive(w);
    });
    action();
}

// One control's place as the window's design gives it, in twips (15 twips = 1 pixel):
// left and top inside its container (the window, or the frame named in `inside`), width
// and height. kNotGiven stands for a figure the design leaves open.
constexpr int kNotGiven = -1;
struct DesignPlace {
    const char* control;  // objectName; the window's own name compares its size only
    int left;
    int top;
    int width;
    int height;
    const char* inside = nullptr;  // the frame the design places the control in
    // A label may be wider than its design width so that its whole text shows in the
    // platform's font; it is never narrower.
    bool widthAtLeast = false;
};

// Compares every listed control's position (in its container, whatever layout boxes stand
// between) and size with the design figures, within `tolerancePx` pixels. The window
// should have been shown.
inline void expectDesignPlaces(QWidget* window, const std::vector<DesignPlace>& places,
                               int tolerancePx = 2) {
    const auto px = [](int twips) { return (twips + 7) / 15; };  // nearest pixel
    const auto near = [&](const char* name, const char* what, int actual, int twips) {
        if (twips == kNotGiven) return;
        EXPECT_LE(std::abs(actual - px(twips)), tolerancePx)
            << name << " " << what << ": " << actual << " px, the design gives " << px(twips)
            << " px (" << twips << " twips)";
    };
    for (const DesignPlace& p : places) {
        const QString name = QString::fromUtf8(p.control);
        QWidget* w = name == window->objectName() ? window : window->findChild<QWidget*>(name);
        if (!w) {
            ADD_FAILURE() << "no control " << p.control;
            continue;
        }
        if (w == window && window->layout()) {
            // A laid-out window of design size still has room for all its controls.
            const QSize needed = window->layout()->totalMinimumSize();
            EXPECT_TRUE(needed.width() <= window->width() && needed.height() <= window->height())
                << p.control << " needs " << needed.width() << " x " << needed.height()
                << " px for its controls";
        }
        if (w != window) {
            QWidget* container =
                p.inside ? window->findChild<QWidget*>(QString::fromUtf8(p.inside)) : window;
            if (!container || !container->isAncestorOf(w)) {
                ADD_FAILURE() << p.control << " is not inside " << (p.inside ? p.inside : "");
                continue;
            }
            const QPoint at = w->mapTo(container, QPoint(0, 0));
            near(p.control, "left", at.x(), p.left);
            near(p.control, "top", at.y(), p.top);
        }
        if (p.widthAtLeast)
            EXPECT_GE(w->width(), px(p.width) - tolerancePx)
                << p.control << " width: " << w->width() << " px";
        else
            near(p.control, "width", w->width(), p.width);
        near(p.control, "height", w->height(), p.height);
    }
}

}  // namespace testsupport
