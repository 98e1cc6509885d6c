/*
 * Implements Engine over the ODBC driver manager's wide-character API. open builds the ODBC string
 * from the ADO one, allocates the environment and connection handles and connects. execute and
 * query share run, which allocates a statement, sets its time-out, binds the parameters into a
 * Bindings and executes. query then hands the statement and its Bindings to an OdbcCursor, which
 * describes the columns and reads each row with SQLGetData. Transactions switch autocommit off,
 * end through SQLEndTran and switch it back on. Failures go through fail or failText, which build
 * an EngineError with ADO's number and scrub the password out of its texts; release frees the
 * handles and rolls back an open transaction.
 */
#include "platform/db/odbc/odbc_engine.h"

#include <sql.h>
#include <sqlext.h>

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cstring>
#include <deque>

#include "platform/vb/currency.h"

namespace db::odbc {

namespace {

// wide() and fromWide() copy QString's UTF-16 units straight into and out of SQLWCHAR buffers,
// which holds only when both are 16 bits wide.
static_assert(sizeof(SQLWCHAR) == sizeof(char16_t),
              "the driver manager must use 16-bit wide characters");

// The ADO number adoNumber gives to SQL states of class 23.
constexpr int32_t IntegrityViolation = -2147217873;  // 0x80040E2F

// Copies the UTF-16 units and appends a zero, so the buffer serves both SQL_NTS calls and calls
// given an explicit length; its size is s.size() + 1.
std::vector<SQLWCHAR> wide(const QString& s) {
    std::vector<SQLWCHAR> v(static_cast<size_t>(s.size()) + 1, 0);
    std::memcpy(v.data(), s.utf16(), static_cast<size_t>(s.size()) * sizeof(SQLWCHAR));
    return v;
}

QString fromWide(const SQLWCHAR* p, qsizetype chars) {
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(p), chars);
}

// The text of `s` with the password removed, however it got there.
QString scrub(QString s, const QString& password) {
    // First masks Password=/PWD= values. It then replaces the literal password wherever it still
    // shows, e.g. in a driver message quoting it without its key; this step runs only when a
    // password was given.
    s = maskPasswords(s);
    if (!password.isEmpty()) s.replace(password, QStringLiteral("****"));
    return s;
}

// "[unixODBC][FreeTDS][SQL Server]message": the bracketed origin and the message.
void splitOrigin(const QString& text, QString& origin, QString& message) {
    // Matches one or more leading "[...]" groups and the blanks after them. For example
    // "[unixODBC][FreeTDS][SQL Server]Invalid object name 'x'." gives origin
    // "[unixODBC][FreeTDS][SQL Server]" and message "Invalid object name 'x'.".
    static const QRegularExpression re(QStringLiteral("^((?:\\[[^\\]]*\\])+)\\s*"));
    const auto m = re.match(text);
    if (m.hasMatch()) {
        origin = m.captured(1);
        message = text.mid(m.capturedLength(0));
    } else {
        origin.clear();
        message = text;
    }
}

// One ODBC diagnostic record: the five-character SQL state, the driver's native error number and
// the message.
struct DiagRecord {
    QString state;
    int32_t native = 0;
    QString text;
};

std::vector<DiagRecord> diagnostics(SQLSMALLINT type, SQLHANDLE handle) {
    std::vector<DiagRecord> out;
    if (!handle) return out;
    // Records are numbered from 1. The loop stops at the first call that does not succeed,
    // normally the SQL_NO_DATA after the last record.
    for (SQLSMALLINT i = 1;; ++i) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        std::vector<SQLWCHAR> msg(1024);
        SQLSMALLINT len = 0;
        SQLRETURN rc = SQLGetDiagRecW(type, handle, i, state, &native, msg.data(),
                                      static_cast<SQLSMALLINT>(msg.size()), &len);
        // A truncated message reports its full length in characters in len, so the buffer grows to
        // len + 1 and the same record is fetched again.
        if (rc == SQL_SUCCESS_WITH_INFO && len >= static_cast<SQLSMALLINT>(msg.size())) {
            msg.resize(static_cast<size_t>(len) + 1);
            rc = SQLGetDiagRecW(type, handle, i, state, &native, msg.data(),
                                static_cast<SQLSMALLINT>(msg.size()), &len);
        }
        if (!SQL_SUCCEEDED(rc)) break;
        DiagRecord r;
        // A SQL state is always five characters, and state[5] stays zero.
        r.state = fromWide(state, 5);
        r.native = native;
        // The length is clamped to the buffer less its terminator, so an over-long len never reads
        // past the buffer.
        r.text =
            fromWide(msg.data(), std::min<qsizetype>(len, static_cast<qsizetype>(msg.size()) - 1));
        out.push_back(std::move(r));
    }
    return out;
}

// ADO's number for a provider failure of this SQL state: the server's statement errors
// come as "errors in the command", integrity and time-out failures as their own numbers.
int32_t adoNumber(const QString& state, bool connecting) {
    // While connecting, every failure is a provider error whatever its state.
    if (connecting) return adoerr::ProviderError;
    // Time-out states give Timeout and class 23 (integrity) gives IntegrityViolation. Classes 08
    // (connection) and IM (driver manager) and HY001 give a provider error. Anything else, e.g.
    // 42S02, counts as an error in the command.
    if (state == QLatin1String("HYT00") || state == QLatin1String("HYT01")) return adoerr::Timeout;
    if (state.startsWith(QLatin1String("23"))) return IntegrityViolation;
    if (state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("IM")) ||
        state == QLatin1String("HY001"))
        return adoerr::ProviderError;
    return adoerr::SyntaxError;
}

