#include "foundation/cls_AnoExeKickV2.h"

#include <QProcess>

#include "foundation/error_trap.h"
#include "foundation/modSysIni.h"
#include "platform/text/ansi.h"
#include "platform/vb/runtime_error.h"

namespace {

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

}  // namespace

QStringList cls_AnoExeKickV2::splitCommandLine(const QString& cmdLine) {
    QStringList items;
    const qsizetype n = cmdLine.size();
    qsizetype i = 0;
    while (i < n && isBlank(cmdLine[i])) ++i;
    if (i >= n) return items;

    // The program name: up to the closing quote when quoted, else up to the first blank;
    // backslashes are part of the path here, never escapes.
    QString program;
    if (cmdLine[i] == QLatin1Char('"')) {
        const qsizetype close = cmdLine.indexOf(QLatin1Char('"'), i + 1);
        const qsizetype end = close < 0 ? n : close;
        program = cmdLine.mid(i + 1, end - i - 1);
        i = close < 0 ? n : close + 1;
    } else {
        const qsizetype start = i;
        while (i < n && !isBlank(cmdLine[i])) ++i;
        program = cmdLine.mid(start, i - start);
    }
    items << modSysIni::localPath(program);

    // The arguments, by the C runtime's rules.
    while (true) {
        while (i < n && isBlank(cmdLine[i])) ++i;
        if (i >= n) break;
        QString arg;
        bool quoted = false;
        while (i < n && (quoted || !isBlank(cmdLine[i]))) {
            if (cmdLine[i] == QLatin1Char('\\')) {
                qsizetype slashes = 0;
                while (i < n && cmdLine[i] == QLatin1Char('\\')) ++slashes, ++i;
                if (i < n && cmdLine[i] == QLatin1Char('"')) {
                    arg += QString(slashes / 2, QLatin1Char('\\'));
                    if (slashes % 2) {
                        arg += QLatin1Char('"');
                        ++i;
                    }
                } else {
                    arg += QString(slashes, QLatin1Char('\\'));
                }
            } else if (cmdLine[i] == QLatin1Char('"')) {
                if (quoted && i + 1 < n && cmdLine[i + 1] == QLatin1Char('"')) {
                    arg += QLatin1Char('"');  // "" inside quotes is one quote
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
            } else {
                arg += cmdLine[i++];
            }
        }
        items << arg;
    }
    return items;
}

int16_t cls_AnoExeKickV2::iExecCmd(const QString& cCmdLine) {
    const QString failed = QStringLiteral("起動できませんでした！\r") + cCmdLine;
    try {
        // The program receives the command line as the system code page holds it.
        const QStringList items = splitCommandLine(text::fromAnsi(text::toAnsi(cCmdLine)));
        if (items.isEmpty() || items.first().isEmpty()) {
            csErrStr_ = failed;
            return -1;
        }
        QProcess process;
        process.setProgram(items.first());
        process.setArguments(items.mid(1));
        // Like an inherited console: the program writes where we write and reads what we
        // would read, so nothing piles up in a pipe while we wait.
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.setInputChannelMode(QProcess::ForwardedInputChannel);
        process.start();
        // A program that cannot be started at all has not run, so it is not a success.
        if (!process.waitForStarted(-1)) {
            csErrStr_ = failed;
            return -1;
        }
        process.waitForFinished(-1);
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            csErrStr_ = failed;
            return -1;
        }
        return 0;
    } catch (...) {
        csErrStr_ = errtrap::parenForm(errtrap::caught()) + QStringLiteral("\r\rShell=") + cCmdLine;
    }
    return -1;
}
