/*
 * Builds the display texts of the patient lists. Era dates are composed in a fixed Short buffer
 * and written out once through text::assign. Coded cells are swapped for words from static tables,
 * and distance cells become kilometres. codeRule picks one rule per column name, so a caller can
 * resolve it once and apply it to each cell; codeToText does both steps at once. The era and code
 * tables are function-local statics built on first use and never changed, which lets byCode share
 * their text instead of copying it.
 */
#include "tables/patient_list_texts.h"

#include <array>
#include <cstdlib>
#include <string>
#include <utility>

#include "foundation/modSysIni.h"
#include "platform/text/in_place.h"

namespace patientlist {

namespace {

// An era starts on `first`, and its year 1 is the calendar year of that day, so a date in that
// calendar year but before `first` belongs to the previous era.
struct Era {
    QDate first;
    const char16_t* name;
};
// Newest first: the first era whose first day is not after the date names it.
const std::array<Era, 5>& eras() {
    // Example: 1989-01-07 is before 1989-01-08, so it falls to 昭和, with year 1989 - 1926 + 1 = 64.
    static const std::array<Era, 5> list{{{QDate(2019, 5, 1), u"令和"},
                                          {QDate(1989, 1, 8), u"平成"},
                                          {QDate(1926, 12, 25), u"昭和"},
                                          {QDate(1912, 7, 30), u"大正"},
                                          {QDate(1868, 1, 1), u"明治"}}};
    return list;
}

// A text of at most 40 units, written without allocating.
struct Short {
    char16_t units[40];
    qsizetype size = 0;
    void add(char16_t c) { units[size++] = c; }
    void add(const char16_t* text) {
        while (*text) add(*text++);
    }
    // Two digits for 0 to 99; any other number as its text, "0" before one below 10.
    void twoDigits(int n) {
        // Example: 7 gives "07" and 64 gives "64". A western year such as 1867, left without an
        // era, falls through to the general branch and gives "1867".
        if (n >= 0 && n < 100) {
            add(char16_t(u'0' + n / 10));
            add(char16_t(u'0' + n % 10));
            return;
        }
        if (n < 10) add(u'0');
        char16_t digits[12];
        int k = 0;
        // The magnitude is taken as unsigned so that the most negative int negates without
        // overflow. The k == 0 test forces one digit for zero. Digits come out lowest first and
        // are written back reversed.
        for (unsigned u = n < 0 ? 0u - unsigned(n) : unsigned(n); k == 0 || u != 0; u /= 10)
            digits[k++] = char16_t(u'0' + u % 10);
        if (n < 0) add(u'-');
        while (k > 0) add(digits[--k]);
    }
    QStringView view() const { return QStringView(units, size); }
};

template <size_t N>
void byCode(QString& cell, const std::array<std::pair<const char*, const char16_t*>, N>& codes) {
    if (cell.isEmpty()) return;
    // The tables passed in are function statics, so text shared through fromRawData stays valid
    // for the program's life.
    for (const auto& [code, text] : codes) {
        // The comparison is exact: "01" or " 1" does not match "1".
        if (cell == QLatin1String(code)) {
            // The code's text shared from the table rather than copied for every cell.
            cell = QString::fromRawData(reinterpret_cast<const QChar*>(text),
                                        qsizetype(std::char_traits<char16_t>::length(text)));
            return;
        }
    }
    // A non-empty cell that matches no code is shown as a single space, not left as its code.
    cell = QStringLiteral(" ");
}

void tenki(QString& c) {
    static const std::array<std::pair<const char*, const char16_t*>, 7> codes{{{"1", u"死亡"},
                                                                               {"2", u"治癒"},
                                                                               {"3", u"中止"},
                                                                               {"4", u"転医"},
                                                                               {"5", u"治療"},
                                                                               {"6", u"継続"},
                                                                               {"15", u"休止"}}};
    byCode(c, codes);
}
void sex(QString& c) {
    static const std::array<std::pair<const char*, const char16_t*>, 2> codes{
        {{"1", u"男性"}, {"2", u"女性"}}};
    byCode(c, codes);
}
// iFutanritsu and iKaigoLevel both map through this table (see codeRule).
void rate(QString& c) {
    static const std::array<std::pair<const char*, const char16_t*>, 5> codes{
        {{"1", u"0%"}, {"2", u"10%"}, {"3", u"20%"}, {"4", u"30%"}, {"11", u"全額"}}};
    byCode(c, codes);
}
void claim(QString& c) {
    static const std::array<std::pair<const char*, const char16_t*>, 2> codes{
        {{"1", u"新規"}, {"2", u"継続"}}};
    byCode(c, codes);
}
void selfPayment(QString& c) {
    static const std::array<std::pair<const char*, const char16_t*>, 7> codes{{{"0", u"定額"},
                                                                               {"1", u"１回"},
                                                                               {"2", u"実費"},
                                                                               {"3", u"比較"},
                                                                               {"4", u"通常"},
                                                                               {"5", u"１ヶ月"},
                                                                               {"6", u"四捨五入"}}};
    byCode(c, codes);
}
void fb(QString& c) {
    static const std::array<std::pair<const char*, const char16_t*>, 2> codes{
        {{"0", u"なし"}, {"1", u"あり"}}};
    byCode(c, codes);
}
void distanceRule(QString& c) {
    static const std::array<std::pair<const char*, const char16_t*>, 2> codes{
        {{"1", u"固定距離使用"}, {"3", u"比較計算"}}};
    byCode(c, codes);
}
void checked(QString& c) {
    static const std::array<std::pair<const char*, const char16_t*>, 1> codes{{{"1", u"○"}}};
    byCode(c, codes);
}
// The metres of a cell: its digits read at once when it holds nothing else (the usual
// case), any other text as nNullToLng reads it.
int32_t metresOf(const QString& c) {
    // At most nine digits keeps n at or below 999,999,999, inside int32_t. Longer texts, signs,
    // spaces and any other character go to nNullToLng instead.
    if (c.size() <= 9) {
        int32_t n = 0;
        bool digits = true;
        for (QChar ch : c) {
            if (ch < u'0' || ch > u'9') {
                digits = false;
                break;
            }
            n = n * 10 + (ch.unicode() - u'0');
        }
        if (digits) return n;
    }
    return modSysIni::nNullToLng(c);
}

void putKilometres(QString& out, int32_t metres) {
    // A zero or negative distance clears the cell rather than showing "0.00 km".
    if (metres <= 0) return text::assign(out, QStringView());
    // The value is widened to 64 bits so that INT32_MAX + 5 cannot overflow. Example: 1505 m gives
    // 151 hundredths, written as "1", ".", "51"; 4 m gives 0 hundredths and so "0.00 km".
    const int64_t hundredths = (int64_t(metres) + 5) / 10;  // 10 m to the hundredth, halves up
    Short t;
    char16_t digits[12];
    int k = 0;
    for (int64_t whole = hundredths / 100; k == 0 || whole != 0; whole /= 10)
        digits[k++] = char16_t(u'0' + whole % 10);
    while (k > 0) t.add(digits[--k]);
    t.add(u'.');
    // The remainder is 0 to 99, so twoDigits always gives exactly two places: 5 becomes ".05".
    t.twoDigits(int(hundredths % 100));
    t.add(u" km");
    text::assign(out, t.view());
}

void lenFix(QString& c) {
    if (c.isEmpty()) return;
    putKilometres(c, metresOf(c));
}

}  // namespace

void putEraDate(QString& out, const QDate& date, bool withDay) {
    if (!date.isValid()) return text::assign(out, QStringView());
    Short t;
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);  // the calendar worked out once, not per part
    for (const Era& e : eras()) {
        if (date >= e.first) {
            t.add(e.name);
            // The era's year counts from 1 in the era's first calendar year: 2019-05-01 gives 2019
            // - 2019 + 1 = 1, written "01". With no matching era (before 1868-01-01), the loop
            // ends without a break and the western year stays, with no name.
            year = year - e.first.year() + 1;
            break;
        }
    }
    t.twoDigits(year);
    t.add(u'年');
    t.twoDigits(month);
    t.add(u'月');
    if (withDay) {
        t.twoDigits(day);
        t.add(u'日');
    }
    text::assign(out, t.view());
}

QString eraDate(const QDate& date, bool withDay) {
    QString out;
    putEraDate(out, date, withDay);
    return out;
}

// Finds the rule by a linear search on the exact name. Any name without an entry gives nullptr,
// which codeToText treats as leaving the cell unchanged.
CodeRule codeRule(const QString& name) {
    static const std::array<std::pair<const char*, CodeRule>, 10> rules{
        {{"iTenki", tenki},
         {"iSex", sex},
         {"iFutanritsu", rate},
         {"iKaigoLevel", rate},
         {"iSeiKyuKubun", claim},
         {"iJikofutanKubun", selfPayment},
         {"RIYOUSHA_SUB_iFBUmu", fb},
         {"iHoseUmu", distanceRule},
         {"nLenFix", lenFix},
         {"HOKENSHOU_CHECK_HokenChk_CNT", checked}}};
    for (const auto& [n, rule] : rules)
        if (name == QLatin1String(n)) return rule;
    return nullptr;
}

void codeToText(const QString& name, QString& cell) {
    if (const CodeRule rule = codeRule(name)) rule(cell);
}

QString kilometres(int32_t metres) {
    QString out;
    putKilometres(out, metres);
    return out;
}

}  // namespace patientlist
