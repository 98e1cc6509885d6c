/*
 * Lists, as space-separated property names, the fields of each patient write statement, and turns
 * them into column selections of cD_RIYOUSHA once per variant, on first request. The insert has
 * two variants and the update three. Each is assembled from shared lists: iTourokuKbn is added
 * only with the registration category, and the reduced update filters out kNotReduced. storedDate
 * normalises typed dates, and writeForm passes it on together with the stamp and key settings. The
 * returned selections are function statics, so references to them stay valid for the program's
 * life.
 */
#include "tables/patient_writes.h"

#include <QDate>
#include <QRegularExpression>

#include "foundation/modSysIni.h"
#include "platform/sys/program.h"
#include "tables/cD_RIYOUSHA.h"

namespace patientwrites {

// The file is checked on every call, with nothing cached, so placing or removing it takes effect
// on the next call.
bool registrationCategoryOn() {
    return modSysIni::bFileExist(
        modSysIni::joinPath(sys::programFolder(), QStringLiteral("WENK.QOV")));
}

QString storedDate(const QString& text) {
    // Leading spaces are allowed, the year must be exactly four digits, and the month and day one
    // or two. The separators may be "/" or "-" in any mix, so "2024/4-1" matches. Anything after a
    // space or "T" is dropped: " 2024-4-1 10:00" gives "2024/04/01".
    static const QRegularExpression ymd(
        QStringLiteral("^\\s*(\\d{4})[/-](\\d{1,2})[/-](\\d{1,2})(?:[ T].*)?$"));
    const auto m = ymd.match(text);
    if (!m.hasMatch()) return text;
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // A match is not yet a real date: "2024/2/30" builds an invalid QDate and is returned
    // unchanged.
    return d.isValid() ? d.toString(QStringLiteral("yyyy/MM/dd")) : text;
}

namespace {

// ---- the fields of each statement, in their order (property names) ----

// Text fields of the first update statement (and the start of the insert's).
const char* const kText1 =
    "cAddressKana cAdress1 cAdress2 cBikou cByoumei cCareManager cCareManagerTel cCityNo "
    "cComment cDairiName cDouiByoumei1 cDouiByoumei2 cDouiIsiAdd1 cDouiIsiAdd2 "
    "cDouiIsiKikan1 cDouiIsiKikan2 cDouiIsiName1 cDouiIsiName2 cFaxNo cFutanNo cGeninKeika "
    "cHihoNo1 cHihoNo2 cHKSyobyouName cHokenJName cHokenJname2 cHokenKigouNo "
    "cHokenKigouNo2 cHokenNo cHokenNo2 cHTIryoAdd cHTIryoName cHTIryoYubin cHTno cHTRiyuu "
    "cJukyuNo cKaigoHiHoNo cKaigoHokenNo ckaigoJigyosyoTantou ckaigoKeikaku";
// Text fields of the second update statement.
const char* const kText2 =
    "cKinkyuRenraku1 cKinkyuRenraku2 cKinkyuRenrakuTel1 cKinkyuRenrakuTel2 cKinName "
    "cKinSiten cKozaKana cKozaName cKozaNo cMobNo cName cNameKana cNameRyaku cName4Tag "
    "cSetaiAddKana cSetaiAdress1 cSetaiAdress2 cSetaiFaxNo cSetaiKana cSetaiKinmuAdr "
    "cSetaiKinmusaki cSetaiMail1 cSetaiMail2 cSetaiMobNo cSetaiName cSetaiTelNo "
    "cSetaiTsuzuki cSetaiYubinNo cSinseiAdd cSinseiAtena cSinseiName cSinseiTel "
    "cSinseiYubin cSyogaiFname cSyogaiJu cSyoukaiName cSyoumeiAdd cSyoumeiName cSyoumeiTel "
    "cSyoumeiYubin cTekiyou cTelNo cYotei cYubinNo cYubinNo2 cYubinNo3";
// The third update statement.
const char* const kUpdate3 =
    "iAnbunUmu iDenki iDenki1 iFutanritsu iGyoumuUmu iHenke iHKDeki1Umu iHKDekiUmu "
    "iHKHari1Umu iHKHariUmu iHKKyu1Umu iHKKyuUmu iHoken iHoken2 iHoseCol iHoseCut iHoseUmu "
    "iVisitFlg iHtumu iJikofutanKubun iKaigoLevel iKaigoLv iKihonRyou iKinSiten "
    "iKinSyubetsu iKoushuku iKozaKubun iKozaSyubetsu iMahi iOnan iOnan1 iPCnt iPtype "
    "iPtype2 iSeikyuKubun iSejutsuKubun iSejutuBui1 iSejutuBui11 iSejutuBui12 iSejutuBui13 "
    "iSejutuBui14 iSejutuBui15 iSejutuBui2 iSejutuBui3 iSejutuBui4 iSejutuBui5 iSetaiKubun "
    "iSetaiSex iSex iSyogai iTaisyok1 iTaisyok2 iTenki iZenkiUmu nDairiID nHKSyobyouCd "
    "nHokui nHoseLen nIDNo nJikofutanTanka nLenAdd nLenFix nSyoukai nTantou nTantou2 "
    "nTantou3 nTantou4 nTantou5 nToukei iRoomAnbunUmu iHokouType cSinseiAtenaJosei "
    "cSinseiAtenaKeisyou cSinseiAtenaJoseiKeisyou tBirthday tDenkiEday tDenkiSday "
    "tDouiDay1 tDouiDay2 tDouiKaryoE1 tDouiKaryoE2 tDouiKaryoS1 tDouiKaryoS2 tExpireDay "
    "tHatsubyou tHenKeEday tHenkeSday tHKDenkiEday tHKDenkiSday tHKHariEday tHKHariSday "
    "tHKKyuEday tHKKyuSday tHTStartDay tOnanEday tOnanSday tSetaiBirthday tSyoryoDay "
    "tSyosinDay tSyoukaiDay cPcName tUpDateTime nRoomNo iOuryouKyoka tIDKirikaeDate "
    "nBeforeIDNo nAfterIDNo cBikou02 tHenkeEday2 tHenkeSday2 tOnanEday2 tOnanSday2 "
    "tDenkiEday2 tDenkiSday2 tHKDenkiEday2 tHKDenkiSday2 tHKHariEday2 tHKHariSday2 "
    "tHKKyuEday2 tHKKyuSday2 tDouishoSaishutokuFrom tDouishoSaishutokuTo cHokenJSubAddress "
    "cSyogaiFSubAddress nTantou6 nTantou7 nTantou8 nTantou9 nTantou10 cFMCode "
    "iHinkaiKeikaku cHinkaiKeikakuYM cMasByoumei tShinsatsuDay1 tShinsatsuDay2";
// What the reduced update leaves out (besides iTourokuKbn and the map pictures).
const char* const kNotReduced =
    "cSyoumeiAdd cSyoumeiName cSyoumeiTel cSyoumeiYubin cMasByoumei tShinsatsuDay1 "
    "tShinsatsuDay2";
// The first insert statement: nIDNo, the texts of the two update statements but cName4Tag
// and the last two post codes, then these, iTourokuKbn (with the registration category) and
// the last ones.
const char* const kInsert1Rest =
    "cPcName tUpDateTime cBikou02 iRoomAnbunUmu iHokouType cSinseiAtenaJosei "
    "cSinseiAtenaKeisyou cSinseiAtenaJoseiKeisyou cYubinNo2 cYubinNo3";
// Kept apart from kInsert1Rest so that iTourokuKbn, when present, falls between the two lists.
const char* const kInsert1Tail =
    "iHinkaiKeikaku cHinkaiKeikakuYM cMasByoumei tShinsatsuDay1 tShinsatsuDay2";
// The insert's second and third statements.
const char* const kInsert2 =
    "iAnbunUmu cName4Tag iDenki iDenki1 iFutanritsu iGyoumuUmu iHenke iHKDeki1Umu "
    "iHKDekiUmu iHKHari1Umu iHKHariUmu iHKKyu1Umu iHKKyuUmu iHKSyokaiHiyo iHoken iHoken2 "
    "iHoseCol iHoseCut iHoseUmu iVisitFlg iHtumu iJikofutanKubun iKaigoLevel iKaigoLv "
    "iKihonRyou iKinSiten iKinSyubetsu iKoushuku iKozaKubun iKozaSyubetsu iMahi iOnan "
    "iOnan1 iPCnt iPtype iPtype2 iSeikyuKubun iSejutsuKubun iSejutuBui1 iSejutuBui11 "
    "iSejutuBui12 iSejutuBui13 iSejutuBui14 iSejutuBui15 iSejutuBui2 iSejutuBui3 "
    "iSejutuBui4 iSejutuBui5 iSetaiKubun iSetaiSex iSex iSyogai iSys iTaisyok1 iTaisyok2 "
    "iTenki iTikuNo iV iZenkiUmu nCityNo nDairiID nFutanNo nHKSyobyouCd nHokenNo nHokui "
    "nHoseLen nJikofutanTanka nJukyuNo nKaigoGendoGaku nLenAdd nLenFix nLenInp nSyogaiNo "
    "nSyoukai nTantou nTantou2 nTantou3 nTantou4 nTantou5 nToukei tBirthday tDenkiEday "
    "tDenkiSday tDouiDay1 tDouiDay2 tDouiKaryoE1 tDouiKaryoE2 tDouiKaryoS1 tDouiKaryoS2 "
    "tExpireDay tHatsubyou tHenKeEday tHenkeSday tHKDenkiEday tHKDenkiSday tHKHariEday "
    "tHKHariSday tHKKyuEday tHKKyuSday tHTStartDay tKaigoKikanEd tKaigoKikanSt "
    "tKaigoNintei tKaigoServiceEd tKaigoServiceSt tKHkigen tOnanEday tOnanSday "
    "tSetaiBirthday tSinseiDay tSkikanE tSkikanS tStartDay tSyoryoDay tSyosinDay "
    "tSyoukaiDay tSyoumeiDay nRoomNo iOuryouKyoka cBikou02 nTantou6 nTantou7 nTantou8 "
    "nTantou9 nTantou10 cFMCode iHinkaiKeikaku cHinkaiKeikakuYM";
// Mostly dates whose names end in 2, then tDouishoSaishutokuFrom/To, the two sub addresses,
// tIDKirikaeDate, nBeforeIDNo and nAfterIDNo.
const char* const kInsert3 =
    "tHenkeSday2 tHenkeEday2 tOnanSday2 tOnanEday2 tDenkiSday2 tDenkiEday2 tHKHariSday2 "
    "tHKHariEday2 tHKKyuSday2 tHKKyuEday2 tHKDenkiSday2 tHKDenkiEday2 "
    "tDouishoSaishutokuFrom tDouishoSaishutokuTo cHokenJSubAddress cSyogaiFSubAddress "
    "tIDKirikaeDate nBeforeIDNo nAfterIDNo";
// The columns the age-75 copy takes from the old row.
const char* const kCopied =
    "nIDNo cName cNameRyaku cNameKana iSex iTaisyok1 iTaisyok2 iHoken iHoken2 "
    "cHokenKigouNo2 cHokenNo2 cHokenJname2 cHihoNo1 cHihoNo2 nCityNo nJukyuNo "
    "cHokenKigouNo nHokenNo cHokenJName nFutanNo nSyogaiNo cCityNo cJukyuNo cHokenNo "
    "cFutanNo cSyogaiNo cSyogaiJu cSyogaiFname iSyogai tBirthday cYubinNo cAdress1 "
    "cAdress2 cAddressKana cTelNo cFaxNo cMobNo cMail1 cMail2 cSetaiName cSetaiKana "
    "iSetaiSex tSetaiBirthday cSetaiYubinNo cSetaiAdress1 cSetaiAdress2 cSetaiAddKana "
    "cSetaiTelNo cSetaiFaxNo cSetaiMobNo cSetaiMail1 cSetaiMail2 cSetaiTsuzuki iSetaiKubun "
    "cSetaiKinmusaki cSetaiKinmuAdr iTikuNo nHokui nToukei iHoseUmu nLenFix nLenInp "
    "nLenAdd nHoseLen iHoseCol iHoseCut nTantou nTantou2 nTantou3 nTantou4 nTantou5 "
    "nSyoukai cSyoukaiName tSyoukaiDay cByoumei iKaigoLevel iFutanritsu iV iSys iHenke "
    "iOnan iDenki tHenkeSday tHenKeEday tOnanSday tOnanEday tDenkiSday tDenkiEday iPtype "
    "iPtype2 iGyoumuUmu cRiyuu cGeninKeika tHatsubyou tSyosinDay tSyoryoDay tStartDay "
    "tSkikanS tSkikanE tKHkigen iHtumu cHTno tHTStartDay cHTRiyuu cHTIryoName cHTIryoYubin "
    "cHTIryoAdd cDouiIsiName1 cDouiIsiKikan1 cDouiIsiAdd1 cDouiByoumei1 tDouiDay1 "
    "tDouiKaryoS1 tDouiKaryoE1 cDouiIsiName2 cDouiIsiKikan2 cDouiIsiAdd2 cDouiByoumei2 "
    "tDouiDay2 tDouiKaryoS2 tDouiKaryoE2 cDouiTemp cSyoumeiName cSyoumeiYubin cSyoumeiAdd "
    "cSyoumeiTel tSyoumeiDay cSinseiName cSinseiYubin cSinseiAdd cSinseiTel tSinseiDay "
    "cSinseiAtena nDairiID cDairiName iSeikyuKubun iTenki cTekiyou cBikou iKinSyubetsu "
    "cKinName iKinSiten cKinSiten iKozaSyubetsu cKozaNo cKozaName cKozaKana iKozaKubun "
    "cComment cYotei iSejutsuKubun nHKSyobyouCd cHKSyobyouName iHKSyokaiHiyo iHKHariUmu "
    "iHKKyuUmu iHKDekiUmu tHKHariSday tHKHariEday tHKKyuSday tHKKyuEday tHKDenkiSday "
    "tHKDenkiEday iJikofutanKubun nJikofutanTanka iDelFlg iSejutuBui1 iSejutuBui2 "
    "iSejutuBui3 iSejutuBui4 iSejutuBui5 cKinkyuRenraku1 cKinkyuRenrakuTel1 "
    "cKinkyuRenraku2 cKinkyuRenrakuTel2 cCareManager cCareManagerTel cKaigoHokenNo "
    "cKaigoHiHoNo iKaigoLv nKaigoGendoGaku tKaigoNintei tKaigoKikanSt tKaigoKikanEd "
    "tKaigoServiceSt tKaigoServiceEd ckaigoKeikaku ckaigoJigyosyo ckaigoJigyosyoNo "
    "ckaigoJigyosyoTantou ckaigoJigyosyoTel ckaigoJigyosyoFax ckaigoHokenJusyo "
    "cPhotoAddress iKoushuku iMahi iZenkiUmu iAnbunUmu iKihonRyou iSejutuBui11 "
    "iSejutuBui12 iSejutuBui13 iSejutuBui14 iSejutuBui15 iOnan1 iDenki1 iHKHari1Umu "
    "iHKKyu1Umu iHKDeki1Umu cPcName tUpDateTime nRoomNo iOuryouKyoka cName4Tag nAfterIDNo "
    "cBikou02 iRoomAnbunUmu nTantou6 nTantou7 nTantou8 nTantou9 nTantou10 cFMCode "
    "iHinkaiKeikaku cHinkaiKeikakuYM";

QStringList names(const char* text) {
    // Each list is one string, and SkipEmptyParts drops the empty pieces that repeated or trailing
    // spaces would leave.
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}
QStringList without(QStringList fields, const QStringList& left) {
    // removeAll takes every copy of a name and ignores names that are absent. This lets
    // kNotReduced be applied to lists that hold only some of its names.
    for (const QString& f : left) fields.removeAll(f);
    return fields;
}
cols::Selection fieldsOf(const QStringList& fields) {
    // The names are matched against the record's one column declaration.
    return cD_RIYOUSHA::columns().ordered(fields);
}

Fields makeInsert(bool registration) {
    // The resulting first statement is nIDNo, then kText1, then kText2 without cName4Tag,
    // cYubinNo2 and cYubinNo3. Next comes kInsert1Rest, which puts the two post codes back at its
    // end, then iTourokuKbn if asked for, then kInsert1Tail. cName4Tag is not lost: it is the
    // second name of kInsert2.
    QStringList first{QStringLiteral("nIDNo")};
    first << names(kText1)
          << without(names(kText2), {QStringLiteral("cName4Tag"), QStringLiteral("cYubinNo2"),
                                     QStringLiteral("cYubinNo3")})
          << names(kInsert1Rest);
    if (registration) first << QStringLiteral("iTourokuKbn");
    first << names(kInsert1Tail);
    return {fieldsOf(first), fieldsOf(names(kInsert2)), fieldsOf(names(kInsert3))};
}

Fields makeUpdate(bool registration, bool reduced) {
    // Unlike the insert, the update's first statement has no nIDNo; it appears in kUpdate3
    // instead.
    QStringList first = names(kText1);
    if (registration) first << QStringLiteral("iTourokuKbn");
    // The kNotReduced names lie only in kText2 (the cSyoumei* fields) and kUpdate3 (cMasByoumei
    // and the two tShinsatsuDay). So the first statement is the same in both forms, apart from
    // iTourokuKbn.
    const QStringList left = reduced ? names(kNotReduced) : QStringList();
    return {fieldsOf(first), fieldsOf(without(names(kText2), left)),
            fieldsOf(without(names(kUpdate3), left))};
}

}  // namespace

const Fields& insertFields(bool registration) {
    // Both variants are built together on the first call, and C++ runs this initialisation once
    // even when first calls come at the same time.
    static const Fields with = makeInsert(true), plain = makeInsert(false);
    return registration ? with : plain;
}

const Fields& updateFields(bool registration, bool reduced) {
    // Index 1 is the registration variant. The reduced form is only built without the registration
    // category, so `registration` is ignored whenever `reduced` is true. All three are built on
    // the first call.
    static const Fields full[2] = {makeUpdate(false, false), makeUpdate(true, false)};
    static const Fields less = makeUpdate(false, true);
    return reduced ? less : full[registration ? 1 : 0];
}

const cols::Selection& copyFields() {
    // kCopied starts with nIDNo and also holds nAfterIDNo, the two columns that copyFromRecord
    // singles out.
    static const cols::Selection fields = fieldsOf(names(kCopied));
    return fields;
}

const cols::Selection& copyFromRecord() {
    static const cols::Selection fields =
        fieldsOf({QStringLiteral("nIDNo"), QStringLiteral("nAfterIDNo")});
    return fields;
}

cols::WriteForm writeForm(bool inserting) {
    cols::WriteForm form;
    // Every date field passes through storedDate, so a typed "2024-4-1" is written as
    // "2024/04/01", and text it cannot read goes through unchanged.
    form.date = storedDate;
    // The two dates of the examinations go in as typed by the insert.
    if (inserting)
        form.datesAsHeld =
            fieldsOf({QStringLiteral("tShinsatsuDay1"), QStringLiteral("tShinsatsuDay2")});
    // Given as text, so the time is the server's clock rather than the client's.
    form.stamp = "GETDATE()";
    form.baseKeysInText = true;
    return form;
}

}  // namespace patientwrites
