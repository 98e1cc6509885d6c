// The consent-date list (iDataReadGrid_Douisho), the general search over the stored condition
// of "GeneralSearchTerms.ini" (iDataReadGridSearch) and the address read (iDataRead_Address).
#include <QDate>
#include <QDateTime>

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

// A period bound in the one stored form ("yyyy/mm/dd"); a text that is no date raises 13.
QString periodBound(const QString& text, QDate& day) {
    const QString stored = cT_RIYOUSHA::storedDate(text);
    day = QDate::fromString(stored, QStringLiteral("yyyy/MM/dd"));
    if (!day.isValid()) vb::raise(vb::err::TypeMismatch);
    return stored;
}

// The current base as conditions on RIYOUSHA (the other tables of a join have the same keys).
QString patientBase() {
    return QStringLiteral("RIYOUSHA.iKyotenCd = ") + QString::number(gKyotenCd) +
           QStringLiteral(" and RIYOUSHA.iKyotenEb = ") + QString::number(gKyotenEb);
}

// The consent-date list's statement for the months from `first` on (`months` of them): the
// consent record dates of each month come from one grouped reading of DOUIKIROKU (one value
// per patient, month and record number, as the primary key holds them), so that the statement
// joins two tables however long the period is.
QString consentMonths(const QDate& first, int32_t months, QStringList& zero, QStringList& one) {
    QStringList values;
    for (int32_t k = 0; k < months; ++k) {
        const QDate m = first.addMonths(k);
        const QString ym = m.toString(QStringLiteral("yyyy/MM"));
        const QString stem = QStringLiteral("DOUI") + m.toString(QStringLiteral("yyyyMM"));
        zero << stem + QStringLiteral("_0");
        one << stem + QStringLiteral("_1");
        for (int no = 0; no < 2; ++no)
            values << QStringLiteral("MAX(CASE WHEN tDouiYM = '") + ym +
                          QStringLiteral("' AND iDouiNo = ") + QString::number(no) +
                          QStringLiteral(" THEN ") +
                          (no == 0 ? QStringLiteral("tDouiDay1") : QStringLiteral("tDouiDay2")) +
                          QStringLiteral(" END) AS ") + (no == 0 ? zero : one).back();
    }
    return QStringLiteral(" LEFT JOIN (SELECT iKyotenCd, iKyotenEb, nIDNo, ") +
           values.join(QStringLiteral(", ")) +
           QStringLiteral(" FROM DOUIKIROKU WHERE iKyotenCd = ") + QString::number(gKyotenCd) +
           QStringLiteral(" AND iKyotenEb = ") + QString::number(gKyotenEb) +
           QStringLiteral(" AND tDouiYM >= '") + first.toString(QStringLiteral("yyyy/MM")) +
           QStringLiteral("' AND tDouiYM <= '") +
           first.addMonths(months - 1).toString(QStringLiteral("yyyy/MM")) +
           QStringLiteral(
               "' GROUP BY iKyotenCd, iKyotenEb, nIDNo) AS DOUI_MONTHS"
               " ON DOUI_MONTHS.iKyotenCd = RIYOUSHA.iKyotenCd"
               " AND DOUI_MONTHS.iKyotenEb = RIYOUSHA.iKyotenEb"
               " AND DOUI_MONTHS.nIDNo = RIYOUSHA.nIDNo");
}

// The consent fields of RIYOUSHA that the list shows after nIDNo, cName and iSejutsuKubun.
constexpr const char* kConsentFields[] = {
    "tDouiDay1",     "tDouiDay2",     "tDouishoSaishutokuFrom", "tDouishoSaishutokuTo",
    "cDouiIsiName1", "cDouiIsiName2", "tDouiKaryoS1",           "tDouiKaryoE1",
    "tDouiKaryoS2",  "tDouiKaryoE2"};
// The dates of which one in the period lists the patient.
constexpr const char* kPeriodDates[] = {
    "tDouiDay1",    "tDouiDay2",    "tDouiKaryoS1",           "tDouiKaryoE1",
    "tDouiKaryoS2", "tDouiKaryoE2", "tDouishoSaishutokuFrom", "tDouishoSaishutokuTo"};

// A list cell: a date-time field as "yyyy/mm/dd", any other value trimmed, Null empty.
QString consentCell(const db::Field& f, bool date) {
    const QVariant v = f.value();
    if (modSysIni::isNullValue(v)) return QString();
    if (date && v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy/MM/dd"));
    const QString text = vb::Trim(v.toString());
    return date ? cT_RIYOUSHA::storedDate(text) : text;
}

}  // namespace

