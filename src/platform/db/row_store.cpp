#include "platform/db/row_store.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <limits>

namespace db {

namespace {
constexpr size_t kSpanLimit = std::numeric_limits<uint32_t>::max();
}

void RowStore::reset(int columns) {
    columns_ = columns;
    rows_ = 0;
    cells_.clear();
    text_.clear();
    bytes_.clear();
    others_.clear();
}

void RowStore::putTextUtf8(const char* text, qsizetype bytes) {
    const size_t at = text_.size();
    if (at + size_t(bytes) >= kSpanLimit) {
        putText(QString::fromUtf8(text, bytes));
        return;
    }
    // UTF-16 never needs more units than UTF-8 has bytes.
    text_.resize(at + size_t(bytes));
    QChar* begin = reinterpret_cast<QChar*>(text_.data() + at);
    QChar* end = utf8_.appendToBuffer(begin, QByteArrayView(text, bytes));
    const auto size = static_cast<size_t>(end - begin);
    text_.resize(at + size);
    push(Kind::Text).v.span = Span{uint32_t(at), uint32_t(size)};
}

void RowStore::putText(QStringView text) {
    const size_t at = text_.size();
    if (at + size_t(text.size()) >= kSpanLimit) {
        others_.emplace_back(text.toString());
        push(Kind::Other).v.i = int64_t(others_.size() - 1);
        return;
    }
    text_.insert(text_.end(), text.utf16(), text.utf16() + text.size());
    push(Kind::Text).v.span = Span{uint32_t(at), uint32_t(text.size())};
}

void RowStore::putBytes(const char* data, qsizetype size) {
    const size_t at = bytes_.size();
    if (at + size_t(size) >= kSpanLimit) {
        others_.emplace_back(QByteArray(data, size));
        push(Kind::Other).v.i = int64_t(others_.size() - 1);
        return;
    }
    bytes_.insert(bytes_.end(), data, data + size);
    push(Kind::Bytes).v.span = Span{uint32_t(at), uint32_t(size)};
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
    const Cell& c = cells_[row * size_t(columns_) + size_t(column)];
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
            if (c.v.span.size == 0) return QVariant(QString::fromUtf8(QByteArrayView("", 0)));
            return QVariant(QString(reinterpret_cast<const QChar*>(text_.data() + c.v.span.at),
                                    qsizetype(c.v.span.size)));
        case Kind::Bytes:
            return QVariant(QByteArray(bytes_.data() + c.v.span.at, qsizetype(c.v.span.size)));
        case Kind::Date:
            return QVariant(QDate::fromJulianDay(c.v.i));
        case Kind::DateTime:
            return QVariant(
                QDateTime(QDate::fromJulianDay(c.v.i), QTime::fromMSecsSinceStartOfDay(c.extra)));
        case Kind::Other:
            return others_[size_t(c.v.i)];
    }
    return QVariant();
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

void RowStore::setRow(size_t r, const std::vector<QVariant>& values) {
    // The new values go to the end (their texts to the buffer's end) and take the row's place.
    const size_t n = size_t(columns_);
    const size_t end = cells_.size();
    appendRow(values);
    std::copy(cells_.begin() + std::ptrdiff_t(end), cells_.end(),
              cells_.begin() + std::ptrdiff_t(r * n));
    cells_.resize(end);
}

void RowStore::eraseRow(size_t r) {
    if (columns_ == 0) {
        if (rows_ > 0) --rows_;
        return;
    }
    const size_t n = size_t(columns_);
    cells_.erase(cells_.begin() + std::ptrdiff_t(r * n),
                 cells_.begin() + std::ptrdiff_t(r * n + n));
}

}  // namespace db
