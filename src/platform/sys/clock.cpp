/*
 * Holds an optional replacement clock behind a mutex: now() calls it when set and otherwise reads
 * local system time, and today() takes its date.
 */
#include "platform/sys/clock.h"

#include <QMutex>
#include <QMutexLocker>

namespace sys {
namespace {
QMutex clockMutex;
std::function<QDateTime()>& clockSource() {
    static std::function<QDateTime()> clock;
    return clock;
}
}  // namespace

QDateTime now() {
    QMutexLocker lock(&clockMutex);
    if (clockSource()) return clockSource()();
    return QDateTime::currentDateTime();
}

QDate today() { return now().date(); }

void setClock(std::function<QDateTime()> clock) {
    QMutexLocker lock(&clockMutex);
    clockSource() = std::move(clock);
}

}  // namespace sys
