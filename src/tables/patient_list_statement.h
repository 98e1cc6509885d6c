#pragma once
// The statement of the configurable patient list: the columns of "FieldSet01.ini" (or the
// three of the fallback list), the fixed columns, the joins and the conditions of the
// condition record and the parameters.

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "foundation/column_list.h"
#include "tables/cD_RIYOUSHA.h"
#include "tables/fieldset_ini.h"

namespace patientlist {

// The select item of a configured line and the name it comes back under ("RIYOUSHA.c AS c",
// "RIYOUSHA_SUB.c AS RIYOUSHA_SUB_c", ...); empty when its kind adds none. Kinds 0 to 7
// name the tables that both patient lists join: RIYOUSHA, RIYOUSHA_SUB, CAREMANE, SISETSU,
// HOKEN, R_SUB_SISETSU, STAFF (its cName) and R_ISHI_SISETSU.
QString selectItem(const FieldSetLine& line, bool registrationCategory);
// The columns without a settings file: nIDNo, cName and iSejutsuKubun of RIYOUSHA.
QStringList fallbackItems();
// " FROM RIYOUSHA", then HOKEN (on iHoken) and RIYOUSHA_SUB (tables::patientSubJoin) left-joined.
QString patientFrom();
// " LEFT JOIN STAFF [AS alias]" on the staff member in RIYOUSHA's column `tantou` of the
// patient's base.
QString staffJoin(const char* alias, const char* tantou);
// The consenting doctor (DOCTOR on RIYOUSHA_SUB.iIsiCd) and its facility (R_ISHI_SISETSU),
// left-joined.
QString doctorJoins();
// The select items behind the configured ones that the thirteen fixed cells and the records
// of both patient lists read (HOKEN.cRyaku comes back as cHokenName).
QString fixedItems();

struct ListRequest {
    QString cAnk;
    int16_t dCid = 9;
    int16_t iAdress = 9;
    int16_t iDouiType = 0;
    int16_t iKirikae = 9;
    int16_t iHokenCHK = 9;
    int16_t iJuryoIninFlg = 0;
    QString from, to;  // the switch window of iKirikae 1 to 6, as date texts
};

// "BETWEEN 'A' AND 'B'": the birthdays of the people exactly `age` years old today (the
// computer's date), both ends included: A the day after this day age + 1 years ago, B this
// day age years ago.
QString ageRange(int32_t age);
// The month that characters 2 and 3 of a birthday condition write; raises 13 when they are
// no number.
int32_t birthMonth(const QString& condition);

// A parameter outside its values: the text that refuses the read; the empty text otherwise.
QString badParameter(const ListRequest& q);

struct ListStatement {
    cols::Statement sql;
    // Per configured line, the position of its item in the result, or -1 when its kind adds
    // none (its cell stays empty; the lines after it keep their columns).
    std::vector<int> positions;
    int32_t lines = 0;  // the lines of the settings file, 0 without it
};

// The statement for the condition record `d` and the request `q`, the settings file and the
// marker file read now. A settings line that does not read raises its run-time error; a
// column name that is no plain identifier sets `refusal` and gives no statement.
ListStatement listStatement(const cD_RIYOUSHA& d, const ListRequest& q, QString& refusal);

inline constexpr const char* kSearchTermsFileName = "GeneralSearchTerms.ini";

// The general search's statement: the settings file's lines of kinds 0 to 7 as items (lines
// of other kinds make neither item nor cell; `lines` counts the items, 0 without the file),
// the fixed items, the search's joins, then the first line of "GeneralSearchTerms.ini" (a
// whole "where ..." clause kept by the installation, run as it stands; an empty line or no
// file: none) with the current base behind it. The files' reading raises its run-time errors
// (62 for a condition file without a line); a column name that is no plain identifier sets
// `refusal` and gives no statement.
ListStatement searchStatement(QString& refusal);

// The consent-date list: the patients of the period in one statement, their consent records
// of the period's months in another, both by nIDNo; the month cells are laid into each
// patient's row from the second. (The same cells as one statement joining DOUIKIROKU twice per
// month, without its limit on the number of joined tables, and with one reading of the
// records instead of two index searches per patient and month.)
struct ConsentList {
    cols::Statement patients;  // nIDNo, cName, iSejutsuKubun and the ten consent fields
    cols::Statement records;   // nIDNo, tDouiYM, iDouiNo and tDouiDay (record 0's tDouiDay1,
                               // record 1's tDouiDay2)
    QDate first;               // the first day of the period
    int32_t months = 0;        // the calendar months of the period; 0 when it ends before it starts

    // The grid column of a record of month `month` ("yyyy/mm") and number `no`: 13 + k for
    // record 0 of month k of the period, 13 + months + k for record 1; -1 for none.
    int32_t cellOf(QStringView month, int32_t no) const;
};

// The consent-date list's statements for the example `d` and the period (dates, "yyyy/m/d"
// or "yyyy-m-d"; a bound that is no date raises 13): the patients of the current base that
// the example admits and that have a consent date in the period, and the consent records of
// the current base in the period's months. None when the period ends before it starts.
ConsentList consentListStatement(const cD_RIYOUSHA& d, const QString& tDouiFrom,
                                 const QString& tDouiTo);

}  // namespace patientlist
