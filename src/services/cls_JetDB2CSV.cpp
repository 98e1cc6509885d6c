/*
 * Exports the rows of one query, or of two queries side by side, from the base database into a CSV
 * file. iInitJ2C or iInitJ2C_WSQL opens the database and the recordsets and reports a row count.
 * An export call then runs exportRows, which writes the header and the rows through CsvOut.
 * iEndJ2C, also run by the destructor, closes everything. Each cell is written bare or quoted
 * according to its column type and value kind, and the file replaces its target only after the
 * last row.
 */
#include "services/cls_JetDB2CSV.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSaveFile>
#include <charconv>
#include <exception>

#include "foundation/cT_ADODB.h"
#include "foundation/error_trap.h"
#include "platform/sys/program.h"
#include "platform/text/ansi.h"
#include "platform/ui/msgbox.h"
#include "platform/vb/currency.h"
#include "platform/vb/runtime_error.h"
#include "platform/vb/strings.h"

namespace {

// These limit the number of columns, counted over both recordsets together; one more raises error
// 9.
constexpr int kOneQueryColumns = 257;  // column numbers 0 to 256
constexpr int kTwoQueryColumns = 513;  // 0 to 512 of both results together
// The number of buffered characters at which a line end triggers a write to the file.
constexpr qsizetype kFlushChars = 1 << 16;

void appendQuoted(QString& out, const QString& s) {
    out += QLatin1Char('"');
    // Embedded quotes are doubled, so a"b becomes "a""b".
    if (s.contains(QLatin1Char('"'))) {
        QString doubled = s;
        doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        out += doubled;
    } else {
        out += s;
    }
    out += QLatin1Char('"');
}

bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

// The value's standard text under the Japanese regional settings; `isScalar` tells whether
// the value is a number, a flag, a date or a time (the kinds written bare).
QString standardText(const QVariant& v, bool& isScalar) {
    isScalar = true;
    switch (v.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::UInt:
        case QMetaType::SChar:
        case QMetaType::UChar:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return v.toString();
        case QMetaType::Double:
            // Doubles keep fifteen significant digits and floats keep seven, with an upper-case
            // exponent mark.
            return QString::number(v.toDouble(), 'g', 15).toUpper();
        case QMetaType::Float:
            return QString::number(static_cast<double>(v.toFloat()), 'g', 7).toUpper();
        case QMetaType::Bool:
            return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        case QMetaType::QDateTime: {
            const QDateTime dt = v.toDateTime();
            // A date-time at exactly midnight is written as the date alone.
            return dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("yyyy/MM/dd"))
                                            : dt.toString(QStringLiteral("yyyy/MM/dd H:mm:ss"));
        }
        case QMetaType::QDate:
            return v.toDate().toString(QStringLiteral("yyyy/MM/dd"));
        case QMetaType::QTime:
            return v.toTime().toString(QStringLiteral("H:mm:ss"));
        case QMetaType::QByteArray:
            // Binary data is decoded as ANSI text and is always quoted.
            isScalar = false;
            return text::fromAnsi(v.toByteArray());
        default:
            break;
    }
    // Currency is not among the switch's cases, so it is matched after the switch; its text counts
    // as bare.
    if (v.metaType() == QMetaType::fromType<vb::Currency>())
        return v.value<vb::Currency>().toString();
    isScalar = false;
    return v.toString();
}

// The writers of the common bare values. An export writes every cell of the result, so
// these append digits straight to the line instead of formatting a text of their own
// through the locale rules: the same characters, at a fraction of the cost.
void appendDigits(QString& out, long long n) {
    char digits[24];
    // 24 bytes hold any long long, whose text is at most 20 characters including the sign.
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(QLatin1StringView(digits, end - digits));
}

void appendTwoDigits(QString& out, int n) {
    // Callers pass only values from 0 to 99: months, days, minutes and seconds.
    const char digits[2] = {char('0' + n / 10), char('0' + n % 10)};
    out.append(QLatin1StringView(digits, 2));
}

