#include "platform/ui/inputs.h"

#include <QFocusEvent>
#include <QValidator>
#include <algorithm>
#include <cmath>

#include "platform/text/ansi.h"

namespace ui {

namespace {

// Half-width <-> full-width for the printable ASCII range and the blank, which is what
// typing in the other width gives in these fields.
QChar toHalf(QChar c) {
    const char16_t u = c.unicode();
    if (u == 0x3000) return QChar(u' ');
    if (u >= 0xFF01 && u <= 0xFF5E) return QChar(char16_t(u - 0xFF01 + 0x21));
    return c;
}

QChar toFull(QChar c) {
    const char16_t u = c.unicode();
    if (u == u' ') return QChar(char16_t(0x3000));
    if (u >= 0x21 && u <= 0x7E) return QChar(char16_t(u - 0x21 + 0xFF01));
    return c;
}

// Judges typed text through the field's own rules; the field does the work.
class TextFieldValidator : public QValidator {
public:
    explicit TextFieldValidator(TextField* field) : QValidator(field), field_(field) {}
    State validate(QString& input, int& pos) const override {
        const QString before = input;
        QString converted = field_->normalized(input);
        if (converted.size() == before.size()) {
            // Same length: only width conversion or nothing changed; keep the caret.
            if (!field_->accepts(converted)) return Invalid;
            input = converted;
            return Acceptable;
        }
        // Characters were dropped by the filter or the limit: refuse the edit, so the
        // text already in the field stays as it was.
        (void)pos;
        return Invalid;
    }

private:
    TextField* field_;
};

class NumberValidator : public QValidator {
public:
    explicit NumberValidator(NumberField* field) : QValidator(field), field_(field) {}
    State validate(QString& input, int&) const override {
        // Digits and the sign typed with the input method on come full-width; the field
        // takes them as their half-width forms.
        for (QChar& c : input) c = toHalf(c);
        QString s = input;
        s.remove(QLatin1Char(','));
        s = s.trimmed();
        if (s.isEmpty()) return Acceptable;  // empty: no value
        if (s == QLatin1String("-")) return field_->minValue() < 0 ? Intermediate : Invalid;
        for (int i = 0; i < s.size(); ++i) {
            const QChar c = s[i];
            if (c == QLatin1Char('-') && i == 0 && field_->minValue() < 0) continue;
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) return Invalid;
        }
        bool ok = false;
        const qint64 v = s.toLongLong(&ok);
        if (!ok || v > field_->maxValue()) return Invalid;  // refused, never cut
        if (v < field_->minValue()) return Intermediate;    // may grow into the range
        return Acceptable;
    }

private:
    NumberField* field_;
};

}  // namespace

// ---- TextField ---------------------------------------------------------------------------

TextField::TextField(QWidget* parent) : QLineEdit(parent) {
    setValidator(new TextFieldValidator(this));
    connect(this, &QLineEdit::textChanged, this, [this](const QString& s) { onTextChanged(s); });
}

void TextField::setMaxLength(int length, LengthUnit unit) {
    max_ = std::max(0, length);
    unit_ = unit;
    onTextChanged(text());
}

void TextField::setDigitsOnly(bool on) { digitsOnly_ = on; }
void TextField::setAllowedChars(const QString& chars) { allowed_ = chars; }
void TextField::setWidthMode(WidthMode mode) { width_ = mode; }

int TextField::measure(const QString& s) const {
    return unit_ == LengthUnit::AnsiBytes ? text::ansiLength(s) : static_cast<int>(s.size());
}

QString TextField::normalized(const QString& s) const {
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        if (width_ == WidthMode::HalfWidth) c = toHalf(c);
        if (width_ == WidthMode::FullWidth) c = toFull(c);
        if (digitsOnly_ && !(c >= QLatin1Char('0') && c <= QLatin1Char('9'))) continue;
        if (!allowed_.isEmpty() && !allowed_.contains(c)) continue;
        out.append(c);
    }
    if (max_ > 0 && measure(out) > max_) {
        out = unit_ == LengthUnit::AnsiBytes ? text::leftAnsiBytes(out, max_) : out.left(max_);
        // A surrogate pair is one character to the user; never leave half of it.
        if (!out.isEmpty() && out.back().isHighSurrogate()) out.chop(1);
    }
    return out;
}

