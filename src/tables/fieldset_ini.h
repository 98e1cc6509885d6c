#pragma once
// "FieldSet01.ini", the columns of the configurable patient lists: one column per line, six
// items each in the "Input #" form; the list reads use item 3 (the column name) and item 6
// (the kind: which table or expression the column comes from).

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace patientlist {

inline constexpr const char* kFieldSetFileName = "FieldSet01.ini";

struct FieldSetLine {
    QString column;    // item 3
    int16_t kind = 0;  // item 6
};

// Whether a kind names its column in the statement (so the name must be a plain identifier).
bool kindNamesColumn(int16_t kind);

// Whether `name` is a plain identifier: a letter or "_", then letters, digits and "_".
bool isPlainIdentifier(const QString& name);

// The lines of the file at `path`. A line whose items do not read as their types raises the
// run-time error of the reading (13 for a number that is not one, 62 when the file ends
// within a line). A column name that its kind puts into the statement and that is not a
// plain identifier is refused: the lines are not returned and `refusal` names the file and
// line.
std::vector<FieldSetLine> readFieldSet(const QString& path, QString& refusal);

}  // namespace patientlist
