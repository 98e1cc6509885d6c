#pragma once
// The rows of a result as a recordset keeps them: one 16-byte cell per value, the texts of
// all rows in one shared buffer, so that reading a result allocates per block, not per
// value. A value becomes a QVariant only when it is asked for; a text value shares its chunk
// instead of being copied.

#include <QDateTime>
#include <QString>
#include <QStringDecoder>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace db {

// A stored date and time (a database value, which has no time zone) as a local QDateTime.
// A time that the local zone skips, such as midnight on the days Japan's summer time of
// 1948-51 began, keeps its digits under the offset in force the day before, where a plain
// local QDateTime would be invalid and the value would read as empty.
QDateTime storedDateTime(const QDate& date, const QTime& time);

// A value as the store keeps it, for a reader that takes values apart itself instead of
// through a QVariant: whole numbers (INT, BIGINT), reals, texts (a view into the store,
// valid while the store keeps the row), dates and date-times (the Julian day, and for a
// date-time the milliseconds of its day). Anything else (a bit, bytes, a very long text) is
// Other: read it through value().
struct CellView {
    enum class Kind : uint8_t { Null, Whole, Real, Text, Date, DateTime, Other };
    Kind kind = Kind::Null;
    int32_t msecs = 0;  // DateTime
    int64_t whole = 0;  // Whole; Date and DateTime: the Julian day
    double real = 0;    // Real
    QStringView text;   // Text
    // The whole text as a QString sharing the store's copy (one reference more, no copy), as
    // value() gives it.
    QString sharedText() const {
        if (!textOwner) return text.toString();
        textOwner->ref();
        return QString(
            QString::DataPointer(textOwner, const_cast<char16_t*>(text.utf16()), text.size()));
    }
    QTypedArrayData<char16_t>* textOwner = nullptr;  // the text's chunk, when it has one
};

class RowStore {
public:
    void reset(int columns);
    int columnCount() const { return columns_; }
    // Asked for on every move and every value, so the division is made once per row added.
    size_t rowCount() const {
        if (columns_ <= 0) return rows_;
        if (countedCells_ != cellCount_) {
            countedRows_ = cellCount_ / size_t(columns_);
            countedCells_ = cellCount_;
        }
        return countedRows_;
    }

    // A row is added by one put per column, in column order (no row may stay half-built).
    void putNull() { push(Kind::Null); }
    void putBool(bool v) { push(Kind::Bool).v.i = v ? 1 : 0; }
    void putInt(int32_t v) { push(Kind::Int).v.i = v; }
    void putLong(int64_t v) { push(Kind::Long).v.i = v; }
    void putDouble(double v) { push(Kind::Double).v.d = v; }
    void putTextUtf8(const char* text, qsizetype bytes);
    void putText(QStringView text);
    void putBytes(const char* data, qsizetype size);
    void putDate(int64_t julianDay) { push(Kind::Date).v.i = julianDay; }
    // A local date and time: the day and the milliseconds since its midnight.
    void putDateTime(int64_t julianDay, int msecsOfDay);
    void put(const QVariant& v);

