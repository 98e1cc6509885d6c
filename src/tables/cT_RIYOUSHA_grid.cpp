// The configurable patient list (iDataReadGrid): the columns of "FieldSet01.ini", the joins
// and conditions of the list, and the cells of gGridData.
#include <QDate>
#include <array>

#include "foundation/globals.h"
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

}  // namespace

// How the configured cells and the thirteen fixed ones of a row are filled, worked out once
// per read from the result's fields. A row is written whole, every cell in turn (the
// gGridData.reshape contract): the cells between and behind the two groups are emptied.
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

    // Row r of gGridData from the current row of the result, every cell of it written.
    void fill(int32_t r) {
        const int32_t n = int32_t(cells_.size());
        row_ = r;
        for (col_ = 0; col_ < n; ++col_) {
            const Cell& c = cells_[size_t(col_)];
            if (c.missing) vb::raise(3265);
            QString& cell = gGridData(r, col_);
            if (c.field)
                write(cell, c);
            else
                tables::put(cell, QStringView());
        }
        tables::put(gGridData(r, col_++), QStringView());
        for (int32_t k = 0; k < 13; ++k, ++col_) {
            db::Field* f = fixed_[size_t(k)];
            if (!f) vb::raise(3265);
            QString& cell = gGridData(r, col_);
            if (k == 2)
                tables::putNumber(cell, nNullToLng(*f));
            else
                tables::put(cell, *f);
        }
        gGridData.clearRow(r, col_);
        row_ = r + 1;
        col_ = 0;
    }
    // Empties the cells the read did not reach: those after a failure, and the row behind
    // the last that the grid holds.
    void finish() { gGridData.clearFrom(row_, col_); }

private:
    enum class Rule { Text, Date, Diseases, Plan, PlanMonth };
    struct Cell {
        db::Field* field = nullptr;  // null: the line added no item, its cell stays empty
        bool missing = false;        // the line's item lies beyond the result's fields
        Rule rule = Rule::Text;
        patientlist::CodeRule code = nullptr;
    };

    void write(QString& cell, const Cell& c) {
        switch (c.rule) {
            case Rule::Date: {
                QDate day;
                if (!tables::dayOf(*c.field, day)) return tables::put(cell, QStringView());
                return patientlist::putEraDate(cell, day);
            }
            case Rule::Diseases:
                tables::put(other_, *c.field);
                return diseases(cell);
            case Rule::Plan:
                return tables::put(
                    cell, nNullToLng(*c.field) >= 1 ? QStringView(u"提出済") : QStringView(u"-"));
            case Rule::PlanMonth: {
                tables::put(month_, *c.field);
                if (month_.isEmpty()) return tables::put(cell, u"-");
                const QDate d =
                    QDate::fromString(month_ + QStringLiteral("/01"), QStringLiteral("yyyy/M/d"));
                if (d.isValid()) return patientlist::putEraDate(cell, d, false);
                return tables::put(cell, month_);
            }
            case Rule::Text:
                break;
        }
        tables::put(cell, *c.field);
        if (c.code) c.code(cell);
    }

    void diseases(QString& cell) {
        static const std::array<const char16_t*, 6> names{
            u"神経痛 ", u"リウマチ ", u"頸腕症候群 ", u"五十肩 ", u"腰痛症 ", u"頸椎捻挫後遺症 "};
        tables::put(cell, QStringView());
        for (size_t i = 0; i < 7; ++i) {
            if (!flags_[i]) vb::raise(3265);
            if (nNullToLng(*flags_[i]) != 1) continue;
            if (i < names.size())
                cell += QStringView(names[i]);
            else if (other_.isEmpty())
                cell += QStringView(u"その他 ");
            else {
                cell += QStringView(u"その他（");
                cell += other_;
                cell += u'）';
            }
        }
    }

    std::vector<Cell> cells_;
    std::array<db::Field*, 13> fixed_{};
    std::array<db::Field*, 7> flags_{};
    QString other_;              // the diseases' own text of the current row
    QString month_;              // the plan's month of the current row
    int32_t row_ = 0, col_ = 0;  // the next cell to write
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
    return readListCells(
        [&](QString& refusal) { return patientlist::listStatement(*cData, q, refusal); }, true);
}

void cT_RIYOUSHA::sizeGrid(db::Recordset& rs, int32_t lastCol, bool overwrite) {
    int32_t rows = 0;
    if (!rs.eof()) {
        rs.moveLast();
        rows = rs.recordCount();
        rs.moveFirst();
    }
    if (overwrite)
        gGridData.reshape(rows, lastCol);
    else
        gGridData.redim(rows, lastCol);
}

int16_t cT_RIYOUSHA::readListCells(
    const std::function<patientlist::ListStatement(QString& refusal)>& build, bool listTexts) {
    patientlist::ListStatement list;
    QString refusal;
    if (const auto f = errtrap::trap([&] { list = build(refusal); })) {
        m_sErrMsg = errtrap::errorForm(*f);
        return -1;
    }
    if (!refusal.isEmpty()) {
        m_sErrMsg = refusal;
        return -1;
    }
    gnGridColCnt = list.lines;
    // The grid is reshaped, not erased, and every cell written over (GridRow::fill); what
    // the read did not reach is emptied at the end, so the grid ends as a redim would leave it.
    std::unique_ptr<GridRow> cells;
    bool reshaped = false;
    const int16_t result = readStatement(
        list.sql, db::adOpenKeyset, recordFields(),
        [&](db::Recordset& rs) {
            sizeGrid(rs, gnGridColCnt + gnGridColAdd, true);
            reshaped = true;
            cells = std::make_unique<GridRow>(rs, list.positions, listTexts);
        },
        [&](db::Recordset&, int32_t r) { cells->fill(r); });
    if (cells)
        cells->finish();
    else if (reshaped)
        gGridData.clearFrom(0, 0);
    return result;
}
