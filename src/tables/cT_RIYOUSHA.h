#pragma once
// The patient table (利用者, RIYOUSHA) of the current base: the one-patient read, the
// configurable list (the columns of "FieldSet01.ini", into gGridData and records), the
// fixed-column list, and the display texts of the coded list cells.
//
// The marker file "WENK.QOV" beside the program switches on the registration category
// iTourokuKbn: it is read, listed and joined only while that file exists.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "tables/cD_RIYOUSHA.h"
#include "tables/map_image_store.h"
#include "tables/table_class.h"

namespace patientlist {
struct ListStatement;
}

class cT_RIYOUSHA : public tables::TableClass<cD_RIYOUSHA> {
public:
    std::shared_ptr<cD_RIYOUSHA> clsRIYOUSHA(int32_t nIdx) const { return row(nIdx); }
    // The highest patient id of the current base (0 when it has none).
    using TableClass::iGetMaxIDNo;

    // One patient in full: the rows of the example's nIDNo in the current base (the id is
    // compared even when negative, so a fresh record's -1 finds nobody). Only nIDNo of the
    // example counts; b条件指定有無 has no effect.
    int16_t iDataRead(const cD_RIYOUSHA* cData, bool b条件指定有無 = false);

    // The configurable list: the columns of "FieldSet01.ini" (or nIDNo, cName and
    // iSejutsuKubun without it) for the patients of the current base that the example and the
    // parameters select, each row into gGridData (the configured cells, then 13 fixed ones
    // behind an empty one) and into a record with ten fields. The caller sets gnGridColAdd
    // to 13 or more. Parameters at 9 (dCid, iAdress, iKirikae, iHokenCHK) or 0 (iDouiType,
    // iJuryoIninFlg) add no condition; iRecView has no effect.
    //   cAnk: up to five kana; a patient's kana name begins with one of them.
    //   dCid: consent window (0 within the next two months, 1 past, 2 either) on the date
    //         that iDouiType names (1 end of treatment period, 2 consent date, 3 re-acquisition).
    //   iAdress: 0 same cAdress1, 1 same cAdress2, 2 same nHokui and nToukei as the example.
    //   iKirikae: 1-3 patients turning 75 this, next or the month after; 4-6 insurance
    //             validity in those months.
    //   iHokenCHK: 1 only patients without an insurance-card check.
    //   iJuryoIninFlg: 1 insurer, 2 payer, 3 either takes part in the delegation scheme.
    int16_t iDataReadGrid(const cD_RIYOUSHA* cData, const QString& cAnk = {}, int16_t dCid = 9,
                          int16_t iAdress = 9, int16_t iDouiType = 0, int16_t iKirikae = 9,
                          int16_t iRecView = 9, int16_t iHokenCHK = 9, int16_t iJuryoIninFlg = 0);

    // The fixed-column list: the patients of the current base that the example selects (its
    // nIDNo alone when not 0), each as a record with 22 fields, HOKEN's short name among them.
    int16_t iDataReadGrid_BK(const cD_RIYOUSHA* cData);

    // A new person code of year iYear (last two digits) and job digit iJobType % 10 from
    // the central database of "adodb_code.ini" (cT_RIYOUSHA_code.cpp); -1 after a box.
    static double iHBK_FCODE_GET(const int16_t& iJobType, const int16_t& iYear);

    // ---- writes (cT_RIYOUSHA_write.cpp) ----
    // Each takes eOptions (not used) and bTransactionFlg: true, a transaction of its own;
    // false, the statements run as the connection stands (inside the caller's transaction).
    // 0, or -1 with the reason in sErrMsg. Values travel as parameters; a date field's empty
    // text is written as Null, any other as 'yyyy/mm/dd'.

