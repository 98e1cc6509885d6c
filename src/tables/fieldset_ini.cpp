/*
 * Reads the field-set file item by item and keeps each line's column name and kind. A column name
 * that its kind would put into a statement is refused unless it is a plain identifier.
 */
#include "tables/fieldset_ini.h"

#include "platform/vb/convert.h"
#include "platform/vb/input_reader.h"

namespace patientlist {

namespace {
// An "Input #" item read into a 16-bit number: an empty item is 0.
int16_t shortItem(vb::InputReader& in) {
    const QString item = in.read();
    // A blank or all-space item reads as 0 instead of going through the number conversion.
    return item.trimmed().isEmpty() ? int16_t(0) : vb::CInt(item);
}
}  // namespace

bool kindNamesColumn(int16_t kind) {
    return (kind >= 0 && kind <= 8) || (kind >= 11 && kind <= 16) || kind == 18;
}

bool isPlainIdentifier(const QString& name) {
    if (name.isEmpty()) return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        // A digit may not start a name: "_a1" passes while "1a" and "a-b" fail; isLetter also
        // accepts letters beyond ASCII.
        const bool ok = c == u'_' || c.isLetter() || (i > 0 && c.isDigit());
        if (!ok) return false;
    }
    return true;
}

std::vector<FieldSetLine> readFieldSet(const QString& path, QString& refusal) {
    refusal.clear();
    std::vector<FieldSetLine> lines;
    vb::InputReader in(path);
    while (!in.eof()) {
        FieldSetLine line;
        (void)shortItem(in);  // 1..5: the screen's, skipped here
        (void)in.read();
        line.column = in.read();
        (void)shortItem(in);
        (void)shortItem(in);
        line.kind = shortItem(in);
        if (kindNamesColumn(line.kind) && !isPlainIdentifier(line.column)) {
            // Lines count from 1, so a bad third line reports 3; everything read so far is
            // dropped, and refusal stays empty when the whole file passes.
            refusal = QString::fromLatin1(kFieldSetFileName) + QStringLiteral(" の ") +
                      QString::number(lines.size() + 1) +
                      QStringLiteral(" 行目の列名が正しくありません: ") + line.column;
            return {};
        }
        lines.push_back(line);
    }
    return lines;
}

}  // namespace patientlist
