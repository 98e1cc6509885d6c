#pragma once
// Stand-ins for the outside report programs: small shell scripts in the program folder,
// named in "services.ini", that write down how they were started (show command and one
// line per argument) and what command file they were handed.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QThread>

#include "platform/text/ansi.h"
#include "program_folder.h"

namespace servicestest {

// A viewer: "<name>.log" (show command, arguments) and "<name>.dat" (a copy of the command
// file its "/c" argument names), both appearing at once when it has finished.
inline void writeViewer(const testsupport::TempProgramFolder& pf, const QString& name) {
    pf.write(QStringLiteral("bin/") + name,
             QStringLiteral(
                 "#!/bin/sh\n"
                 "exec 2>/dev/null\n"
                 "log=\"$(dirname \"$0\")/%1\"\n"
                 "{ echo \"show=$SORVELTA_SHOW_COMMAND\"; for a in \"$@\"; do echo \"arg=$a\"; "
                 "done; } > \"$log.$$\"\n"
                 "cat \"$2\" > \"$log.dat\"\n"
                 "mv \"$log.$$\" \"$log.log\"\n")
                 .arg(name));
    QFile::setPermissions(pf.file(QStringLiteral("bin/") + name),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A merge program: logs like the viewer, keeps the command file it read, waits a moment
// (so that a caller that does not wait would be caught) and then writes the merged report
// named by its first argument; ends with `exitCode`, writing nothing when `writes` is off.
inline void writeMerger(const testsupport::TempProgramFolder& pf, const QString& name,
                        int exitCode = 0, bool writes = true) {
    pf.write(QStringLiteral("bin/") + name,
             QStringLiteral(
                 "#!/bin/sh\n"
                 "log=\"$(dirname \"$0\")/%1\"\n"
                 "{ echo \"show=$SORVELTA_SHOW_COMMAND\"; for a in \"$@\"; do echo \"arg=$a\"; "
                 "done; } > \"$log.log\"\n"
                 "cat \"$3\" > \"$log.dat\"\n"
                 "sleep 0.3\n"
                 "%2"
                 "exit %3\n")
                 .arg(name, writes ? QStringLiteral("echo merged > \"$1\"\n") : QString())
                 .arg(exitCode));
    QFile::setPermissions(pf.file(QStringLiteral("bin/") + name),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// "services.ini" naming the three stand-ins below the program folder.
inline void writeReportSettings(const testsupport::TempProgramFolder& pf) {
    pf.write(QStringLiteral("services.ini"), QStringLiteral("[Report]\r\n"
                                                            "wfrfv10.exe=bin\\viewer\r\n"
                                                            "WrVb6Viewer.exe=bin/actx\r\n"
                                                            "wfrimg10.exe=bin/merger\r\n"));
}

// Waits (at most a few seconds) for a started program's log; empty when none appeared.
inline QStringList waitForLog(const testsupport::TempProgramFolder& pf, const QString& name,
                              int timeoutMs = 5000) {
    const QString path = pf.file(QStringLiteral("bin/") + name + QStringLiteral(".log"));
    QElapsedTimer t;
    t.start();
    while (!QFileInfo::exists(path) && t.elapsed() < timeoutMs) QThread::msleep(20);
    QStringList lines;
    text::readAnsiLines(path, lines);
    return lines;
}

inline bool logExists(const testsupport::TempProgramFolder& pf, const QString& name) {
    return QFileInfo::exists(pf.file(QStringLiteral("bin/") + name + QStringLiteral(".log")));
}

inline QByteArray bytesOf(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// The file's CP932 text split at CR LF; fails the test when a line end is anything else.
inline QStringList crlfLines(const QString& path) {
    QString content = text::fromAnsi(bytesOf(path));
    QStringList lines = content.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

}  // namespace servicestest
