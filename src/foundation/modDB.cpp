#include "foundation/modDB.h"

#include <QDate>
#include <memory>

#include "foundation/cT_ADODB.h"
#include "foundation/globals.h"
#include "foundation/modSysIni.h"
#include "platform/ui/msgbox.h"
#include "platform/vb/convert.h"
#include "platform/vb/runtime_error.h"

namespace modDB {

namespace {

bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

QDateTime valueDate(const QVariant& v) {
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime();
    if (v.metaType().id() == QMetaType::QDate) return v.toDate().startOfDay();
    const QString s = v.toString().trimmed();
    for (const char* f :
         {"yyyy/M/d H:m:s", "yyyy/M/d", "yyyy-M-d H:m:s", "yyyy-M-d", "yyyy-M-dTH:m:s"}) {
        const QDateTime dt = QDateTime::fromString(s, QString::fromLatin1(f));
        if (dt.isValid()) return dt;
    }
    throw vb::RuntimeError(vb::err::TypeMismatch, vb::describe(vb::err::TypeMismatch));
}

QString fixedWidth(const QString& s, int n) {
    return s.size() >= n ? s.left(n) : s.leftJustified(n, u' ');
}

// Each member is copied on its own: a column the row lacks, or a value that does not fit
// the member, leaves that member at its initial value and the copy goes on.
class RowCopier {
public:
    explicit RowCopier(db::Recordset& rs) : rs_(rs) {}

