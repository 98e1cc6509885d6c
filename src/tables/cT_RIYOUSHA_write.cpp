// The patient writes: insert, full and reduced update, the cascade delete with its log, the
// age-75 copy and the branch number. Every statement takes its columns and value forms from
// the record's one column list (cD_RIYOUSHA::columns()); the lists below only choose and
// order the fields of each statement.
#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include "foundation/globals.h"
#include "tables/cT_RIYOUSHA.h"

namespace {

using Names = QStringList;

// ---- the fields of each statement, in their order ----

// Text fields of the first update statement (and the start of the insert's).
const Names kText1 = {"cAddressKana",    "cAdress1",      "cAdress2",
                      "cBikou",          "cByoumei",      "cCareManager",
                      "cCareManagerTel", "cCityNo",       "cComment",
                      "cDairiName",      "cDouiByoumei1", "cDouiByoumei2",
                      "cDouiIsiAdd1",    "cDouiIsiAdd2",  "cDouiIsiKikan1",
                      "cDouiIsiKikan2",  "cDouiIsiName1", "cDouiIsiName2",
                      "cFaxNo",          "cFutanNo",      "cGeninKeika",
                      "cHihoNo1",        "cHihoNo2",      "cHKSyobyouName",
                      "cHokenJName",     "cHokenJname2",  "cHokenKigouNo",
                      "cHokenKigouNo2",  "cHokenNo",      "cHokenNo2",
                      "cHTIryoAdd",      "cHTIryoName",   "cHTIryoYubin",
                      "cHTno",           "cHTRiyuu",      "cJukyuNo",
                      "cKaigoHiHoNo",    "cKaigoHokenNo", "ckaigoJigyosyoTantou",
                      "ckaigoKeikaku"};

// Text fields of the second update statement.
const Names kText2 = {"cKinkyuRenraku1",
                      "cKinkyuRenraku2",
                      "cKinkyuRenrakuTel1",
                      "cKinkyuRenrakuTel2",
                      "cKinName",
                      "cKinSiten",
                      "cKozaKana",
                      "cKozaName",
                      "cKozaNo",
                      "cMobNo",
                      "cName",
                      "cNameKana",
                      "cNameRyaku",
                      "cName4Tag",
                      "cSetaiAddKana",
                      "cSetaiAdress1",
                      "cSetaiAdress2",
                      "cSetaiFaxNo",
                      "cSetaiKana",
                      "cSetaiKinmuAdr",
                      "cSetaiKinmusaki",
                      "cSetaiMail1",
                      "cSetaiMail2",
                      "cSetaiMobNo",
                      "cSetaiName",
                      "cSetaiTelNo",
                      "cSetaiTsuzuki",
                      "cSetaiYubinNo",
                      "cSinseiAdd",
                      "cSinseiAtena",
                      "cSinseiName",
                      "cSinseiTel",
                      "cSinseiYubin",
                      "cSyogaiFname",
                      "cSyogaiJu",
                      "cSyoukaiName",
                      "cSyoumeiAdd",
                      "cSyoumeiName",
                      "cSyoumeiTel",
                      "cSyoumeiYubin",
                      "cTekiyou",
                      "cTelNo",
                      "cYotei",
                      "cYubinNo",
                      "cYubinNo2",
                      "cYubinNo3"};

// The third update statement.
const Names kUpdate3 = {
    "iAnbunUmu", "iDenki", "iDenki1", "iFutanritsu", "iGyoumuUmu", "iHenke", "iHKDeki1Umu",
    "iHKDekiUmu", "iHKHari1Umu", "iHKHariUmu", "iHKKyu1Umu", "iHKKyuUmu", "iHoken", "iHoken2",
    "iHoseCol", "iHoseCut", "iHoseUmu", "iVisitFlg", "iHtumu", "iJikofutanKubun", "iKaigoLevel",
    "iKaigoLv", "iKihonRyou", "iKinSiten", "iKinSyubetsu", "iKoushuku", "iKozaKubun",
    "iKozaSyubetsu", "iMahi", "iOnan", "iOnan1", "iPCnt", "iPtype", "iPtype2", "iSeikyuKubun",
    "iSejutsuKubun", "iSejutuBui1", "iSejutuBui11", "iSejutuBui12", "iSejutuBui13", "iSejutuBui14",
    "iSejutuBui15", "iSejutuBui2", "iSejutuBui3", "iSejutuBui4", "iSejutuBui5", "iSetaiKubun",
    "iSetaiSex", "iSex", "iSyogai", "iTaisyok1", "iTaisyok2", "iTenki", "iZenkiUmu", "nDairiID",
    "nHKSyobyouCd", "nHokui", "nHoseLen", "nIDNo", "nJikofutanTanka", "nLenAdd", "nLenFix",
    "nSyoukai", "nTantou", "nTantou2", "nTantou3", "nTantou4", "nTantou5", "nToukei",
    "iRoomAnbunUmu", "iHokouType",
    // texts
    "cSinseiAtenaJosei", "cSinseiAtenaKeisyou", "cSinseiAtenaJoseiKeisyou",
    // dates (tHatsubyou is a text)
    "tBirthday", "tDenkiEday", "tDenkiSday", "tDouiDay1", "tDouiDay2", "tDouiKaryoE1",
    "tDouiKaryoE2", "tDouiKaryoS1", "tDouiKaryoS2", "tExpireDay", "tHatsubyou", "tHenKeEday",
    "tHenkeSday", "tHKDenkiEday", "tHKDenkiSday", "tHKHariEday", "tHKHariSday", "tHKKyuEday",
    "tHKKyuSday", "tHTStartDay", "tOnanEday", "tOnanSday", "tSetaiBirthday", "tSyoryoDay",
    "tSyosinDay", "tSyoukaiDay",
    // audit
    "cPcName", "tUpDateTime", "nRoomNo", "iOuryouKyoka", "tIDKirikaeDate", "nBeforeIDNo",
    "nAfterIDNo", "cBikou02",
    // second-period dates
    "tHenkeEday2", "tHenkeSday2", "tOnanEday2", "tOnanSday2", "tDenkiEday2", "tDenkiSday2",
    "tHKDenkiEday2", "tHKDenkiSday2", "tHKHariEday2", "tHKHariSday2", "tHKKyuEday2", "tHKKyuSday2",
    "tDouishoSaishutokuFrom", "tDouishoSaishutokuTo", "cHokenJSubAddress", "cSyogaiFSubAddress",
    "nTantou6", "nTantou7", "nTantou8", "nTantou9", "nTantou10", "cFMCode", "iHinkaiKeikaku",
    "cHinkaiKeikakuYM", "cMasByoumei", "tShinsatsuDay1", "tShinsatsuDay2"};

// What the reduced update leaves out (besides iTourokuKbn and the map pictures).
const Names kNotReduced = {"cSyoumeiAdd", "cSyoumeiName",   "cSyoumeiTel",   "cSyoumeiYubin",
                           "cMasByoumei", "tShinsatsuDay1", "tShinsatsuDay2"};

// The insert's second and third statements.
const Names kInsert2 = {"iAnbunUmu",
                        "cName4Tag",
                        "iDenki",
                        "iDenki1",
                        "iFutanritsu",
                        "iGyoumuUmu",
                        "iHenke",
                        "iHKDeki1Umu",
                        "iHKDekiUmu",
                        "iHKHari1Umu",
                        "iHKHariUmu",
                        "iHKKyu1Umu",
                        "iHKKyuUmu",
                        "iHKSyokaiHiyo",
                        "iHoken",
                        "iHoken2",
                        "iHoseCol",
                        "iHoseCut",
                        "iHoseUmu",
                        "iVisitFlg",
                        "iHtumu",
                        "iJikofutanKubun",
                        "iKaigoLevel",
                        "iKaigoLv",
                        "iKihonRyou",
                        "iKinSiten",
                        "iKinSyubetsu",
                        "iKoushuku",
                        "iKozaKubun",
                        "iKozaSyubetsu",
                        "iMahi",
                        "iOnan",
                        "iOnan1",
                        "iPCnt",
                        "iPtype",
                        "iPtype2",
                        "iSeikyuKubun",
                        "iSejutsuKubun",
                        "iSejutuBui1",
                        "iSejutuBui11",
                        "iSejutuBui12",
                        "iSejutuBui13",
                        "iSejutuBui14",
                        "iSejutuBui15",
                        "iSejutuBui2",
                        "iSejutuBui3",
                        "iSejutuBui4",
                        "iSejutuBui5",
                        "iSetaiKubun",
                        "iSetaiSex",
                        "iSex",
                        "iSyogai",
                        "iSys",
                        "iTaisyok1",
                        "iTaisyok2",
                        "iTenki",
                        "iTikuNo",
                        "iV",
                        "iZenkiUmu",
                        "nCityNo",
                        "nDairiID",
                        "nFutanNo",
                        "nHKSyobyouCd",
                        "nHokenNo",
                        "nHokui",
                        "nHoseLen",
                        "nJikofutanTanka",
                        "nJukyuNo",
                        "nKaigoGendoGaku",
                        "nLenAdd",
                        "nLenFix",
                        "nLenInp",
                        "nSyogaiNo",
                        "nSyoukai",
                        "nTantou",
                        "nTantou2",
                        "nTantou3",
                        "nTantou4",
                        "nTantou5",
                        "nToukei",
                        "tBirthday",
                        "tDenkiEday",
                        "tDenkiSday",
                        "tDouiDay1",
                        "tDouiDay2",
                        "tDouiKaryoE1",
                        "tDouiKaryoE2",
                        "tDouiKaryoS1",
                        "tDouiKaryoS2",
                        "tExpireDay",
                        "tHatsubyou",
                        "tHenKeEday",
                        "tHenkeSday",
                        "tHKDenkiEday",
                        "tHKDenkiSday",
                        "tHKHariEday",
                        "tHKHariSday",
                        "tHKKyuEday",
                        "tHKKyuSday",
                        "tHTStartDay",
                        "tKaigoKikanEd",
                        "tKaigoKikanSt",
                        "tKaigoNintei",
                        "tKaigoServiceEd",
                        "tKaigoServiceSt",
                        "tKHkigen",
                        "tOnanEday",
                        "tOnanSday",
                        "tSetaiBirthday",
                        "tSinseiDay",
                        "tSkikanE",
                        "tSkikanS",
                        "tStartDay",
                        "tSyoryoDay",
                        "tSyosinDay",
                        "tSyoukaiDay",
                        "tSyoumeiDay",
                        "nRoomNo",
                        "iOuryouKyoka",
                        "cBikou02",
                        "nTantou6",
                        "nTantou7",
                        "nTantou8",
                        "nTantou9",
                        "nTantou10",
                        "cFMCode",
                        "iHinkaiKeikaku",
                        "cHinkaiKeikakuYM"};
const Names kInsert3 = {"tHenkeSday2",
                        "tHenkeEday2",
                        "tOnanSday2",
                        "tOnanEday2",
                        "tDenkiSday2",
                        "tDenkiEday2",
                        "tHKHariSday2",
                        "tHKHariEday2",
                        "tHKKyuSday2",
                        "tHKKyuEday2",
                        "tHKDenkiSday2",
                        "tHKDenkiEday2",
                        "tDouishoSaishutokuFrom",
                        "tDouishoSaishutokuTo",
                        "cHokenJSubAddress",
                        "cSyogaiFSubAddress",
                        "tIDKirikaeDate",
                        "nBeforeIDNo",
                        "nAfterIDNo"};

// The first insert statement: every text of the two update statements but cName4Tag and the
// last two post codes, then the rest.
Names insert1(bool registration) {
    Names n = {"nIDNo"};
    n << kText1;
    for (const QString& f : kText2)
        if (f != "cName4Tag" && f != "cYubinNo2" && f != "cYubinNo3") n << f;
    n << Names{"cPcName",
               "tUpDateTime",
               "cBikou02",
               "iRoomAnbunUmu",
               "iHokouType",
               "cSinseiAtenaJosei",
               "cSinseiAtenaKeisyou",
               "cSinseiAtenaJoseiKeisyou",
               "cYubinNo2",
               "cYubinNo3"};
    if (registration) n << "iTourokuKbn";
    n << Names{"iHinkaiKeikaku", "cHinkaiKeikakuYM", "cMasByoumei", "tShinsatsuDay1",
               "tShinsatsuDay2"};
    return n;
}

// The two dates that the insert writes as the record holds them (not reformatted).
bool keptAsTyped(const QString& field, bool inserting) {
    return inserting && (field == "tShinsatsuDay1" || field == "tShinsatsuDay2");
}

// "name = value" pieces (or the names and values of an INSERT) of the chosen fields.
struct Values {
    QStringList names, values;
    db::Parameters parameters;
};

Values valuesOf(const cD_RIYOUSHA& r, const QString& pcName, const Names& fields, bool inserting) {
    const auto& list = cD_RIYOUSHA::columns();
    Values out;
    for (const QString& f : fields) {
        const int i = list.indexOf(f);
        const cols::Column& c = list.columns()[size_t(i)];
        out.names << c.name;
        if (c.has(cols::Stamp)) {
            out.values << QStringLiteral("GETDATE()");
            continue;
        }
        out.values << QStringLiteral("?");
        if (c.has(cols::PcName)) {
            out.parameters.push_back(pcName);
        } else if (c.kind == cols::Kind::DateText) {
            const QString held = list.value(r, i).toString();
            out.parameters.push_back(held.isEmpty() ? QVariant()
                                     : keptAsTyped(f, inserting)
                                         ? QVariant(held)
                                         : QVariant(cT_RIYOUSHA::storedDate(held)));
        } else {
            out.parameters.push_back(cols::writtenValue(c, list.value(r, i)));
        }
    }
    return out;
}

// " WHERE nIDNo = <id> AND" the current base.
QString patientKey(int32_t id, const QString& idColumn = QStringLiteral("nIDNo")) {
    tables::Conditions w;
    return w.equals(idColumn, id).base().where().sql;
}

cols::Statement updateOf(const cD_RIYOUSHA& r, const QString& pcName, const Names& fields) {
    Values v = valuesOf(r, pcName, fields, false);
    QStringList sets;
    for (int i = 0; i < v.names.size(); ++i)
        sets << v.names[i] + QStringLiteral(" = ") + v.values[i];
    return {QStringLiteral("UPDATE RIYOUSHA SET ") + sets.join(QStringLiteral(", ")) +
                patientKey(r.nIDNo()),
            std::move(v.parameters)};
}

cols::Statement insertOf(const cD_RIYOUSHA& r, const QString& pcName, const Names& fields) {
    Values v = valuesOf(r, pcName, fields, true);
    return {QStringLiteral("INSERT INTO RIYOUSHA (iKyotenCd, iKyotenEb, ") +
                v.names.join(QStringLiteral(", ")) +
                QStringLiteral(") VALUES (%1, %2, ").arg(gKyotenCd).arg(gKyotenEb) +
                v.values.join(QStringLiteral(", ")) + QLatin1Char(')'),
            std::move(v.parameters)};
}

Names without(Names fields, const Names& left) {
    for (const QString& f : left) fields.removeAll(f);
    return fields;
}

QString noPatientText(int32_t id) {
    return QStringLiteral("利用者（ID：%1）が登録されていません。").arg(id);
}

}  // namespace