// ---- types -----------------------------------------------------------------------------

struct TypeMap {
    // The ADO type the cursor reports, and which read() uses to choose the C type it fetches as.
    DataType type;
    int32_t size;  // 0: the column's own size
};

// Maps a column's ODBC type to an ADO type and a defined size; a size of 0 means the size
// SQLDescribeCol reported is kept. For example SQL_INTEGER gives adInteger with size 4, and
// SQL_WVARCHAR(50) gives adVarWChar with size 50.
TypeMap mapType(SQLSMALLINT sqlType, SQLULEN columnSize, SQLSMALLINT digits) {
    switch (sqlType) {
        case SQL_CHAR:
            return {adChar, 0};
        case SQL_VARCHAR:
            return {adVarChar, 0};
        case SQL_LONGVARCHAR:
            return {adLongVarChar, 0};
        case SQL_WCHAR:
            return {adWChar, 0};
        case SQL_WVARCHAR:
            return {adVarWChar, 0};
        case SQL_WLONGVARCHAR:
            return {adLongVarWChar, 0};
        case SQL_TINYINT:
            return {adUnsignedTinyInt, 1};
        case SQL_SMALLINT:
            return {adSmallInt, 2};
        case SQL_INTEGER:
            return {adInteger, 4};
        case SQL_BIGINT:
            return {adBigInt, 8};
        case SQL_REAL:
            return {adSingle, 4};
        case SQL_FLOAT:
        case SQL_DOUBLE:
            return {adDouble, 8};
        case SQL_DECIMAL:
        case SQL_NUMERIC:
            // SQL Server's money and smallmoney reach ODBC as decimal(19,4) and (10,4).
            if (digits == 4 && (columnSize == 19 || columnSize == 10)) return {adCurrency, 8};
            // decimal(19,4) gives adCurrency; any other decimal, e.g. decimal(18,2), gives
            // adNumeric, reported as size 19 whatever its precision.
            return {adNumeric, 19};
        case SQL_BIT:
            return {adBoolean, 2};
        case SQL_TYPE_DATE:
        case SQL_DATE:
            return {adDBDate, 6};
        case SQL_TYPE_TIMESTAMP:
        case SQL_TIMESTAMP:
            return {adDBTimeStamp, 16};
        case SQL_GUID:
            return {adGUID, 16};
        case SQL_BINARY:
            return {adBinary, 0};
        case SQL_VARBINARY:
            return {adVarBinary, 0};
        case SQL_LONGVARBINARY:
            return {adLongVarBinary, 0};
        default:
            return {adVarWChar, 0};  // time, xml, variants…: read as text
    }
}

class OdbcEngine;

// A statement handle, freed with its owner.
struct Statement {
    // Null until allocated, and the destructor frees only a non-null handle. Copying is deleted,
    // so exactly one object frees each handle.
    SQLHSTMT h = SQL_NULL_HSTMT;
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() {
        if (h) SQLFreeHandle(SQL_HANDLE_STMT, h);
    }
};

// The buffers of the bound parameters; they must stay where they are until the statement ran.
struct Bindings {
    // Deques, because emplace_back on a deque never moves the elements already there. The
    // addresses given to SQLBindParameter therefore stay valid while later parameters are added.
    std::deque<std::vector<SQLWCHAR>> texts;
    std::deque<SQLINTEGER> ints;
    std::deque<SQLBIGINT> bigs;
    std::deque<double> doubles;
    std::deque<unsigned char> bits;
    std::deque<SQL_TIMESTAMP_STRUCT> stamps;
    std::deque<QByteArray> blobs;
    // One length/indicator per parameter, in binding order, null parameters included.
    std::deque<SQLLEN> lengths;
};

class OdbcEngine final : public Engine {
public:
    // Destroying the engine disconnects the same way close does.
    ~OdbcEngine() override { release(); }

    void open(const ConnectionString& cs) override;
    void close() override { release(); }
    // Kept here and applied to each statement that run allocates; 0 or less sets no limit.
    void setCommandTimeout(int32_t seconds) override { timeout_ = seconds; }
    int64_t execute(const QString& sql, const Parameters& parameters) override;
    std::unique_ptr<Cursor> query(const QString& sql, const Parameters& parameters) override;
    void beginTransaction() override;
    void commitTransaction() override;
    void rollbackTransaction() override;
    bool inTransaction() const override { return inTx_; }
    bool transactionIntact() override;
    QString defaultDatabase() const override;
    QStringList primaryKey(const QString& table) override;
    QString sourceName() const override { return source_; }

    // Raises the diagnostics of `handle` as an EngineError.
    [[noreturn]] void fail(SQLSMALLINT type, SQLHANDLE handle, SQLRETURN rc,
                           bool connecting = false) const;
    // Throws an EngineError with the given number, state and scrubbed text, for failures that have
    // no ODBC diagnostics.
    [[noreturn]] void failText(int32_t number, const QString& state, const QString& text) const;

private:
    void release();
    void requireOpen() const;
    std::unique_ptr<Statement> run(const QString& sql, const Parameters& parameters, Bindings& b,
                                   SQLRETURN& rc);
    void bind(SQLHSTMT st, const Parameters& parameters, Bindings& b);
    void endTransaction(SQLSMALLINT completion);

