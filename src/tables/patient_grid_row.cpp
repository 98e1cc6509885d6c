/*
 * Writes patient list rows into gGridData from one result set. The constructor resolves once which
 * field and text rule each configured column uses, and looks up thirteen fixed fields and seven
 * disease flags by name. fill writes a row's configured cells, an empty spacer, the fixed cells,
 * then empties the rest of the row. finish empties every cell after the last one written. A field
 * the result lacks raises run-time error 3265 only when a row is filled.
 */
#include "tables/patient_grid_row.h"

#include <QDate>

#include "platform/vb/runtime_error.h"
#include "platform/vb/strings.h"
#include "tables/patient_grid.h"
#include "tables/table_class.h"

namespace tables {

namespace {

// The field of that name in the result, or null when the statement lacks it.
db::Field* fieldNamed(db::Recordset& rs, const char* name) {
    // The first field whose name matches, ignoring case, wins.
    for (int i = 0; i < rs.fieldCount(); ++i)
        if (rs.field(i).name().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return &rs.field(i);
    return nullptr;
}

}  // namespace

GridRow::GridRow(db::Recordset& rs, const std::vector<int>& positions, bool listTexts) {
    for (int p : positions) {
        Cell c;
        // A position past the result marks the cell missing, so fill raises 3265. A negative
        // position leaves a cell without field that fill writes empty.
        if (p >= 0 && p < rs.fieldCount()) {
            c.field = &rs.field(p);
            const QString name = vb::Trim(c.field->name());
            // A timestamp field takes the date rule before any name is checked.
            if (c.field->type() == db::adDBTimeStamp) {
                c.rule = Rule::Date;
            } else if (listTexts && name == QLatin1String("cHKSyobyouName")) {
                c.rule = Rule::Diseases;
            } else if (listTexts && name == QLatin1String("iHinkaiKeikaku")) {
                c.rule = Rule::Plan;
            } else if (listTexts && name == QLatin1String("cHinkaiKeikakuYM")) {
                c.rule = Rule::PlanMonth;
            } else {
                // Any other column is trimmed text, rewritten afterwards by the code rule that
                // codeRule returns for its name, if any.
                c.code = patientlist::codeRule(name);
            }
        } else if (p >= 0) {
            c.missing = true;
        }
        cells_.push_back(c);
    }
    // The order matters: fill writes these right after the spacer in this order, and treats index
    // 2 as a number.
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

void GridRow::fill(int32_t r) {
    const int32_t n = int32_t(cells_.size());
    row_ = r;
    // row_ and col_ track the cell being written, so when a raise stops a row midway, finish
    // clears from that cell on.
    for (col_ = 0; col_ < n; ++col_) {
        const Cell& c = cells_[size_t(col_)];
        if (c.missing) vb::raise(3265);
        QString& cell = gGridData(r, col_);
        if (c.field)
            write(cell, c);
        else
            put(cell, QStringView());
    }
    // With 10 configured columns the spacer is column 10, the fixed cells are columns 11 to 23,
    // and clearRow empties from column 24 onwards.
    put(gGridData(r, col_++), QStringView());
    for (int32_t k = 0; k < 13; ++k, ++col_) {
        db::Field* f = fixed_[size_t(k)];
        if (!f) vb::raise(3265);
        QString& cell = gGridData(r, col_);
        if (k == 2)
            putNumber(cell, TableCore::nNullToLng(*f));
        else
            put(cell, *f);
    }
    gGridData.clearRow(r, col_);
    // The next row starts at column 0, so finish after the last fill clears from the row after it.
    row_ = r + 1;
    col_ = 0;
}

void GridRow::finish() { gGridData.clearFrom(row_, col_); }

void GridRow::write(QString& cell, const Cell& c) {
    switch (c.rule) {
        case Rule::Date: {
            QDate day;
            if (!dayOf(*c.field, day)) return put(cell, QStringView());
            return patientlist::putEraDate(cell, day);
        }
        case Rule::Diseases:
            // The disease field's text is kept in other_, not shown itself, and feeds the "その他"
            // entry.
            put(other_, *c.field);
            return diseases(cell);
        case Rule::Plan:
            return put(cell, TableCore::nNullToLng(*c.field) >= 1 ? QStringView(u"提出済")
                                                                  : QStringView(u"-"));
        case Rule::PlanMonth: {
            put(month_, *c.field);
            // A month text gets "/01" so it parses as a day; a text that still does not parse is
            // shown as it is.
            if (month_.isEmpty()) return put(cell, u"-");
            const QDate d =
                QDate::fromString(month_ + QStringLiteral("/01"), QStringLiteral("yyyy/M/d"));
            if (d.isValid()) return patientlist::putEraDate(cell, d, false);
            return put(cell, month_);
        }
        case Rule::Text:
            break;
    }
    put(cell, *c.field);
    // The code rule rewrites the trimmed text in place.
    if (c.code) c.code(cell);
}

void GridRow::diseases(QString& cell) {
    static const std::array<const char16_t*, 6> names{u"神経痛 ", u"リウマチ ", u"頸腕症候群 ",
                                                      u"五十肩 ", u"腰痛症 ",   u"頸椎捻挫後遺症 "};
    put(cell, QStringView());
    // Seven flags meet six names; the seventh flag writes "その他", with other_ in full-width
    // parentheses when it has text. Only a value of exactly 1 counts. Flags 1 and 7 with other_
    // "X" give "神経痛 その他（X）".
    for (size_t i = 0; i < 7; ++i) {
        // Any missing flag field raises 3265, even when earlier flags wrote text.
        if (!flags_[i]) vb::raise(3265);
        if (TableCore::nNullToLng(*flags_[i]) != 1) continue;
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

}  // namespace tables
