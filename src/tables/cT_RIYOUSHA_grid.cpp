// The configurable patient list (iDataReadGrid): the columns of "FieldSet01.ini", the joins
// and conditions of the list, and the cells of gGridData.
#include <QDate>
#include <array>

#include "foundation/globals.h"
#include "foundation/modSysIni.h"
#include "platform/db/sql_quote.h"
#include "platform/sys/clock.h"
#include "platform/sys/program.h"
#include "platform/vb/convert.h"
#include "platform/vb/strings.h"
#include "tables/cT_RIYOUSHA.h"
#include "tables/patient_grid.h"
#include "tables/patient_list_statement.h"
#include "tables/patient_list_texts.h"

namespace {

// The field of that name in the result, or null when the statement lacks it.
db::Field* fieldNamed(db::Recordset& rs, const char* name) {
    for (int i = 0; i < rs.fieldCount(); ++i)
        if (rs.field(i).name().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return &rs.field(i);
    return nullptr;
}

QVariant valueOf(db::Field* f) {
    if (!f) vb::raise(3265);
    return f->value();
}

}  // namespace

// How the configured cells and the thirteen fixed ones of a row are filled, worked out once
// per read from the result's fields.
class cT_RIYOUSHA::GridRow {
public:
    // `listTexts`: the list's own texts of the diseases and the frequent-visit plan besides
    // the code texts (the general search shows those cells as the code texts leave them).
    GridRow(db::Recordset& rs, const std::vector<int>& positions, bool listTexts) {
        for (int p : positions) {
            Cell c;
            if (p >= 0 && p < rs.fieldCount()) {
                c.field = &rs.field(p);
                const QString name = vb::Trim(c.field->name());
                if (c.field->type() == db::adDBTimeStamp) {
                    c.rule = Rule::Date;
                } else if (listTexts && name == QLatin1String("cHKSyobyouName")) {
                    c.rule = Rule::Diseases;
                } else if (listTexts && name == QLatin1String("iHinkaiKeikaku")) {
                    c.rule = Rule::Plan;
                } else if (listTexts && name == QLatin1String("cHinkaiKeikakuYM")) {
                    c.rule = Rule::PlanMonth;
                } else {
                    c.code = patientlist::codeRule(name);
                }
            } else if (p >= 0) {
                c.missing = true;
            }
            cells_.push_back(c);
        }
        static const std::array<const char*, 13> fixed{"tDouiKaryoE1",
                                                       "tDouiKaryoE2",
                                                       "nBeforeIDNo",
                                                       "cAdress1",
                                                       "cAdress2",
                                                       "cNameKana",
                                                       "nHokui",
                                                       "nToukei",
                                                       "tDouiDay1",
                                                       "tDouiDay2",
                                                       "tDouishoSaishutokuFrom",
                                                       "tDouishoSaishutokuTo",
                                                       "iKaigoLv"};
        for (size_t i = 0; i < fixed.size(); ++i) fixed_[i] = fieldNamed(rs, fixed[i]);
        static const std::array<const char*, 7> flags{
            "iHKSyobyou01Flg", "iHKSyobyou02Flg", "iHKSyobyou03Flg", "iHKSyobyou04Flg",
            "iHKSyobyou05Flg", "iHKSyobyou06Flg", "iHKSyobyou07Flg"};
        for (size_t i = 0; i < flags.size(); ++i) flags_[i] = fieldNamed(rs, flags[i]);
    }

    // Row r of gGridData from the current row of the result.
    void fill(int32_t r) {
        const int32_t n = int32_t(cells_.size());
        for (int32_t j = 0; j < n; ++j) {
            const Cell& c = cells_[size_t(j)];
            if (c.missing) vb::raise(3265);
            if (c.field) gGridData(r, j) = text(c);
        }
        for (int32_t k = 0; k < 13; ++k) {
            const QVariant v = valueOf(fixed_[size_t(k)]);
            gGridData(r, n + 1 + k) = k == 2 ? QString::number(nNullToLng(v)) : cellText(v);
        }
    }

private:
    // The text of a value: trimmed, Null as the empty text (read as the column lists read a
    // trimmed text: the field's own text, not a copy, when there is no blank to cut).
    static QString cellText(const QVariant& v) {
        static const cols::Column trimmed(QString(), QString(), cols::Kind::Text);
        return cols::readLenient<QString>(trimmed, v);
    }
    static QDate dateOf(const QVariant& v) {
        if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime().date();
        if (v.metaType().id() == QMetaType::QDate) return v.toDate();
        const QString s = cellText(v);
        return QDate::fromString(s.section(u' ', 0, 0), QStringLiteral("yyyy/M/d"));
    }

    enum class Rule { Text, Date, Diseases, Plan, PlanMonth };
    struct Cell {
        db::Field* field = nullptr;  // null: the line added no item, its cell stays empty
        bool missing = false;        // the line's item lies beyond the result's fields
        Rule rule = Rule::Text;
        patientlist::CodeRule code = nullptr;
    };