    // Null when released; allocated in open.
    SQLHENV env_ = SQL_NULL_HENV;
    SQLHDBC dbc_ = SQL_NULL_HDBC;
    // True only after SQLDriverConnectW succeeded; it decides whether release disconnects and
    // whether requireOpen passes.
    bool connected_ = false;
    // True from a successful beginTransaction until the transaction ends or the connection is
    // released.
    bool inTx_ = false;
    // Seconds; 30 until setCommandTimeout changes it.
    int32_t timeout_ = 30;
    // Kept only to scrub the password out of error texts.
    QString password_;
    // Becomes "ODBC (driver or DSN)" once open has run; it is the Source of errors without a
    // bracketed origin.
    QString source_ = QStringLiteral("ODBC");
    friend class OdbcCursor;
};

class OdbcCursor final : public Cursor {
public:
    // Holds a reference to the engine for error reporting, and owns the statement and the
    // parameter buffers for as long as the result is read.
    OdbcCursor(const OdbcEngine& engine, std::unique_ptr<Statement> st, std::unique_ptr<Bindings> b)
        : engine_(engine), st_(std::move(st)), bindings_(std::move(b)) {}
    // Must run before next(); while no columns are described, next() returns false.
    void describe();
    const std::vector<ColumnInfo>& columns() const override { return columns_; }
    bool next(std::vector<QVariant>& row) override;

private:
    QVariant read(SQLUSMALLINT column, DataType type);
    QString readText(SQLUSMALLINT column, bool& isNull);
    QByteArray readBinary(SQLUSMALLINT column, bool& isNull);
    QString attribute(SQLUSMALLINT column, SQLUSMALLINT field);

    // Used only through fail(), which also needs the engine's password and source.
    const OdbcEngine& engine_;
    std::unique_ptr<Statement> st_;
    std::unique_ptr<Bindings> bindings_;
    std::vector<ColumnInfo> columns_;
};

// ---- errors ----------------------------------------------------------------------------

void OdbcEngine::fail(SQLSMALLINT type, SQLHANDLE handle, SQLRETURN rc, bool connecting) const {
    const std::vector<DiagRecord> records = diagnostics(type, handle);
    ProviderError e;
    e.source = source_;
    if (records.empty()) {
        // With no diagnostic records, only the return code can be reported.
        e.number = connecting ? adoerr::ProviderError : adoerr::SyntaxError;
        e.description = QStringLiteral("ODBC の呼び出しに失敗しました (戻り値 %1)。").arg(rc);
        throw EngineError(e);
    }
    // The first record says what failed; the server often adds the reason in further ones,
    // so they follow on lines of their own.
    QStringList texts;
    // Duplicate messages are dropped. The first record's bracketed origin, if any, replaces the
    // engine's source name.
    for (size_t i = 0; i < records.size(); ++i) {
        QString origin, message;
        splitOrigin(records[i].text, origin, message);
        if (i == 0 && !origin.isEmpty()) e.source = origin;
        if (!texts.contains(message)) texts << message;
    }
    e.description = scrub(texts.join(QLatin1Char('\n')), password_);
    e.source = scrub(e.source, password_);
    // The state and number are those of the first error; warnings ("01…") that come before
    // it only say that something else went wrong too.
    const auto first = std::find_if(records.begin(), records.end(), [](const DiagRecord& r) {
        return !r.state.startsWith(QLatin1String("01"));
    });
    // When every record is a warning, the first one is used. For example records 01000 then 42S02
    // give state 42S02 and number SyntaxError.
    const DiagRecord& main = first != records.end() ? *first : records.front();
    e.sqlState = main.state;
    e.nativeError = main.native;
    e.number = adoNumber(e.sqlState, connecting);
    // For IM002 and 01000 while connecting, the description adds where the driver name is set.
    if (connecting &&
        (e.sqlState == QLatin1String("IM002") || e.sqlState == QLatin1String("01000")))
        e.description += QStringLiteral("\n（ODBC ドライバ名は ") + QLatin1String(kSettingsFile) +
                         QStringLiteral(" の [SQL Server] Driver= で設定します。）");
    throw EngineError(e);
}

void OdbcEngine::failText(int32_t number, const QString& state, const QString& text) const {
    ProviderError e;
    e.number = number;
    e.description = scrub(text, password_);
    e.source = source_;
    e.sqlState = state;
    throw EngineError(e);
}

// ---- open / close ----------------------------------------------------------------------