QString cT_RIYOUSHA::storedDate(const QString& text) {
    static const QRegularExpression ymd(
        QStringLiteral("^\\s*(\\d{4})[/-](\\d{1,2})[/-](\\d{1,2})(?:[ T].*)?$"));
    const auto m = ymd.match(text);
    if (!m.hasMatch()) return text;
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return d.isValid() ? d.toString(QStringLiteral("yyyy/MM/dd")) : text;
}

int16_t cT_RIYOUSHA::iDataUpdate(const cD_RIYOUSHA* cData, int32_t, bool bTransactionFlg) {
    return updateSteps(cData, bTransactionFlg, false);
}

int16_t cT_RIYOUSHA::iDataUpdateDifferentBase(const cD_RIYOUSHA* cData, int32_t,
                                              bool bTransactionFlg) {
    return updateSteps(cData, bTransactionFlg, true);
}

int16_t cT_RIYOUSHA::updateSteps(const cD_RIYOUSHA* cData, bool bTransactionFlg, bool reduced) {
    Names first = kText1;
    if (!reduced && cData && registrationCategoryOn()) first << "iTourokuKbn";
    const Names second = reduced ? without(kText2, kNotReduced) : kText2;
    const Names third = reduced ? without(kUpdate3, kNotReduced) : kUpdate3;
    // A patient without a row fails at the first statement, before the others run.
    return writeSteps(
        cData != nullptr, true, bTransactionFlg,
        {{[&](const QString& pcName, int32_t) { return updateOf(*cData, pcName, first); }, false,
          [&] { return noPatientText(cData->nIDNo()); }},
         {[&](const QString& pcName, int32_t) { return updateOf(*cData, pcName, second); }},
         {[&](const QString& pcName, int32_t) { return updateOf(*cData, pcName, third); }}},
        [&]() -> int16_t {
            return reduced || !tables::MapImageStore::on()
                       ? int16_t(0)
                       : m_mapImage.iChizuStoreChanged(m_cADO, cData->nIDNo(), m_sErrMsg);
        },
        [&] { m_mapImage.written(m_cADO); });
}

