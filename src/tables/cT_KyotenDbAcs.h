#pragma once
// The bases (KYOTEN): a read of all bases into cD_Kyoten records, and three loaders that
// list bases in a grid of the caller's:
//   iLoadKyoten        the bases of the caller's connection;
//   iDataLoadKyoten    the bases of "adodb.ini", each with its monthly closing state;
//   iLoadKyoten_ALLDB  the bases of every site database of "DB.ini" (or of "adodb.ini").
// The loaders keep no records and report failures in message boxes; iInit and iDataRead
// report in sErrMsg like every table class.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "tables/cD_Kyoten.h"
#include "tables/table_class.h"

namespace ui {
class Spread;
}

class cT_KyotenDbAcs : public tables::TableClass<cD_Kyoten> {
public:
    cT_KyotenDbAcs();
    ~cT_KyotenDbAcs();
    cT_KyotenDbAcs(const cT_KyotenDbAcs&) = delete;
    cT_KyotenDbAcs& operator=(const cT_KyotenDbAcs&) = delete;

    // The held record nIdx (0-based) of the last iDataRead.
    std::shared_ptr<cD_Kyoten> clsKyoten(int32_t nIdx) const { return row(nIdx); }
    // Every base with a branch number other than 0, of every use kind and every base (not
    // only the current one), in code order. The example is only tested for presence.
    int16_t iDataRead(const cD_Kyoten* cData);

    // csDate: the month as a whole number (the form of 月間実績管理.締処理年月).
    int16_t iDataLoadKyoten(ui::Spread& SetObj, const QString& csDate);
    int16_t iLoadKyoten(ui::Spread& SetObj, int16_t iAllFlag);
    int16_t iLoadKyoten_ALLDB(ui::Spread& SetObj, int16_t iAllFlag);

private:
    // The database list: 1-based count of entries, 0 when there is none, -1 on failure.
    int16_t iDatabaseRead();

public:
    // The server name of "ServerName.qov" ("[DBServer]=" item; the last one counts), or ""
    // (also for a name holding a NUL, which the database list refuses).
    QString cDBserverName2();

private:
    // The bases are only read: no computer name for a write.
    using TableCore::iGetComputerName;

    struct DatabaseEntry {
        QString label;
        QString server;
        QString database;
        QString connectionString;  // set only for the embedded main database of "adodb.ini"
    };

    // Grid steps 2 of the loaders: appends the rows of `rs` from row `r` + 1 on.
    // `column2` gives the text of column 2 for the current row.
    void appendRows(ui::Spread& grid, db::Recordset& rs, int16_t& r, bool setRowHeight,
                    const std::function<QString(db::Recordset&)>& column2);

    std::vector<DatabaseEntry> m_databases;
    QString m_databaseListError;  // why iDatabaseRead refused a value, "" otherwise
};
