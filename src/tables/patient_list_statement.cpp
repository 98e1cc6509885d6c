/*
 * Builds the SQL text of the configurable patient list, the general search and the consent-date
 * list. listStatement and searchStatement read the settings file, turn each line into a select
 * item through selectItem and record where each line's item lands in `positions`, then add the
 * fixed items, the joins and the conditions. The conditions are gathered in a tables::Conditions,
 * whose where() supplies both the clause text and its parameters, and the SELECT is then wrapped
 * around that text. consentListStatement builds two statements, one for the patients and one for
 * their records. ConsentList::cellOf maps a record's month and number to a grid column.
 */
#include "tables/patient_list_statement.h"

#include <QDate>

#include "foundation/globals.h"
#include "foundation/modSysIni.h"
#include "platform/db/sql_quote.h"
#include "platform/sys/clock.h"
#include "platform/sys/program.h"
#include "platform/vb/convert.h"
#include "platform/vb/input_reader.h"
#include "tables/fieldset_ini.h"
#include "tables/patient_writes.h"
#include "tables/table_class.h"

namespace patientlist {

// The kind picks the table alias, and the alias prefix in the result name keeps columns with the
// same name in different tables apart. For example, kind 1 with column cTel gives
// "RIYOUSHA_SUB.cTel AS RIYOUSHA_SUB_cTel". Kinds 9, 10 and any unlisted kind give the empty text.
QString selectItem(const FieldSetLine& line, bool registrationCategory) {
    const QString& c = line.column;
    // The result name always uses the line's own column `c`, not the `column` argument, so kind 6
    // with column X gives "STAFF.cName AS STAFF_X".
    const auto qualified = [&](const char* source, const QString& column) {
        return QLatin1String(source) + QLatin1Char('.') + column + QStringLiteral(" AS ") +
               QLatin1String(source) + QLatin1Char('_') + c;
    };
    switch (line.kind) {
        case 0:
            // Kind 0 alone keeps the bare column name, so RIYOUSHA's columns come back under their
            // own names.
            return QStringLiteral("RIYOUSHA.") + c + QStringLiteral(" AS ") + c;
        case 1:
            return qualified("RIYOUSHA_SUB", c);
        case 2:
            return qualified("CAREMANE", c);
        case 3:
            return qualified("SISETSU", c);
        case 4:
            return qualified("HOKEN", c);
        case 5:
            return qualified("R_SUB_SISETSU", c);
        case 6:
            return qualified("STAFF", QStringLiteral("cName"));
        case 7:
            return qualified("R_ISHI_SISETSU", c);
        case 8:
            return qualified("HOKENSHOU_CHECK", c);
        case 11:
            return qualified("STAFFS1", QStringLiteral("cName"));
        case 12:
            return qualified("STAFFS2", QStringLiteral("cName"));
        case 13:
            return qualified("STAFFS3", QStringLiteral("cName"));
        case 14:
            return qualified("STAFFS4", QStringLiteral("cName"));
        case 15:
            return qualified("CODE1", QStringLiteral("cName"));
        case 16:
            return qualified("CODE2", QStringLiteral("cName"));
        case 17:
            // Kind 17 ignores the line's column. iAddressSet 0 picks cStation1, 1 picks cStation2,
            // and any other value, null included, picks cStation3.
            return QStringLiteral(
                "(CASE WHEN RIYOUSHA_SUB.iAddressSet = 0 THEN RIYOUSHA_SUB.cStation1 ELSE (CASE "
                "WHEN RIYOUSHA_SUB.iAddressSet = 1 THEN RIYOUSHA_SUB.cStation2 ELSE "
                "RIYOUSHA_SUB.cStation3 END) END) AS cStation");
        case 18:
            // The CODE_11 join exists only when the registration category is on (see fromClause),
            // so without it the item must not be selected. ISNULL turns a patient without a code
            // row into ''.
            if (!registrationCategory) return QString();
            return QStringLiteral("ISNULL(CODE_11.") + c + QStringLiteral(", '') AS CODE_11_") + c;
        default:
            return QString();
    }
}

QStringList fallbackItems() {
    return {QStringLiteral("RIYOUSHA.nIDNo AS nIDNo"), QStringLiteral("RIYOUSHA.cName AS cName"),
            QStringLiteral("RIYOUSHA.iSejutsuKubun AS iSejutsuKubun")};
}

// This is one text that already contains its own commas; callers append it as a single item.
QString fixedItems() {
    return QStringLiteral(
        "RIYOUSHA.tDouiKaryoE1 AS tDouiKaryoE1, RIYOUSHA.tDouiKaryoE2 AS tDouiKaryoE2, "
        "HOKEN.cRyaku AS cHokenName, RIYOUSHA.nBeforeIDNo AS nBeforeIDNo, "
        "RIYOUSHA.nAfterIDNo AS nAfterIDNo, RIYOUSHA.tIDKirikaeDate AS tIDKirikaeDate, "
        "RIYOUSHA.tBirthday AS tBirthday, RIYOUSHA.cAdress1 AS cAdress1, "
        "RIYOUSHA.cAdress2 AS cAdress2, RIYOUSHA.cNameKana AS cNameKana, RIYOUSHA.nHokui AS "
        "nHokui, "
        "RIYOUSHA.nToukei AS nToukei, RIYOUSHA.tDouiDay1 AS tDouiDay1, "
        "RIYOUSHA.tDouiDay2 AS tDouiDay2, "
        "RIYOUSHA.tDouishoSaishutokuFrom AS tDouishoSaishutokuFrom, "
        "RIYOUSHA.tDouishoSaishutokuTo AS tDouishoSaishutokuTo, RIYOUSHA.iKaigoLv AS iKaigoLv");
}

// Every statement of both lists starts with this join; the later joins read RIYOUSHA_SUB through
// tables::patientSubJoin.
QString patientFrom() {
    return QStringLiteral(" FROM RIYOUSHA LEFT JOIN HOKEN ON RIYOUSHA.iHoken = HOKEN.iType") +
           tables::patientSubJoin();
}

// The alias "STAFF" gets no AS, so the table keeps its own name. The match also requires the same
// iKyotenCd and iKyotenEb, so a staff member of another base with the same nIDNo is not joined.
// staffJoin("STAFFS1", "nTantou2") joins STAFF AS STAFFS1 on RIYOUSHA.nTantou2 = STAFFS1.nIDNo.
QString staffJoin(const char* alias, const char* tantou) {
    const QString a = QLatin1String(alias);
    return QStringLiteral(" LEFT JOIN STAFF") +
           (a == QLatin1String("STAFF") ? QString() : QStringLiteral(" AS ") + a) +
           QStringLiteral(" ON RIYOUSHA.") + QLatin1String(tantou) + QStringLiteral(" = ") + a +
           QStringLiteral(".nIDNo AND RIYOUSHA.iKyotenCd = ") + a +
           QStringLiteral(".iKyotenCd AND RIYOUSHA.iKyotenEb = ") + a +
           QStringLiteral(".iKyotenEb");
}

// R_ISHI_SISETSU is reached through DOCTOR, so the two joins must stay in this order.
QString doctorJoins() {
    return QStringLiteral(
        " LEFT JOIN DOCTOR ON RIYOUSHA_SUB.iIsiCd = DOCTOR.cIDno"
        " LEFT JOIN SISETSU AS R_ISHI_SISETSU ON R_ISHI_SISETSU.nIDNo = DOCTOR.iSisetsuCode");
}

namespace {

// The disease flags behind the list's disease cell.
const char* const kDiseaseFlags =
    "RIYOUSHA_SUB.iHKSyobyou01Flg AS iHKSyobyou01Flg, "
    "RIYOUSHA_SUB.iHKSyobyou02Flg AS iHKSyobyou02Flg, "
    "RIYOUSHA_SUB.iHKSyobyou03Flg AS iHKSyobyou03Flg, "
    "RIYOUSHA_SUB.iHKSyobyou04Flg AS iHKSyobyou04Flg, "
    "RIYOUSHA_SUB.iHKSyobyou05Flg AS iHKSyobyou05Flg, "
    "RIYOUSHA_SUB.iHKSyobyou06Flg AS iHKSyobyou06Flg, "
    "RIYOUSHA_SUB.iHKSyobyou07Flg AS iHKSyobyou07Flg";

// This adds a join for each alias that selectItem can name: STAFFS1 to STAFFS4 for kinds 11 to 14,
// CODE1 and CODE2 for kinds 15 and 16, HOKENSHOU_CHECK for kind 8. R_SUB_SISETSU takes the
// facility code chosen by iAddressSet; for any other value no row matches, and its columns come
// back null.
QString fromClause(bool registrationCategory, bool delegation) {
    QString from =
        patientFrom() +
        QStringLiteral(
            " LEFT JOIN SISETSU AS R_SUB_SISETSU ON R_SUB_SISETSU.nIDNo = (CASE"
            " WHEN RIYOUSHA_SUB.iAddressSet = 0 THEN RIYOUSHA_SUB.iAddressSisetsuCd"
            " WHEN RIYOUSHA_SUB.iAddressSet = 1 THEN RIYOUSHA_SUB.iAddressSisetsuCd2"
            " WHEN RIYOUSHA_SUB.iAddressSet = 2 THEN RIYOUSHA_SUB.iAddressSisetsuCd3 END)"
            " LEFT JOIN CAREMANE ON RIYOUSHA_SUB.iCareCd = CAREMANE.nIDNo"
            " LEFT JOIN SISETSU ON RIYOUSHA_SUB.iCareSisetsuCd = SISETSU.nIDNo");
    from += staffJoin("STAFF", "nTantou");
    from += staffJoin("STAFFS1", "nTantou2");
    from += staffJoin("STAFFS2", "nTantou3");
    from += staffJoin("STAFFS3", "nTantou4");
    from += staffJoin("STAFFS4", "nTantou5");
    from += QStringLiteral(
        " LEFT JOIN CODE AS CODE1 ON RIYOUSHA_SUB.iCareType = CODE1.nIDNo AND CODE1.iBunrui = 8"
        " LEFT JOIN CODE AS CODE2 ON RIYOUSHA_SUB.iFailureSupportType = CODE2.nIDNo"
        " AND CODE2.iBunrui = 9");
    if (registrationCategory)
        from += QStringLiteral(
            " LEFT JOIN CODE AS CODE_11 ON CODE_11.iBunrui = 11"
            " AND CODE_11.nIDNo = ISNULL(RIYOUSHA.iTourokuKbn, 0)");
    from += doctorJoins();
    from += QStringLiteral(
        // The insurance-card checks grouped by patient and status with the latest date of
        // each group: the rows that no later check of their group follows (one row for a
        // group without dates), so that the date stays a column of its declared type.
        " LEFT JOIN (SELECT DISTINCT H.iKyotenCd, H.iKyotenEb, H.nRiyoushaIDNo,"
        " H.iHokenshouStatus AS HokenChk_CNT, H.tBeforeDay FROM HOKENSHOU_CHECK AS H"
        " WHERE NOT EXISTS (SELECT 1 FROM HOKENSHOU_CHECK AS L"
        " WHERE L.iKyotenCd = H.iKyotenCd AND L.iKyotenEb = H.iKyotenEb"
        " AND L.nRiyoushaIDNo = H.nRiyoushaIDNo AND (L.iHokenshouStatus = H.iHokenshouStatus"
        " OR (L.iHokenshouStatus IS NULL AND H.iHokenshouStatus IS NULL))"
        " AND (L.tBeforeDay > H.tBeforeDay"
        " OR (H.tBeforeDay IS NULL AND L.tBeforeDay IS NOT NULL)))) AS HOKENSHOU_CHECK"
        " ON HOKENSHOU_CHECK.iKyotenCd = RIYOUSHA.iKyotenCd"
        " AND HOKENSHOU_CHECK.iKyotenEb = RIYOUSHA.iKyotenEb"
        " AND HOKENSHOU_CHECK.nRiyoushaIDNo = RIYOUSHA.nIDNo");
    // The HOKENJA_HON and HOKENJA_JOS aliases are read by the iJuryoIninFlg conditions.
    // listStatement passes `q.iJuryoIninFlg > 0` here, so flags 1 to 3 always find these joins.
    if (delegation)
        from += QStringLiteral(
            " LEFT JOIN HOKENJA AS HOKENJA_HON ON RIYOUSHA.cHokenNo = HOKENJA_HON.cIDNo"
            " LEFT JOIN HOKENJA AS HOKENJA_JOS ON RIYOUSHA.cFutanNo = HOKENJA_JOS.cIDNo");
    return from;
}

// The consent window on the date X: within the next two months, past, or either.
QString consentWindow(const QString& x, int16_t dCid) {
    // Both ends are exclusive. dCid 0 keeps the coming window, 1 keeps the past, and any other
    // value gives either. The caller wraps the result in parentheses so the OR does not bind to
    // neighbouring conditions.
    const QString coming = x + QStringLiteral(" > GETDATE() AND ") + x +
                           QStringLiteral(" < DATEADD(month, 2, GETDATE())");
    const QString past = x + QStringLiteral(" < GETDATE()");
    if (dCid == 0) return coming;
    if (dCid == 1) return past;
    return QStringLiteral("(") + coming + QStringLiteral(") OR ") + past;
}

// The later of two consent dates, or the one that is set; two equal dates give that date.
QString laterOf(const char* d1, const char* d2) {
    const QString a = QStringLiteral("RIYOUSHA.") + QLatin1String(d1);
    const QString b = QStringLiteral("RIYOUSHA.") + QLatin1String(d2);
    // When `a` is null and `b` is set, `a >= b` is unknown, so the ELSE branch gives `b`. When
    // both are null the result is null and the window never matches.
    return QStringLiteral("(CASE WHEN ") + b + QStringLiteral(" IS NULL OR ") + a +
           QStringLiteral(" >= ") + b + QStringLiteral(" THEN ") + a + QStringLiteral(" ELSE ") +
           b + QStringLiteral(" END)");
}

QString dateLiteral(const QDate& d) { return db::quote(d.toString(QStringLiteral("yyyy/MM/dd"))); }

}  // namespace

// The range is taken from the computer's date when the statement is built, not when it runs.
QString ageRange(int32_t age) {
    // Born after this day age + 1 years ago (that one turns age + 1 today), and no later
    // than this day age years ago.
    const QDate today = sys::today();
    return QStringLiteral("BETWEEN ") + dateLiteral(today.addYears(-(age + 1)).addDays(1)) +
           QStringLiteral(" AND ") + dateLiteral(today.addYears(-age));
}

// For "x07", mid(1, 2) is "07", which gives 7.
int32_t birthMonth(const QString& condition) { return vb::CLng(condition.mid(1, 2)); }

// A parameter outside its values: the text that refuses the read, or the empty text.
QString badParameter(const ListRequest& q) {
    // The checks run in order and the first one that fails is returned. iDouiType is checked only
    // when dCid is not 9, and dCid only when iDouiType is not 0; conditions() skips the consent
    // filter in exactly those cases. iKirikae and iHokenCHK are not checked: values outside 1 to
    // 6, or other than 1, add no condition.
    const auto bad = [](const char* name, int v) {
        return QLatin1String(name) + QStringLiteral("の値が正しくありません: ") +
               QString::number(v);
    };
    if (q.iAdress != 0 && q.iAdress != 1 && q.iAdress != 2 && q.iAdress != 9)
        return bad("iAdress", q.iAdress);
    if (q.dCid != 9 && (q.iDouiType < 0 || q.iDouiType > 3)) return bad("iDouiType", q.iDouiType);
    if (q.iDouiType != 0 && q.dCid != 0 && q.dCid != 1 && q.dCid != 2 && q.dCid != 9)
        return bad("dCid", q.dCid);
    if (q.iJuryoIninFlg > 3) return bad("iJuryoIninFlg", q.iJuryoIninFlg);
    return QString();
}

namespace {

// Each field of `d` that is set adds one AND-ed condition. Empty text, 0 or -1 (for iSejutsuKubun)
// means unset.
void conditions(const cD_RIYOUSHA& d, const ListRequest& q, tables::Conditions& w) {
    if (!d.cName().isEmpty()) w.contains(QStringLiteral("RIYOUSHA.cName"), d.cName());
    if (!d.cNameKana().isEmpty()) w.contains(QStringLiteral("RIYOUSHA.cNameKana"), d.cNameKana());
    if (!q.cAnk.isEmpty()) {
        // A kana name beginning with one of the letters, plain, voiced or semi-voiced. A
        // letter the text lacks adds no alternative (an empty one would match everybody).
        QStringList alternatives;
        db::Parameters patterns;
        // The marks run in the outer loop, so "ｱｶ" gives the patterns in the order ｱ, ｶ, ｱﾞ, ｶﾞ,
        // ｱﾟ, ｶﾟ, each followed by %. Because a half-width mark is a separate character, the plain
        // pattern "ｶ%" already matches names that begin with "ｶﾞ" as well. Only the first five
        // letters count.
        for (const char16_t* mark : {u"", u"ﾞ", u"ﾟ"}) {
            for (qsizetype p = 0; p < 5 && p < q.cAnk.size(); ++p) {
                alternatives << QStringLiteral("RIYOUSHA.cNameKana LIKE ?");
                patterns.push_back(db::likeContains(q.cAnk.mid(p, 1)) + QString::fromUtf16(mark) +
                                   QLatin1Char('%'));
            }
        }
        w.add(QLatin1Char('(') + alternatives.join(QStringLiteral(" OR ")) + QLatin1Char(')'),
              patterns);
    }
    // iDouiType 3 reads the reacquisition end date, which must be set. Type 1 reads the later
    // treatment end date, and any other nonzero type reads the later consent day.
    if (q.iDouiType != 0 && q.dCid != 9) {
        if (q.iDouiType == 3) {
            const QString x = QStringLiteral("RIYOUSHA.tDouishoSaishutokuTo");
            w.add(QStringLiteral("(") + x + QStringLiteral(" IS NOT NULL AND (") +
                  consentWindow(x, q.dCid) + QStringLiteral("))"));
        } else {
            const QString x = q.iDouiType == 1 ? laterOf("tDouiKaryoE1", "tDouiKaryoE2")
                                               : laterOf("tDouiDay1", "tDouiDay2");
            w.add(QStringLiteral("(") + consentWindow(x, q.dCid) + QStringLiteral(")"));
        }
    }
    if (q.iAdress == 0) w.equalsText(QStringLiteral("RIYOUSHA.cAdress1"), d.cAdress1());
    if (q.iAdress == 1) w.equalsText(QStringLiteral("RIYOUSHA.cAdress2"), d.cAdress2());
    if (q.iAdress == 2)
        w.equals(QStringLiteral("RIYOUSHA.nHokui"), d.nHokui())
            .equals(QStringLiteral("RIYOUSHA.nToukei"), d.nToukei());
    if (d.iSejutsuKubun() != -1)
        w.equals(QStringLiteral("RIYOUSHA.iSejutsuKubun"), d.iSejutsuKubun());
    if (!d.cAdress1().isEmpty()) w.contains(QStringLiteral("RIYOUSHA.cAdress1"), d.cAdress1());
    if (!d.cAdress2().isEmpty()) w.contains(QStringLiteral("RIYOUSHA.cAdress2"), d.cAdress2());
    // With iSejutuEnd 0, only patients without an expiry day are listed.
    if (d.iSejutuEnd() == 0) w.add(QStringLiteral("RIYOUSHA.tExpireDay IS NULL"));
    if (d.nAge() > 0) w.add(QStringLiteral("RIYOUSHA.tBirthday ") + ageRange(d.nAge()));
    if (d.nTantou() != 0) w.equals(QStringLiteral("RIYOUSHA.nTantou"), d.nTantou());
    if (d.iSex() != 0) w.equals(QStringLiteral("RIYOUSHA.iSex"), d.iSex());
    if (d.iHoken() != 0) w.equals(QStringLiteral("RIYOUSHA.iHoken"), d.iHoken());
    if (!d.tBirthday().isEmpty())
        w.equals(QStringLiteral("MONTH(RIYOUSHA.tBirthday)"), birthMonth(d.tBirthday()));
    if (!d.cHokenNo().isEmpty()) w.contains(QStringLiteral("RIYOUSHA.cHokenNo"), d.cHokenNo());
    if (d.nSyoukai() > 0) w.equals(QStringLiteral("RIYOUSHA.nSyoukai"), d.nSyoukai());
    if (d.iTenki() != 0) w.equals(QStringLiteral("RIYOUSHA.iTenki"), d.iTenki());
    if (d.nIDNo() != 0) w.equals(QStringLiteral("RIYOUSHA.nIDNo"), d.nIDNo());
    // The window is half-open, [from, to). Switch types 1 to 3 filter on the birthday and leave
    // out insurance 17; types 4 to 6 filter on the insurance validity date.
    if (q.iKirikae >= 1 && q.iKirikae <= 3)
        w.add(QStringLiteral("RIYOUSHA.tBirthday < ") + db::quote(q.to) +
              QStringLiteral(" AND RIYOUSHA.tBirthday >= ") + db::quote(q.from) +
              QStringLiteral(" AND RIYOUSHA.iHoken <> 17"));
    if (q.iKirikae >= 4 && q.iKirikae <= 6)
        w.add(QStringLiteral("RIYOUSHA_SUB.tHokenYukouYmd < ") + db::quote(q.to) +
              QStringLiteral(" AND RIYOUSHA_SUB.tHokenYukouYmd >= ") + db::quote(q.from));
    if (!d.cTelNo().isEmpty()) {
        // The stored number is compared both as written and with its hyphens removed, while the
        // typed text is kept as it is. Typing "0312" therefore also matches a stored "03-12".
        const QString pattern = QLatin1Char('%') + db::likeContains(d.cTelNo()) + QLatin1Char('%');
        w.add(
            QStringLiteral("(RIYOUSHA.cTelNo LIKE ? OR REPLACE(RIYOUSHA.cTelNo, '-', '') LIKE ?)"),
            {pattern, pattern});
    }
    // The group number goes through vb::CLng, and a value of 0 adds no condition.
    if (const int32_t group = vb::CLng(d.iReportGroupNo()); group != 0)
        w.add(QStringLiteral("RIYOUSHA_SUB.iReportGroupNo = ") + db::quote(QString::number(group)));
    // A patient with no joined check row, or with a null status, also counts as 0 here.
    if (q.iHokenCHK == 1) w.add(QStringLiteral("ISNULL(HOKENSHOU_CHECK.HokenChk_CNT, 0) = 0"));
    // A match on any of the three address facilities lists the patient, whatever iAddressSet says.
    if (d.nSisetsuCd() != 0) {
        const QString n = db::quote(QString::number(d.nSisetsuCd()));
        w.add(QStringLiteral("(RIYOUSHA_SUB.iAddressSisetsuCd = ") + n +
              QStringLiteral(" OR RIYOUSHA_SUB.iAddressSisetsuCd2 = ") + n +
              QStringLiteral(" OR RIYOUSHA_SUB.iAddressSisetsuCd3 = ") + n + QLatin1Char(')'));
    }
    const QString hon = QStringLiteral("ISNULL(HOKENJA_HON.iIninSankaFlg, 0) = 1");
    const QString jos = QStringLiteral("ISNULL(HOKENJA_JOS.iIninSankaFlg, 0) = 1");
    if (q.iJuryoIninFlg == 1) w.add(QLatin1Char('(') + hon + QLatin1Char(')'));
    if (q.iJuryoIninFlg == 2) w.add(QLatin1Char('(') + jos + QLatin1Char(')'));
    if (q.iJuryoIninFlg == 3)
        w.add(QLatin1Char('(') + hon + QStringLiteral(" OR ") + jos + QLatin1Char(')'));
    // The base restriction for RIYOUSHA comes after all the other conditions.
    w.base(QStringLiteral("RIYOUSHA"));
}

}  // namespace

// `refusal` is cleared first, so a non-empty value afterwards always comes from this read.
// positions index the configured items in order: lines of kinds 0, 9 and 1 give 0, -1 and 1.
ListStatement listStatement(const cD_RIYOUSHA& d, const ListRequest& q, QString& refusal) {
    ListStatement out;
    refusal.clear();
    const bool marker = patientwrites::registrationCategoryOn();
    const QString path =
        modSysIni::joinPath(sys::programFolder(), QString::fromLatin1(kFieldSetFileName));
    QStringList items;
    if (modSysIni::bFileExist(path)) {
        const auto lines = readFieldSet(path, refusal);
        if (!refusal.isEmpty()) return {};
        for (const FieldSetLine& line : lines) {
            // Tested again for each line of that kind, as the file is read.
            const QString item =
                selectItem(line, line.kind == 18 && patientwrites::registrationCategoryOn());
            out.positions.push_back(item.isEmpty() ? -1 : int(items.size()));
            if (!item.isEmpty()) items << item;
        }
        // `lines` also counts lines that made no item. Without the file, `positions` stays empty
        // and `lines` stays 0.
        out.lines = int32_t(lines.size());
    } else {
        items << fallbackItems();
    }
    // The fixed items and the disease flags follow the configured items, so they start at position
    // items.size() as it stood before this line.
    items << fixedItems() << QLatin1String(kDiseaseFlags);
    tables::Conditions w;
    conditions(d, q, w);
    // The select list and the joins carry no placeholders, so the parameters from where() keep
    // their order once the statement is wrapped around the clause.
    out.sql = w.where();
    out.sql.sql = QStringLiteral("SELECT DISTINCT ") + items.join(QStringLiteral(", ")) +
                  fromClause(marker, q.iJuryoIninFlg > 0) + out.sql.sql +
                  QStringLiteral(" ORDER BY nIDNo");
    return out;
}

// Only kinds 0 to 7 are used, because the search's joins cover just those aliases. Positions are
// consecutive here: lines of kinds 0, 11 and 2 give positions 0 and 1, and `lines` is 2.
ListStatement searchStatement(QString& refusal) {
    ListStatement out;
    refusal.clear();
    const QString folder = sys::programFolder();
    const QString fieldSet = modSysIni::joinPath(folder, QString::fromLatin1(kFieldSetFileName));
    QStringList items;
    if (modSysIni::bFileExist(fieldSet)) {
        const auto lines = readFieldSet(fieldSet, refusal);
        if (!refusal.isEmpty()) return {};
        // Lines of the configurable list's own kinds make no item and no cell.
        for (const FieldSetLine& line : lines) {
            if (line.kind < 0 || line.kind > 7) continue;
            out.positions.push_back(int(items.size()));
            items << selectItem(line, false);
        }
        out.lines = int32_t(items.size());
    } else {
        items = fallbackItems();
    }
    const QString terms = modSysIni::joinPath(folder, QString::fromLatin1(kSearchTermsFileName));
    // Only the first line of the terms file is read.
    const QString stored =
        modSysIni::bFileExist(terms) ? vb::InputReader(terms).readLine() : QString();
    // The stored condition runs as the installation keeps it; the base is added behind it.
    const QString base = tables::currentBase(QStringLiteral("RIYOUSHA"));
    // Only " and " is placed between the stored line and the base, so the stored line must carry
    // its own where keyword.
    const QString where = stored.isEmpty()
                              ? QStringLiteral(" where ") + base
                              : QLatin1Char(' ') + stored + QStringLiteral(" and ") + base;
    // The search joins R_SUB_SISETSU on iSisetsuCd and CAREMANE on the care manager's name, unlike
    // fromClause. No parameters are set, so out.sql carries none.
    out.sql.sql =
        QStringLiteral("SELECT DISTINCT ") + items.join(QStringLiteral(", ")) +
        QStringLiteral(", ") + fixedItems() + patientFrom() +
        QStringLiteral(
            " LEFT JOIN SISETSU AS R_SUB_SISETSU ON RIYOUSHA_SUB.iSisetsuCd = R_SUB_SISETSU.nIDNo"
            " LEFT JOIN CAREMANE ON RIYOUSHA_SUB.cCareName = CAREMANE.cName"
            " LEFT JOIN SISETSU ON RIYOUSHA_SUB.iCareSisetsuCd = SISETSU.nIDNo") +
        staffJoin("STAFF", "nTantou") + doctorJoins() +
        QStringLiteral(
            " LEFT JOIN SYOUKAI ON RIYOUSHA.nSyoukai = SYOUKAI.nIDNo"
            " LEFT JOIN SOUDAN ON RIYOUSHA_SUB.iSoudaninId = SOUDAN.nIDNo"
            " LEFT JOIN HOKENJA ON RIYOUSHA.cHokenNo = HOKENJA.cIDno"
            " LEFT JOIN PARKING ON RIYOUSHA_SUB.nParkingNo = PARKING.nIDNo"
            " AND RIYOUSHA_SUB.iKyotenCd = PARKING.iKyotenCd"
            " AND RIYOUSHA_SUB.iKyotenEb = PARKING.iKyotenEb") +
        where + QStringLiteral(" ORDER BY nIDNo");
    return out;
}

namespace {

// A period bound in the one stored form ("yyyy/mm/dd"); a text that is no date raises 13.
QString periodBound(const QString& text, QDate& day) {
    // The stored text goes into the SQL literals, while the QDate is used for the order check and
    // the month count.
    const QString stored = patientwrites::storedDate(text);
    day = QDate::fromString(stored, QStringLiteral("yyyy/MM/dd"));
    if (!day.isValid()) vb::raise(vb::err::TypeMismatch);
    return stored;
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

}  // namespace

ConsentList consentListStatement(const cD_RIYOUSHA& d, const QString& tDouiFrom,
                                 const QString& tDouiTo) {
    ConsentList out;
    QDate from, to;
    const QString first = periodBound(tDouiFrom, from);
    const QString last = periodBound(tDouiTo, to);
    // A period that ends before it starts returns an empty list with `months` 0. Equal bounds pass
    // and give one month.
    if (to < from) return out;
    out.first = from;
    // From November of one year to February of the next: 1 × 12 + 2 − 11 + 1 = 4 months.
    out.months = (to.year() - from.year()) * 12 + to.month() - from.month() + 1;
    QStringList select{QStringLiteral("RIYOUSHA.nIDNo AS nIDNo"),
                       QStringLiteral("RIYOUSHA.cName AS cName"),
                       QStringLiteral("RIYOUSHA.iSejutsuKubun AS iSejutsuKubun")};
    for (const char* c : kConsentFields)
        select << QStringLiteral("RIYOUSHA.%1 AS %1").arg(QLatin1String(c));

    tables::Conditions w;
    if (!d.cName().isEmpty()) w.contains(QStringLiteral("RIYOUSHA.cName"), d.cName());
    if (!d.cNameKana().isEmpty()) w.contains(QStringLiteral("RIYOUSHA.cNameKana"), d.cNameKana());
    if (d.nIDNo() != 0) w.equals(QStringLiteral("RIYOUSHA.nIDNo"), d.nIDNo());
    if (d.iSejutsuKubun() != -1)
        w.equals(QStringLiteral("RIYOUSHA.iSejutsuKubun"), d.iSejutsuKubun());
    // The condition applies only when both doctor names are set; each name is compared with its
    // own column.
    if (!d.cDouiIsiName1().isEmpty() && !d.cDouiIsiName2().isEmpty())
        w.add(QStringLiteral("(RIYOUSHA.cDouiIsiName1 = ? OR RIYOUSHA.cDouiIsiName2 = ?)"),
              {d.cDouiIsiName1(), d.cDouiIsiName2()});
    w.base(QStringLiteral("RIYOUSHA"));
    QStringList inPeriod;
    // Each of the eight dates is tested against the inclusive bounds, and any one of them inside
    // the period lists the patient.
    for (const char* c : kPeriodDates)
        inPeriod << QStringLiteral("(RIYOUSHA.%1 >= '%2' AND RIYOUSHA.%1 <= '%3')")
                        .arg(QLatin1String(c), first, last);
    w.add(QLatin1Char('(') + inPeriod.join(QStringLiteral(" OR ")) + QLatin1Char(')'));
    out.patients = w.where();
    out.patients.sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) +
                       QStringLiteral(" FROM RIYOUSHA") + out.patients.sql +
                       QStringLiteral(" ORDER BY RIYOUSHA.nIDNo");
    // tDouiYM is compared as "yyyy/MM", so every record of the first and last months is read, even
    // when the bounds fall mid-month. Only record numbers 0 and 1 are fetched.
    out.records.sql =
        QStringLiteral(
            "SELECT nIDNo, tDouiYM, iDouiNo, CASE WHEN iDouiNo = 0 THEN tDouiDay1"
            " ELSE tDouiDay2 END AS tDouiDay FROM DOUIKIROKU WHERE ") +
        tables::currentBase() + QStringLiteral(" AND iDouiNo IN (0, 1) AND tDouiYM >= '") +
        from.toString(QStringLiteral("yyyy/MM")) + QStringLiteral("' AND tDouiYM <= '") +
        to.toString(QStringLiteral("yyyy/MM")) + QStringLiteral("' ORDER BY nIDNo");
    return out;
}

// The month is parsed by hand: anything that is not 7 characters long after trailing blanks are
// trimmed, with '/' at index 4 and digits elsewhere, gives -1.
int32_t ConsentList::cellOf(QStringView month, int32_t no) const {
    // The month as the statement compares it ("yyyy/mm", trailing blanks aside).
    qsizetype n = month.size();
    while (n > 0 && month[n - 1] == u' ') --n;
    if (n != 7 || month[4] != u'/') return -1;
    int y = 0, m = 0;
    for (qsizetype i = 0; i < 7; ++i) {
        if (i == 4) continue;
        const char16_t c = month[i].unicode();
        if (c < u'0' || c > u'9') return -1;
        (i < 4 ? y : m) = (i < 4 ? y : m) * 10 + (c - u'0');
    }
    // With the period starting in November and `months` 4, the month "(next year)/01" gives k = 12
    // + 1 − 11 = 2.
    const int32_t k = (y - first.year()) * 12 + m - first.month();
    // Months outside the period and record numbers other than 0 and 1 return -1, so the caller can
    // skip those records.
    if (k < 0 || k >= months || (no != 0 && no != 1)) return -1;
    // The offset 13 matches the thirteen columns of `patients` (three leading ones and ten consent
    // fields). In the example above, k 2 gives column 15 for record 0 and 13 + 4 + 2 = 19 for
    // record 1.
    return 13 + k + (no == 1 ? months : 0);
}

}  // namespace patientlist
