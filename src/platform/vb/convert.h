#pragma once
// The runtime's numeric conversions. Every place that turns a value into a 16- or 32-bit
// integer goes through here, so that rounding (halves to the even neighbour) and the
// run-time errors for overflow (6), text that is no number (13) and Null (94) are the same
// everywhere.

#include <QString>
#include <QVariant>
#include <cstdint>

namespace vb {

// Nearest integer, a half to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
double roundHalfEven(double value);

// To a 16-bit integer. Raises 6 when the rounded value does not fit.
int16_t CInt(double value);
// Text read as a number the way the runtime reads it (see CDbl). Raises 13 for text that
// is no number, 6 when it does not fit.
int16_t CInt(const QString& value);
// A variant: numbers and text as above, a Boolean as -1/0. Raises 94 for Null
// (an invalid or null QVariant), 13 for a type that cannot become a number.
int16_t CInt(const QVariant& value);

// The same for a 32-bit integer.
int32_t CLng(double value);
int32_t CLng(const QString& value);
int32_t CLng(const QVariant& value);

// Text to a floating number: leading and trailing blanks (and tabs) allowed, an optional
// sign, digits with an optional decimal point, thousands separators between digits, an
// optional exponent (E or D), or an &H / &O literal. Raises 13 when the text is no number
// (the empty text included), 6 when it is beyond the range of a double.
double CDbl(const QString& value);
// A variant to a floating number. Raises 94 for Null, 13 for a type that is no number.
double CDbl(const QVariant& value);

// A string literal is text (without these, CInt("12") could be text or a variant).
inline int16_t CInt(const char* value) { return CInt(QString::fromUtf8(value)); }
inline int32_t CLng(const char* value) { return CLng(QString::fromUtf8(value)); }
inline double CDbl(const char* value) { return CDbl(QString::fromUtf8(value)); }

// True when CDbl would accept the text (a variant: a number, a Boolean or such a text;
// Null is not numeric).
bool IsNumeric(const QString& value);
bool IsNumeric(const QVariant& value);
inline bool IsNumeric(const char* value) { return IsNumeric(QString::fromUtf8(value)); }

}  // namespace vb
