/*
 * Process-level helpers around two globals: the end handler that endProgram calls before flushing
 * and exiting, swapped in and restored by ScopedEndHandler, and the folder override that
 * programFolder returns before asking Qt or the system.
 */
#include "platform/sys/program.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <cstdio>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace sys {
namespace {
EndHandler g_endHandler;
QString g_programFolderOverride;
}  // namespace

void keepFreedMemory() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
#endif
}

void setProgramFolderOverride(const QString& folder) { g_programFolderOverride = folder; }

void endProgram(int exitCode) {
    if (g_endHandler) {
        g_endHandler(exitCode);
    }
    std::fflush(nullptr);
    // _Exit skips atexit handlers and static destructors, so buffered C output is flushed first or
    // it would be lost.
    std::_Exit(exitCode);
}

ScopedEndHandler::ScopedEndHandler(EndHandler handler) : previous_(std::move(g_endHandler)) {
    // An empty handler becomes one that throws, so a test sees the end as a ProgramEnded
    // exception.
    if (!handler) handler = [](int code) { throw ProgramEnded(code); };
    g_endHandler = std::move(handler);
}
ScopedEndHandler::~ScopedEndHandler() { g_endHandler = std::move(previous_); }

bool startDetached(const QString& program, const QStringList& arguments,
                   const QString& workingDir) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!workingDir.isEmpty()) process.setWorkingDirectory(workingDir);
    return process.startDetached();
}

QString computerName() {
    char buf[256] = {0};
    if (gethostname(buf, sizeof buf - 1) != 0) return QString();
    return QString::fromLocal8Bit(buf);
}

QString programFolder() {
    if (!g_programFolderOverride.isEmpty()) return g_programFolderOverride;
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    // Without a QCoreApplication, the /proc/self/exe link is resolved and its file name dropped.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section('/', 0, -2);
}

}  // namespace sys
