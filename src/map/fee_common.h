#pragma once
// What the fee lookups share: their own connection to the base database, the month filter
// of the period tables and the run-time error of a band index out of range.

#include <QString>
#include <cstdint>
#include <memory>

#include "foundation/cT_ADODB.h"
#include "platform/db/ado.h"

namespace feetables {

// The month filter of the period tables: the year and month of cStartDate at most the
// month, those of cEndDate at least the month, both as six-character text. The month
// enters twice as a command parameter ("?").
QString monthFilter();

// Opens the base database from "adodb.ini" beside the program. On failure: -1, and when
// `messagePrefix` is not empty the box "<prefix>", CR LF and the reason (critical icon, the
// program's title).
int16_t openFeeDatabase(std::unique_ptr<cT_ADODB>& ado, const QString& messagePrefix);

// Opens `sql` forward-only, read-only, as text, with the parameters. On failure: -1, and
// when `messagePrefix` is not empty the same kind of box with the wrapper's text.
int16_t openFeeRows(cT_ADODB& ado, db::Recordset& rs, const QString& sql,
                    const db::Parameters& parameters, const QString& messagePrefix);

// Run-time error 9, an index outside a list.
[[noreturn]] void raiseSubscriptOutOfRange();

// Closes the result when it is open; never raises.
void closeQuietly(db::Recordset& rs);

}  // namespace feetables
