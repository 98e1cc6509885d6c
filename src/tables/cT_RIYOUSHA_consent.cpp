// The consent records of the patients (DOUIKIROKU): the month read, the output-flag read, and
// the delete and insert of one record. Columns, value forms and read conversions come from
// the record's consent list (cD_RIYOUSHA::consentColumns()).
#include <QDate>
#include <QRegularExpression>
#include <optional>

#include "platform/vb/convert.h"
#include "tables/cT_RIYOUSHA.h"

namespace {

using Columns = cols::RecordColumns<cD_RIYOUSHA>;

const Columns& consent() { return cD_RIYOUSHA::consentColumns(); }

// The consent-form output fields: the output-flag read fills them, the month read leaves
// all but the list remark and the three calculation kinds alone.
const QStringList kOutputOnly = {"iOutputFlg",
                                 "iGetFlg",
                                 "tDouiDayTemp",
                                 "tdouiKaryoSTemp",
                                 "tdouiKaryoETemp",
                                 "iOutputFlgHenkei",
                                 "iGetFlgHenkei",
                                 "tDouiDayTempHenkei",
                                 "tDouiKaryoSTempHenkei",
                                 "tDouiKaryoETempHenkei",
                                 "iDouiHospOutFlg",
                                 "iDouiIsiOutFlg",
                                 "iDouiIraiType"};
const QStringList kBoth = {"cDouiItiranBikou", "iDoui1CalcType", "iDoui2CalcType",
                           "iKikanCalcType"};

// What the month read copies: every column but the key's id, the proxies, the two electric
// warm compress flags and the output-only fields.
const cols::Selection& monthFields() {
    static const cols::Selection s = consent().allBut(
        QStringList{"nIDNo", "cDouiDairiNin1", "cDouiDairiNin2", "iDenki", "iDenki1"} +
        kOutputOnly);
    return s;
}
const cols::Selection& outputFields() {
    static const cols::Selection s = consent().only(kBoth + kOutputOnly);
    return s;
}

// The month a read looks for: the year and month of a date or month typed as y/m[/d] (or
// with "-"), as "yyyy/mm"; any other text as it stands (it finds nothing).
QString monthOf(const QString& text) {
    static const QRegularExpression ym(
        QStringLiteral("^\\s*(\\d{4})[/-](\\d{1,2})(?:[/-](\\d{1,2}))?(?:[ T].*)?\\s*$"));
    const auto m = ym.match(text);
    if (!m.hasMatch()) return text;
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(),
                  m.hasCaptured(3) ? m.captured(3).toInt() : 1);
    return d.isValid() ? d.toString(QStringLiteral("yyyy/MM")) : text;
}

// Whether a month is written as the reads look for it: "yyyy/mm".
bool isStoredMonth(const QString& month) {
    static const QRegularExpression ym(QStringLiteral("^\\d{4}/(0[1-9]|1[0-2])$"));
    return ym.match(month).hasMatch();
}

// The consent settings packed into the first characters of cKaigoHokenNo (consent 1) and
// cKaigoHiHoNo (consent 2): kind flag, period (0 to 12), period-update flag and, in the
// first text only, the re-acquisition period code.
struct Packed {
    int16_t kind = 0, period = 0, update = 0, reacquire = 0;
};
Packed unpack(const QString& s) {
    Packed p;
    if (s.size() < 4) return p;
    p.kind = s[0] == u'1' ? 1 : 0;
    const QString two = s.mid(1, 2);
    if (vb::IsNumeric(two)) {
        const double v = vb::CDbl(two);
        if (v >= 0 && v <= 12) p.period = vb::CInt(v);
    }
    p.update = s[3] == u'1' ? 1 : 0;
    if (s.size() >= 5 && s[4] >= u'1' && s[4] <= u'3') p.reacquire = int16_t(s[4].unicode() - '0');
    return p;
}

// The statement over the consent records of patient nIDNo in the current base (of one month
// when `month` is given).
cols::Statement consentSelect(const cols::Selection& fields, int32_t nIDNo, const QString* month,
                              const QString& orderBy) {
    tables::Conditions w;
    w.equals(QStringLiteral("nIDNo"), nIDNo).base();
    if (month) w.equalsText(QStringLiteral("tDouiYM"), *month);
    cols::Statement s = w.where();
    s.sql = QStringLiteral("SELECT ") + consent().selectList(fields) +
            QStringLiteral(" FROM DOUIKIROKU") + s.sql + QStringLiteral(" ORDER BY ") + orderBy;
    return s;
}

}  // namespace