    // A new patient of the current base under cData's nIDNo, in three statements; with
    // "WENK.QOV" the person code is settled first (a same person's code taken over, or a
    // new one drawn) and iTourokuKbn written. cData's cFMCode receives the code (0: none).
    // With map pictures switched on, the patient's pictures are stored with it.
    int16_t iDataInsert(cD_RIYOUSHA* cData, int32_t eOptions = 0, bool bTransactionFlg = true);
    // The whole patient row of cData's nIDNo in the current base. An id without a row is
    // refused (-1, naming the id). With map pictures switched on, the pictures that wait
    // are stored with it (a new map row, or over the one there).
    int16_t iDataUpdate(const cD_RIYOUSHA* cData, int32_t eOptions = 0,
                        bool bTransactionFlg = true);
    // The same without iTourokuKbn, the four cSyoumei* fields, cMasByoumei, the two
    // tShinsatsuDay and the map pictures.
    int16_t iDataUpdateDifferentBase(const cD_RIYOUSHA* cData, int32_t eOptions = 0,
                                     bool bTransactionFlg = true);
    // The patient and its rows in RIYOUSHA_SUB, RIYOUSHA_DOUI_REC, STANDARD,
    // RIYOUSHA_JIYUU_MEISAI, RIYOUSHA_MAP and KANJA_KOUZA; a RIYOUSHA_DELETE_LOG row (with
    // the login id of "loginuser.qov") when a patient row went. Consent records stay.
    int16_t iData削除(const cD_RIYOUSHA* cData, int32_t eOptions = 0, bool bTransactionFlg = true);
    // The row of cData's nBeforeIDNo copied under its nIDNo (nAfterIDNo from cData; the
    // computer's name and clock stamped). A source that does not exist is refused.
    int16_t iDataInsert_R75(const cD_RIYOUSHA* cData, int32_t eOptions = 0,
                            bool bTransactionFlg = true);
    // The highest branch number (last two digits) among the current base's ids that share
    // the stem of nKirikaeMaeIDNo (its digits but the last two); 0 when none, -1 on failure.
    int32_t iGetMaxKirikaeEdNo(const int32_t& nKirikaeMaeIDNo);

    // ---- consent records, DOUIKIROKU (cT_RIYOUSHA_consent.cpp) ----
    // One record per patient of the current base, month ("yyyy/mm") and number (0 or 1): the
    // month's copy of the patient's consent fields (cD_RIYOUSHA::consentColumns()). 0, or -1
    // with the reason in sErrMsg; an absent record: "RIYOUSHAが無効です。".

    // The month read: the records of cData's nIDNo for the year and month of tBufDouiYM (a
    // date or a month), number 0 then 1, laid over the held records of that same patient;
    // the other held records and the fields a record does not carry stay as they are.
    // b条件指定有無 has no effect.
    int16_t iReadDOUIKIROKU(const cD_RIYOUSHA* cData, const QString& tBufDouiYM,
                            bool b条件指定有無 = false);
    // Deletes the record of cData's nIDNo, month m_tDouiYM and number m_iDouiNo (none there
    // is no failure). Writes take eOptions (not used) and bTransactionFlg as the patient
    // writes do, and refuse a month that is not "yyyy/mm" before anything is written.
    int16_t iData削除DOUIKIROKU(const cD_RIYOUSHA* cData, const QString& m_tDouiYM,
                                int16_t m_iDouiNo, int32_t eOptions = 0,
                                bool bTransactionFlg = true);
    // Inserts the record of cData under month m_tDouiYM and number m_iDouiNo (a key already
    // there fails); the seven consent settings come from the first characters of
    // cKaigoHokenNo and cKaigoHiHoNo, the request text from cKobetuDouiIrai.
    int16_t iDataUpdateDOUIKIROKU(const cD_RIYOUSHA* cData, const QString& m_tDouiYM,
                                  int16_t m_iDouiNo, int32_t eOptions = 0,
                                  bool bTransactionFlg = true, const QString& cKobetuDouiIrai = {});
    // The 17 consent-form output fields of cData from the patient's first record (lowest
    // number, then earliest month), or cleared when the patient has none.
    int16_t iReadDOUIKIROKUSp(cD_RIYOUSHA* cData);

    // ---- consent-date list, general search, address read (cT_RIYOUSHA_search.cpp) ----
    // 0 (also when nothing is found), or -1 with the reason in sErrMsg; no message box.