int16_t cT_RIYOUSHA::iDataInsert(cD_RIYOUSHA* cData, int32_t, bool bTransactionFlg) {
    const bool registration = registrationCategoryOn();
    return writeSteps(
        cData != nullptr, true, bTransactionFlg,
        {{.run = [&] { return settlePersonCode(*cData, registration); }},
         {[&](const QString& pcName, int32_t) {
             return insertOf(*cData, pcName, insert1(registration));
         }},
         {[&](const QString& pcName, int32_t) { return updateOf(*cData, pcName, kInsert2); }},
         {[&](const QString& pcName, int32_t) { return updateOf(*cData, pcName, kInsert3); }}},
        [&]() -> int16_t {
            return tables::MapImageStore::on()
                       ? m_mapImage.iChizuSave(m_cADO, cData->nIDNo(), m_sErrMsg)
                       : int16_t(0);
        },
        [&] { m_mapImage.written(m_cADO); });
}

int16_t cT_RIYOUSHA::iData削除(const cD_RIYOUSHA* cData, int32_t, bool bTransactionFlg) {
    int32_t deleted = 0;
    const auto remove = [&](const QString& table, const QString& idColumn) {
        return tables::WriteStep{[&, table, idColumn](const QString&, int32_t) {
            return cols::Statement{
                QStringLiteral("DELETE FROM ") + table + patientKey(cData->nIDNo(), idColumn), {}};
        }};
    };
    const QString id = QStringLiteral("nIDNo");
    return writeSteps(
        cData != nullptr, false, bTransactionFlg,
        {remove(QStringLiteral("RIYOUSHA"), id),
         {[&](const QString&, int32_t rows) {
             deleted = rows;
             return cols::Statement{
                 QStringLiteral("DELETE FROM RIYOUSHA_SUB") + patientKey(cData->nIDNo()), {}};
         }},
         remove(QStringLiteral("RIYOUSHA_DOUI_REC"), id),
         remove(QStringLiteral("STANDARD"), QStringLiteral("nIDRiyoushaNo")),
         remove(QStringLiteral("RIYOUSHA_JIYUU_MEISAI"), QStringLiteral("nKanjaCd")),
         remove(QStringLiteral("RIYOUSHA_MAP"), id),
         // The log row only for a patient that went; the login id is read now.
         {[&](const QString&, int32_t) {
             if (deleted <= 0) return cols::Statement{};
             return deleteLogRow(QStringLiteral("RIYOUSHA_DELETE_LOG"), cData->nIDNo(),
                                 cData->cName(),
                                 {{QStringLiteral("iSejutsuKubun"), int(cData->iSejutsuKubun())}});
         }},
         remove(QStringLiteral("KANJA_KOUZA"), QStringLiteral("iKanjaID"))});
}

