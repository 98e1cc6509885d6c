#pragma once
// Writing a text into a QString that is written again and again (the cells of a list read
// after read): the text goes into the buffer the string already owns when that buffer is
// its own and large enough, so that such writes allocate nothing once the string has held
// a text as long.

#include <QDate>
#include <QString>
#include <QStringView>
#include <QTime>
#include <cstring>
#include <functional>

namespace text {

inline void assign(QString& target, QStringView text) {
    const qsizetype n = text.size();
    if (!target.isDetached() || target.capacity() < n) {
        target = text.toString();
        return;
    }
    const char16_t* from = text.utf16();
    const auto* begin = reinterpret_cast<const char16_t*>(target.constData());
    if (std::less_equal<>()(begin, from) && std::less<>()(from, begin + target.size())) {
        // A part of the target itself (a trimmed view of it): moved to the front first.
        std::memmove(static_cast<void*>(target.data()), from, size_t(n) * sizeof(char16_t));
        target.truncate(n);
        return;
    }
    target.resize(n);
    if (n > 0) std::memcpy(static_cast<void*>(target.data()), from, size_t(n) * sizeof(char16_t));
}

// A whole number's decimal text (as QString::number writes it) into `target`.
inline void assignNumber(QString& target, int64_t n) {
    char16_t digits[24];
    char16_t* end = digits + 24;
    char16_t* p = end;
    uint64_t u = n < 0 ? 0 - uint64_t(n) : uint64_t(n);
    do {
        *--p = char16_t(u'0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (n < 0) *--p = u'-';
    assign(target, QStringView(p, end - p));
}

// A date as "yyyy/MM/dd", followed by " H:mm:ss" when `time` is valid, into `target`: the
// text of QDate/QDateTime::toString with those formats, written digit by digit (those go
// through the calendar and locale machinery for every value), for the years of four digits;
// false, `target` untouched, for the others.
inline bool assignDate(QString& target, const QDate& date, const QTime& time = QTime()) {
    const int year = date.year();
    if (!date.isValid() || year < 1 || year > 9999) return false;
    char16_t buffer[19];
    const auto two = [&](int at, int v) {
        buffer[at] = char16_t(u'0' + v / 10);
        buffer[at + 1] = char16_t(u'0' + v % 10);
    };
    two(0, year / 100);
    two(2, year % 100);
    buffer[4] = u'/';
    two(5, date.month());
    buffer[7] = u'/';
    two(8, date.day());
    qsizetype n = 10;
    if (time.isValid()) {
        buffer[n++] = u' ';
        if (time.hour() >= 10) buffer[n++] = char16_t(u'0' + time.hour() / 10);
        buffer[n++] = char16_t(u'0' + time.hour() % 10);
        buffer[n++] = u':';
        two(int(n), time.minute());
        n += 2;
        buffer[n++] = u':';
        two(int(n), time.second());
        n += 2;
    }
    assign(target, QStringView(buffer, n));
    return true;
}

}  // namespace text