int16_t cT_RIYOUSHA::iReadDOUIKIROKU(const cD_RIYOUSHA* cData, const QString& tBufDouiYM,
                                     bool b条件指定有無) {
    (void)b条件指定有無;
    if (!cData) {
        m_sErrMsg = invalidText();
        return -1;
    }
    const int32_t id = cData->nIDNo();
    const QString month = monthOf(tBufDouiYM);
    std::optional<Columns::Bound> bound;
    return eachRow(consentSelect(monthFields(), id, &month, QStringLiteral("iDouiNo")),
                   [&](db::Recordset& rs) {
                       if (!bound) bound = consent().bind(rs, monthFields());
                       // Held records are of the current base; only the same patient's take
                       // the month's values.
                       for (int32_t i = 0; i < nデータ数(); ++i)
                           if (const auto r = row(i); r->nIDNo() == id)
                               consent().fill(*r, rs, *bound);
                       return true;
                   });
}

int16_t cT_RIYOUSHA::iReadDOUIKIROKUSp(cD_RIYOUSHA* cData) {
    if (!cData) {
        m_sErrMsg = invalidText();
        return -1;
    }
    bool found = false;
    if (eachRow(consentSelect(outputFields(), cData->nIDNo(), nullptr,
                              QStringLiteral("iDouiNo, tDouiYM")),
                [&](db::Recordset& rs) {
                    found = true;
                    consent().fill(*cData, rs, outputFields());
                    return false;
                }) != 0)
        return -1;
    if (!found)
        for (int i : outputFields())
            consent().set(*cData, i,
                          cols::readValue(consent().columns()[size_t(i)], QVariant(),
                                          cols::Numbers::Strict16));
    return 0;
}

int16_t cT_RIYOUSHA::consentWrite(const cD_RIYOUSHA* cData, const QString& m_tDouiYM,
                                  bool bTransactionFlg,
                                  const std::function<cols::Statement()>& build) {
    if (cData && !isStoredMonth(m_tDouiYM)) {
        // A month in another form would be stored where no read finds it.
        m_sErrMsg =
            QStringLiteral("同意年月「%1」は yyyy/mm の形（例 2024/05）で指定してください。")
                .arg(m_tDouiYM);
        return -1;
    }
    return writeFrame(cData != nullptr, false, bTransactionFlg,
                      [&](const QString&) { return build(); });
}

int16_t cT_RIYOUSHA::iData削除DOUIKIROKU(const cD_RIYOUSHA* cData, const QString& m_tDouiYM,
                                         int16_t m_iDouiNo, int32_t eOptions,
                                         bool bTransactionFlg) {
    (void)eOptions;
    return consentWrite(cData, m_tDouiYM, bTransactionFlg, [&] {
        tables::Conditions w;
        w.equals(QStringLiteral("nIDNo"), cData->nIDNo())
            .base()
            .equalsText(QStringLiteral("tDouiYM"), m_tDouiYM)
            .equals(QStringLiteral("iDouiNo"), m_iDouiNo);
        cols::Statement s = w.where();
        s.sql = QStringLiteral("DELETE FROM DOUIKIROKU") + s.sql;
        return s;
    });
}

int16_t cT_RIYOUSHA::iDataUpdateDOUIKIROKU(const cD_RIYOUSHA* cData, const QString& m_tDouiYM,
                                           int16_t m_iDouiNo, int32_t eOptions,
                                           bool bTransactionFlg, const QString& cKobetuDouiIrai) {
    (void)eOptions;
    return consentWrite(cData, m_tDouiYM, bTransactionFlg, [&] {
        // The record as written: the month and number given, and the settings unpacked (the
        // record's own setting fields are not consulted).
        cD_RIYOUSHA r = *cData;
        r.tDouiYM(m_tDouiYM);
        r.iDouiNo(m_iDouiNo);
        const Packed one = unpack(r.cKaigoHokenNo()), two = unpack(r.cKaigoHiHoNo());
        r.iDouiShubetsu1(one.kind);
        r.iDouiKikan1(one.period);
        r.iKikanUpdate1(one.update);
        r.iDouishoSaishutokuKikan(one.reacquire);
        r.iDouiShubetsu2(two.kind);
        r.iDouiKikan2(two.period);
        r.iKikanUpdate2(two.update);
        return consent().insert(r, QString(),
                                {{QStringLiteral("cBikou"), QString()},
                                 {QStringLiteral("cBikou2"), QString()},
                                 {QStringLiteral("iHenke1"), 0},
                                 {QStringLiteral("cKobetuDouiIrai"), cKobetuDouiIrai}});
    });
}
