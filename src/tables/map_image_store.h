#pragma once
// The map pictures kept with a record: the table RIYOUSHA_MAP, one row per base and owner
// id, with up to three pictures (bAddr1 to bAddr3) and the server's time of the last store.
// The office keeps the base's office map under id 0 (one picture, "Vostramel/zenrin.gif");
// a patient keeps the pictures of its three address slots under its own id
// ("Vostramel/addr1.gif" to "Vostramel/addr3.gif"). The picture files lie in the program
// folder; they are used only while map pictures are switched on (gsMapImageMode "1").
//
// Pictures are written as bound binary parameters, byte for byte; a missing picture (no
// file, an empty file, or the one byte 0x00) is the one byte 0x00 in a new row and leaves
// the stored picture alone when a row is written over. The row goes through the caller's
// connection when that connection holds an open transaction (the caller's write's own, or
// its caller's), so the record and its pictures commit or roll back together; otherwise the
// operation opens a connection of its own from "adodb.ini" and commits there, reporting a
// connection that cannot be opened in a message box. A picture file is deleted only once its
// row is committed: at once on a connection of its own, or when the caller reports its own
// commit (written()). A failed write leaves the files where they were.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

#include "foundation/column_list.h"
#include "tables/table_class.h"

class cT_ADODB;

// The columns of RIYOUSHA_MAP in table order.
#define RIYOUSHA_MAP_COLUMNS(C)           \
    C(Int16, iKyotenCd, 0, cols::BaseKey) \
    C(Int16, iKyotenEb, 0, cols::BaseKey) \
    C(Int32, nIDNo, 0)                    \
    C(Binary, bAddr1, {})                 \
    C(Binary, bAddr2, {})                 \
    C(Binary, bAddr3, {})                 \
    C(DateText, dTimeStamp, {}, cols::Stamp)

namespace tables {

// One row of RIYOUSHA_MAP.
class MapImageRow {
public:
    PK_RECORD_PROPERTIES(RIYOUSHA_MAP_COLUMNS)
    static const cols::RecordColumns<MapImageRow>& columns();

private:
    PK_RECORD_FIELDS(RIYOUSHA_MAP_COLUMNS)
};

class MapImageStore : private TableClass<MapImageRow> {
public:
    enum class Owner { Office, Patient };
    explicit MapImageStore(Owner owner);
    ~MapImageStore();
    MapImageStore(const MapImageStore&) = delete;
    MapImageStore& operator=(const MapImageStore&) = delete;

    // Whether map pictures are switched on (gsMapImageMode "1").
    static bool on();
    // The picture file of slot 1 to 3 ("<program folder>/Vostramel/…"); empty for a slot the
    // owner has no picture for.
    QString pictureFile(int slot) const;
    // Whether any of the owner's picture files is there.
    bool picturesWaiting() const;

    // `caller`: the connection of the caller's table (may be null). `sErrMsg` receives the
    // reason of a -1 that showed no box. The reserved id 99999999 stores nothing (0); its
    // files go as any stored picture's would.
    // 0 when the current base has a row with that id, -2 when it has none, -1 on failure.
    int16_t iChizuLoad(const std::shared_ptr<cT_ADODB>& caller, int32_t nIDNo, QString& sErrMsg);
    // Stores the pictures as the row: inserted, or written over the row that is there.
    int16_t iChizuSave(const std::shared_ptr<cT_ADODB>& caller, int32_t nIDNo, QString& sErrMsg);
    // Writes the pictures present over the row's (no picture only renews dTimeStamp; a
    // missing row changes nothing, 0).
    int16_t iChizuUpdate(const std::shared_ptr<cT_ADODB>& caller, int32_t nIDNo, QString& sErrMsg);
    // The step of a record's update: nothing while no picture file is there; otherwise the
    // look-up, then a new row when there is none, else (a row, or a failed look-up) the
    // overwrite. 0 or -1.
    int16_t iChizuStoreChanged(const std::shared_ptr<cT_ADODB>& caller, int32_t nIDNo,
                               QString& sErrMsg);

    // The caller's write has succeeded. When its transaction has ended with that (its own,
    // committed), the pictures stored in it are kept and their files go. While `caller`
    // still holds a transaction, that is the write's caller's, whose end this class cannot
    // see: the files stay and are stored again next time. A write that failed never calls
    // this, and its files stay too.
    void written(const std::shared_ptr<cT_ADODB>& caller);

private:
    enum class Op { Load, Save, Update };
    struct Pictures;
    // Writes the pictures (Save or Update).
    int16_t store(Op op, const std::shared_ptr<cT_ADODB>& caller, int32_t nIDNo, QString& sErrMsg);
    // The connection of an operation: the caller's while it holds a transaction, else one of
    // its own from "adodb.ini" (kept in m_cADOTo; on failure the box of `op` is shown and
    // false given).
    bool connect(Op op, const std::shared_ptr<cT_ADODB>& caller, bool& viaCaller);
    void closeOwn();

    QStringList m_files;                 // per slot; empty where the owner has no picture
    std::shared_ptr<cT_ADODB> m_cADOTo;  // the operations' own connection
    QStringList m_pendingFiles;          // read into a row that waits for the caller's commit
};

}  // namespace tables
