#pragma once
// Helpers of the picker tests: running a dialog "modally" through the test hook, typing
// keys, and reading the list.

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "platform/ui/modal.h"
#include "platform/ui/spread.h"
#include "window_test.h"

namespace pickertest {

using testsupport::child;
using testsupport::runModal;
using testsupport::settle;

inline void pressKey(QWidget* target, int key, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &release);
    settle();
}

inline void pressEnter(QWidget* target) { pressKey(target, Qt::Key_Return, QStringLiteral("\r")); }

// Column `col` of every data row.
inline QStringList column(ui::Spread* g, int col) {
    QStringList out;
    for (int r = 1; r <= g->maxRows(); ++r) out << g->text(col, r);
    return out;
}

inline void click(QWidget* w, const char* name) {
    child<QPushButton>(w, name)->click();
    settle();
}

// Saves a picture of the window for a look by eye when PK_SCREENSHOT_DIR names a folder
// (not part of any check).
inline void screenshot(QWidget* w, const QString& name) {
    const QString dir = qEnvironmentVariable("PK_SCREENSHOT_DIR");
    if (!dir.isEmpty()) w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

}  // namespace pickertest
