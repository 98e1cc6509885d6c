#pragma once
// What every table class shares: the error text, the caller's connection, the held records
// and their count, the row getter, the computer name, the read pipeline, the write frame
// with its own or the caller's transaction, and the Null converters.
//
// A table class derives from TableClass<its record>, whose record declares its columns
// (foundation/column_list.h), and adds only its reads' conditions and its departures:
//
//   int16_t cT_PARKING::iDataRead(const cD_PARKING* cData) {
//       return readRows(cData, Example::Tested, readColumns(), [&](Conditions& w) {
//           if (cData->nIDNo() >= 0) w.equals("nIDNo", cData->nIDNo());
//           w.base();
//       });
//   }
//
// Records are handed out as shared references: a caller that keeps one keeps it valid after
// the next read or after the table object is gone.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/cT_ADODB.h"
#include "foundation/column_list.h"
#include "foundation/error_trap.h"
#include "platform/db/ado.h"
#include "platform/sys/block_pool.h"
#include "platform/vb/currency.h"

namespace tables {

// The conditions of one statement, joined as the reads join them: the first after WHERE,
// each further one after AND. Numbers are written as decimal text; texts from a record or a
// user enter as parameters.
class Conditions {
public:
    // "column = n"; with `op` another comparison ("<>").
    Conditions& equals(const QString& column, int64_t value,
                       const QString& op = QStringLiteral("="));
    // "column = ?" with a text value.
    Conditions& equalsText(const QString& column, const QString& value);
    // "column LIKE ?" with the text between two "%" signs; "%", "_" and "[" in the text
    // match themselves.
    Conditions& contains(const QString& column, const QString& text);
    // currentBase(qualifier): the rows of the current base.
    Conditions& base(const QString& qualifier = {});
    // Any other condition, written as given, with its parameters.
    Conditions& add(const QString& sql, const db::Parameters& parameters = {});

    bool empty() const { return parts_.isEmpty(); }
    // " WHERE a AND b", or the empty text.
    cols::Statement where() const;

private:
    QStringList parts_;
    db::Parameters parameters_;
};

// "iKyotenCd = <gKyotenCd> AND iKyotenEb = <gKyotenEb>": the rows of the current base; with
// a qualifier, its columns ("RIYOUSHA.iKyotenCd = 1 AND RIYOUSHA.iKyotenEb = 1").
QString currentBase(const QString& qualifier = {});
// " LEFT JOIN RIYOUSHA_SUB ON" the three keys of RIYOUSHA: each patient's row of RIYOUSHA_SUB
// beside its row of RIYOUSHA.
QString patientSubJoin();

// The label of a code from a fixed table; the empty text for a code the table lacks.
QString codeLabel(int32_t code, std::initializer_list<std::pair<int32_t, const char16_t*>> labels);

// Where a table class takes this computer's name from; tests replace it.
using ComputerNameSource = std::function<QString()>;
// Replaces the source for the lifetime of the object (an empty name is a failure).
class ScopedComputerName {
public:
    explicit ScopedComputerName(ComputerNameSource source);
    ~ScopedComputerName();
    ScopedComputerName(const ScopedComputerName&) = delete;
    ScopedComputerName& operator=(const ScopedComputerName&) = delete;

private:
    ComputerNameSource previous_;
};
QString currentComputerName();

// One statement of a write of several (writeSteps).
struct WriteStep {
    // Builds the statement when its turn comes (after the steps before it succeeded),
    // from this computer's name and the rows the step before affected (-1 for the first);
    // a statement without text runs nothing and affects no row.
    std::function<cols::Statement(const QString& pcName, int32_t rowsBefore)> build = {};
    // With a transaction of the write's own: commit after this step and begin another
    // before the next, so that the steps before stay written whatever follows.
    bool commitAfter = false;
    // When set: a statement of this step that reaches no row fails the write, -1 with this
    // text (one that names the id the step looked for).
    std::function<QString()> noRow = {};
    // Work of the class's own in the statements' turn, in place of `build` (the person-code
    // step of the patient insert): 0 goes on (the next step sees 0 rows); anything else ends
    // the write with -1 and the error text as the work left it, the own transaction rolled
    // back.
    std::function<int16_t()> run = {};
};

// The parts of a table class that do not depend on its record type.
class TableCore {
public:
    QString sErrMsg() const { return m_sErrMsg; }
    int32_t nデータ数() const { return m_nCount; }

