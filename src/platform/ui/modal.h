#pragma once
// Modal display of windows and dialogs. In the programs a window shown modally runs its
// own event loop until it is hidden; in tests a hook receives the window instead, drives
// it and closes it, so that no test waits on a real modal loop.

#include <QWidget>
#include <functional>

namespace ui {

// Shows `window` modally and returns when it has been hidden or closed.
void showModal(QWidget* window);

// Test hook: replaces the modal loop. The hook is called with the window already shown;
// whatever it leaves open is closed when it returns. Returns the previous hook.
using ModalHook = std::function<void(QWidget*)>;
ModalHook setModalHook(ModalHook hook);

// RAII installer for tests.
class ScopedModalHook {
public:
    explicit ScopedModalHook(ModalHook hook) : previous_(setModalHook(std::move(hook))) {}
    ~ScopedModalHook() { setModalHook(std::move(previous_)); }
    ScopedModalHook(const ScopedModalHook&) = delete;
    ScopedModalHook& operator=(const ScopedModalHook&) = delete;

private:
    ModalHook previous_;
};

// Wait cursor for the duration of a scope (the hourglass).
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The system beep.
void Beep();

}  // namespace ui