void OdbcEngine::open(const ConnectionString& cs) {
    // Drops any previous connection first, rolling back its open transaction, so reopening never
    // leaks handles.
    release();
    // Taken before anything can fail, so that every later fail() or failText() scrubs it.
    password_ = cs.value({QStringLiteral("Password"), QStringLiteral("PWD")});
    // May throw a settings or value error before any handle exists.
    const QString text = odbcConnectionString(cs, readSettings());
    // Parsed again only to name the driver or DSN in source_.
    const ConnectionString odbc(text);
    source_ = QStringLiteral("ODBC (") +
              scrub(odbc.value({QStringLiteral("Driver"), QStringLiteral("DSN")}), password_) +
              QLatin1Char(')');

    // ODBC 3 behaviour is requested before the connection handle is allocated, as the driver
    // manager expects.
    SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_);
    if (!SQL_SUCCEEDED(rc))
        failText(adoerr::ProviderError, QStringLiteral("IM004"),
                 QStringLiteral("ODBC ドライバ マネージャを初期化できません。"));
    SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    rc = SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_);
    if (!SQL_SUCCEEDED(rc)) {
        // On failure, the environment's diagnostics are read first and release() then frees the
        // handles before the error is rethrown.
        try {
            fail(SQL_HANDLE_ENV, env_, rc, true);
        } catch (...) {
            release();
            throw;
        }
    }
    // The login time-out is set before connecting, because it applies to the connect call itself.
    SQLSetConnectAttrW(dbc_, SQL_ATTR_LOGIN_TIMEOUT,
                       reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(loginTimeoutSeconds(cs))),
                       SQL_IS_UINTEGER);
    std::vector<SQLWCHAR> in = wide(text);
    // SQL_NTS: the driver reads up to the zero wide() appended; NOPROMPT means no dialog is shown.
    rc = SQLDriverConnectW(dbc_, nullptr, in.data(), SQL_NTS, nullptr, 0, nullptr,
                           SQL_DRIVER_NOPROMPT);
    // The string held the password: it goes as soon as the driver has it.
    std::fill(in.begin(), in.end(), SQLWCHAR(0));
    if (!SQL_SUCCEEDED(rc)) {
        // Diagnostics are read from dbc_ while it still exists; release() runs only afterwards.
        try {
            fail(SQL_HANDLE_DBC, dbc_, rc, true);
        } catch (...) {
            release();
            throw;
        }
    }
    // Set last, so a release() after a failed connect does not call SQLDisconnect.
    connected_ = true;
}

void OdbcEngine::release() {
    if (dbc_) {
        // SQLDisconnect only follows a connect that succeeded.
        if (connected_) {
            // An open transaction ends with the connection: undone, never half committed.
            if (inTx_) SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
            SQLDisconnect(dbc_);
        }
        SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
    }
    if (env_) SQLFreeHandle(SQL_HANDLE_ENV, env_);
    // Handles are reset to null, so a second release() does nothing.
    dbc_ = SQL_NULL_HDBC;
    env_ = SQL_NULL_HENV;
    connected_ = false;
    inTx_ = false;
}

void OdbcEngine::requireOpen() const {
    // 08003 is ODBC's "connection not open" state.
    if (!connected_)
        failText(adoerr::ConnectionClosed, QStringLiteral("08003"),
                 adoDescription(adoerr::ConnectionClosed));
}

// ---- statements ------------------------------------------------------------------------

void OdbcEngine::bind(SQLHSTMT st, const Parameters& parameters, Bindings& b) {
    // Parameters are numbered from 1 in list order, matching the "?" markers.
    SQLUSMALLINT n = 0;
    for (const QVariant& v : parameters) {
        ++n;
        // Every parameter gets a length entry; for null parameters it becomes the SQL_NULL_DATA
        // indicator.
        SQLLEN& len = b.lengths.emplace_back(0);
        SQLRETURN rc;
        const int id = v.typeId();
        // An invalid or null variant is bound as a null wide-character value with no buffer.
        if (!v.isValid() || v.isNull()) {
            len = SQL_NULL_DATA;
            rc = SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, 1, 0, nullptr,
                                  0, &len);
        } else if (id == QMetaType::Bool) {
            unsigned char& bit = b.bits.emplace_back(v.toBool() ? 1 : 0);
            rc = SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_BIT, SQL_BIT, 1, 0, &bit, 0, &len);
        } else if (id == QMetaType::Int || id == QMetaType::Short || id == QMetaType::UShort ||
                   id == QMetaType::Char || id == QMetaType::SChar || id == QMetaType::UChar) {
            SQLINTEGER& i = b.ints.emplace_back(v.toInt());
            rc = SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 10, 0, &i, 0,
                                  &len);
        } else if (id == QMetaType::UInt || id == QMetaType::LongLong ||
                   id == QMetaType::ULongLong || id == QMetaType::Long || id == QMetaType::ULong) {
            SQLBIGINT& i = b.bigs.emplace_back(v.toLongLong());
            rc = SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 19, 0, &i, 0,
                                  &len);
        } else if (id == QMetaType::Double || id == QMetaType::Float) {
            double& d = b.doubles.emplace_back(v.toDouble());
            rc = SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 15, 0, &d, 0,
                                  &len);
        } else if (id == QMetaType::QDate || id == QMetaType::QDateTime) {
            // A date becomes midnight of that day. Milliseconds become nanoseconds, e.g. 123 ms
            // gives 123000000, with 3 fractional digits declared.
            const QDateTime dt = id == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
            SQL_TIMESTAMP_STRUCT& ts = b.stamps.emplace_back();
            ts.year = static_cast<SQLSMALLINT>(dt.date().year());
            ts.month = static_cast<SQLUSMALLINT>(dt.date().month());
            ts.day = static_cast<SQLUSMALLINT>(dt.date().day());
            ts.hour = static_cast<SQLUSMALLINT>(dt.time().hour());
            ts.minute = static_cast<SQLUSMALLINT>(dt.time().minute());
            ts.second = static_cast<SQLUSMALLINT>(dt.time().second());
            ts.fraction = static_cast<SQLUINTEGER>(dt.time().msec()) * 1000000u;
            rc = SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP,
                                  23, 3, &ts, 0, &len);
        } else if (id == QMetaType::QByteArray) {
            QByteArray& blob = b.blobs.emplace_back(v.toByteArray());
            // The indicator is the byte count. The declared size is at least 1 even for an empty
            // array, and over 8000 bytes the value is declared as long binary.
            len = blob.size();
            const SQLULEN size = std::max<SQLULEN>(1, static_cast<SQLULEN>(blob.size()));
            rc = SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_BINARY,
                                  size > 8000 ? SQL_LONGVARBINARY : SQL_VARBINARY, size, 0,
                                  blob.data(), blob.size(), &len);
        } else {
            // Text (and anything else, as its text) goes as UTF-16, so that Japanese arrives
            // as it is; a currency amount as its exact decimal text.
            const bool money = v.metaType() == QMetaType::fromType<vb::Currency>();
            // A Currency value is sent as its own decimal text and declared DECIMAL(19,4) below.
            const QString s = money ? v.value<vb::Currency>().toString() : v.toString();
            std::vector<SQLWCHAR>& t = b.texts.emplace_back(wide(s));
            // The length excludes the terminator, e.g. "abc" gives 6 bytes, while the buffer
            // length passed includes it.
            len = static_cast<SQLLEN>(s.size() * sizeof(SQLWCHAR));
            // Over 4000 characters, text is declared as long text.
            const SQLULEN chars = std::max<SQLULEN>(1, static_cast<SQLULEN>(s.size()));
            if (money)
                rc = SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_DECIMAL, 19, 4,
                                      t.data(), static_cast<SQLLEN>(t.size() * sizeof(SQLWCHAR)),
                                      &len);
            else
                rc = SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_WCHAR,
                                      chars > 4000 ? SQL_WLONGVARCHAR : SQL_WVARCHAR, chars, 0,
                                      t.data(), static_cast<SQLLEN>(t.size() * sizeof(SQLWCHAR)),
                                      &len);
        }
        // A bind failure raises the statement's diagnostics; the statement handle is freed by its
        // owner in run().
        if (!SQL_SUCCEEDED(rc)) fail(SQL_HANDLE_STMT, st, rc);
    }
}