    // This computer's name into `sName`: 0, or -1 with `sName` empty when there is none.
    int16_t iGetComputerName(QString& sName);

    // Null converters (shared by every table class and the list rows): Null, or a value that does
    // not convert, gives the empty text / 0.
    static QString sNullToStr(const QVariant& v);
    static int32_t nNullToLng(const QVariant& v);
    // The same of a field's current value, read without a QVariant where it can.
    static int32_t nNullToLng(const db::Field& f);
    static int16_t iNullToInt(const QVariant& v);
    static vb::Currency mNullToCur(const QVariant& v);

protected:
    explicit TableCore(QString table) : m_table(std::move(table)) {}
    ~TableCore() = default;

    // The text of an absent record: "<TABLE>が無効です。", or with the name the class gives
    // instead of its table's (for every operation, or for one).
    QString invalidText(const QString& name = {}) const {
        return (!name.isEmpty()            ? name
                : !m_invalidName.isEmpty() ? m_invalidName
                                           : m_table) +
               QStringLiteral("が無効です。");
    }
    void setInvalidName(const QString& name) { m_invalidName = name; }
    // The wrapper given to iInit; raises 91 when there is none.
    cT_ADODB& ado() const;

    // Opens `sql` read-only (forward-only unless `cursor` says otherwise); -1 with the
    // wrapper's text when it fails.
    int16_t openRead(db::Recordset& rs, const cols::Statement& sql,
                     db::CursorType cursor = db::adOpenForwardOnly);
    // The same for a read whose failure is not the operation's: false, sErrMsg untouched, when
    // the statement does not open (raises 91 without a connection).
    bool openReadQuietly(db::Recordset& rs, const cols::Statement& sql,
                         db::CursorType cursor = db::adOpenForwardOnly);
    // A read that leaves the held records alone: `sql` opened read-only and forward-only, and
    // each row handed to `each` in turn until it returns false or the rows end. 0, or -1 with
    // the reason (a failure in `each` ends the read; what it did before stays).
    int16_t eachRow(const cols::Statement& sql, const std::function<bool(db::Recordset&)>& each);
    // One value over the table: SELECT `expression` FROM the table WHERE `conditions`, its
    // first row's value (Null when there is no row) handed to `take`, which may raise; 0, or
    // -1 with the reason (then `take` has not run or has failed).
    int16_t readScalar(const QString& expression,
                       const std::function<void(Conditions&)>& conditions,
                       const std::function<void(const QVariant&)>& take);
    // The highest nIDNo of the rows that `conditions` admits into `nMaxNo` (0 when there is
    // none); -1 with the reason, `nMaxNo` unchanged.
    int16_t maxId(int32_t& nMaxNo, const std::function<void(Conditions&)>& conditions);
    // The highest nIDNo of the current base.
    int16_t maxIdOfBase(int32_t& nMaxNo) {
        return maxId(nMaxNo, [](Conditions& w) { w.base(); });
    }

    // The write frame: the computer name (when `needsName`), the statement built by `build`,
    // executed in a transaction of its own when `ownTransaction`, then `after` (a table's
    // after-step, 0 or -1 with its own text), then the commit. Any failure rolls back the
    // own transaction and gives -1 with its text. `succeeded` runs once the write has
    // succeeded (after the commit, when the write had its own transaction).
    int16_t writeFrame(bool present, bool needsName, bool ownTransaction,
                       const std::function<cols::Statement(const QString& pcName)>& build,
                       const std::function<int16_t()>& after = {},
                       const std::function<void()>& succeeded = {});

    // The write frame over several statements, run in their order: the first failure ends the
    // write (-1 with its text; the open own transaction rolled back, the steps before it left
    // to the caller without one). No step: the checks alone, nothing begun. `invalidName`
    // names the absent record when the class's usual name does not.
    int16_t writeSteps(bool present, bool needsName, bool ownTransaction,
                       const std::vector<WriteStep>& steps,
                       const std::function<int16_t()>& after = {},
                       const std::function<void()>& succeeded = {},
                       const QString& invalidName = {});

