// The display texts of the patient lists: the coded columns, the fixed distance in km and
// the Japanese era dates at the era boundaries.
#include "tables/patient_list_texts.h"

#include <gtest/gtest.h>

namespace {

TEST(PatientListTexts, CodeToTextByResultName) {
    struct Case {
        const char* name;
        const char* cell;
        const char* shown;
    } const cases[] = {
        {"iTenki", "15", "休止"},
        {"iTenki", "1", "死亡"},
        {"iTenki", "7", " "},
        {"iTenki", "", ""},    // Null stays empty
        {"itenki", "1", "1"},  // another letter case has no rule
        {"iSex", "2", "女性"},
        {"iSex", "01", " "},  // compared as text
        {"iFutanritsu", "11", "全額"},
        {"iKaigoLevel", "2", "10%"},
        {"iSeiKyuKubun", "2", "継続"},
        {"iJikofutanKubun", "1", "１回"},
        {"iJikofutanKubun", "5", "１ヶ月"},
        {"iJikofutanKubun", "6", "四捨五入"},
        {"RIYOUSHA_SUB_iFBUmu", "0", "なし"},
        {"iFBUmu", "0", "0"},  // only the result name of the patient-sub column
        {"iHoseUmu", "3", "比較計算"},
        {"iHoseUmu", "2", " "},
        {"HOKENSHOU_CHECK_HokenChk_CNT", "1", "○"},
        {"HOKENSHOU_CHECK_HokenChk_CNT", "0", " "},
        {"nLenFix", "1500", "1.50 km"},
        {"nLenFix", "1505", "1.51 km"},  // halves up, from the exact metres
        {"nLenFix", "1504", "1.50 km"},
        {"nLenFix", "5", "0.01 km"},
        {"nLenFix", "2147483647", "2147483.65 km"},
        {"nLenFix", "0", ""},
        {"nLenFix", "-3", ""},
        {"nLenFix", "abc", ""},
        {"cName", "山田", "山田"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.cell);
        QString cell = QString::fromUtf8(c.cell);
        patientlist::codeToText(QString::fromLatin1(c.name), cell);
        EXPECT_EQ(cell, QString::fromUtf8(c.shown));
    }
}

TEST(PatientListTexts, EraDatesAtTheBoundaries) {
    struct Case {
        QDate date;
        const char* shown;
    } const cases[] = {
        {QDate(1912, 7, 29), "明治45年07月29日"},  {QDate(1912, 7, 30), "大正01年07月30日"},
        {QDate(1926, 12, 24), "大正15年12月24日"}, {QDate(1926, 12, 25), "昭和01年12月25日"},
        {QDate(1989, 1, 7), "昭和64年01月07日"},   {QDate(1989, 1, 8), "平成01年01月08日"},
        {QDate(2019, 4, 30), "平成31年04月30日"},  {QDate(2019, 5, 1), "令和01年05月01日"},
        {QDate(2024, 5, 1), "令和06年05月01日"},   {QDate(1868, 1, 1), "明治01年01月01日"},
        {QDate(1850, 3, 4), "1850年03月04日"},     {QDate(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.toString().toStdString());
        EXPECT_EQ(patientlist::eraDate(c.date), QString::fromUtf8(c.shown));
    }
    EXPECT_EQ(patientlist::eraDate(QDate(2024, 5, 1), false), QStringLiteral("令和06年05月"));
}

}  // namespace