// "yyyy/MM/dd"; false (nothing written) for a year of other than four digits.
bool appendDate(QString& out, QDate d) {
    int y = 0, m = 0, day = 0;
    d.getDate(&y, &m, &day);
    // A year outside 1000 to 9999 writes nothing, which sends the value to standardText instead.
    if (y < 1000 || y > 9999) return false;
    appendDigits(out, y);
    out += QLatin1Char('/');
    appendTwoDigits(out, m);
    out += QLatin1Char('/');
    appendTwoDigits(out, day);
    return true;
}

// "H:mm:ss".
void appendTime(QString& out, QTime t) {
    appendDigits(out, t.hour());
    out += QLatin1Char(':');
    appendTwoDigits(out, t.minute());
    out += QLatin1Char(':');
    appendTwoDigits(out, t.second());
}

// Writes the common bare values (whole numbers, dates, date-times) at once; false for any
// other value, which takes the general way.
bool appendBareFast(QString& out, const QVariant& v) {
    switch (v.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::UInt:
        case QMetaType::SChar:
        case QMetaType::UChar:
        case QMetaType::Long:
        // ULong, ULongLong and every floating kind fall to default and take the general way.
        case QMetaType::LongLong:
            appendDigits(out, v.toLongLong());
            return true;
        case QMetaType::QDate: {
            const QDate d = v.toDate();
            return d.isValid() && appendDate(out, d);
        }
        case QMetaType::QDateTime: {
            const QDateTime dt = v.toDateTime();
            if (!dt.isValid()) return false;
            const QTime t = dt.time();
            if (!appendDate(out, dt.date())) return false;
            // A time of only milliseconds still adds the time part, written to whole seconds, just
            // as standardText does.
            if (t.hour() != 0 || t.minute() != 0 || t.second() != 0 || t.msec() != 0) {
                out += QLatin1Char(' ');
                appendTime(out, t);
            }
            return true;
        }
        default:
            return false;
    }
}

void appendField(QString& out, int32_t adoType, const QVariant& value) {
    // A null or invalid value leaves the field empty, so only the separating commas appear.
    if (isNull(value)) return;
    if (cls_JetDB2CSV::isBareType(adoType) && appendBareFast(out, value)) return;
    bool scalar = false;
    const QString t = standardText(value, scalar);
    // A value is bare only when both the column type and the value's kind allow it. An integer in
    // a text column is still quoted, and so is a text in a numeric column.
    if (scalar && cls_JetDB2CSV::isBareType(adoType))
        out += t;
    else
        appendQuoted(out, t);
}

// The output file: written beside the target, moved into place by commit().
class CsvOut {
public:
    // Opening fails with error 76 when the target's folder is missing, and otherwise with 75,
    // which carries Qt's reason.
    explicit CsvOut(const QString& path) : file_(path) {
        if (!file_.open(QIODevice::WriteOnly)) {
            if (!QFileInfo(QFileInfo(path).absolutePath()).isDir())
                vb::raise(vb::err::PathNotFound);
            throw vb::RuntimeError(
                vb::err::PathFileAccess,
                vb::describe(vb::err::PathFileAccess) + QLatin1Char(' ') + file_.errorString());
        }
        buffer_.reserve(kFlushChars + 4096);
    }
    ~CsvOut() {
        // Without a commit the QSaveFile discards what was written, so a failed export leaves any
        // existing target as it was.
        if (!committed_) file_.cancelWriting();
    }
    QString& buffer() { return buffer_; }
    void endLine() {
        buffer_ += vb::vbCrLf;
        // Lines are kept whole: the buffer is written only at a line end, once it has reached
        // kFlushChars.
        if (buffer_.size() >= kFlushChars) flush();
    }
    void commit() {
        flush();
        if (!file_.commit()) failWrite();
        // This is set only after a successful commit, so a failed commit still lets the destructor
        // cancel.
        committed_ = true;
    }

private:
    void flush() {
        if (buffer_.isEmpty()) return;
        // Each chunk is converted to ANSI as it is written; a short write raises error 75.
        const QByteArray bytes = text::toAnsi(buffer_);
        if (file_.write(bytes) != bytes.size()) failWrite();
        buffer_.clear();
    }
    [[noreturn]] void failWrite() {
        throw vb::RuntimeError(vb::err::PathFileAccess, vb::describe(vb::err::PathFileAccess) +
                                                            QLatin1Char(' ') + file_.errorString());
    }

