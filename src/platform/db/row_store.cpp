#include "platform/db/row_store.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <algorithm>
#include <bit>
#include <limits>

namespace db {

namespace {
constexpr size_t kSpanLimit = size_t(std::numeric_limits<int32_t>::max());
}

namespace {
constexpr size_t kBufferBytes = 64000;
constexpr size_t kChunkUnits = 32000;
constexpr size_t kFirstChunkUnits = 256;
}  // namespace

QDateTime storedDateTime(const QDate& date, const QTime& time) {
    QDateTime local(date, time);
    if (local.isValid() || !date.isValid() || !time.isValid()) return local;
    return QDateTime(date, time, Qt::OffsetFromUTC,
                     QDateTime(date.addDays(-1), time).offsetFromUtc());
}

void RowStore::reset(int columns) {
    columns_ = columns;
    rows_ = 0;
    static_assert(sizeof(Cell) == 16);
    // The most rows, a power of two, that fit in a buffer; a row wider than a buffer (over
    // 4,000 columns) gets blocks of its own size.
    const size_t fit = columns > 0 ? kBufferBytes / sizeof(Cell) / size_t(columns) : 1;
    rowShift_ = fit > 1 ? std::bit_width(fit) - 1 : 0;
    rowMask_ = (size_t(1) << rowShift_) - 1;
    blockCells_ = columns > 0 ? (size_t(1) << rowShift_) * size_t(columns) : 1;
    cellCount_ = 0;
    countedCells_ = countedRows_ = 0;
    blocks_.clear();
    next_ = blockEnd_ = nullptr;
    text_.clear();
    bytes_.clear();
    others_.clear();
    dateTimes_.reset();
}

void RowStore::nextBlock() {
    if (cellCount_ == blocks_.size() * blockCells_)
        blocks_.push_back(std::make_unique_for_overwrite<Cell[]>(blockCells_));
    seekEnd();
}

void RowStore::seekEnd() {
    const size_t block = cellCount_ / blockCells_;
    if (block >= blocks_.size()) {
        next_ = blockEnd_ = nullptr;
        return;
    }
    next_ = blocks_[block].get() + cellCount_ % blockCells_;
    blockEnd_ = blocks_[block].get() + blockCells_;
}

char16_t* RowStore::reserveText(size_t units, uint32_t& chunk, uint32_t& offset) {
    // Room for the text and the NUL that ends it.
    if (text_.empty() || text_.back().capacity - text_.back().used < units + 1) {
        TextChunk c;
        // Chunks grow from small to full size: a value kept from a small result keeps only
        // a small chunk alive.
        const size_t grown =
            std::min(kChunkUnits, kFirstChunkUnits << std::min<size_t>(text_.size(), 16));
        c.capacity = std::max(units + 1, grown);
        auto allocated = QTypedArrayData<char16_t>::allocate(qsizetype(c.capacity));
        if (!allocated.first) qBadAlloc();
        c.header = allocated.first;
        c.begin = allocated.second;
        c.owner = QString::DataPointer(allocated.first, allocated.second, 0);
        text_.push_back(std::move(c));
    }
    TextChunk& c = text_.back();
    chunk = uint32_t(text_.size() - 1);
    offset = uint32_t(c.used);
    return c.begin + c.used;
}

void RowStore::endText(uint32_t chunk, size_t units) {
    TextChunk& c = text_[chunk];
    c.begin[c.used + units] = u'\0';
    c.used += units + 1;
}

namespace {

// Decodes text whose every character is one to three bytes of well-formed UTF-8 into `out`
// and gives the end of what it wrote; null for anything else (four-byte characters, broken
// or overlong sequences, surrogates, non-characters, a leading byte-order mark), which Qt's
// decoder then reads as it always has. Qt's decoder gives the same characters for the texts
// taken here; this loop only spares its per-call cost, which weighs on short column values.
char16_t* decodePlainUtf8(const unsigned char* p, const unsigned char* e, char16_t* out) {
    char16_t* const start = out;
    while (p < e) {
        const unsigned c = *p;
        if (c < 0x80) {
            *out++ = char16_t(c);
            ++p;
        } else if (c < 0xC2) {
            return nullptr;
        } else if (c < 0xE0) {
            if (e - p < 2 || (p[1] & 0xC0) != 0x80) return nullptr;
            *out++ = char16_t(((c & 0x1F) << 6) | (p[1] & 0x3F));
            p += 2;
        } else {
            if (c >= 0xF0 || e - p < 3 || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80)
                return nullptr;
            const auto u = char16_t(((c & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
            if (u < 0x800 || (u >= 0xD800 && u <= 0xDFFF) || (u >= 0xFDD0 && u <= 0xFDEF) ||
                u >= 0xFFFE || (u == 0xFEFF && out == start))
                return nullptr;
            *out++ = u;
            p += 3;
        }
    }
    return out;
}

}  // namespace

void RowStore::putTextUtf8(const char* text, qsizetype bytes) {
    if (size_t(bytes) >= kSpanLimit) return putText(QString::fromUtf8(text, bytes));
    // UTF-16 never needs more units than UTF-8 has bytes.
    uint32_t chunk = 0, offset = 0;
    char16_t* const begin = reserveText(size_t(bytes), chunk, offset);
    const auto* in = reinterpret_cast<const unsigned char*>(text);
    const char16_t* end = decodePlainUtf8(in, in + bytes, begin);
    if (!end)
        end = reinterpret_cast<const char16_t*>(
            utf8_.appendToBuffer(reinterpret_cast<QChar*>(begin), QByteArrayView(text, bytes)));
    const auto size = static_cast<size_t>(end - begin);
    endText(chunk, size);
    Cell& c = push(Kind::Text);
    c.v.span = Span{chunk, offset};
    c.extra = int32_t(size);
}

void RowStore::putText(QStringView text) {
    if (size_t(text.size()) >= kSpanLimit) {
        others_.emplace_back(text.toString());
        push(Kind::Other).v.i = int64_t(others_.size() - 1);
        return;
    }
    uint32_t chunk = 0, offset = 0;
    char16_t* out = reserveText(size_t(text.size()), chunk, offset);
    std::copy(text.utf16(), text.utf16() + text.size(), out);
    endText(chunk, size_t(text.size()));
    Cell& c = push(Kind::Text);
    c.v.span = Span{chunk, offset};
    c.extra = int32_t(text.size());
}

void RowStore::putBytes(const char* data, qsizetype size) {
    const size_t at = bytes_.size();
    if (at + size_t(size) >= kSpanLimit) {
        others_.emplace_back(QByteArray(data, size));
        push(Kind::Other).v.i = int64_t(others_.size() - 1);
        return;
    }
    bytes_.insert(bytes_.end(), data, data + size);
    Cell& c = push(Kind::Bytes);
    c.v.span = Span{0, uint32_t(at)};
    c.extra = int32_t(size);
}

void RowStore::putDateTime(int64_t julianDay, int msecsOfDay) {
    Cell& c = push(Kind::DateTime);
    c.v.i = julianDay;
    c.extra = msecsOfDay;
}

void RowStore::put(const QVariant& v) {
    if (v.isNull()) return putNull();
    switch (v.metaType().id()) {
        case QMetaType::Bool:
            return putBool(v.toBool());
        case QMetaType::Int:
            return putInt(v.toInt());
        case QMetaType::LongLong:
            return putLong(v.toLongLong());
        case QMetaType::Double:
            return putDouble(v.toDouble());
        case QMetaType::QString:
            return putText(v.toString());
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            return putBytes(b.constData(), b.size());
        }
        case QMetaType::QDate:
            return putDate(v.toDate().toJulianDay());
        case QMetaType::QDateTime: {
            const QDateTime dt = v.toDateTime();
            if (dt.isValid() && dt.timeSpec() == Qt::LocalTime)
                return putDateTime(dt.date().toJulianDay(), dt.time().msecsSinceStartOfDay());
            break;
        }
        default:
            break;
    }
    others_.push_back(v);
    push(Kind::Other).v.i = int64_t(others_.size() - 1);
}

QVariant RowStore::value(size_t row, int column) const {
    const Cell& c = at(row, column);
    switch (c.kind) {
        case Kind::Null:
            return QVariant();
        case Kind::Bool:
            return QVariant(c.v.i != 0);
        case Kind::Int:
            return QVariant(static_cast<int>(c.v.i));
        case Kind::Long:
            return QVariant(static_cast<qlonglong>(c.v.i));
        case Kind::Double:
            return QVariant(c.v.d);
        case Kind::Text:
            if (c.extra == 0) return QVariant(QString::fromUtf8(QByteArrayView("", 0)));
            {
                const TextChunk& t = text_[c.v.span.chunk];
                t.header->ref();
                return QVariant(QString(
                    QString::DataPointer(t.header, t.begin + c.v.span.offset, qsizetype(c.extra))));
            }
        case Kind::Bytes:
            return QVariant(QByteArray(bytes_.data() + c.v.span.offset, qsizetype(c.extra)));
        case Kind::Date:
            return QVariant(QDate::fromJulianDay(c.v.i));
        case Kind::DateTime:
            return QVariant(dateTime(c.v.i, c.extra));
        case Kind::Other:
            return others_[size_t(c.v.i)];
    }
    return QVariant();
}

QDateTime RowStore::dateTime(int64_t julianDay, int32_t msecs) const {
    constexpr size_t kSlots = 256;
    if (!dateTimes_) dateTimes_ = std::make_unique<DateTimeMemo[]>(kSlots);
    // The slot mixes both parts through a multiplicative hash: times a minute apart
    // (60,000 ms) fell into 8 of the 256 slots under a plain sum modulo 256, so a column of
    // such stamps missed nearly every time and asked the system for the offset again.
    const uint64_t key = uint64_t(julianDay) * 0x9E3779B97F4A7C15ull ^
                         uint64_t(uint32_t(msecs)) * 0xC2B2AE3D27D4EB4Full;
    DateTimeMemo& m = dateTimes_[size_t(key >> 56) % kSlots];
    if (m.day != julianDay || m.msecs != msecs) {
        m.value =
            storedDateTime(QDate::fromJulianDay(julianDay), QTime::fromMSecsSinceStartOfDay(msecs));
        m.day = julianDay;
        m.msecs = msecs;
    }
    return m.value;
}

std::vector<QVariant> RowStore::row(size_t r) const {
    std::vector<QVariant> out;
    out.reserve(size_t(columns_));
    for (int i = 0; i < columns_; ++i) out.push_back(value(r, i));
    return out;
}

void RowStore::appendRow(const std::vector<QVariant>& values) {
    if (columns_ == 0) {
        ++rows_;
        return;
    }
    for (int i = 0; i < columns_; ++i)
        put(size_t(i) < values.size() ? values[size_t(i)] : QVariant());
}

void RowStore::dropLastRow() {
    cellCount_ -= size_t(columns_);
    while (blocks_.size() > 1 && cellCount_ <= (blocks_.size() - 1) * blockCells_)
        blocks_.pop_back();
    seekEnd();
}

void RowStore::setRow(size_t r, const std::vector<QVariant>& values) {
    // The new values are written as a last row (their texts at the end), which then takes
    // the row's place.
    const size_t n = size_t(columns_);
    const size_t end = cellCount_;
    appendRow(values);
    for (size_t i = 0; i < n; ++i) cell(r * n + i) = cell(end + i);
    dropLastRow();
}

void RowStore::eraseRow(size_t r) {
    if (columns_ == 0) {
        if (rows_ > 0) --rows_;
        return;
    }
    const size_t n = size_t(columns_);
    for (size_t i = r * n; i + n < cellCount_; ++i) cell(i) = cell(i + n);
    dropLastRow();
}

}  // namespace db
