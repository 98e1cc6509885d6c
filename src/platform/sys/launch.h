#pragma once
// Starting an outside program from an argument list: no shell reads the arguments and no
// search path is consulted, so the program must be named by a path. Used for the report
// programs, whose executables an installation names in its settings.

#include <QString>
#include <QStringList>

namespace sys {

// How a started program was asked to show its window (Windows show commands: 1 normal,
// 2 minimized with focus, 3 maximized). Handed over in the environment variable
// kShowCommandVariable, since an X11 or Wayland program has no start-up show state.
inline constexpr const char* kShowCommandVariable = "SORVELTA_SHOW_COMMAND";

struct Launch {
    QString program;           // a path with at least one "/" (absolute, or relative to cwd)
    QStringList arguments;     // each passed as one argument, unchanged
    QString workingDirectory;  // empty: the caller's current folder
    int showCommand = 0;       // 0: not handed over (nor one we were started with)
};

// Starts the program and returns at once. False, with `error` in words, when the program
// could not be started (missing, not executable, no path given).
bool startProgram(const Launch& launch, QString* error = nullptr);

struct Finished {
    bool started = false;
    bool crashed = false;  // ended by a signal
    int exitCode = -1;
    QString error;  // why it could not be started
    bool ok() const { return started && !crashed && exitCode == 0; }
};

// Starts the program and blocks until it has ended (no time limit); its output goes where
// ours goes.
Finished runProgramAndWait(const Launch& launch);

}  // namespace sys