    // The row of a delete log (`logTable`): iKyotenCd and iKyotenEb of the current base,
    // nIDNo, cName, the `extra` columns in their order, deleteLoginID (the login id of
    // "loginuser.qov", read now: ModSysMenu::csGetLoginId) and deleteDate (GETDATE()).
    static cols::Statement deleteLogRow(
        const QString& logTable, int32_t nIDNo, const QString& cName,
        const std::vector<std::pair<QString, QVariant>>& extra = {});

    QString m_table;
    QString m_invalidName;
    QString m_sErrMsg;
    std::shared_ptr<cT_ADODB> m_cADO;
    int32_t m_nCount = 0;
};

// How a read treats its example record.
enum class Example {
    None,      // the read takes no example
    Tested,    // an absent example: "<TABLE>が無効です。", -1, nothing read
    Untested,  // an absent example fails inside the read: the error form, -1
};

// The columns of one of the record's lists that a read selects.
template <class Rec>
struct ReadPart {
    const cols::RecordColumns<Rec>* list;
    cols::Selection selection;
};

// A read over a statement that the class gives: the selected columns of one or more of the
// record's lists (each qualified by its own source: the list's table, or a joined value's
// qualifier), what follows FROM (the joins), DISTINCT, and the ORDER BY (none when empty).
template <class Rec>
struct Query {
    std::vector<ReadPart<Rec>> parts;
    QString from;  // empty: the table of the first part's list
    bool distinct = false;
    QString orderBy = QStringLiteral("nIDNo");
    int top = 0;  // above 0: only the first `top` rows ("SELECT TOP n")
};

template <class Rec>
class TableClass : public TableCore {
public:
    using Record = Rec;
    using Columns = cols::RecordColumns<Rec>;

    // Keeps the caller's wrapper (shared, never connected or closed here) and drops the
    // held records.
    int16_t iInit(std::shared_ptr<cT_ADODB> cADO) {
        return errtrap::iTrapped(m_sErrMsg, [&] {
            m_cADO = std::move(cADO);
            clearRows();
        });
    }

protected:
    explicit TableClass(const Columns& columns = Rec::columns())
        : TableCore(columns.table()), m_columns(columns) {}

    // The usual members, for a class to take with `using` in its public part instead of a
    // forwarding function each (the writes ignore eOptions):
    //   using TableClass::iDataInsert, TableClass::iDataUpdate, TableClass::iGetMaxIDNo;
    int16_t iGetMaxIDNo(int32_t& nMaxNo) { return maxIdOfBase(nMaxNo); }
    int16_t iDataInsert(const Rec* cData, int32_t eOptions, bool bTransactionFlg = true) {
        (void)eOptions;
        return insertRecord(cData, bTransactionFlg);
    }
    int16_t iDataUpdate(const Rec* cData, int32_t eOptions, bool bTransactionFlg = true) {
        (void)eOptions;
        return updateRecord(cData, bTransactionFlg);
    }
    int16_t iData削除(const Rec* cData, int32_t eOptions, bool bTransactionFlg = true) {
        (void)eOptions;
        return deleteRecord(cData, bTransactionFlg);
    }
    ~TableClass() { clearRows(); }

    const Columns& columns() const { return m_columns; }

    // Record `nIdx` of the last read, itself (not a copy). An index outside 0 to
    // nデータ数 − 1 raises run-time error 9 (with keepRowsWhenNoneFound: outside the records
    // held).
    std::shared_ptr<Rec> row(int32_t nIdx) const {
        const int32_t held = int32_t(m_rows.size());
        if (nIdx < 0 || nIdx >= (m_keepRowsWhenNoneFound ? held : std::min(m_nCount, held)))
            vb::raise(vb::err::SubscriptOutOfRange);
        return m_rows[size_t(nIdx)];
    }

    // A read that finds no row keeps the records of the read before: nデータ数 becomes 0,
    // and the row getter still gives them by their index until a read finds rows.
    void keepRowsWhenNoneFound() { m_keepRowsWhenNoneFound = true; }

    // An update that reaches no row fails: -1 with the text that `text` gives for the record
    // (one naming its id), its own transaction rolled back. Without this, such an update
    // succeeds and changes nothing.
    void failUpdateWithoutRow(std::function<QString(const Rec&)> text) {
        m_noRowText = std::move(text);
    }

