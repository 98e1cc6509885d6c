#pragma once
// A temporary program folder for tests: settings files written in CP932, the folder made
// the program folder (sys::programFolder) and gSysPath, removed again at the end.

#include <QString>
#include <QTemporaryDir>

namespace testsupport {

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