std::unique_ptr<Statement> OdbcEngine::run(const QString& sql, const Parameters& parameters,
                                           Bindings& b, SQLRETURN& rc) {
    // Allocates, binds and executes one statement. The Statement is owned from the start, so any
    // throw frees it. rc is passed back for the caller's result loop.
    requireOpen();
    auto st = std::make_unique<Statement>();
    rc = SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &st->h);
    if (!SQL_SUCCEEDED(rc)) fail(SQL_HANDLE_DBC, dbc_, rc);
    if (timeout_ > 0)
        SQLSetStmtAttrW(st->h, SQL_ATTR_QUERY_TIMEOUT,
                        reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(timeout_)),
                        SQL_IS_UINTEGER);
    bind(st->h, parameters, b);
    std::vector<SQLWCHAR> text = wide(sql);
    // The length, not a terminator: the server takes a NUL inside a literal as part of the
    // value, and the statement must reach it whole.
    rc = SQLExecDirectW(st->h, text.data(), static_cast<SQLINTEGER>(sql.size()));
    // SQL_NO_DATA is no failure; it is returned e.g. for a change that touched no rows.
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) fail(SQL_HANDLE_STMT, st->h, rc);
    return st;
}

int64_t OdbcEngine::execute(const QString& sql, const Parameters& parameters) {
    Bindings b;
    SQLRETURN rc = SQL_SUCCESS;
    std::unique_ptr<Statement> st = run(sql, parameters, b, rc);
    // Every result of a batch is looked at, so that a failure in a later statement is
    // reported instead of lost; the count is that of the last statement that changed rows.
    int64_t affected = -1;
    for (;;) {
        SQLLEN count = -1;
        // SQL_NO_DATA counts as 0 rows. A failed SQLRowCount counts as -1.
        if (rc == SQL_NO_DATA)
            count = 0;
        else if (!SQL_SUCCEEDED(SQLRowCount(st->h, &count)))
            count = -1;
        // Negative counts leave the last real count, e.g. counts 3 then -1 give 3.
        if (count >= 0) affected = count;
        // Moving to the next result is where a failure of a later statement in the batch surfaces.
        rc = SQLMoreResults(st->h);
        if (rc == SQL_NO_DATA) break;
        if (!SQL_SUCCEEDED(rc)) fail(SQL_HANDLE_STMT, st->h, rc);
    }
    return affected;
}

