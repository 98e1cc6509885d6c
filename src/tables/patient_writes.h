#pragma once
// What the patient writes and lists share below the table class: the marker of the
// registration category, the one stored form of a typed date, and the fields of each patient
// write statement in the statement's own order, as selections of the one declaration of the
// record (cD_RIYOUSHA::columns()).

#include <QString>

#include "foundation/column_list.h"

namespace patientwrites {

// Whether "WENK.QOV" is beside the program (an ordinary file; its content is not read): it
// switches on the registration category iTourokuKbn and the person codes.
bool registrationCategoryOn();

// The one stored form of a date the user typed: "2024/4/1" (or "2024-4-1", with or without a
// time) is "2024/04/01"; any other text unchanged, for the server to read or refuse.
QString storedDate(const QString& text);

// The fields of the three statements of a write, in their order.
struct Fields {
    cols::Selection first, second, third;
};
// The insert's: with the registration category, iTourokuKbn among the first statement's.
const Fields& insertFields(bool registration);
// The full update's (with the registration category, iTourokuKbn at the end of the first
// statement) or the reduced update's (without iTourokuKbn, the four cSyoumei* fields,
// cMasByoumei and the two tShinsatsuDay).
const Fields& updateFields(bool registration, bool reduced);
// The columns the age-75 copy takes from the old row, after the base keys; nIDNo and
// nAfterIDNo among them take the record's values (copyFromRecord).
const cols::Selection& copyFields();
const cols::Selection& copyFromRecord();

// How the patient statements write their values: a date as storedDate gives it (the insert
// keeps the two tShinsatsuDay as typed), the server's clock as GETDATE(), the insert's base
// keys as numbers in its text.
cols::WriteForm writeForm(bool inserting);

}  // namespace patientwrites
