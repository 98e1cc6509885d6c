#pragma once
// The display texts of the patient lists: Japanese era dates, and the words that stand for
// the coded patient columns (csCodeToText of the patient table class).

#include <QDate>
#include <QString>

namespace patientlist {

// "gggee年mm月dd日": era name (明治, 大正, 昭和, 平成, 令和), the year of the era in two
// digits (the first year is 01, never 元), month and day in two digits. Without `withDay`
// the form ends at "mm月". A date before the first era keeps its western year, without a
// name. An invalid date gives the empty text.
QString eraDate(const QDate& date, bool withDay = true);
// The same written into `out` (text::assign: in its own buffer where that is large enough).
void putEraDate(QString& out, const QDate& date, bool withDay = true);

// The rule that turns a cell of the result column `name` into its display text; names
// without a rule keep the cell as it is. Chosen once per column, applied per cell; a rule
// writes its text into the cell's own buffer where it can (text::assign).
using CodeRule = void (*)(QString& cell);
CodeRule codeRule(const QString& name);

// Rewrites `cell` in place by the rule of `name` (compared exactly, letter case included).
// An empty cell stays empty; a coded column shows " " for a code it does not know.
void codeToText(const QString& name, QString& cell);

// Metres as kilometres with two decimals, halves up, from the exact whole number:
// 1505 -> "1.51 km". Zero or less gives the empty text.
QString kilometres(int32_t metres);

}  // namespace patientlist
