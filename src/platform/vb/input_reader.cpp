/*
 * Reads a whole file into memory once and walks it with one cursor. open decodes the bytes with
 * text::fromAnsi and hands the text to openText, which cuts it at the first Ctrl+Z and rewinds.
 * read and readLine share pos_, so items and lines may be read in turn. open calls close first, so
 * a failed open leaves the reader closed.
 */
#include "platform/vb/input_reader.h"

#include <QFile>
#include <QFileInfo>

#include "platform/text/ansi.h"
#include "platform/vb/runtime_error.h"

namespace vb {
namespace {

bool isLineEnd(QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); }

}  // namespace

void InputReader::open(const QString& path) {
    close();
    const QFileInfo info(path);
    // A missing path or a folder raises 53 before any opening; a failed open or read raises 75.
    if (path.isEmpty() || !info.exists() || info.isDir()) raise(err::FileNotFound);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) raise(err::PathFileAccess);
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) raise(err::PathFileAccess);
    openText(text::fromAnsi(bytes));
}

void InputReader::openText(const QString& content) {
    content_ = content;
    // A Ctrl+Z marks the end of a text file for the runtime's input.
    const qsizetype eofMark = content_.indexOf(QChar(0x1A));
    if (eofMark >= 0) content_.truncate(eofMark);
    pos_ = 0;
    open_ = true;
}

void InputReader::close() {
    content_.clear();
    pos_ = 0;
    open_ = false;
}

// A closed reader counts as being at the end.
bool InputReader::eof() const { return !open_ || pos_ >= content_.size(); }

QString InputReader::read() {
    // read raises 52 when nothing is open and 62 once the text is used up.
    if (!open_) raise(err::BadFileNameOrNumber);
    if (pos_ >= content_.size()) raise(err::InputPastEnd);
    const int len = static_cast<int>(content_.size());
    while (pos_ < len &&
           (content_.at(pos_) == QLatin1Char(' ') || content_.at(pos_) == QLatin1Char('\t')))
        ++pos_;

    QString item;
    if (pos_ < len && content_.at(pos_) == QLatin1Char('"')) {
        // A quote with no closing quote takes the rest of the text as the item.
        const qsizetype close = content_.indexOf(QLatin1Char('"'), pos_ + 1);
        const int end = close < 0 ? len : static_cast<int>(close);
        item = content_.mid(pos_ + 1, end - pos_ - 1);
        pos_ = close < 0 ? len : end + 1;
        // Whatever follows the closing quote up to the separator is not part of the item.
        while (pos_ < len && content_.at(pos_) != QLatin1Char(',') && !isLineEnd(content_.at(pos_)))
            ++pos_;
    } else {
        const int start = pos_;
        while (pos_ < len && content_.at(pos_) != QLatin1Char(',') && !isLineEnd(content_.at(pos_)))
            ++pos_;
        item = content_.mid(start, pos_ - start);
    }

    // Consume the separator: a comma, or one line end (CR LF counts as one).
    if (pos_ < len) {
        const QChar c = content_.at(pos_);
        ++pos_;
        if (c == QLatin1Char('\r') && pos_ < len && content_.at(pos_) == QLatin1Char('\n')) ++pos_;
    }
    return item;
}

QString InputReader::readLine() {
    if (!open_) raise(err::BadFileNameOrNumber);
    if (pos_ >= content_.size()) raise(err::InputPastEnd);
    // Only CR ends a line: "x\ny\r\nz" yields "x\ny", then "z".
    const qsizetype cr = content_.indexOf(QLatin1Char('\r'), pos_);
    const int end = cr < 0 ? static_cast<int>(content_.size()) : static_cast<int>(cr);
    const QString line = content_.mid(pos_, end - pos_);
    pos_ = end;
    if (pos_ < content_.size()) {
        ++pos_;
        if (pos_ < content_.size() && content_.at(pos_) == QLatin1Char('\n')) ++pos_;
    }
    return line;
}

}  // namespace vb
