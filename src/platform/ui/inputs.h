#pragma once
// The text and number input fields of the condition areas.
//
// TextField: a one-line text box whose maximum length counts characters or CP932 bytes
// (the width of the database column behind it), with an optional character filter and
// half-width/full-width conversion of what is typed.
// NumberField: an integer box with a display format, a range and an empty state that
// means "no value" (a null QVariant).
// Both are usable from Designer as promoted QLineEdits (header "platform/ui/inputs.h").

#include <QLineEdit>
#include <QString>
#include <QVariant>
#include <optional>

namespace ui {

class TextField : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QVariant Value READ value WRITE setValue)

public:
    enum class LengthUnit { Characters, AnsiBytes };
    enum class WidthMode { Any, HalfWidth, FullWidth };

    explicit TextField(QWidget* parent = nullptr);

    // 0 = no limit. Typing or pasting past the limit is refused; text set by program is
    // cut at the limit (a double-byte character is never split).
    void setMaxLength(int length, LengthUnit unit = LengthUnit::Characters);
    int maxLengthValue() const { return max_; }
    LengthUnit lengthUnit() const { return unit_; }

    // Digits 0-9 only.
    void setDigitsOnly(bool on);
    // Only these characters may be typed (empty = any).
    void setAllowedChars(const QString& chars);
    // Typed letters, digits, signs and blanks are converted to this width.
    void setWidthMode(WidthMode mode);

    // Null when the field is empty, else its text.
    QVariant value() const;
    void setValue(const QVariant& value);
    bool isEmpty() const { return text().isEmpty(); }

    // The text `s` after the field's filter, width conversion and length limit, as it
    // would be taken when typed.
    QString normalized(const QString& s) const;
    // True when `s` could stand in the field as it is.
    bool accepts(const QString& s) const;

private:
    void onTextChanged(const QString& s);
    int measure(const QString& s) const;

    int max_ = 0;
    LengthUnit unit_ = LengthUnit::Characters;
    bool digitsOnly_ = false;
    QString allowed_;
    WidthMode width_ = WidthMode::Any;
    bool adjusting_ = false;
};

class NumberField : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QVariant Value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(QString displayFormat READ displayFormat WRITE setDisplayFormat)

public:
    explicit NumberField(QWidget* parent = nullptr);

    // "#" a digit shown only when needed (so 0 under "########" shows as empty), "0" a
    // digit always shown, "," thousands separators. Default "#########0".
    void setDisplayFormat(const QString& format);
    QString displayFormat() const { return format_; }
    void setRange(qint64 minValue, qint64 maxValue);
    qint64 minValue() const { return min_; }
    qint64 maxValue() const { return max_; }

    // Null when the field is empty ("no value"); else the number as qint64.
    QVariant value() const;
    // A null or empty value empties the field; a number outside the range is clamped
    // to it; text that is not a number empties the field.
    void setValue(const QVariant& value);
    // The value, 0 when empty.
    qint64 intValue() const { return value_.value_or(0); }
    bool isNull() const { return !value_.has_value(); }
    void clearValue() { setValue(QVariant()); }

    // How `v` shows under the display format.
    QString formatValue(qint64 v) const;

signals:
    void valueChanged();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void onTextEdited(const QString& s);
    void showValue();

    std::optional<qint64> value_;
    qint64 min_ = 0;
    qint64 max_ = 9999999999LL;
    QString format_ = QStringLiteral("#########0");
    bool adjusting_ = false;
};

}  // namespace ui