    // The read pipeline: SELECT the chosen columns FROM the table WHERE the conditions that
    // `conditions` adds, ORDER BY `orderBy` (none when empty); on success the held records
    // are replaced by the rows read. A failed open keeps the held records; a failure while
    // reading keeps the records completed before it, counted.
    int16_t readRows(const Rec* example, Example use, const cols::Selection& selection,
                     const std::function<void(Conditions&)>& conditions,
                     const QString& orderBy = QStringLiteral("nIDNo")) {
        return readQuery(example, use, {{{&m_columns, selection}}, QString(), false, orderBy},
                         conditions);
    }

    // The same pipeline over a statement of the class's (Query): each row fills the selected
    // columns of every part, bound to their fields once per read.
    int16_t readQuery(const Rec* example, Example use, const Query<Rec>& query,
                      const std::function<void(Conditions&)>& conditions) {
        if (use == Example::Tested && !example) {
            m_sErrMsg = invalidText();
            return -1;
        }
        cols::Statement sql;
        if (const auto f = errtrap::trap([&] {
                if (use != Example::None && !example) vb::raise(vb::err::ObjectNotSet);
                Conditions w;
                if (conditions) conditions(w);
                sql = w.where();
                QStringList select;
                for (const ReadPart<Rec>& p : query.parts)
                    if (!p.selection.empty()) select << p.list->selectList(p.selection);
                sql.sql = (query.distinct ? QStringLiteral("SELECT DISTINCT ")
                                          : QStringLiteral("SELECT ")) +
                          (query.top > 0 ? QStringLiteral("TOP %1 ").arg(query.top) : QString()) +
                          select.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                          (query.from.isEmpty() ? query.parts.front().list->table() : query.from) +
                          sql.sql;
                if (!query.orderBy.isEmpty())
                    sql.sql += QStringLiteral(" ORDER BY ") + query.orderBy;
                (void)ado();
            })) {
            m_sErrMsg = errtrap::errorForm(*f);
            return -1;
        }
        return readOpened(sql, db::adOpenForwardOnly, query.parts, {}, {});
    }

    // INSERT of the record as its column list gives it.
    int16_t insertRecord(const Rec* cData, bool bTransactionFlg,
                         const std::function<int16_t()>& after = {},
                         const std::function<void()>& succeeded = {}) {
        return writeFrame(
            cData != nullptr, stampsComputerName(), bTransactionFlg,
            [&](const QString& pcName) { return m_columns.insert(*cData, pcName); }, after,
            succeeded);
    }
    // UPDATE of the record's columns WHERE `where` (by default nIDNo and the current base).
    int16_t updateRecord(const Rec* cData, bool bTransactionFlg,
                         const std::function<void(Conditions&)>& where = {},
                         const std::function<int16_t()>& after = {},
                         const std::function<void()>& succeeded = {}) {
        WriteStep step{[&](const QString& pcName, int32_t) {
            return m_columns.update(*cData, pcName, keyOf(*cData, where));
        }};
        if (m_noRowText) step.noRow = [&] { return m_noRowText(*cData); };
        return writeSteps(cData != nullptr, stampsComputerName(), bTransactionFlg, {step}, after,
                          succeeded);
    }
    // DELETE FROM the table WHERE `where` (by default nIDNo and the current base); with
    // `log`, then the statement it builds (a delete log's row: deleteLogRow) when the
    // delete removed a row.
    int16_t deleteRecord(const Rec* cData, bool bTransactionFlg,
                         const std::function<void(Conditions&)>& where = {},
                         const std::function<cols::Statement(const Rec&)>& log = {}) {
        std::vector<WriteStep> steps{{[&](const QString&, int32_t) {
                                          cols::Statement s = keyOf(*cData, where);
                                          s.sql = QStringLiteral("DELETE FROM ") + m_table + s.sql;
                                          return s;
                                      },
                                      false}};
        if (log)
            steps.push_back({[&](const QString&, int32_t deleted) {
                                 return deleted > 0 ? log(*cData) : cols::Statement{};
                             },
                             false});
        return writeSteps(cData != nullptr, false, bTransactionFlg, steps);
    }