    QSaveFile file_;
    QString buffer_;
    bool committed_ = false;
};

}  // namespace

cls_JetDB2CSV::cls_JetDB2CSV(QObject* parent) : QObject(parent) {}

cls_JetDB2CSV::~cls_JetDB2CSV() { iEndJ2C(); }

bool cls_JetDB2CSV::isBareType(int32_t adoType) {
    switch (adoType) {
        case db::adSmallInt:
        case db::adInteger:
        case db::adSingle:
        case db::adDouble:
        case db::adCurrency:
        case db::adBoolean:
        case db::adUnsignedTinyInt:
        case db::adDecimal:
        case db::adNumeric:
        case db::adDate:
        case db::adDBDate:
        case 134:  // adDBTime
        case db::adDBTimeStamp:
            return true;
        default:
            return false;
    }
}

QString cls_JetDB2CSV::fieldText(int32_t adoType, const QVariant& value) {
    QString out;
    appendField(out, adoType, value);
    return out;
}

int32_t cls_JetDB2CSV::countOf(db::Recordset& rs) {
    // A set that is at both EOF and BOF has no rows, and it is counted as 0 without moving.
    if (rs.eof() && rs.bof()) return 0;
    // Moving to the last row and back leaves the cursor on the first row, where the export starts.
    rs.moveLast();
    rs.moveFirst();
    return rs.recordCount();
}

bool cls_JetDB2CSV::openSet(std::unique_ptr<db::Recordset>& rs, const QString& sql) {
    // Any recordset already held in rs is replaced.
    rs = std::make_unique<db::Recordset>();
    rs->setCursorLocation(db::adUseClient);
    return ado_->iOpenRecSet(*rs, sql, db::adOpenForwardOnly, db::adLockReadOnly, db::adCmdText) ==
           0;
}

int16_t cls_JetDB2CSV::iInitJ2C(const QString& csSql, const QString& csOutCsvFile,
                                int32_t& nRecSuu) {
    // Failures in the body are shown in a critical message box and return -1; thrown errors are
    // caught by trapped, which fills CsErrStr.
    const auto fail = [](const QString& detail) -> int16_t {
        ui::MsgBox(QStringLiteral("iInitJ2C() でエラー") + vb::vbCrLf + detail, ui::vbCritical);
        return -1;
    };
    return errtrap::trapped(CsErrStr, errtrap::parenForm, int16_t{-1}, [&]() -> int16_t {
        outFile_ = csOutCsvFile;
        QString detail;
        if (iOpenBaseDatabase(ado_, detail) != 0) return fail(detail);
        if (!openSet(rs1_, csSql)) return fail(ado_->sErrMsg());
        nRecSuu = countOf(*rs1_);
        return 0;
    });
}

int16_t cls_JetDB2CSV::iInitJ2C_WSQL(const QString& csSql1, const QString& csSql2,
                                     const QString& csOutCsvFile, int32_t& nRecSuu) {
    return errtrap::trapped(CsErrStr, errtrap::parenForm, int16_t{-1}, [&]() -> int16_t {
        outFile_ = csOutCsvFile;
        QString detail;
        // Unlike iInitJ2C, a failed open here returns -1 without a message box.
        if (iOpenBaseDatabase(ado_, detail) != 0) return -1;
        if (!openSet(rs1_, csSql1)) return -1;
        nRecSuu = countOf(*rs1_);
        if (!openSet(rs2_, csSql2)) return -1;
        // nRecSuu ends as the second set's count, overwriting the first set's count.
        nRecSuu = countOf(*rs2_);
        return 0;
    });
}

bool cls_JetDB2CSV::isOpen(const std::unique_ptr<db::Recordset>& rs) {
    if (!rs) return false;
    bool open = false;
    (void)errtrap::trap([&] {
        (void)rs->eof();
        open = rs->state() == db::adStateOpen;
    });
    return open;
}