bool TextField::accepts(const QString& s) const { return normalized(s) == s; }

void TextField::onTextChanged(const QString& s) {
    if (adjusting_) return;
    const QString n = normalized(s);
    if (n == s) return;
    // Text set by program that breaks the rules is cut to fit.
    adjusting_ = true;
    const int pos = std::min(cursorPosition(), static_cast<int>(n.size()));
    QLineEdit::setText(n);
    setCursorPosition(pos);
    adjusting_ = false;
}

QVariant TextField::value() const { return text().isEmpty() ? QVariant() : QVariant(text()); }

void TextField::setValue(const QVariant& value) {
    setText(value.isNull() ? QString() : value.toString());
}

// ---- NumberField -------------------------------------------------------------------------

NumberField::NumberField(QWidget* parent) : QLineEdit(parent) {
    setValidator(new NumberValidator(this));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // textChanged rather than textEdited, so that text put in by program counts too.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& s) { onTextEdited(s); });
    connect(this, &QLineEdit::editingFinished, this, [this]() { showValue(); });
}

void NumberField::setDisplayFormat(const QString& format) {
    format_ = format;
    showValue();
}

void NumberField::setRange(qint64 minValue, qint64 maxValue) {
    if (minValue > maxValue) std::swap(minValue, maxValue);
    min_ = minValue;
    max_ = maxValue;
    if (value_) setValue(*value_);
}

QVariant NumberField::value() const { return value_ ? QVariant(*value_) : QVariant(); }

void NumberField::setValue(const QVariant& value) {
    std::optional<qint64> v;
    if (!value.isNull()) {
        bool ok = false;
        QString s = value.toString().trimmed();
        s.remove(QLatin1Char(','));
        qint64 n = s.toLongLong(&ok);
        if (!ok) {
            // A fraction or a number too large for an integer: clamped as a double first,
            // since converting an out-of-range double to an integer has no defined result.
            const double d = s.toDouble(&ok);
            if (ok && std::isnan(d)) ok = false;
            if (ok)
                n = d >= double(max_) ? max_ : d <= double(min_) ? min_ : static_cast<qint64>(d);
        }
        if (ok) v = std::clamp(n, min_, max_);
    }
    const bool changed = v != value_;
    value_ = v;
    showValue();
    if (changed) emit valueChanged();
}

QString NumberField::formatValue(qint64 v) const {
    int minDigits = 0;
    bool group = false;
    for (QChar c : format_) {
        if (c == QLatin1Char('0')) ++minDigits;
        if (c == QLatin1Char(',')) group = true;
    }
    if (v == 0 && minDigits == 0) return QString();  // "#" shows no lone zero
    QString digits = QString::number(v < 0 ? -v : v);
    if (digits.size() < minDigits)
        digits = QString(minDigits - digits.size(), QLatin1Char('0')) + digits;
    if (group)
        for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
            digits.insert(i, QLatin1Char(','));
    return v < 0 ? QLatin1Char('-') + digits : digits;
}

void NumberField::showValue() {
    if (adjusting_) return;
    adjusting_ = true;
    const QString shown = value_ ? formatValue(*value_) : QString();
    if (text() != shown) QLineEdit::setText(shown);
    adjusting_ = false;
}

void NumberField::onTextEdited(const QString& s) {
    if (adjusting_) return;
    QString t;
    for (QChar c : s)
        if (c != QLatin1Char(',')) t.append(toHalf(c));
    t = t.trimmed();
    std::optional<qint64> v;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (ok) v = n;  // below the minimum while typing: taken on leaving, clamped
    // Typing cannot pass the maximum (the validator refuses it), but text put in by
    // program bypasses the validator: the value never exceeds the maximum all the same.
    const bool over = v && *v > max_;
    if (over) v = max_;
    if (v != value_) {
        value_ = v;
        emit valueChanged();
    }
    if (over) showValue();
}

void NumberField::focusOutEvent(QFocusEvent* event) {
    if (value_ && (*value_ < min_ || *value_ > max_)) setValue(*value_);
    showValue();
    QLineEdit::focusOutEvent(event);
}

}  // namespace ui
