#pragma once
// The base's office map image: the RIYOUSHA_MAP row with nIDNo 0 of the current base, which
// the office writes store from the picture the map window leaves in "Vostramel/zenrin.gif"
// (in the program folder) while map pictures are switched on (gsMapImageMode "1").
//
// The picture is written as a bound binary parameter and read back byte for byte. The row
// goes through the office table's own connection when that connection holds an open
// transaction (the office write's, or its caller's), so the office and its picture commit or
// roll back together; otherwise the operation opens a connection of its own from
// "adodb.ini" and commits there, reporting a connection that cannot be opened in a message
// box. The picture file is deleted only once the row is committed: at once on a connection
// of its own, or when the office write reports its own commit (written()). A failed write
// leaves the file where it was.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>

class cT_ADODB;

class OfficeMapImage {
public:
    OfficeMapImage();
    ~OfficeMapImage();
    OfficeMapImage(const OfficeMapImage&) = delete;
    OfficeMapImage& operator=(const OfficeMapImage&) = delete;

    // `office`: the office table's connection (may be null). `sErrMsg` receives the reason
    // of a -1 that showed no box.
    // 0 when the current base has a row with that id, -2 when it has none, -1 on failure.
    int16_t iChizuLoad(cT_ADODB* office, int32_t nIDNo, QString& sErrMsg);
    // Stores the picture as the row: inserted, or written over the row that is there.
    int16_t iChizuSave(cT_ADODB* office, int32_t nIDNo, QString& sErrMsg);
    // Writes the picture over the row's (a missing picture only renews dTimeStamp; a missing
    // row changes nothing, 0).
    int16_t iChizuUpdate(cT_ADODB* office, int32_t nIDNo, QString& sErrMsg);

    // The office write has succeeded. When its transaction has ended with that (its own,
    // committed), the picture stored in it is kept and its file goes. While `office` still
    // holds a transaction, that is the office write's caller's, whose end this class cannot
    // see: the file stays and is stored again next time. A write that failed never calls
    // this, and its file stays too.
    void written(cT_ADODB* office);

    // "<program folder>/Vostramel/zenrin.gif".
    static QString pictureFile();

private:
    enum class Op { Load, Save, Update };
    // Writes the picture (Save or Update).
    int16_t store(Op op, cT_ADODB* office, int32_t nIDNo, QString& sErrMsg);
    // Opens m_cADOTo from "adodb.ini"; on failure shows the box of `op` and gives null.
    cT_ADODB* ownConnection(Op op);

    std::unique_ptr<cT_ADODB> m_cADOTo;
    QString m_pendingFile;  // read into a row that waits for the office write's commit
};