int16_t cls_JetDB2CSV::iEndJ2C() {
    for (auto* rs : {&rs1_, &rs2_}) {
        // A recordset that cannot be closed is released all the same.
        (void)errtrap::trap([&] {
            if (isOpen(*rs)) (*rs)->close();
        });
        // The pointer is reset even when close threw. Since both pointers and ado_ are emptied, a
        // later call, such as the destructor's, finds nothing left to close.
        rs->reset();
    }
    if (ado_) {
        ado_->iDisConnect();  // its result does not matter here
        ado_.reset();
    }
    return 0;
}

int32_t cls_JetDB2CSV::exportRows(bool header, const QString& kyoten, bool twoQueries) {
    // An export before a successful init raises error 91.
    if (!rs1_ || (twoQueries && !rs2_)) vb::raise(vb::err::ObjectNotSet);
    CsvOut out(outFile_);
    // A location name made of blanks only adds no column.
    const bool withKyoten = !vb::Trim(kyoten).isEmpty();

    std::vector<int32_t> types1, types2;
    const int limit = twoQueries ? kTwoQueryColumns : kOneQueryColumns;
    QString& buf = out.buffer();
    bool first = true;
    const auto noteColumns = [&](db::Recordset& rs, std::vector<int32_t>& types) {
        for (int i = 0; i < rs.fieldCount(); ++i) {
            // The count covers both sets, so the limit applies to the columns of the two queries
            // together.
            if (static_cast<int>(types1.size() + types2.size()) >= limit)
                vb::raise(vb::err::SubscriptOutOfRange);
            db::Field& f = rs.field(i);
            types.push_back(f.type());
            if (header) {
                if (!first) buf += QLatin1Char(',');
                appendQuoted(buf, f.name());
            }
            // first is shared by both calls, so the second set's header names continue after a
            // comma.
            first = false;
        }
    };
    noteColumns(*rs1_, types1);
    if (twoQueries) noteColumns(*rs2_, types2);
    if (header) {
        if (withKyoten) buf += QStringLiteral(",\"拠点名\"");
        out.endLine();
    }

    int32_t lines = 0;
    // The first set alone decides how many rows are written; the second is moved in step with it.
    while (!rs1_->eof()) {
        for (size_t i = 0; i < types1.size(); ++i) {
            if (i) buf += QLatin1Char(',');
            appendField(buf, types1[i], rs1_->value(static_cast<int>(i)));
        }
        if (twoQueries) {
            for (size_t i = 0; i < types2.size(); ++i) {
                // The comma before the second set's first cell is written only when the first set
                // had columns.
                if (i || !types1.empty()) buf += QLatin1Char(',');
                appendField(buf, types2[i], rs2_->value(static_cast<int>(i)));
            }
        }
        // The location name is appended as it is, neither quoted nor trimmed.
        if (withKyoten) buf += QLatin1Char(',') + kyoten;
        out.endLine();
        rs1_->moveNext();
        if (twoQueries) rs2_->moveNext();
        // The check comes before the increment, so the count never wraps and error 6 is raised
        // instead.
        if (lines == INT32_MAX) vb::raise(vb::err::Overflow);
        ++lines;
        emit evtCnvProcessUp(lines);
    }
    // Only here does the file replace its target; a throw before this point leaves the destructor
    // to cancel it.
    out.commit();
    return lines;
}

int16_t cls_JetDB2CSV::iExecJ2C(bool b1stMidasiAri) {
    return errtrap::trapped(CsErrStr, errtrap::parenForm, int16_t{-1}, [&] {
        exportRows(b1stMidasiAri, QString(), false);
        return 0;
    });
}

int32_t cls_JetDB2CSV::nExecJ2C(bool b1stMidasiAri, const QString& cKyoten) {
    return errtrap::trapped(CsErrStr, errtrap::parenForm, int32_t{-1},
                            [&] { return exportRows(b1stMidasiAri, cKyoten, false); });
}

int32_t cls_JetDB2CSV::nExecJ2C_WSQL(bool b1stMidasiAri) {
    return errtrap::trapped(CsErrStr, errtrap::parenForm, int32_t{-1},
                            [&] { return exportRows(b1stMidasiAri, QString(), true); });
}
