#pragma once
// The facilities of every base: the list and key reads, the three writes (a delete also logs
// who deleted which facility), the numbering of new ids, and the four operations that carry
// a changed facility into the rows that keep copies of it (patients, care managers,
// consultants, doctors and their patients).
//
// Departures from the other partner tables: an absent record is "Sisetsuが無効です。" in the
// key read and the writes and "SISETUが無効です。" in the copies; the list read does not test
// for one (it fails with the error form).

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

#include "tables/cD_SISETSU.h"
#include "tables/partner_table.h"

class cT_SISETSU : public tables::partners::PartnerTable<cD_SISETSU> {
public:
    cT_SISETSU();

    std::shared_ptr<cD_SISETSU> clsSisetsu(int32_t nIdx) const { return row(nIdx); }
    // The highest facility id of the whole table (the current base's start value when there
    // is none).
    int16_t iGetMaxIDNo(int32_t& nMaxNo);
    // The list: by id (above 0), parts of the name, kana and type, and institution kind.
    int16_t iDataReadGrid(const cD_SISETSU* cData);
    // Every column of the facility of cData.nIDNo (all facilities when it is negative), of the
    // numeric type cData.cSisetsuType when that is a whole number.
    int16_t iDataRead(const cD_SISETSU* cData);
    // Deletes the facility and, when a row was deleted, logs it in SISETSU_DELETE_LOG.
    int16_t iData削除(const cD_SISETSU* cData, int32_t eOptions, bool bTransactionFlg = false);

    // The phone into the patients that name the facility as their referring facility.
    int16_t iDataUpdate_ToRiyousha(const cD_SISETSU* cData, int32_t eOptions,
                                   bool bTransactionFlg = false);
    // Postal code, address, phone and fax into the care managers of the facility, and the phone
    // into the care-manager phone of their patients.
    int16_t iDataUpdate_ToCareMane(const cD_SISETSU* cData, int32_t eOptions,
                                   bool bTransactionFlg = false);
    // Name, kana, postal code, address, phone and fax into the consultants of the facility.
    int16_t iDataUpdate_ToSoudan(const cD_SISETSU* cData, int32_t eOptions,
                                 bool bTransactionFlg = false);
    // Name, kana, postal code, address, phone and fax into the doctors of the facility, and the
    // name and first address line into the consent-doctor fields of their patients; the first
    // and the second doctor each in a transaction of its own when bTransactionFlg.
    int16_t iDataUpdate_ToRiyousha_Iryou(const cD_SISETSU* cData, int32_t eOptions,
                                         bool bTransactionFlg = false);

    // A type condition as the key read writes it: plain decimal digits with an optional sign,
    // blanks around them allowed, as a number literal without leading zeros; nothing for any
    // other text.
    static std::optional<QString> typeNumber(const QString& text);

private:
    // The delete-log row of a deleted facility: its id and the caller's name of it, the
    // current base, the login id of "loginuser.qov", the server's clock.
    static cols::Statement csMakeDeleteLogSql(const cD_SISETSU& cData);
};
