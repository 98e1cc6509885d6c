#include "platform/sys/launch.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

namespace sys {
namespace {

// A program named without a folder would be looked up on the search path; it is refused.
bool checkProgram(const QString& program, QString* error) {
    const auto fail = [&](const QString& text) {
        if (error) *error = text;
        return false;
    };
    if (program.isEmpty()) return fail(QStringLiteral("起動するプログラムが指定されていません。"));
    if (!program.contains(QLatin1Char('/')))
        return fail(QStringLiteral("プログラムはフォルダを含めて指定してください: ") + program);
    const QFileInfo info(program);
    if (!info.exists()) return fail(QStringLiteral("プログラムが見つかりません: ") + program);
    if (!info.isFile() || !info.isExecutable())
        return fail(QStringLiteral("プログラムを実行できません: ") + program);
    return true;
}

void prepare(QProcess& process, const Launch& launch) {
    // A relative path names the program from our current folder: the started program
    // changes to its working folder before it is loaded.
    process.setProgram(QFileInfo(launch.program).absoluteFilePath());
    process.setArguments(launch.arguments);
    if (!launch.workingDirectory.isEmpty()) process.setWorkingDirectory(launch.workingDirectory);
    // The show command is this start's own: one we were started with is not handed on.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString variable = QString::fromLatin1(kShowCommandVariable);
    if (launch.showCommand != 0)
        env.insert(variable, QString::number(launch.showCommand));
    else
        env.remove(variable);
    process.setProcessEnvironment(env);
}

}  // namespace

bool startProgram(const Launch& launch, QString* error) {
    if (!checkProgram(launch.program, error)) return false;
    QProcess process;
    prepare(process, launch);
    if (!process.startDetached()) {
        if (error) *error = process.errorString() + QStringLiteral(": ") + launch.program;
        return false;
    }
    return true;
}

Finished runProgramAndWait(const Launch& launch) {
    Finished f;
    if (!checkProgram(launch.program, &f.error)) return f;
    QProcess process;
    prepare(process, launch);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    if (!process.waitForStarted(-1)) {
        f.error = process.errorString() + QStringLiteral(": ") + launch.program;
        return f;
    }
    f.started = true;
    process.waitForFinished(-1);
    f.crashed = process.exitStatus() != QProcess::NormalExit;
    f.exitCode = process.exitCode();
    return f;
}

}  // namespace sys
