#pragma once
// A temporary program folder for tests: settings files written in CP932, the folder made
// the program folder (sys::programFolder), and for the system's own code gSysPath (see
// tests/support/foundation), removed again at the end.

#include <QString>
#include <QTemporaryDir>
#include <functional>

namespace testsupport {

// Runs `hook` with the folder's path whenever a TempProgramFolder is made, and with an
// empty text when it goes: the layers above platform point their own state at it.
void addProgramFolderHook(std::function<void(const QString&)> hook);

class TempProgramFolder {
public:
    TempProgramFolder();
    ~TempProgramFolder();
    TempProgramFolder(const TempProgramFolder&) = delete;
    TempProgramFolder& operator=(const TempProgramFolder&) = delete;

    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.path() + QLatin1Char('/') + name; }

    // Writes `content` in CP932 exactly as given (use "\r\n" for line ends).
    void write(const QString& name, const QString& content) const;
    // Writes raw bytes.
    void writeBytes(const QString& name, const QByteArray& bytes) const;
    // Writes a "Massage.ini" from KEY=VALUE lines, CR LF ends.
    void writeMassageIni(const QStringList& lines) const;
    // Writes "adodb.ini" with the connection string under [接続情報] 接続情報=.
    void writeAdodbIni(const QString& connectionString, const QString& name = "adodb.ini") const;

private:
    QTemporaryDir dir_;
};

}  // namespace testsupport
