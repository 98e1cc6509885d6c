// The general search over the stored condition of "GeneralSearchTerms.ini"
// (iDataReadGridSearch) and the address read (iDataRead_Address).
#include "foundation/globals.h"
#include "foundation/modSysIni.h"
#include "platform/sys/program.h"
#include "platform/vb/input_reader.h"
#include "platform/vb/strings.h"
#include "tables/cT_RIYOUSHA.h"
#include "tables/fieldset_ini.h"
#include "tables/patient_grid.h"
#include "tables/patient_list_statement.h"

namespace {

constexpr const char* kSearchTermsFileName = "GeneralSearchTerms.ini";

// The current base as conditions on RIYOUSHA (the other tables of a join have the same keys).
QString patientBase() {
    return QStringLiteral("RIYOUSHA.iKyotenCd = ") + QString::number(gKyotenCd) +
           QStringLiteral(" and RIYOUSHA.iKyotenEb = ") + QString::number(gKyotenEb);
}

}  // namespace

int16_t cT_RIYOUSHA::iDataReadGridSearch(const QString&, int16_t, int16_t, int16_t,
                                         int16_t iKirikae, int16_t) {
    // The switch window of the configurable list does not narrow this search.
    if (iKirikae != 9 && (iKirikae < 1 || iKirikae > 6)) {
        m_sErrMsg = QStringLiteral("iKirikaeの値が正しくありません: ") + QString::number(iKirikae);
        return -1;
    }
    QStringList items;
    QString refusal, stored;
    if (const auto f = errtrap::trap([&] {
            const QString folder = sys::programFolder();
            const QString fieldSet =
                modSysIni::joinPath(folder, QString::fromLatin1(patientlist::kFieldSetFileName));
            if (modSysIni::bFileExist(fieldSet)) {
                // Lines of the configurable list's own kinds make no item and no cell.
                for (const patientlist::FieldSetLine& line :
                     patientlist::readFieldSet(fieldSet, refusal))
                    if (line.kind >= 0 && line.kind <= 7)
                        items << patientlist::selectItem(line, false);
                if (!refusal.isEmpty()) return;
                gnGridColCnt = int32_t(items.size());
            } else {
                items = patientlist::fallbackItems();
                gnGridColCnt = 0;
            }
            const QString terms =
                modSysIni::joinPath(folder, QString::fromLatin1(kSearchTermsFileName));
            if (modSysIni::bFileExist(terms)) stored = vb::InputReader(terms).readLine();
        })) {
        m_sErrMsg = errtrap::errorForm(*f);
        return -1;
    }
    if (!refusal.isEmpty()) {
        m_sErrMsg = refusal;
        return -1;
    }
    std::vector<int> positions;
    for (int j = 0; j < gnGridColCnt; ++j) positions.push_back(j);
    // The stored condition runs as the installation keeps it; the base is added behind it.
    const QString where = stored.isEmpty()
                              ? QStringLiteral(" where ") + patientBase()
                              : QLatin1Char(' ') + stored + QStringLiteral(" and ") + patientBase();
    const QString sql =
        QStringLiteral("SELECT DISTINCT ") + items.join(QStringLiteral(", ")) +
        QStringLiteral(", ") + patientlist::fixedItems() + patientlist::patientFrom() +
        QStringLiteral(
            " LEFT JOIN SISETSU AS R_SUB_SISETSU ON RIYOUSHA_SUB.iSisetsuCd = R_SUB_SISETSU.nIDNo"
            " LEFT JOIN CAREMANE ON RIYOUSHA_SUB.cCareName = CAREMANE.cName"
            " LEFT JOIN SISETSU ON RIYOUSHA_SUB.iCareSisetsuCd = SISETSU.nIDNo") +
        patientlist::staffJoin("STAFF", "nTantou") + patientlist::doctorJoins() +
        QStringLiteral(
            " LEFT JOIN SYOUKAI ON RIYOUSHA.nSyoukai = SYOUKAI.nIDNo"
            " LEFT JOIN SOUDAN ON RIYOUSHA_SUB.iSoudaninId = SOUDAN.nIDNo"
            " LEFT JOIN HOKENJA ON RIYOUSHA.cHokenNo = HOKENJA.cIDno"
            " LEFT JOIN PARKING ON RIYOUSHA_SUB.nParkingNo = PARKING.nIDNo"
            " AND RIYOUSHA_SUB.iKyotenCd = PARKING.iKyotenCd"
            " AND RIYOUSHA_SUB.iKyotenEb = PARKING.iKyotenEb") +
        where + QStringLiteral(" ORDER BY nIDNo");
    return readListCells({sql, {}}, positions, false);
}

int16_t cT_RIYOUSHA::iDataRead_Address(const cD_RIYOUSHA* cData, bool) {
    const auto& list = cD_RIYOUSHA::addressColumns();
    cols::Selection fields = list.all();
    for (int i : list.joinedValues()) fields.push_back(i);
    return readQuery(
        cData, tables::Example::Tested,
        {{{&list, fields}},
         QStringLiteral("RIYOUSHA LEFT JOIN RIYOUSHA_SUB ON RIYOUSHA.nIDNo = RIYOUSHA_SUB.nIDNo"
                        " AND RIYOUSHA.iKyotenCd = RIYOUSHA_SUB.iKyotenCd"
                        " AND RIYOUSHA.iKyotenEb = RIYOUSHA_SUB.iKyotenEb"
                        " LEFT JOIN SISETSU ON SISETSU.nIDNo = RIYOUSHA_SUB.iSisetsuCd"
                        " AND SISETSU.iKyotenCd = RIYOUSHA_SUB.iKyotenCd"
                        " AND SISETSU.iKyotenEb = RIYOUSHA_SUB.iKyotenEb"),
         false,
         QStringLiteral("RIYOUSHA.nIDNo")},
        [&](tables::Conditions& w) {
            w.equals(QStringLiteral("RIYOUSHA.nIDNo"), cData->nIDNo()).add(patientBase());
        });
}