    QVariant value(size_t row, int column) const;
    CellView view(size_t row, int column) const;
    std::vector<QVariant> row(size_t row) const;
    void appendRow(const std::vector<QVariant>& values);
    void setRow(size_t row, const std::vector<QVariant>& values);
    void eraseRow(size_t row);

private:
    enum class Kind : uint8_t { Null, Bool, Int, Long, Double, Text, Bytes, Date, DateTime, Other };
    struct Span {
        uint32_t chunk;   // Text: the text chunk; Bytes: unused
        uint32_t offset;  // start in the chunk (Bytes: in bytes_)
    };
    struct Cell {
        union {
            int64_t i;
            double d;
            Span span;
        } v;
        int32_t extra;  // Text and Bytes: the length; DateTime: milliseconds of the day
        Kind kind;
    };
    // Cells live in blocks of whole rows and texts in chunks, neither of which moves once
    // written: growing never copies what was read before.
    // A text chunk is string data as QString keeps it: a value read from it is a QString
    // that shares the chunk (one reference more, no copy), so reading a result allocates
    // nothing per text. Every text in a chunk is followed by a NUL, as QString expects.
    struct TextChunk {
        QString::DataPointer owner;  // this store's reference
        QTypedArrayData<char16_t>* header = nullptr;
        char16_t* begin = nullptr;
        size_t capacity = 0;
        size_t used = 0;
    };
    // A block holds a power of two of whole rows, so that a cell is found by a shift and a
    // mask rather than by two divisions; `next_` is where the next put goes (null when a new
    // block is due), which a put reaches without any division at all.
    Cell& push(Kind kind) {
        if (next_ == blockEnd_) nextBlock();
        ++cellCount_;
        Cell& c = *next_++;
        c.v.i = 0;
        c.extra = 0;
        c.kind = kind;
        return c;
    }
    void nextBlock();
    void seekEnd();
    const Cell& at(size_t row, int column) const {
        return blocks_[row >> rowShift_][(row & rowMask_) * size_t(columns_) + size_t(column)];
    }
    Cell& cell(size_t index) { return const_cast<Cell&>(std::as_const(*this).cell(index)); }
    const Cell& cell(size_t index) const {
        return columns_ > 0 ? at(index / size_t(columns_), int(index % size_t(columns_)))
                            : blocks_[index][0];
    }
    char16_t* reserveText(size_t units, uint32_t& chunk, uint32_t& offset);
    void endText(uint32_t chunk, size_t units);
    void dropLastRow();

    int columns_ = 0;
    size_t rows_ = 0;  // rows of a result without columns
    size_t blockCells_ = 1;
    int rowShift_ = 0;
    size_t rowMask_ = 0;
    size_t cellCount_ = 0;
    mutable size_t countedCells_ = 0;  // cellCount_ when countedRows_ was worked out
    mutable size_t countedRows_ = 0;
    Cell* next_ = nullptr;
    Cell* blockEnd_ = nullptr;
    std::vector<std::unique_ptr<Cell[]>> blocks_;
    std::vector<TextChunk> text_;
    std::vector<char> bytes_;
    std::vector<QVariant> others_;
    // Local date-times built lately: building one asks the system for the time zone's
    // offset, which costs more than the rest of reading the value, and a column's values
    // repeat often (month ends, the same day for many rows).
    struct DateTimeMemo {
        int64_t day = INT64_MIN;
        int32_t msecs = 0;
        QDateTime value;
    };
    mutable std::unique_ptr<DateTimeMemo[]> dateTimes_;
    QDateTime dateTime(int64_t julianDay, int32_t msecs) const;
    QStringDecoder utf8_{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
};

// Inline: read for every cell of a list.
inline CellView RowStore::view(size_t row, int column) const {
    const Cell& c = at(row, column);
    CellView out;
    switch (c.kind) {
        case Kind::Null:
            break;
        case Kind::Int:
        case Kind::Long:
            out.kind = CellView::Kind::Whole;
            out.whole = c.v.i;
            break;
        case Kind::Double:
            out.kind = CellView::Kind::Real;
            out.real = c.v.d;
            break;
        case Kind::Text:
            out.kind = CellView::Kind::Text;
            if (c.extra > 0) {
                const TextChunk& t = text_[c.v.span.chunk];
                out.text = QStringView(t.begin + c.v.span.offset, qsizetype(c.extra));
                out.textOwner = t.header;
            } else
                out.text = QStringView(u"", 0);  // empty, never null: as value() gives it
            break;
        case Kind::Date:
            out.kind = CellView::Kind::Date;
            out.whole = c.v.i;
            break;
        case Kind::DateTime:
            out.kind = CellView::Kind::DateTime;
            out.whole = c.v.i;
            out.msecs = c.extra;
            break;
        case Kind::Bool:
        case Kind::Bytes:
        case Kind::Other:
            out.kind = CellView::Kind::Other;
            break;
    }
    return out;
}

}  // namespace db
