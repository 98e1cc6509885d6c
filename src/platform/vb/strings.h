#pragma once
// The runtime's text functions with its own rules: positions count from 1, blanks are
// the ASCII blank only, and a bad argument raises run-time error 5.

#include <QString>

namespace vb {

class Currency;

// The leading number of a text: blanks, tabs and line feeds are skipped anywhere; the
// number ends at the first character that cannot continue it; &H / &O literals are read
// as 16-bit values when they fit in 16 bits and as 32-bit values otherwise.
// "12abc" -> 12, "abc" -> 0, " 1 2" -> 12, "2.5e1" -> 25, "&HFFFF" -> -1.
// Raises 6 when the number is beyond the range of a double.
double Val(const QString& text);

// A number as text with a sign position: a blank before zero and positive numbers, "-"
// before negative ones (Str(5) = " 5", Str(-5) = "-5", Str(0.5) = " .5").
QString Str(double value);
QString Str(int64_t value);
QString Str(const Currency& value);

// Removes ASCII blanks (U+0020) only; full-width blanks and tabs stay.
QString Trim(const QString& s);
QString LTrim(const QString& s);
QString RTrim(const QString& s);
// The same for a text no longer needed: one without trailing blanks is handed on as it is.
QString RTrim(QString&& s);

// Mid$(s, start [, length]): start counts from 1. Start beyond the end gives "".
// Raises 5 when start < 1 or length < 0.
QString Mid(const QString& s, int start);
QString Mid(const QString& s, int start, int length);
// Left$/Right$: at most `length` characters. Raises 5 when length < 0.
QString Left(const QString& s, int length);
QString Right(const QString& s, int length);

// Len of a text.
inline int Len(const QString& s) { return static_cast<int>(s.size()); }

// The runtime's line break, carriage return and line feed: the break inside the system's
// message texts and at the end of the lines it writes. (A namespace-scope constant of
// another file must not be built from it: their order of initialisation is not fixed.)
inline const QString vbCrLf = QStringLiteral("\r\n");

}  // namespace vb