    // The patients of the current base with a consent date (tDouiDay1/2, tDouiKaryoS/E1/2,
    // tDouishoSaishutokuFrom/To) between tDouiFrom and tDouiTo (dates, both included), by
    // nIDNo, into gGridData: nIDNo, cName, iSejutsuKubun, the ten consent fields, then per
    // month of the period the date of its consent record 0 (tDouiDay1), then per month that
    // of record 1 (tDouiDay2), and one empty column (rows 0 to N, columns 0 to 2M + 13 for M
    // months); and per row a record with nIDNo, cName and iSejutsuKubun. The example filters
    // by cName and cNameKana (parts), nIDNo (not 0), iSejutsuKubun (not -1) and, when both
    // are given, cDouiIsiName1 or cDouiIsiName2. A bound that is no date fails (13); an end
    // before the start is refused.
    int16_t iDataReadGrid_Douisho(const cD_RIYOUSHA* cData, const QString& tDouiFrom,
                                  const QString& tDouiTo);
    // The address fields of patient cData->nIDNo of the current base into a new record
    // (clsRIYOUSHA(0); nデータ数 0 when the patient is not there): the three addresses, their
    // positions and stations, the address in use, the facility, the room and the travel
    // settings. b条件指定有無 has no effect.
    int16_t iDataRead_Address(const cD_RIYOUSHA* cData, bool b条件指定有無 = false);
    // The general search: the patients of the current base that the first line of
    // "GeneralSearchTerms.ini" (a whole "where ..." clause kept by the installation; an empty
    // line or no file: all of them) admits, in the layout of iDataReadGrid: the columns of
    // "FieldSet01.ini" of kinds 0 to 7 (gnGridColCnt counts them), an empty one, the thirteen
    // fixed cells; the caller sets gnGridColAdd to 13 or more. iKirikae 1 to 6 and 9 give the
    // same result (other values are refused); the other parameters have no effect.
    int16_t iDataReadGridSearch(const QString& cAnk = {}, int16_t dCid = 9, int16_t iAdress = 9,
                                int16_t iDouiType = 0, int16_t iKirikae = 9, int16_t iRecView = 9);

private:
    // Waits n milliseconds, handling window events meanwhile.
    static void vWait(int32_t n);
    // The insert's person-code step (cT_RIYOUSHA_code.cpp): with the marker ("WENK.QOV",
    // tested once by the insert) and an id other than 99999999, a same person's code taken over
    // (current base first, then the site databases of ALLDB, each offered in a box) or a new one
    // drawn, into r's cFMCode; else 0. -1 when the central database cannot be read (shown in a box;
    // sErrMsg untouched).
    int16_t settlePersonCode(cD_RIYOUSHA& r, bool marker);
    // The full or reduced update's three statements (cT_RIYOUSHA_write.cpp).
    int16_t updateSteps(const cD_RIYOUSHA* cData, bool bTransactionFlg, bool reduced);
    // An UPDATE of cData's `fields` (kept by the caller) in the patient's value forms.
    tables::WriteStep updateStep(const cD_RIYOUSHA* cData, const cols::Selection& fields) const;
    // The record fields that the configurable list fills.
    cols::Selection recordFields() const;
    // gGridData emptied and sized for the rows of an open keyset result (one more, the last
    // empty) and columns 0 to lastCol.
    static void sizeGrid(db::Recordset& rs, int32_t lastCol, bool overwrite = false);
    // A patient list read: the statement `build` makes (a failure or a refusal it gives,
    // -1 with its text; else gnGridColCnt its lines), then its rows into gGridData (sized once
    // from the keyset count: the rows and gnGridColCnt + gnGridColAdd columns) and the
    // records: the configured cells from the statement's result positions (-1: the cell
    // stays empty), then the thirteen fixed cells, each by its name. `listTexts`: the
    // configurable list's own cell texts.
    int16_t readListCells(const std::function<patientlist::ListStatement(QString& refusal)>& build,
                          bool listTexts);
    // The age-75 switch window of iKirikae from the server's clock: the first days of the
    // month and of the month after, as text.
    int16_t switchWindow(int16_t iKirikae, QString& from, QString& to);
    // The display text of a list cell, rewritten in place by the rule of the result column
    // `name`; the result itself is always empty.
    static QString csCodeToText(const QString& name, QString& cell);
    // A consent write of cData under month m_tDouiYM: the month checked, then `build`.
    int16_t consentWrite(const cD_RIYOUSHA* cData, const QString& m_tDouiYM, bool bTransactionFlg,
                         const std::function<cols::Statement()>& build);

    // The patient's three map pictures (MapImageStore), stored by the insert and the full
    // update while map pictures are switched on: inside the write's transaction on its
    // connection, otherwise on a connection of its own (m_cADOTo).
    tables::MapImageStore m_mapImage{tables::MapImageStore::Owner::Patient};
};