    QString text(const Cell& c) const {
        const QVariant v = c.field->value();
        switch (c.rule) {
            case Rule::Date:
                return modSysIni::isNullValue(v) ? QString() : patientlist::eraDate(dateOf(v));
            case Rule::Diseases:
                return diseases(cellText(v));
            case Rule::Plan:
                return nNullToLng(v) >= 1 ? QStringLiteral("提出済") : QStringLiteral("-");
            case Rule::PlanMonth: {
                const QString month = cellText(v);
                if (month.isEmpty()) return QStringLiteral("-");
                const QDate d =
                    QDate::fromString(month + QStringLiteral("/01"), QStringLiteral("yyyy/M/d"));
                return d.isValid() ? patientlist::eraDate(d, false) : month;
            }
            case Rule::Text:
                break;
        }
        QString s = cellText(v);
        if (c.code) c.code(s);
        return s;
    }

    QString diseases(const QString& other) const {
        static const std::array<const char16_t*, 6> names{
            u"神経痛 ", u"リウマチ ", u"頸腕症候群 ", u"五十肩 ", u"腰痛症 ", u"頸椎捻挫後遺症 "};
        QString out;
        for (size_t i = 0; i < 7; ++i) {
            if (nNullToLng(valueOf(flags_[i])) != 1) continue;
            if (i < names.size())
                out += QStringView(names[i]);
            else if (other.isEmpty())
                out += QStringLiteral("その他 ");
            else
                out += QStringLiteral("その他（") + other + QStringLiteral("）");
        }
        return out;
    }

    std::vector<Cell> cells_;
    std::array<db::Field*, 13> fixed_{};
    std::array<db::Field*, 7> flags_{};
};

cols::Selection cT_RIYOUSHA::recordFields() const {
    return columns().only({QStringLiteral("nIDNo"), QStringLiteral("tDouiKaryoE1"),
                           QStringLiteral("tDouiKaryoE2"), QStringLiteral("nAfterIDNo"),
                           QStringLiteral("nBeforeIDNo"), QStringLiteral("tIDKirikaeDate"),
                           QStringLiteral("cHokenName"), QStringLiteral("tBirthday"),
                           QStringLiteral("cName"), QStringLiteral("iSejutsuKubun")});
}

int16_t cT_RIYOUSHA::switchWindow(int16_t iKirikae, QString& from, QString& to) {
    QString sql;  // any other value leaves it empty, and the wrapper refuses it
    if (iKirikae >= 1 && iKirikae <= 6) {
        const int k = iKirikae <= 3 ? iKirikae - 1 : iKirikae - 4;
        const int shift = iKirikae <= 3 ? -75 : 0;
        const QString first = QStringLiteral(
            "cast((cast(year(getdate()) as varchar(4))+'-'+cast(month(getdate()) as "
            "varchar(2))+'-1') as datetime)");
        const auto bound = [&](int months) {
            return QStringLiteral("DATEADD(year, %1, DATEADD(month, %2, %3))")
                .arg(shift)
                .arg(months)
                .arg(first);
        };
        sql = QStringLiteral("SELECT ") + bound(k) + QStringLiteral(" AS tKirikaeFrom, ") +
              bound(k + 1) + QStringLiteral(" AS tKirikaeTo");
    }
    db::Recordset rs;
    if (openRead(rs, {sql, {}}) != 0) return -1;
    return errtrap::iTrapped(m_sErrMsg, [&] {
        from = vb::Trim(sNullToStr(rs.value(QStringLiteral("tKirikaeFrom"))));
        to = vb::Trim(sNullToStr(rs.value(QStringLiteral("tKirikaeTo"))));
        rs.close();
    });
}

int16_t cT_RIYOUSHA::iDataReadGrid(const cD_RIYOUSHA* cData, const QString& cAnk, int16_t dCid,
                                   int16_t iAdress, int16_t iDouiType, int16_t iKirikae, int16_t,
                                   int16_t iHokenCHK, int16_t iJuryoIninFlg) {
    if (!cData) {
        m_sErrMsg = invalidText();
        return -1;
    }
    patientlist::ListRequest q{cAnk,      dCid,          iAdress, iDouiType, iKirikae,
                               iHokenCHK, iJuryoIninFlg, {},      {}};
    if (iKirikae != 9 && switchWindow(iKirikae, q.from, q.to) != 0) return -1;
    if (const QString bad = patientlist::badParameter(q); !bad.isEmpty()) {
        m_sErrMsg = bad;
        return -1;
    }
    patientlist::ListStatement list;
    QString refusal;
    if (const auto f =
            errtrap::trap([&] { list = patientlist::listStatement(*cData, q, refusal); })) {
        m_sErrMsg = errtrap::errorForm(*f);
        return -1;
    }
    if (!refusal.isEmpty()) {
        m_sErrMsg = refusal;
        return -1;
    }
    gnGridColCnt = list.lines;
    return readListCells(list.sql, list.positions, true);
}

void cT_RIYOUSHA::sizeGrid(db::Recordset& rs, int32_t lastCol) {
    int32_t rows = 0;
    if (!rs.eof()) {
        rs.moveLast();
        rows = rs.recordCount();
        rs.moveFirst();
    }
    gGridData.redim(rows, lastCol);
}

int16_t cT_RIYOUSHA::readListCells(const cols::Statement& sql, const std::vector<int>& positions,
                                   bool listTexts) {
    std::unique_ptr<GridRow> cells;
    return readStatement(
        sql, db::adOpenKeyset, recordFields(),
        [&](db::Recordset& rs) {
            sizeGrid(rs, gnGridColCnt + gnGridColAdd);
            cells = std::make_unique<GridRow>(rs, positions, listTexts);
        },
        [&](db::Recordset&, int32_t r) { cells->fill(r); });
}
