#pragma once
// Ending the program and starting other programs.

#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

namespace sys {

// Ends the process at once: no further window handlers run. Tests install a handler
// (ScopedEndHandler) that throws ProgramEnded instead, so the end can be observed.
[[noreturn]] void endProgram(int exitCode = 0);

struct ProgramEnded : std::runtime_error {
    explicit ProgramEnded(int code) : std::runtime_error("program ended"), exitCode(code) {}
    int exitCode;
};

using EndHandler = std::function<void(int)>;  // must not return
class ScopedEndHandler {
public:
    // Without a handler: throw ProgramEnded.
    explicit ScopedEndHandler(EndHandler handler = {});
    ~ScopedEndHandler();
    ScopedEndHandler(const ScopedEndHandler&) = delete;
    ScopedEndHandler& operator=(const ScopedEndHandler&) = delete;

private:
    EndHandler previous_;
};

// Starts `program` with `arguments` (each passed as one item, nothing interpreted by a
// shell) in the given working folder and returns at once. False when it could not start.
bool startDetached(const QString& program, const QStringList& arguments,
                   const QString& workingDir = QString());

// Called first thing by each program: memory the program frees stays with it for reuse (up to
// 128 MiB), and blocks under 32 MiB come from the program's own heap. A list of some ten
// thousand patients is built and freed again at each extraction; handing that memory back to
// the system each time makes the next extraction fault every page in again, which costs as
// much as reading the list. Does nothing where the C library has no such settings.
void keepFreedMemory();

// The computer's name as the system reports it ("" when it cannot be had).
QString computerName();

// The folder of the running program file. Tests point it at a temporary program folder.
QString programFolder();
void setProgramFolderOverride(const QString& folder);  // empty: the real folder again

}  // namespace sys