std::unique_ptr<Cursor> OdbcEngine::query(const QString& sql, const Parameters& parameters) {
    auto b = std::make_unique<Bindings>();
    SQLRETURN rc = SQL_SUCCESS;
    std::unique_ptr<Statement> st = run(sql, parameters, *b, rc);
    // Statements before the SELECT of a batch ("SET NOCOUNT ON; SELECT …") give no rows.
    for (;;) {
        SQLSMALLINT count = 0;
        // The first result that has columns is kept. SQL_NO_DATA means the current result gave
        // nothing to look at.
        if (rc != SQL_NO_DATA && SQL_SUCCEEDED(SQLNumResultCols(st->h, &count)) && count > 0) break;
        rc = SQLMoreResults(st->h);
        // The loop also ends when no result has columns, leaving rc at SQL_NO_DATA.
        if (rc == SQL_NO_DATA) break;
        if (!SQL_SUCCEEDED(rc)) fail(SQL_HANDLE_STMT, st->h, rc);
    }
    // The bindings move into the cursor, so the parameter buffers live as long as the statement
    // does.
    auto cursor = std::make_unique<OdbcCursor>(*this, std::move(st), std::move(b));
    // With no result set, no columns are described and next() returns false at once.
    if (rc != SQL_NO_DATA) cursor->describe();
    return cursor;
}

// ---- cursor ----------------------------------------------------------------------------

QString OdbcCursor::attribute(SQLUSMALLINT column, SQLUSMALLINT field) {
    SQLWCHAR buf[256] = {};
    SQLSMALLINT len = 0;
    if (!SQL_SUCCEEDED(SQLColAttributeW(st_->h, column, field, buf, sizeof(buf), &len, nullptr)))
        return QString();
    const qsizetype chars =
        std::min<qsizetype>(len / static_cast<qsizetype>(sizeof(SQLWCHAR)), 255);
    return fromWide(buf, chars);
}

void OdbcCursor::describe() {
    SQLSMALLINT count = 0;
    // The loop runs from column 1 to the count; a failed call leaves the count at 0, so no columns
    // are described.
    SQLNumResultCols(st_->h, &count);
    for (SQLUSMALLINT i = 1; i <= static_cast<SQLUSMALLINT>(count); ++i) {
        SQLWCHAR name[256] = {};
        SQLSMALLINT nameLen = 0, sqlType = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        const SQLRETURN rc =
            SQLDescribeColW(st_->h, i, name, 256, &nameLen, &sqlType, &size, &digits, &nullable);
        if (!SQL_SUCCEEDED(rc)) engine_.fail(SQL_HANDLE_STMT, st_->h, rc);
        ColumnInfo c;
        // nameLen is in characters and is clamped to the 255 that fit before the terminator.
        c.name = fromWide(name, std::min<SQLSMALLINT>(nameLen, 255));
        const TypeMap t = mapType(sqlType, size, digits);
        c.type = t.type;
        // When mapType gives size 0, the driver's column size is used, capped to the largest
        // int32.
        c.definedSize = t.size ? t.size : static_cast<int32_t>(std::min<SQLULEN>(size, 0x7fffffff));
        c.baseTable = attribute(i, SQL_DESC_BASE_TABLE_NAME);
        c.baseColumn = attribute(i, SQL_DESC_BASE_COLUMN_NAME);
        // When the driver names the base table but not the base column, the result's column name
        // is used.
        if (c.baseColumn.isEmpty() && !c.baseTable.isEmpty()) c.baseColumn = c.name;
        columns_.push_back(std::move(c));
    }
}

// Reads the value in pieces, since repeated SQLGetData calls on one column return its successive
// parts. ind gives the bytes still remaining, or SQL_NO_TOTAL.
QString OdbcCursor::readText(SQLUSMALLINT column, bool& isNull) {
    QString out;
    SQLWCHAR buf[2048];
    constexpr SQLLEN bytes = sizeof(buf);
    // 2047 characters per full piece, because the driver always writes a terminating zero.
    constexpr qsizetype room = static_cast<qsizetype>(bytes / sizeof(SQLWCHAR)) - 1;
    for (;;) {
        SQLLEN ind = 0;
        const SQLRETURN rc = SQLGetData(st_->h, column, SQL_C_WCHAR, buf, bytes, &ind);
        if (rc == SQL_NO_DATA) break;
        if (!SQL_SUCCEEDED(rc)) engine_.fail(SQL_HANDLE_STMT, st_->h, rc);
        if (ind == SQL_NULL_DATA) {
            isNull = true;
            return QString();
        }
        // The piece fits, so it is the last. For example a 5000-character value arrives as 2047,
        // then 2047, then 906 characters (ind 1812).
        if (ind != SQL_NO_TOTAL && ind <= bytes - static_cast<SQLLEN>(sizeof(SQLWCHAR))) {
            out += fromWide(buf, ind / static_cast<SQLLEN>(sizeof(SQLWCHAR)));
            break;
        }
        out += fromWide(buf, room);  // more follows
    }
    isNull = false;
    return out;
}

// Binary has no terminator, so a full piece is all 8192 bytes; e.g. 10000 bytes arrive as 8192 and
// then 1808.
QByteArray OdbcCursor::readBinary(SQLUSMALLINT column, bool& isNull) {
    QByteArray out;
    char buf[8192];
    for (;;) {
        SQLLEN ind = 0;
        const SQLRETURN rc = SQLGetData(st_->h, column, SQL_C_BINARY, buf, sizeof(buf), &ind);
        if (rc == SQL_NO_DATA) break;
        if (!SQL_SUCCEEDED(rc)) engine_.fail(SQL_HANDLE_STMT, st_->h, rc);
        if (ind == SQL_NULL_DATA) {
            isNull = true;
            return QByteArray();
        }
        if (ind != SQL_NO_TOTAL && ind <= static_cast<SQLLEN>(sizeof(buf))) {
            out.append(buf, ind);
            break;
        }
        out.append(buf, sizeof(buf));
    }
    isNull = false;
    return out;
}