    void text(const char* name, QString& m) {
        run(name, [&](const QVariant& v) { m = isNull(v) ? QString() : modSysIni::valueText(v); });
    }
    void fixed(const char* name, QString& m, int n) {
        run(name, [&](const QVariant& v) {
            m = fixedWidth(isNull(v) ? QString() : modSysIni::valueText(v), n);
        });
    }
    void i16(const char* name, int16_t& m) {
        run(name, [&](const QVariant& v) { m = isNull(v) ? 0 : vb::CInt(v); });
    }
    void i32(const char* name, int32_t& m) {
        run(name, [&](const QVariant& v) { m = isNull(v) ? 0 : vb::CLng(v); });
    }
    void date(const char* name, QDateTime& m) {
        run(name, [&](const QVariant& v) { m = isNull(v) ? QDateTime() : valueDate(v); });
    }

private:
    template <typename F>
    void run(const char* name, F assign) {
        try {
            assign(rs_.value(QString::fromLatin1(name)));
        } catch (const vb::RuntimeError&) {
            // Not reported: the member keeps its initial value.
        }
    }
    db::Recordset& rs_;
};

void copyRow(db::Recordset& rs, typRiyousha& r) {
    RowCopier c(rs);
#define TXT(m) c.text(#m, r.m)
#define FIX(m, n) c.fixed(#m, r.m, n)
#define I16(m) c.i16(#m, r.m)
#define I32(m) c.i32(#m, r.m)
#define DAT(m) c.date(#m, r.m)
    I32(nIDNo);
    TXT(cName);
    TXT(cNameRyaku);
    TXT(cNameKana);
    I16(iSex);
    I16(iHoken);
    TXT(cHokenKigouNo2);
    TXT(cHokenNo2);
    TXT(cHokenJname);
    TXT(cHokenJname2);
    TXT(cHokenKigouNo);
    TXT(cCityNo);
    TXT(cJukyuNo);
    TXT(cHokenNo);
    TXT(cFutanNo);
    DAT(tBirthday);
    FIX(cYubinNo, 8);
    TXT(cAdress1);
    TXT(cAdress2);
    TXT(cAddressKana);
    FIX(cTelNo, 14);
    FIX(cFaxNo, 14);
    FIX(cMobNo, 14);
    TXT(cSetaiName);
    TXT(cSetaiKana);
    I16(iSetaiSex);
    FIX(cSetaiYubinNo, 8);
    TXT(cSetaiAdress1);
    TXT(cSetaiAdress2);
    TXT(cSetaiAddKana);
    FIX(cSetaiTelNo, 14);
    FIX(cSetaiFaxNo, 14);
    FIX(cSetaiMobNo, 14);
    TXT(cSetaiTsuzuki);
    DAT(tSetaiBirthday);
    I16(iTikuNo);
    I32(nHokui);
    I32(nToukei);
    I32(nLenInp);
    I32(nLenAdd);
    I32(nTantou);
    I32(nTantou2);
    I32(nTantou3);
    I32(nTantou4);
    I32(nTantou5);
    TXT(cByoumei);
    I16(iKaigoLevel);
    I16(iFutanritsu);
    I16(iV);
    I16(iSys);
    I16(iSejutuBui1);
    I16(iSejutuBui2);
    I16(iSejutuBui3);
    I16(iSejutuBui4);
    I16(iSejutuBui5);
    I16(iHenke);
    I16(iOnan);
    I16(iDenki);
    I16(iSejutuBui11);
    I16(iSejutuBui12);
    I16(iSejutuBui13);
    I16(iSejutuBui14);
    I16(iSejutuBui15);
    I16(iOnan1);
    I16(iDenki1);
    DAT(tHenkeSday);
    DAT(tHenKeEday);
    DAT(tOnanSday);
    DAT(tOnanEday);
    DAT(tDenkiSday);
    DAT(tDenkiEday);
    I16(iPtype);
    I16(iGyoumuUmu);
    TXT(cGeninKeika);
    TXT(tHatsubyou);
    TXT(tSyoryoDay);
    DAT(tSyosinDay);
    DAT(tStartDay);
    DAT(tKHkigen);
    I16(iSyogai);
    TXT(cSyogaiNo);
    TXT(cSyogaiJu);
    TXT(cSyogaiFname);
    TXT(cHTno);
    DAT(tHTStartDay);
    TXT(cHTRiyuu);
    TXT(cHTIryoName);
    FIX(cHTIryoYubin, 8);
    TXT(cHTIryoAdd);
    TXT(cDouiIsiName1);
    TXT(cDouiIsiKikan1);
    TXT(cDouiIsiAdd1);
    TXT(cDouiByoumei1);
    DAT(tDouiDay1);
    DAT(tDouiKaryoS1);
    DAT(tDouiKaryoE1);
    TXT(cDouiIsiName2);
    TXT(cDouiIsiKikan2);
    TXT(cDouiIsiAdd2);
    TXT(cDouiByoumei2);
    DAT(tDouiDay2);
    DAT(tDouiKaryoS2);
    DAT(tDouiKaryoE2);
    I32(nDairiID);
    TXT(cSyoumeiName);
    FIX(cSyoumeiYubin, 8);
    TXT(cSyoumeiAdd);
    FIX(cSyoumeiTel, 14);
    DAT(tSyoumeiDay);
    TXT(cSinseiName);
    FIX(cSinseiYubin, 8);
    TXT(cSinseiAdd);
    FIX(cSinseiTel, 14);
    DAT(tSinseiDay);
    TXT(cSinseiAtena);
    I16(iSeiKyuKubun);
    I16(iKinSyubetsu);
    TXT(cKinName);
    I16(iKinSiten);
    TXT(cKinSiten);
    I16(iKozaSyubetsu);
    TXT(cKozaNo);
    TXT(cKozaName);
    TXT(cKozaKana);
    I16(iKozaKubun);
    I16(iTenki);
    TXT(cTekiyou);
    TXT(cBikou);
    TXT(cComment);
    TXT(cYotei);
    I16(iPcnt);
    I16(iSejutsuKubun);
    I32(nHKSyobyouCd);
    TXT(cHKSyobyouName);
    I16(iHKSyokaiHiyo);
    I16(iHKHariUmu);
    I16(iHKKyuUmu);
    I16(iHKDekiUmu);
    DAT(tHKHariSday);
    DAT(tHKHariEday);
    DAT(tHKKyuSday);
    DAT(tHKKyuEday);
    DAT(tHKDenkiSday);
    DAT(tHKDenkiEday);
    I16(iHKHari1Umu);
    I16(iHKKyu1Umu);
    I16(iHKDeki1Umu);
    I16(iJikofutanKubun);
    I32(nJikofutanTanka);
    I32(nRoomNo);
    DAT(tHenkeSday2);
    DAT(tHenKeEday2);
    DAT(tOnanSday2);
    DAT(tOnanEday2);
    DAT(tDenkiSday2);
    DAT(tDenkiEday2);
    DAT(tHKHariSday2);
    DAT(tHKHariEday2);
    DAT(tHKKyuSday2);
    DAT(tHKKyuEday2);
    DAT(tHKDenkiSday2);
    DAT(tHKDenkiEday2);
    DAT(tDouishoSaishutokuFrom);
    DAT(tDouishoSaishutokuTo);
    TXT(cHokenJSubAddress);
    TXT(cSyogaiFSubAddress);
    I32(iHoseUmu);
    I32(nHoseLen);
    I32(nLenFix);
    I32(iHoseCol);
    I32(iHoseCut);
    I32(iOuryouKyoka);
    I16(iVisitFlg);
    I16(iOuryoCalType);
    I32(nTantou6);
    I32(nTantou7);
    I32(nTantou8);
    I32(nTantou9);
    I32(nTantou10);
    I32(cFMCode);
#undef TXT
#undef FIX
#undef I16
#undef I32
#undef DAT
}

}  // namespace

bool bGetRiyoushaRec(const int32_t& nIDNo, typRiyousha& rec) {
    std::unique_ptr<cT_ADODB> con;
    try {
        const QString sql = QStringLiteral("SELECT * FROM ") + QStringLiteral("RIYOUSHA") +
                            QStringLiteral(" WHERE nIDNo = ? and iKyotenCd = ? and iKyotenEb = ?");
        const db::Parameters params{QVariant(nIDNo), QVariant(gKyotenCd), QVariant(gKyotenEb)};

        QString detail;
        OpenStep step = OpenStep::None;
        if (iOpenBaseDatabase(con, detail, &step) != 0) {
            if (step == OpenStep::Connect) gsDbErrMsg = detail;
            return false;
        }
        auto rs = std::make_unique<db::Recordset>();
        rs->setCursorLocation(db::adUseClient);
        if (con->iOpenRecSet(*rs, sql, db::adOpenForwardOnly, db::adLockReadOnly, db::adCmdText,
                             params) != 0)
            return false;
        if (rs->recordCount() == 0) return false;

        typRiyousha fresh;
        copyRow(*rs, fresh);
        con->iCloseRecSet(*rs);
        rs.reset();
        con->iDisConnect();
        rec = fresh;
        return true;
    } catch (const vb::RuntimeError& e) {
        ui::MsgBox(QStringLiteral("Read Error:") + e.description(), ui::vbOKOnly);
        return false;
    }
}

}  // namespace modDB
