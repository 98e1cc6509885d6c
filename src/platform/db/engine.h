#pragma once
// The inside of a Connection: one Engine per kind of database, chosen by the connection
// string's provider through a small registry, so that a new engine plugs in without
// touching the Connection or the other engines.
//
// An engine reports a failure by throwing EngineError with the provider's error filled;
// the Connection adds it to its provider error list and raises the vb::RuntimeError that
// ADO would raise (the error's number and description).

#include <QString>
#include <QVariant>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "platform/db/ado.h"
#include "platform/db/connection_string.h"
#include "platform/db/row_store.h"

namespace db {

// A provider failure: `error.number` becomes the run-time error number (an HRESULT such as
// adoerr::ProviderError or adoerr::SyntaxError), `error.description` its text. Never put a
// password into the description: use maskPasswords() on any text that may hold one.
struct EngineError : std::exception {
    explicit EngineError(ProviderError e) : error(std::move(e)) {}
    const char* what() const noexcept override { return "database engine error"; }
    ProviderError error;
};

// One column of a result, as the engine describes it.
struct ColumnInfo {
    QString name;
    DataType type = adVarWChar;
    int32_t definedSize = 0;
    QString baseTable;   // the table the column comes from; empty for expressions
    QString baseColumn;  // its name in that table
};

// An open result set. The Recordset reads it to the end as soon as the statement ran, so
// an engine may keep the statement busy until the cursor is destroyed; a cursor must not
// outlive its connection (after the connection closed it reads no further rows).
class Cursor {
public:
    virtual ~Cursor() = default;
    // The columns; the type of a column without a declared type may follow from its values,
    // and is settled once every row was read.
    virtual const std::vector<ColumnInfo>& columns() const = 0;
    // Fills `row` anew, whatever it held before (callers move it away), with one value per
    // column (Null is a null QVariant, dates QDateTime/QDate as the column's type says) and
    // returns true, or returns false after the last row.
    virtual bool next(std::vector<QVariant>& row) = 0;
    // Appends every remaining row to `rows` (reset to the column count by the caller). An
    // engine may write its values straight into the store instead of through next().
    virtual void readAll(RowStore& rows) {
        std::vector<QVariant> row;
        while (next(row)) rows.appendRow(row);
    }
};

class Engine {
public:
    virtual ~Engine() = default;

    // Opens the database; throws EngineError (a missing database is a failure, never a new
    // empty database).
    virtual void open(const ConnectionString& cs) = 0;
    virtual void close() = 0;

    // Statement time-out in seconds (0: none). Engines that cannot limit a statement may
    // ignore it.
    virtual void setCommandTimeout(int32_t seconds) { (void)seconds; }

    // Runs a statement (T-SQL, "?" markers bound in order to `parameters`) that returns no
    // rows; the result is the number of rows it changed, -1 when it is not a row change.
    virtual int64_t execute(const QString& sql, const Parameters& parameters) = 0;
    // Runs a statement that returns rows.
    virtual std::unique_ptr<Cursor> query(const QString& sql, const Parameters& parameters) = 0;

    virtual void beginTransaction() = 0;
    virtual void commitTransaction() = 0;
    virtual void rollbackTransaction() = 0;
    virtual bool inTransaction() const = 0;
    // True while the transaction begun here is still open and can be committed. A failed
    // statement may end it without a word (SQLite rolls back on some errors; SQL Server
    // rolls back a deadlock victim, and dooms the transaction on others), and a commit after
    // that would report success for rows that are gone.
    virtual bool transactionIntact() { return inTransaction(); }

    virtual QString defaultDatabase() const = 0;

    // The key columns of `table` (for updatable recordsets); empty when it has none.
    virtual QStringList primaryKey(const QString& table) = 0;

    // The provider's name for error sources ("Source" of ProviderError).
    virtual QString sourceName() const = 0;
};

// ---- Engine registry -------------------------------------------------------------------
using ProviderPredicate = std::function<bool(const ConnectionString&)>;
using EngineFactory = std::function<std::unique_ptr<Engine>()>;

// Adds an engine. Later registrations are asked first, so a test can put an engine in
// front of the built-in ones. The built-in engines (SQLite for "Provider=SQLite", ODBC for
// SQL Server's providers and ODBC strings) are in the registry from its first use on.
void registerEngineFactory(ProviderPredicate servesProvider, EngineFactory factory);

// The engine for a connection string; raises vb::RuntimeError 3706 (description naming the
// provider, never the password) when none serves it, or when the string names none.
std::unique_ptr<Engine> createEngine(const ConnectionString& cs);

}  // namespace db