// Converts one column of the current row according to the ADO type chosen in describe(); next()
// reads the columns in ascending order.
QVariant OdbcCursor::read(SQLUSMALLINT column, DataType type) {
    SQLLEN ind = 0;
    // Size 0 is enough for fixed-size C types. get returns false for NULL.
    auto get = [&](SQLSMALLINT cType, void* target, SQLLEN size) {
        const SQLRETURN rc = SQLGetData(st_->h, column, cType, target, size, &ind);
        if (!SQL_SUCCEEDED(rc)) engine_.fail(SQL_HANDLE_STMT, st_->h, rc);
        return ind != SQL_NULL_DATA;
    };
    switch (type) {
        case adUnsignedTinyInt:
        case adTinyInt:
        case adSmallInt:
        case adInteger: {
            SQLBIGINT v = 0;
            // Tiny, small and int columns are read as 64-bit and stored as int.
            return get(SQL_C_SBIGINT, &v, 0) ? QVariant(static_cast<int>(v)) : QVariant();
        }
        case adBigInt: {
            SQLBIGINT v = 0;
            return get(SQL_C_SBIGINT, &v, 0) ? QVariant(static_cast<qlonglong>(v)) : QVariant();
        }
        case adBoolean: {
            unsigned char v = 0;
            return get(SQL_C_BIT, &v, 0) ? QVariant(v != 0) : QVariant();
        }
        case adSingle:
        case adDouble: {
            double v = 0;
            return get(SQL_C_DOUBLE, &v, 0) ? QVariant(v) : QVariant();
        }
        case adCurrency:
        case adNumeric: {
            // Read as text: exact, whatever the precision.
            bool isNull = false;
            const QString t = readText(column, isNull);
            if (isNull) return QVariant();
            // Currency keeps the exact decimal text; a numeric becomes a double parsed from it,
            // e.g. "12.3400" gives 12.34.
            if (type == adCurrency) return QVariant::fromValue(vb::Currency::fromString(t));
            return t.toDouble();
        }
        case adDBDate: {
            SQL_DATE_STRUCT d{};
            return get(SQL_C_TYPE_DATE, &d, 0) ? QVariant(QDate(d.year, d.month, d.day))
                                               : QVariant();
        }
        case adDBTimeStamp: {
            SQL_TIMESTAMP_STRUCT t{};
            if (!get(SQL_C_TYPE_TIMESTAMP, &t, 0)) return QVariant();
            // Nanoseconds become milliseconds, e.g. 123456789 gives 123 ms.
            return storedDateTime(
                QDate(t.year, t.month, t.day),
                QTime(t.hour, t.minute, t.second, static_cast<int>(t.fraction / 1000000u)));
        }
        case adBinary:
        case adVarBinary:
        case adLongVarBinary: {
            bool isNull = false;
            const QByteArray v = readBinary(column, isNull);
            return isNull ? QVariant() : QVariant(v);
        }
        // Text, GUID and every other type are read as text.
        default: {
            bool isNull = false;
            const QString t = readText(column, isNull);
            return isNull ? QVariant() : QVariant(t);
        }
    }
}

bool OdbcCursor::next(std::vector<QVariant>& row) {
    // With no result set there are no rows.
    if (columns_.empty()) return false;
    const SQLRETURN rc = SQLFetch(st_->h);
    if (rc == SQL_NO_DATA) return false;
    if (!SQL_SUCCEEDED(rc)) engine_.fail(SQL_HANDLE_STMT, st_->h, rc);
    // The row is reset to one null per column, whatever it held before.
    row.assign(columns_.size(), QVariant());
    for (size_t i = 0; i < columns_.size(); ++i)
        row[i] = read(static_cast<SQLUSMALLINT>(i + 1), columns_[i].type);
    return true;
}

// ---- transactions ----------------------------------------------------------------------

void OdbcEngine::beginTransaction() {
    requireOpen();
    // Nested transactions are refused.
    if (inTx_)
        failText(adoerr::ProviderError, QStringLiteral("25000"),
                 QStringLiteral("このセッションでは既にトランザクションが開始されています。"));
    // With autocommit off, the next statement opens the transaction. inTx_ is set only once the
    // switch succeeded.
    const SQLRETURN rc = SQLSetConnectAttrW(
        dbc_, SQL_ATTR_AUTOCOMMIT,
        reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(SQL_AUTOCOMMIT_OFF)), SQL_IS_UINTEGER);
    if (!SQL_SUCCEEDED(rc)) fail(SQL_HANDLE_DBC, dbc_, rc);
    inTx_ = true;
}

