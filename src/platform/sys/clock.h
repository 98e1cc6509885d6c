#pragma once
// The program's one clock. Everything that needs "now" (GETDATE() of the embedded engine,
// the pickers' today, time stamps shown to the user) asks here, so that tests can fix the
// time for the whole program at once.

#include <QDate>
#include <QDateTime>
#include <functional>

namespace sys {

// Current local date and time, or the time set by setClock().
QDateTime now();
// Date part of now().
QDate today();
// Replaces the clock; an empty function restores the system clock.
void setClock(std::function<QDateTime()> clock);

}  // namespace sys