int16_t cT_RIYOUSHA::iDataReadGrid_Douisho(const cD_RIYOUSHA* cData, const QString& tDouiFrom,
                                           const QString& tDouiTo) {
    if (!cData) {
        m_sErrMsg = invalidText();
        return -1;
    }
    cols::Statement sql;
    int32_t months = 0;
    std::vector<bool> dates;  // per cell of a row, whether its column holds dates
    if (const auto f = errtrap::trap([&] {
            QDate from, to;
            const QString first = periodBound(tDouiFrom, from);
            const QString last = periodBound(tDouiTo, to);
            if (to < from) return;
            months = (to.year() - from.year()) * 12 + to.month() - from.month() + 1;
            QStringList select{QStringLiteral("RIYOUSHA.nIDNo AS nIDNo"),
                               QStringLiteral("RIYOUSHA.cName AS cName"),
                               QStringLiteral("RIYOUSHA.iSejutsuKubun AS iSejutsuKubun")};
            // Which cells are dates follows from the columns they come from: the grouped
            // month values are expressions, which an engine may hand back without their type.
            const auto isDate = [](const cols::ColumnList& list, const char* column) {
                return list.columns()[size_t(list.indexOf(QLatin1String(column)))].kind ==
                       cols::Kind::DateText;
            };
            dates.assign(3, false);
            for (const char* c : kConsentFields) {
                select << QStringLiteral("RIYOUSHA.%1 AS %1").arg(QLatin1String(c));
                dates.push_back(isDate(columns(), c));
            }
            QStringList zero, one;
            const QString joins = consentMonths(from, months, zero, one);
            for (const QString& a : zero + one) {
                select << QStringLiteral("DOUI_MONTHS.") + a + QStringLiteral(" AS ") + a;
                dates.push_back(isDate(cD_RIYOUSHA::consentColumns(),
                                       a.endsWith(u'0') ? "tDouiDay1" : "tDouiDay2"));
            }

            tables::Conditions w;
            const cD_RIYOUSHA& d = *cData;
            if (!d.cName().isEmpty()) w.contains(QStringLiteral("RIYOUSHA.cName"), d.cName());
            if (!d.cNameKana().isEmpty())
                w.contains(QStringLiteral("RIYOUSHA.cNameKana"), d.cNameKana());
            if (d.nIDNo() != 0) w.equals(QStringLiteral("RIYOUSHA.nIDNo"), d.nIDNo());
            if (d.iSejutsuKubun() != -1)
                w.equals(QStringLiteral("RIYOUSHA.iSejutsuKubun"), d.iSejutsuKubun());
            if (!d.cDouiIsiName1().isEmpty() && !d.cDouiIsiName2().isEmpty())
                w.add(QStringLiteral("(RIYOUSHA.cDouiIsiName1 = ? OR RIYOUSHA.cDouiIsiName2 = ?)"),
                      {d.cDouiIsiName1(), d.cDouiIsiName2()});
            w.add(patientBase());
            QStringList inPeriod;
            for (const char* c : kPeriodDates)
                inPeriod << QStringLiteral("(RIYOUSHA.%1 >= '%2' AND RIYOUSHA.%1 <= '%3')")
                                .arg(QLatin1String(c), first, last);
            w.add(QLatin1Char('(') + inPeriod.join(QStringLiteral(" OR ")) + QLatin1Char(')'));
            sql = w.where();
            sql.sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) +
                      QStringLiteral(" FROM RIYOUSHA") + joins + sql.sql +
                      QStringLiteral(" ORDER BY RIYOUSHA.nIDNo");
        })) {
        m_sErrMsg = errtrap::errorForm(*f);
        return -1;
    }
    if (months <= 0) {
        m_sErrMsg = QStringLiteral("期間の終了日（") + tDouiTo + QStringLiteral("）が開始日（") +
                    tDouiFrom + QStringLiteral("）より前です。");
        return -1;
    }

    std::vector<std::pair<db::Field*, bool>> fields;  // each cell's field, whether a date
    return readStatement(
        sql, db::adOpenKeyset,
        columns().only(
            {QStringLiteral("nIDNo"), QStringLiteral("cName"), QStringLiteral("iSejutsuKubun")}),
        [&](db::Recordset& rs) {
            int32_t rows = 0;
            if (!rs.eof()) {
                rs.moveLast();
                rows = rs.recordCount();
                rs.moveFirst();
            }
            gGridData.redim(rows, 2 * months + 13);
            for (int i = 0; i < rs.fieldCount(); ++i)
                fields.emplace_back(&rs.field(i), (size_t(i) < dates.size() && dates[size_t(i)]) ||
                                                      rs.field(i).type() == db::adDBTimeStamp);
        },
        [&](db::Recordset&, int32_t r) {
            for (size_t i = 0; i < fields.size(); ++i)
                gGridData(r, int32_t(i)) = consentCell(*fields[i].first, fields[i].second);
        });
}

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