// Commits or rolls back, then turns autocommit back on.
void OdbcEngine::endTransaction(SQLSMALLINT completion) {
    requireOpen();
    if (!inTx_)
        failText(adoerr::NoTransaction, QStringLiteral("25000"),
                 adoDescription(adoerr::NoTransaction));
    // A failed commit leaves the transaction open, so that the caller can still roll back.
    const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, dbc_, completion);
    // On failure inTx_ stays true, which lets the caller still roll back.
    if (!SQL_SUCCEEDED(rc)) fail(SQL_HANDLE_DBC, dbc_, rc);
    // Cleared before autocommit is restored, so even a failure to restore it leaves no transaction
    // recorded.
    inTx_ = false;
    const SQLRETURN arc = SQLSetConnectAttrW(
        dbc_, SQL_ATTR_AUTOCOMMIT,
        reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(SQL_AUTOCOMMIT_ON)), SQL_IS_UINTEGER);
    if (!SQL_SUCCEEDED(arc)) fail(SQL_HANDLE_DBC, dbc_, arc);
}

bool OdbcEngine::transactionIntact() {
    if (!connected_ || !inTx_) return false;
    // Only the server knows whether it still has the transaction: 1 open and committable, 0
    // rolled back (the driver's next statement would quietly open another), -1 doomed. A
    // driver whose database has no XACT_STATE keeps a transaction through a failed
    // statement, and a connection that cannot answer fails its commit anyway.
    try {
        Bindings b;
        SQLRETURN rc = SQL_SUCCESS;
        // Goes through run(), so it uses the command time-out and needs an open connection.
        const std::unique_ptr<Statement> st = run(QStringLiteral("SELECT XACT_STATE()"), {}, b, rc);
        SQLINTEGER state = 1;
        SQLLEN len = 0;
        // Only an answer that is fetched and not null decides: 1 gives true, 0 or -1 gives false.
        if (SQL_SUCCEEDED(SQLFetch(st->h)) &&
            SQL_SUCCEEDED(SQLGetData(st->h, 1, SQL_C_SLONG, &state, 0, &len)) &&
            len != SQL_NULL_DATA)
            return state == 1;
    } catch (const EngineError&) {
    }
    // No usable answer also counts as intact; a commit will report any real problem.
    return true;
}

void OdbcEngine::commitTransaction() { endTransaction(SQL_COMMIT); }
void OdbcEngine::rollbackTransaction() { endTransaction(SQL_ROLLBACK); }

// ---- catalogue -------------------------------------------------------------------------

QString OdbcEngine::defaultDatabase() const {
    // The current catalog of the connection, empty when closed or when the call fails. len is in
    // bytes and is clamped to 255 characters.
    if (!connected_) return QString();
    SQLWCHAR buf[256] = {};
    SQLINTEGER len = 0;
    if (!SQL_SUCCEEDED(SQLGetConnectAttrW(dbc_, SQL_ATTR_CURRENT_CATALOG, buf, sizeof(buf), &len)))
        return QString();
    return fromWide(buf, std::min<qsizetype>(len / static_cast<qsizetype>(sizeof(SQLWCHAR)), 255));
}

QStringList OdbcEngine::primaryKey(const QString& table) {
    requireOpen();
    // "dbo.[TABLE]" → schema dbo, table TABLE.
    QStringList parts = table.split(QLatin1Char('.'));
    for (QString& p : parts) {
        p = p.trimmed();
        if (p.startsWith(QLatin1Char('[')) && p.endsWith(QLatin1Char(']')))
            p = p.mid(1, p.size() - 2);
    }
    // The last part is the table and the one before it the schema. For example "db.dbo.T" gives
    // schema dbo and table T; any earlier part is not used.
    const QString name = parts.value(parts.size() - 1);
    const QString schema = parts.size() >= 2 ? parts.value(parts.size() - 2) : QString();
    Statement st;
    SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &st.h);
    if (!SQL_SUCCEEDED(rc)) fail(SQL_HANDLE_DBC, dbc_, rc);
    std::vector<SQLWCHAR> wname = wide(name), wschema = wide(schema);
    // Without a schema a null pointer is passed, so any schema matches.
    rc = SQLPrimaryKeysW(st.h, nullptr, 0, schema.isEmpty() ? nullptr : wschema.data(),
                         schema.isEmpty() ? 0 : SQL_NTS, wname.data(), SQL_NTS);
    // A failed catalogue call gives an empty list, the same answer as a table without a key.
    if (!SQL_SUCCEEDED(rc)) return {};
    std::vector<std::pair<int, QString>> keys;
    while (SQL_SUCCEEDED(SQLFetch(st.h))) {
        SQLWCHAR col[256] = {};
        SQLLEN len = 0;
        SQLSMALLINT seq = 0;
        SQLLEN seqLen = 0;
        // In the SQLPrimaryKeys result, column 4 is COLUMN_NAME and column 5 is KEY_SEQ. Rows
        // whose name cannot be read or is null are skipped.
        if (!SQL_SUCCEEDED(SQLGetData(st.h, 4, SQL_C_WCHAR, col, sizeof(col), &len)) || len < 0)
            continue;
        SQLGetData(st.h, 5, SQL_C_SSHORT, &seq, 0, &seqLen);
        keys.emplace_back(
            seq, fromWide(col, std::min<qsizetype>(len / static_cast<qsizetype>(sizeof(SQLWCHAR)),
                                                   255)));
    }
    // Sorted by KEY_SEQ, so a composite key comes back in key order.
    std::sort(keys.begin(), keys.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList out;
    for (const auto& k : keys) out << k.second;
    return out;
}

}  // namespace

// The registry's factory; the engine stays unconnected until open() runs.
std::unique_ptr<Engine> createEngine() { return std::make_unique<OdbcEngine>(); }

}  // namespace db::odbc
