/*
 * Provides the shared table layer. Conditions gathers WHERE fragments and their parameters in
 * matching order, and currentBase and patientSubJoin supply recurring SQL pieces. The computer
 * name comes from a process-wide source that ScopedComputerName swaps and restores. TableCore
 * reads through openRead and eachRow, which close the recordset and report failures in m_sErrMsg.
 * It writes through writeSteps: the record, name and connection are checked first, then any own
 * transaction begins, the steps run in order, `after` runs, and the commit follows, with a
 * rollback on failure.
 */
#include "tables/table_class.h"

#include "foundation/ModSysMenu.h"
#include "foundation/globals.h"
#include "foundation/modSysIni.h"
#include "platform/db/sql_quote.h"
#include "platform/sys/program.h"
#include "platform/vb/convert.h"

namespace tables {

// ---- Conditions -----------------------------------------------------------------------------

Conditions& Conditions::equals(const QString& column, int64_t value, const QString& op) {
    // The number is written into the text rather than passed as a parameter; column and op are
    // inserted exactly as given.
    parts_ << column + QLatin1Char(' ') + op + QLatin1Char(' ') + QString::number(value);
    return *this;
}

Conditions& Conditions::equalsText(const QString& column, const QString& value) {
    return add(column + QStringLiteral(" = ?"), {value});
}

Conditions& Conditions::contains(const QString& column, const QString& text) {
    // The outer "%" signs make a substring match: "ab" becomes "%ab%" once likeContains has made
    // the text's own wildcards literal.
    return add(column + QStringLiteral(" LIKE ?"),
               {QStringLiteral("%") + db::likeContains(text) + QStringLiteral("%")});
}

Conditions& Conditions::base(const QString& qualifier) { return add(currentBase(qualifier)); }

// Parameters are appended in call order, matching the "?" marks in the order the parts are joined
// by where().
Conditions& Conditions::add(const QString& sql, const db::Parameters& parameters) {
    parts_ << sql;
    parameters_.insert(parameters_.end(), parameters.begin(), parameters.end());
    return *this;
}

cols::Statement Conditions::where() const {
    // With no parts this gives empty text and no parameters, so callers can append the result
    // unconditionally.
    if (parts_.isEmpty()) return {QString(), {}};
    return {QStringLiteral(" WHERE ") + parts_.join(QStringLiteral(" AND ")), parameters_};
}

QString currentBase(const QString& qualifier) {
    // With qualifier "R" this gives "R.iKyotenCd = … AND R.iKyotenEb = …". The globals are read at
    // call time, so a statement built earlier keeps the base current then.
    const QString q = qualifier.isEmpty() ? QString() : qualifier + QLatin1Char('.');
    return q + QStringLiteral("iKyotenCd = ") + QString::number(gKyotenCd) +
           QStringLiteral(" AND ") + q + QStringLiteral("iKyotenEb = ") +
           QString::number(gKyotenEb);
}

QString patientSubJoin() {
    return QStringLiteral(
        " LEFT JOIN RIYOUSHA_SUB ON RIYOUSHA.iKyotenCd = RIYOUSHA_SUB.iKyotenCd AND "
        "RIYOUSHA.iKyotenEb = RIYOUSHA_SUB.iKyotenEb AND RIYOUSHA.nIDNo = RIYOUSHA_SUB.nIDNo");
}

QString codeLabel(int32_t code, std::initializer_list<std::pair<int32_t, const char16_t*>> labels) {
    // Linear scan in which the first matching pair wins when a code appears twice.
    for (const auto& [c, text] : labels)
        if (c == code) return QString::fromUtf16(text);
    return QString();
}

// ---- computer name ---------------------------------------------------------------------------

namespace {
// A function-local static, so the source exists on first use. An empty function means the system's
// own name is used instead.
ComputerNameSource& nameSource() {
    static ComputerNameSource source;
    return source;
}
}  // namespace

// exchange installs the new source and keeps the old one, which the destructor puts back, so
// nested scopes unwind in reverse order.
ScopedComputerName::ScopedComputerName(ComputerNameSource source)
    : previous_(std::exchange(nameSource(), std::move(source))) {}
ScopedComputerName::~ScopedComputerName() { nameSource() = std::move(previous_); }

QString currentComputerName() { return nameSource() ? nameSource()() : sys::computerName(); }

// ---- TableCore ------------------------------------------------------------------------------

int16_t TableCore::iGetComputerName(QString& sName) {
    QString name;
    const int16_t status = errtrap::iTrapped(m_sErrMsg, [&] {
        // The name up to its first NUL, as the system's buffer holds it.
        name = modSysIni::csCutAtNull(currentComputerName());
    });
    // A raised error leaves its text in m_sErrMsg and the name cleared.
    if (status != 0) {
        sName.clear();
        return -1;
    }
    sName = name;
    // An empty name also counts as failure; sName is empty then too.
    return name.isEmpty() ? int16_t(-1) : int16_t(0);
}

cT_ADODB& TableCore::ado() const {
    if (!m_cADO) vb::raise(vb::err::ObjectNotSet);
    return *m_cADO;
}

// The converters are the column list's lenient reads of a text kept as it is, a 32-bit and a
// 16-bit number and an amount.
QString TableCore::sNullToStr(const QVariant& v) {
    // Built once on first call; only its kind and AsIs flag matter to the lenient read.
    static const cols::Column text(QString(), QString(), cols::Kind::Text, cols::AsIs);
    return cols::readLenient<QString>(text, v);
}

int32_t TableCore::nNullToLng(const QVariant& v) {
    static const cols::Column number(QString(), QString(), cols::Kind::Int32);
    return cols::readLenient<int32_t>(number, v);
}

int32_t TableCore::nNullToLng(const db::Field& f) {
    static const cols::Column number(QString(), QString(), cols::Kind::Int32);
    int32_t n = 0;
    // readView reads the cell directly; when it cannot, the QVariant path gives the same lenient
    // result.
    return cols::readView(n, number, f.cell()) ? n : nNullToLng(f.value());
}

int16_t TableCore::iNullToInt(const QVariant& v) {
    static const cols::Column number(QString(), QString(), cols::Kind::Int16);
    return cols::readLenient<int16_t>(number, v);
}

vb::Currency TableCore::mNullToCur(const QVariant& v) {
    static const cols::Column amount(QString(), QString(), cols::Kind::Currency);
    return cols::readLenient<vb::Currency>(amount, v);
}

namespace {
bool openOn(cT_ADODB& con, db::Recordset& rs, const cols::Statement& sql, db::CursorType cursor) {
    return con.iOpenRecSet(rs, sql.sql, cursor, db::adLockReadOnly, db::adCmdText,
                           sql.parameters) == 0;
}
}  // namespace

int16_t TableCore::openRead(db::Recordset& rs, const cols::Statement& sql, db::CursorType cursor) {
    cT_ADODB* con = nullptr;
    // ado() raises without a connection; trapping turns that into -1 with the error's text.
    if (const auto f = errtrap::trap([&] { con = &ado(); })) {
        m_sErrMsg = errtrap::errorForm(*f);
        return -1;
    }
    if (!openOn(*con, rs, sql, cursor)) {
        m_sErrMsg = con->sErrMsg();
        return -1;
    }
    return 0;
}

bool TableCore::openReadQuietly(db::Recordset& rs, const cols::Statement& sql,
                                db::CursorType cursor) {
    // Nothing is trapped here, so a missing connection raises to the caller.
    return openOn(ado(), rs, sql, cursor);
}

int16_t TableCore::eachRow(const cols::Statement& sql,
                           const std::function<bool(db::Recordset&)>& each) {
    db::Recordset rs;
    if (openRead(rs, sql) != 0) return -1;
    const auto f = errtrap::trap([&] {
        while (!rs.eof() && each(rs)) rs.moveNext();
    });
    // The recordset is closed even after a failure, and a failing close is ignored so the earlier
    // error's text survives.
    if (rs.state() == db::adStateOpen) (void)errtrap::trap([&] { rs.close(); });
    if (f) {
        m_sErrMsg = errtrap::errorForm(*f);
        return -1;
    }
    return 0;
}

int16_t TableCore::readScalar(const QString& expression,
                              const std::function<void(Conditions&)>& conditions,
                              const std::function<void(const QVariant&)>& take) {
    Conditions w;
    if (conditions) conditions(w);
    cols::Statement sql = w.where();
    // The WHERE text follows the table name; its parameters stay in sql.parameters.
    sql.sql =
        QStringLiteral("SELECT ") + expression + QStringLiteral(" AS v FROM ") + m_table + sql.sql;
    QVariant first;  // Null when there is no row
    // The callback returns false after the first row, so at most one row is read. `take` then runs
    // outside eachRow, and its failure is reported through iTrapped.
    if (eachRow(sql, [&](db::Recordset& rs) {
            first = rs.value(QStringLiteral("v"));
            return false;
        }) != 0)
        return -1;
    return errtrap::iTrapped(m_sErrMsg, [&] { take(first); });
}

int16_t TableCore::maxId(int32_t& nMaxNo, const std::function<void(Conditions&)>& conditions) {
    // MAX over no rows yields Null, which nNullToLng turns into 0.
    return readScalar(QStringLiteral("MAX(nIDNo)"), conditions,
                      [&](const QVariant& v) { nMaxNo = nNullToLng(v); });
}

int16_t TableCore::writeFrame(bool present, bool needsName, bool ownTransaction,
                              const std::function<cols::Statement(const QString&)>& build,
                              const std::function<int16_t()>& after,
                              const std::function<void()>& succeeded) {
    // The single build becomes one WriteStep that ignores the rows count.
    return writeSteps(present, needsName, ownTransaction,
                      {{[&](const QString& pcName, int32_t) { return build(pcName); }}}, after,
                      succeeded);
}

int16_t TableCore::writeSteps(bool present, bool needsName, bool ownTransaction,
                              const std::vector<WriteStep>& steps,
                              const std::function<int16_t()>& after,
                              const std::function<void()>& succeeded, const QString& invalidName) {
    // The record, name and connection checks all run before any transaction begins, so none of
    // them needs a rollback.
    if (!present) {
        m_sErrMsg = invalidText(invalidName);
        return -1;
    }
    QString pcName;
    if (needsName && iGetComputerName(pcName) != 0) {
        m_sErrMsg = QStringLiteral("コンピューター名の取得に失敗しました。");
        return -1;
    }
    cT_ADODB* con = nullptr;
    if (const auto f = errtrap::trap([&] { con = &ado(); })) {
        m_sErrMsg = errtrap::errorForm(*f);
        return -1;
    }
    // Nothing to run: 0 after the checks, and `succeeded` is not called.
    if (steps.empty() && !after) return 0;

    // Records whether a rollback is owed; commit clears it, and begin sets it again.
    bool open = false;  // an own transaction is open
    const auto begin = [&] {
        if (!ownTransaction) return true;
        if (con->iBeginTrans() != 0) {
            m_sErrMsg = con->sErrMsg();
            return false;
        }
        open = true;
        return true;
    };
    const auto commit = [&] {
        if (!open) return true;
        if (con->iCommitTrans() != 0) {
            m_sErrMsg = con->sErrMsg();
            return false;
        }
        open = false;
        return true;
    };
    if (!begin()) return -1;
    bool ok = true;
    if (const auto f = errtrap::trap([&] {
            // -1 tells the first step's build that no step ran before it.
            int32_t rows = -1;
            for (size_t i = 0; i < steps.size() && ok; ++i) {
                if (steps[i].run) {
                    ok = steps[i].run() == 0;
                    rows = 0;
                    continue;
                }
                const cols::Statement statement = steps[i].build(pcName, rows);
                rows = 0;
                // An empty statement executes nothing and leaves rows at 0, so the noRow check
                // below is skipped for it.
                if (!statement.sql.isEmpty() &&
                    con->iExecSql(statement.sql, &rows, statement.parameters) != 0) {
                    m_sErrMsg = con->sErrMsg();
                    ok = false;
                } else if (!statement.sql.isEmpty() && steps[i].noRow && rows <= 0) {
                    m_sErrMsg = steps[i].noRow();
                    ok = false;
                } else if (steps[i].commitAfter && i + 1 < steps.size()) {
                    // Only between steps. With steps A (commitAfter) and B, A is committed and B
                    // gets a fresh transaction, so a failure in B rolls back only B.
                    ok = commit() && begin();
                }
            }
            // `after` runs inside the same transaction, before the final commit.
            if (ok && after && after() != 0) ok = false;
            if (ok) ok = commit();
        })) {
        m_sErrMsg = errtrap::errorForm(*f);
        ok = false;
    }
    if (!ok) {
        // The rollback's own result is ignored, so -1 keeps the first failure's text.
        if (open) (void)con->iRollback();
        return -1;
    }
    // Runs outside the trap and only after the commit.
    if (succeeded) succeeded();
    return 0;
}

cols::Statement TableCore::deleteLogRow(const QString& logTable, int32_t nIDNo,
                                        const QString& cName,
                                        const std::vector<std::pair<QString, QVariant>>& extra) {
    QStringList names{QStringLiteral("iKyotenCd"), QStringLiteral("iKyotenEb"),
                      QStringLiteral("nIDNo"), QStringLiteral("cName")};
    db::Parameters values{QVariant(int(gKyotenCd)), QVariant(int(gKyotenEb)), QVariant(nIDNo),
                          QVariant(cName)};
    // Extra columns go between cName and deleteLoginID; names and values grow together so their
    // orders match.
    for (const auto& [name, value] : extra) {
        names << name;
        values.push_back(value);
    }
    names << QStringLiteral("deleteLoginID");
    values.push_back(ModSysMenu::csGetLoginId());
    QStringList marks;
    // One mark per value; with one extra that is 7 marks, while deleteDate takes GETDATE() instead
    // of a mark.
    for (size_t i = 0; i < values.size(); ++i) marks << QStringLiteral("?");
    return {QStringLiteral("INSERT INTO ") + logTable + QStringLiteral(" (") +
                names.join(QStringLiteral(", ")) + QStringLiteral(", deleteDate) VALUES (") +
                marks.join(QStringLiteral(", ")) + QStringLiteral(", GETDATE())"),
            values};
}

}  // namespace tables