    // A read over a whole statement of the class's, opened with `cursor`. Once it is open,
    // `opened` runs (before the held records are replaced); then each row gives a record:
    // `each` works on the row first (with the record's index), then the selected columns of
    // the record's list fill it. Failures as readRows.
    int16_t readStatement(const cols::Statement& sql, db::CursorType cursor,
                          const cols::Selection& selection,
                          const std::function<void(db::Recordset&)>& opened,
                          const std::function<void(db::Recordset&, int32_t)>& each) {
        return readOpened(sql, cursor, {{&m_columns, selection}}, opened, each);
    }

private:
    // Opens `sql` and replaces the held records by its rows, each filled from the selected
    // columns of every part (bound to their fields once per read), after `opened` and, per
    // row, `each`. A failed open keeps the held records; a failure while reading keeps the
    // records completed before it, counted.
    int16_t readOpened(const cols::Statement& sql, db::CursorType cursor,
                       const std::vector<ReadPart<Rec>>& parts,
                       const std::function<void(db::Recordset&)>& opened,
                       const std::function<void(db::Recordset&, int32_t)>& each) {
        db::Recordset rs;
        if (openRead(rs, sql, cursor) != 0) return -1;
        const auto f = errtrap::trap([&] {
            if (opened) opened(rs);
            std::vector<typename Columns::Bound> bound;
            for (const ReadPart<Rec>& p : parts) bound.push_back(p.list->bind(rs, p.selection));
            // The held records are let go (at once, or at the first row when a read that
            // finds none keeps them); their memory is made again in place into this read's
            // records where nothing but this table holds them, the rest released when the
            // read ends.
            std::vector<std::shared_ptr<Rec>> previous;
            if (!m_keepRowsWhenNoneFound) previous = std::exchange(m_rows, {});
            m_nCount = 0;
            while (!rs.eof()) {
                if (m_nCount == 0) {
                    if (!m_rows.empty()) previous = std::exchange(m_rows, {});
                    m_rows.reserve(size_t(rs.rowsAhead()));
                }
                if (each) each(rs, m_nCount);
                std::shared_ptr<Rec> rec = freshRecord(previous, size_t(m_nCount));
                for (size_t k = 0; k < bound.size(); ++k) parts[k].list->fill(*rec, rs, bound[k]);
                m_rows.push_back(std::move(rec));
                ++m_nCount;
                rs.moveNext();
            }
        });
        if (rs.state() == db::adStateOpen) (void)errtrap::trap([&] { rs.close(); });
        if (f) {
            m_sErrMsg = errtrap::errorForm(*f);
            return -1;
        }
        return 0;
    }

    // Whether the writes stamp this computer's name (a table without a cols::PcName column
    // does not ask for it, and so cannot fail for want of it).
    bool stampsComputerName() const {
        for (const cols::Column& c : m_columns.columns())
            if (c.has(cols::PcName)) return true;
        return false;
    }
    cols::Statement keyOf(const Rec& r, const std::function<void(Conditions&)>& where) const {
        Conditions w;
        if (where) {
            where(w);
        } else {
            w.equals(QStringLiteral("nIDNo"), m_columns.value(r, QStringLiteral("nIDNo")).toInt())
                .base();
        }
        return w.where();
    }
    // A record at its defaults for row i of a read: the last read's record i made again
    // where this table is its only holder (no allocation, and its memory is still at hand),
    // else a new one. Records are default-initialised: each member starts at its declared
    // default (every member of a record declares one) without the whole record being zeroed
    // first, which cost more than the rest of the record for the wide ones.
    static std::shared_ptr<Rec> freshRecord(std::vector<std::shared_ptr<Rec>>& previous, size_t i) {
        if constexpr (std::is_nothrow_default_constructible_v<Rec>) {
            if (i < previous.size() && previous[i].use_count() == 1) {
                std::shared_ptr<Rec> rec = std::move(previous[i]);
                std::destroy_at(rec.get());
                ::new (static_cast<void*>(rec.get())) Rec;
                return rec;
            }
        }
        return std::allocate_shared_for_overwrite<Rec>(sys::PoolAllocator<Rec>());
    }
    void clearRows() {
        m_nCount = 0;
        m_rows.clear();
    }

    const Columns& m_columns;
    std::vector<std::shared_ptr<Rec>> m_rows;
    bool m_keepRowsWhenNoneFound = false;
    std::function<QString(const Rec&)> m_noRowText;
};

}  // namespace tables
