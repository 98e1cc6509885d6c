/*
 * Reads patients of the current base through the table class: one patient by id, and a
 * fixed-column list joined with HOKEN that the example's fields filter. csCodeToText passes a list
 * cell to patientlist's rewrite and gives an empty result.
 */
#include "tables/cT_RIYOUSHA.h"

#include "foundation/globals.h"
#include "tables/patient_list_statement.h"
#include "tables/patient_list_texts.h"
#include "tables/patient_writes.h"

int16_t cT_RIYOUSHA::iDataRead(const cD_RIYOUSHA* cData, bool) {
    // nAfterIDNo is never read, and iTourokuKbn is read only while the registration category is
    // switched on.
    QStringList unread{QStringLiteral("nAfterIDNo")};
    if (!patientwrites::registrationCategoryOn()) unread << QStringLiteral("iTourokuKbn");
    return readRows(
        cData, tables::Example::Tested, columns().allBut(unread),
        [&](tables::Conditions& w) { w.equals(QStringLiteral("nIDNo"), cData->nIDNo()).base(); });
}

int16_t cT_RIYOUSHA::iDataReadGrid_BK(const cD_RIYOUSHA* cData) {
    const auto& list = cD_RIYOUSHA::fixedListColumns();
    // The LEFT JOIN keeps patients whose iHoken matches no HOKEN iType; their HOKEN columns come
    // back Null.
    return readQuery(
        cData, tables::Example::Tested,
        {{{&list, list.withJoinedValues()}},
         QStringLiteral("RIYOUSHA LEFT JOIN HOKEN ON RIYOUSHA.iHoken = HOKEN.iType"),
         false,
         QStringLiteral("RIYOUSHA.nIDNo")},
        [&](tables::Conditions& w) {
            const cD_RIYOUSHA& d = *cData;
            // A non-zero id ignores every other filter of the example.
            if (d.nIDNo() != 0) {
                w.equals(QStringLiteral("RIYOUSHA.nIDNo"), d.nIDNo());
            } else {
                if (!d.cName().isEmpty()) w.contains(QStringLiteral("RIYOUSHA.cName"), d.cName());
                if (!d.cNameKana().isEmpty())
                    w.contains(QStringLiteral("cNameKana"), d.cNameKana());
                if (d.iSejutsuKubun() != -1)
                    w.equals(QStringLiteral("iSejutsuKubun"), d.iSejutsuKubun());
                if (!d.cAdress2().isEmpty()) w.contains(QStringLiteral("cAdress2"), d.cAdress2());
                // Only iSejutuEnd 0 restricts the list to patients without an expiry day; any
                // other value adds no condition.
                if (d.iSejutuEnd() == 0) w.add(QStringLiteral("tExpireDay IS NULL"));
                if (d.nAge() > 0)
                    w.add(QStringLiteral("tBirthday ") + patientlist::ageRange(d.nAge()));
                if (d.nTantou() != 0) w.equals(QStringLiteral("nTantou"), d.nTantou());
                if (d.iSex() != 0) w.equals(QStringLiteral("iSex"), d.iSex());
                if (d.iHoken() != 0) w.equals(QStringLiteral("iHoken"), d.iHoken());
                if (!d.tBirthday().isEmpty())
                    w.equals(QStringLiteral("MONTH(tBirthday)"),
                             patientlist::birthMonth(d.tBirthday()));
                if (!d.cHokenNo().isEmpty()) w.contains(QStringLiteral("cHokenNo"), d.cHokenNo());
                if (d.nSyoukai() > 0) w.equals(QStringLiteral("nSyoukai"), d.nSyoukai());
                if (d.iTenki() != 0) w.equals(QStringLiteral("iTenki"), d.iTenki());
            }
            // The base condition is qualified with RIYOUSHA because the joined HOKEN table could
            // otherwise make the column ambiguous.
            w.base(QStringLiteral("RIYOUSHA"));
        });
}

QString cT_RIYOUSHA::csCodeToText(const QString& name, QString& cell) {
    patientlist::codeToText(name, cell);
    // The rewritten text is in cell; the returned value is always empty.
    return QString();
}
