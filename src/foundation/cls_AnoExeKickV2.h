#pragma once
// Runs another program from a command line and waits until it has ended, so that a caller
// can run an outside tool as one step of its own work. Success means the program ran to
// its end with exit code 0.

#include <QString>
#include <QStringList>
#include <cstdint>

class cls_AnoExeKickV2 {
public:
    // Text of the last failure; empty at first, set on failure only (a later success
    // leaves it as it was).
    const QString& CsErrStr() const { return csErrStr_; }

    // Starts the program that `cCmdLine` names (its first token; a path with blanks in
    // double quotes) with the rest as its arguments, nothing interpreted by a shell, in
    // the caller's environment and current folder, and waits without a time limit until
    // it ends. 0 when it ended with exit code 0; -1 otherwise (could not be started,
    // nonzero exit code, killed), with CsErrStr "起動できませんでした！" CR and the command
    // line.
    int16_t iExecCmd(const QString& cCmdLine);

    // The command line split the way Windows process creation reads it: the program (a
    // "\" in it read as a path separator) followed by the arguments (blanks separate them,
    // double quotes group, backslashes escape a quote as the C runtime reads them).
    static QStringList splitCommandLine(const QString& cmdLine);

private:
    QString csErrStr_;
};
