#include "tables/patient_list_texts.h"

#include <array>
#include <cstdlib>
#include <string>
#include <utility>

#include "foundation/modSysIni.h"

namespace patientlist {

namespace {

struct Era {
    QDate first;
    const char16_t* name;
};
// Newest first: the first era whose first day is not after the date names it.
const std::array<Era, 5>& eras() {
    static const std::array<Era, 5> list{{{QDate(2019, 5, 1), u"令和"},
                                          {QDate(1989, 1, 8), u"平成"},
                                          {QDate(1926, 12, 25), u"昭和"},
                                          {QDate(1912, 7, 30), u"大正"},
                                          {QDate(1868, 1, 1), u"明治"}}};
    return list;
}

void twoDigits(QString& out, int n) {
    if (n >= 0 && n < 100) {  // the usual case, written without a text of its own
        out += QLatin1Char(char('0' + n / 10));
        out += QLatin1Char(char('0' + n % 10));
        return;
    }
    if (n < 10) out += QLatin1Char('0');
    out += QString::number(n);
}

template <size_t N>
void byCode(QString& cell, const std::array<std::pair<const char*, const char16_t*>, N>& codes) {
    if (cell.isEmpty()) return;
    for (const auto& [code, text] : codes) {
        if (cell == QLatin1String(code)) {
            // The code's text shared from the table rather than copied for every cell.
            cell = QString::fromRawData(reinterpret_cast<const QChar*>(text),
                                        qsizetype(std::char_traits<char16_t>::length(text)));
            return;
        }
    }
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
void lenFix(QString& c) {
    if (c.isEmpty()) return;
    c = kilometres(modSysIni::nNullToLng(c));
}

}  // namespace

QString eraDate(const QDate& date, bool withDay) {
    if (!date.isValid()) return QString();
    QString out;
    out.reserve(12);
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);  // the calendar worked out once, not per part
    for (const Era& e : eras()) {
        if (date >= e.first) {
            out += QStringView(e.name);
            year = year - e.first.year() + 1;
            break;
        }
    }
    twoDigits(out, year);
    out += u'年';
    twoDigits(out, month);
    out += u'月';
    if (withDay) {
        twoDigits(out, day);
        out += u'日';
    }
    return out;
}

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
    if (metres <= 0) return QString();
    const int64_t hundredths = (int64_t(metres) + 5) / 10;  // 10 m to the hundredth, halves up
    const int64_t rest = hundredths % 100;
    QString out = QString::number(hundredths / 100);
    out.reserve(out.size() + 6);
    out += QLatin1Char('.');
    twoDigits(out, int(rest));
    out += QLatin1String(" km");
    return out;
}

}  // namespace patientlist
