/*
 * Keeps a process-wide list of folder hooks and runs them whenever a TempProgramFolder is made or
 * destroyed, so each layer's state follows the temporary folder. The constructor also points sys's
 * program-folder override at the new folder, and the destructor clears it again. All writing goes
 * through writeBytes, which first creates any missing parent folders. write, writeMassageIni and
 * writeAdodbIni turn their text into CP932 bytes with text::toAnsi before handing them on.
 */
#include "program_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>
#include <vector>

#include "platform/sys/program.h"
#include "platform/text/ansi.h"

namespace testsupport {
namespace {
// A function-local static, so hooks added from other files' static initialisers find the list
// already built.
std::vector<std::function<void(const QString&)>>& folderHooks() {
    static std::vector<std::function<void(const QString&)>> hooks;
    return hooks;
}
}  // namespace

void addProgramFolderHook(std::function<void(const QString&)> hook) {
    folderHooks().push_back(std::move(hook));
}

TempProgramFolder::TempProgramFolder() {
    if (!dir_.isValid()) throw std::runtime_error("cannot create a temporary folder");
    sys::setProgramFolderOverride(dir_.path());
    for (auto& hook : folderHooks()) hook(dir_.path());
}

TempProgramFolder::~TempProgramFolder() {
    sys::setProgramFolderOverride(QString());
    for (auto& hook : folderHooks()) hook(QString());
}

void TempProgramFolder::writeBytes(const QString& name, const QByteArray& bytes) const {
    const QString full = file(name);
    QDir().mkpath(QFileInfo(full).path());
    QFile f(full);
    // A failed open and a short write both throw, so a test never goes on with a partly written
    // file.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write test file");
}

void TempProgramFolder::write(const QString& name, const QString& content) const {
    writeBytes(name, text::toAnsi(content));
}

void TempProgramFolder::writeMassageIni(const QStringList& lines) const {
    write(QStringLiteral("Massage.ini"), text::joinCrLf(lines));
}

void TempProgramFolder::writeAdodbIni(const QString& connectionString, const QString& name) const {
    write(name,
          QStringLiteral("[接続情報]\r\n接続情報=") + connectionString + QStringLiteral("\r\n"));
}

}  // namespace testsupport