int32_t cT_RIYOUSHA::iGetMaxKirikaeEdNo(const int32_t& nKirikaeMaeIDNo) {
    const QString digits = QString::number(nKirikaeMaeIDNo);
    if (digits.size() < 3) {
        // An id of one or two digits has no stem to look up.
        m_sErrMsg = QStringLiteral("利用者ID %1 には枝番がありません。").arg(nKirikaeMaeIDNo);
        return -1;
    }
    const QString stem = digits.left(digits.size() - 2);
    int32_t result = 0;
    const int16_t rc = readScalar(
        QStringLiteral("MAX(nIDNo)"),
        [&](tables::Conditions& w) {
            w.base().add(QStringLiteral("(CASE WHEN LEN(nIDNo) > 2 THEN LEFT(nIDNo, LEN(nIDNo) "
                                        "- 2) ELSE nIDNo END) = ") +
                         stem);
        },
        [&](const QVariant& v) {
            const QString highest = QString::number(nNullToLng(v));
            result = highest.right(2).toInt();
        });
    return rc == 0 ? result : -1;
}

int16_t cT_RIYOUSHA::iDataInsert_R75(const cD_RIYOUSHA* cData, int32_t, bool bTransactionFlg) {
    // The columns copied from the old row, in their order; four take other values.
    static const Names copied = {"iKyotenCd",
                                 "iKyotenEb",
                                 "nIDNo",
                                 "cName",
                                 "cNameRyaku",
                                 "cNameKana",
                                 "iSex",
                                 "iTaisyok1",
                                 "iTaisyok2",
                                 "iHoken",
                                 "iHoken2",
                                 "cHokenKigouNo2",
                                 "cHokenNo2",
                                 "cHokenJname2",
                                 "cHihoNo1",
                                 "cHihoNo2",
                                 "nCityNo",
                                 "nJukyuNo",
                                 "cHokenKigouNo",
                                 "nHokenNo",
                                 "cHokenJname",
                                 "nFutanNo",
                                 "nSyogaiNo",
                                 "cCityNo",
                                 "cJukyuNo",
                                 "cHokenNo",
                                 "cFutanNo",
                                 "cSyogaiNo",
                                 "cSyogaiJu",
                                 "cSyogaiFname",
                                 "iSyogai",
                                 "tBirthday",
                                 "cYubinNo",
                                 "cAdress1",
                                 "cAdress2",
                                 "cAddressKana",
                                 "cTelNo",
                                 "cFaxNo",
                                 "cMobNo",
                                 "cMail1",
                                 "cMail2",
                                 "cSetaiName",
                                 "cSetaiKana",
                                 "iSetaiSex",
                                 "tSetaiBirthday",
                                 "cSetaiYubinNo",
                                 "cSetaiAdress1",
                                 "cSetaiAdress2",
                                 "cSetaiAddKana",
                                 "cSetaiTelNo",
                                 "cSetaiFaxNo",
                                 "cSetaiMobNo",
                                 "cSetaiMail1",
                                 "cSetaiMail2",
                                 "cSetaiTsuzuki",
                                 "iSetaiKubun",
                                 "cSetaiKinmusaki",
                                 "cSetaiKinmuAdr",
                                 "iTikuNo",
                                 "nHokui",
                                 "nToukei",
                                 "iHoseUmu",
                                 "nLenFix",
                                 "nLenInp",
                                 "nLenAdd",
                                 "nHoseLen",
                                 "iHoseCol",
                                 "iHoseCut",
                                 "nTantou",
                                 "nTantou2",
                                 "nTantou3",
                                 "nTantou4",
                                 "nTantou5",
                                 "nSyoukai",
                                 "cSyoukaiName",
                                 "tSyoukaiDay",
                                 "cByoumei",
                                 "iKaigoLevel",
                                 "iFutanritsu",
                                 "iV",
                                 "iSys",
                                 "iHenke",
                                 "iOnan",
                                 "iDenki",
                                 "tHenkeSday",
                                 "tHenKeEday",
                                 "tOnanSday",
                                 "tOnanEday",
                                 "tDenkiSday",
                                 "tDenkiEday",
                                 "iPtype",
                                 "iPtype2",
                                 "iGyoumuUmu",
                                 "cRiyuu",
                                 "cGeninKeika",
                                 "tHatsubyou",
                                 "tSyosinDay",
                                 "tSyoryoDay",
                                 "tStartDay",
                                 "tSkikanS",
                                 "tSkikanE",
                                 "tKHkigen",
                                 "iHTumu",
                                 "cHTno",
                                 "tHTStartDay",
                                 "cHTRiyuu",
                                 "cHTIryoName",
                                 "cHTIryoYubin",
                                 "cHTIryoAdd",
                                 "cDouiIsiName1",
                                 "cDouiIsiKikan1",
                                 "cDouiIsiAdd1",
                                 "cDouiByoumei1",
                                 "tDouiDay1",
                                 "tDouiKaryoS1",
                                 "tDouiKaryoE1",
                                 "cDouiIsiName2",
                                 "cDouiIsiKikan2",
                                 "cDouiIsiAdd2",
                                 "cDouiByoumei2",
                                 "tDouiDay2",
                                 "tDouiKaryoS2",
                                 "tDouiKaryoE2",
                                 "cDouiTemp",
                                 "cSyoumeiName",
                                 "cSyoumeiYubin",
                                 "cSyoumeiAdd",
                                 "cSyoumeiTel",
                                 "tSyoumeiDay",
                                 "cSinseiName",
                                 "cSinseiYubin",
                                 "cSinseiAdd",
                                 "cSinseiTel",
                                 "tSinseiDay",
                                 "cSinseiAtena",
                                 "nDairiID",
                                 "cDairiName",
                                 "iSeiKyuKubun",
                                 "iTenki",
                                 "cTekiyou",
                                 "cBikou",
                                 "iKinSyubetsu",
                                 "cKinName",
                                 "iKinSiten",
                                 "cKinSiten",
                                 "iKozaSyubetsu",
                                 "cKozaNo",
                                 "cKozaName",
                                 "cKozaKana",
                                 "iKozaKubun",
                                 "cComment",
                                 "cYotei",
                                 "iSejutsuKubun",
                                 "nHKSyobyouCd",
                                 "cHKSyobyouName",
                                 "iHKSyokaiHiyo",
                                 "iHKHariUmu",
                                 "iHKKyuUmu",
                                 "iHKDekiUmu",
                                 "tHKHariSday",
                                 "tHKHariEday",
                                 "tHKKyuSday",
                                 "tHKKyuEday",
                                 "tHKDenkiSday",
                                 "tHKDenkiEday",
                                 "iJikofutanKubun",
                                 "nJikofutanTanka",
                                 "iDelFlg",
                                 "iSejutuBui1",
                                 "iSejutuBui2",
                                 "iSejutuBui3",
                                 "iSejutuBui4",
                                 "iSejutuBui5",
                                 "cKinkyuRenraku1",
                                 "cKinkyuRenrakuTel1",
                                 "cKinkyuRenraku2",
                                 "cKinkyuRenrakuTel2",
                                 "cCareManager",
                                 "cCareManagerTel",
                                 "cKaigoHokenNo",
                                 "cKaigoHiHoNo",
                                 "iKaigoLv",
                                 "nKaigoGendoGaku",
                                 "tKaigoNintei",
                                 "tKaigoKikanSt",
                                 "tKaigoKikanEd",
                                 "tKaigoServiceSt",
                                 "tKaigoServiceEd",
                                 "ckaigoKeikaku",
                                 "ckaigoJigyosyo",
                                 "ckaigoJigyosyoNo",
                                 "ckaigoJigyosyoTantou",
                                 "ckaigoJigyosyoTel",
                                 "ckaigoJigyosyoFax",
                                 "ckaigoHokenJusyo",
                                 "cPhotoAddress",
                                 "iKoushuku",
                                 "iMahi",
                                 "iZenkiumu",
                                 "iAnbunUmu",
                                 "iKihonRyou",
                                 "iSejutuBui11",
                                 "iSejutuBui12",
                                 "iSejutuBui13",
                                 "iSejutuBui14",
                                 "iSejutuBui15",
                                 "iOnan1",
                                 "iDenki1",
                                 "iHKHari1Umu",
                                 "iHKKyu1Umu",
                                 "iHKDeki1Umu",
                                 "cPcName",
                                 "tUpDateTime",
                                 "nRoomNo",
                                 "iOuryouKyoka",
                                 "cName4Tag",
                                 "nAfterIDNo",
                                 "cBikou02",
                                 "iRoomAnbunUmu",
                                 "nTantou6",
                                 "nTantou7",
                                 "nTantou8",
                                 "nTantou9",
                                 "nTantou10",
                                 "cFMCode",
                                 "iHinkaiKeikaku",
                                 "cHinkaiKeikakuYM"};
    return writeSteps(
        cData != nullptr, true, bTransactionFlg,
        {{[&](const QString& pcName, int32_t) {
              QStringList selected;
              db::Parameters parameters;
              // The computer's own clock, read once.
              const QString now =
                  QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
              for (const QString& c : copied) {
                  if (c == "nIDNo") {
                      selected << QString::number(cData->nIDNo());
                  } else if (c == "nAfterIDNo") {
                      selected << QString::number(cData->nAfterIDNo());
                  } else if (c == "cPcName") {
                      selected << QStringLiteral("?");
                      parameters.push_back(pcName);
                  } else if (c == "tUpDateTime") {
                      selected << QStringLiteral("?");
                      parameters.push_back(now);
                  } else {
                      selected << c;
                  }
              }
              return cols::Statement{
                  QStringLiteral("INSERT INTO RIYOUSHA (") + copied.join(QStringLiteral(", ")) +
                      QStringLiteral(") SELECT ") + selected.join(QStringLiteral(", ")) +
                      QStringLiteral(" FROM RIYOUSHA") + patientKey(cData->nBeforeIDNo()),
                  std::move(parameters)};
          },
          false, [&] { return noPatientText(cData->nBeforeIDNo()); }}});
}
