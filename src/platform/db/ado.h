#pragma once
// ADO-like data access: Connection, Recordset, Field and the provider error list.
// One engine per kind of database sits behind a Connection, chosen by the connection
// string's provider (see engine.h). Failures raise vb::RuntimeError, as ADO raises its
// run-time errors, after adding the provider's errors to Connection::errors().
//
// A Recordset reads its rows when it opens. The cursor type decides what the caller may do
// with them, as ADO would allow it: forward-only (RecordCount -1, no moving back), static
// and keyset (counts, moves both ways); a client cursor (adUseClient) is static and keeps
// its rows after the connection closed. A lock other than read-only on a SELECT from one
// table makes it updatable (AddNew / field values / Update / deleteCurrent), the changes
// written at once as statements on the connection.
//
// Dates: the embedded engine stores DATETIME columns as text 'yyyy/MM/dd hh:mm:ss' and DATE
// columns as 'yyyy/MM/dd'; they read back as QDateTime / QDate, and QDate / QDateTime
// parameters are written in that form.

#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/db/row_store.h"
#include "platform/vb/runtime_error.h"

namespace db {

enum CursorType : int32_t {
    adOpenUnspecified = -1,
    adOpenForwardOnly = 0,
    adOpenKeyset = 1,
    adOpenDynamic = 2,
    adOpenStatic = 3
};
enum LockType : int32_t {
    adLockUnspecified = -1,
    adLockReadOnly = 1,
    adLockPessimistic = 2,
    adLockOptimistic = 3,
    adLockBatchOptimistic = 4
};
enum CursorLocation : int32_t { adUseServer = 2, adUseClient = 3 };
enum CommandType : int32_t {
    adCmdUnspecified = -1,
    adCmdText = 1,
    adCmdTable = 2,
    adCmdStoredProc = 4,
    adCmdUnknown = 8
};
enum ExecuteOption : int32_t { adExecuteNoRecords = 128 };
enum ObjectState : int32_t { adStateClosed = 0, adStateOpen = 1 };

// Field types as ADO reports them.
enum DataType : int32_t {
    adEmpty = 0,
    adSmallInt = 2,
    adInteger = 3,
    adSingle = 4,
    adDouble = 5,
    adCurrency = 6,
    adDate = 7,
    adBoolean = 11,
    adVariant = 12,
    adDecimal = 14,
    adTinyInt = 16,
    adUnsignedTinyInt = 17,
    adBigInt = 20,
    adGUID = 72,
    adBinary = 128,
    adChar = 129,
    adWChar = 130,
    adNumeric = 131,
    adDBDate = 133,
    adDBTimeStamp = 135,
    adVarChar = 200,
    adLongVarChar = 201,
    adVarWChar = 202,
    adLongVarWChar = 203,
    adVarBinary = 204,
    adLongVarBinary = 205,
};

// ADO's error numbers for the failures the data layer raises itself.
namespace adoerr {
constexpr int32_t ItemNotFound =
    3265;  // 要求された名前、または序数に対応する項目がコレクションで見つかりません。
constexpr int32_t ObjectClosed = 3704;  // オブジェクトが閉じている場合は、操作は許可されません。
constexpr int32_t NoCurrentRecord =
    3021;  // BOF と EOF のいずれかが True になっているか、現在のレコードが削除されています。
constexpr int32_t ProviderError = -2147467259;  // 0x80004005: the provider reported the failure
constexpr int32_t SyntaxError = -2147217900;    // 0x80040E14: command text error
constexpr int32_t ObjectOpen = 3705;  // オブジェクトが開いている場合は、操作は許可されません。
constexpr int32_t ProviderNotFound = 3706;  // プロバイダが見つかりません。…
constexpr int32_t ConnectionClosed = 3709;  // この操作を要求した接続は閉じているか、無効です。
constexpr int32_t NotAllowed = 3219;  // この操作は、このコンテキストでは許可されていません。
constexpr int32_t NotUpdatable = 3251;  // 現在のレコードセットは更新をサポートしていません。…
constexpr int32_t NoBackwardFetch = -2147217884;  // 0x80040E24: the rowset cannot fetch backwards
constexpr int32_t RowNotFound = -2147217864;      // 0x80040E38: the row to update or delete is gone
constexpr int32_t NoTransaction = -2147168242;    // 0x8004D00E: no transaction is active
constexpr int32_t Timeout = -2147217871;          // 0x80040E31: time-out expired (busy database)
}  // namespace adoerr

// The description ADO gives for one of the numbers above.
QString adoDescription(int32_t number);  // namespace adoerr

struct ProviderError {
    int32_t number = 0;
    QString description;
    QString source;
    QString sqlState;
    int32_t nativeError = 0;
};

class Engine;        // engine.h
class Cursor;        // engine.h: an engine's open result set
struct ColumnInfo;   // engine.h
struct EngineError;  // engine.h
class Connection;

class Field {
public:
    QString name() const { return name_; }
    DataType type() const { return type_; }
    int32_t definedSize() const { return definedSize_; }
    // Null is a null QVariant. Dates come back as QDateTime (QDate for date-only columns),
    // SMALLINT as int16_t-ranged int, INT as int, text as QString.
    QVariant value() const;
    // The value as the recordset keeps it (see CellView), for readers that convert values
    // themselves; Other where only value() gives it (a row being edited among them).
    CellView cell() const;             // (defined after Recordset)
    void setValue(const QVariant& v);  // updatable recordsets only

    // Made by Recordset when it opens.
    Field(QString name, DataType type, int32_t definedSize, class Recordset* owner, int index)
        : name_(std::move(name)),
          type_(type),
          definedSize_(definedSize),
          owner_(owner),
          index_(index) {}

private:
    QString name_;
    DataType type_;
    int32_t definedSize_;
    class Recordset* owner_;
    int index_;
};

// Positional command parameters ("?" markers in the statement), as ADO's Parameters.
using Parameters = std::vector<QVariant>;

class Recordset {
public:
    Recordset();
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    void setCursorLocation(CursorLocation loc) { cursorLocation_ = loc; }
    CursorLocation cursorLocation() const { return cursorLocation_; }

    // Opens `source` on `connection`. Raises vb::RuntimeError on failure.
    void open(const QString& source, Connection& connection, CursorType cursor = adOpenForwardOnly,
              LockType lock = adLockReadOnly, int32_t options = adCmdText,
              const Parameters& parameters = {});
    void close();  // raises 3704 when not open
    ObjectState state() const;

    bool eof() const;
    bool bof() const;
    void moveNext();
    void movePrevious();  // not on forward-only cursors
    void moveFirst();
    void moveLast();
    // Rows in the set: exact for client, static and keyset cursors (and still readable
    // after the connection closed, for a client cursor); -1 for a forward-only server cursor.
    int32_t recordCount() const;
    int32_t absolutePosition() const;
    // The rows from the current one to the end, on any cursor (a recordset holds its rows
    // once open): for a reader that sizes its storage before it walks them.
    int64_t rowsAhead() const;

    int fieldCount() const;
    Field& field(int index);            // 0-based; raises 3265 when out of range
    Field& field(const QString& name);  // case- and width-insensitive; raises 3265 when unknown
    QVariant value(const QString& name) { return field(name).value(); }
    QVariant value(int index) { return field(index).value(); }
    // The position of the field of that name (case- and width-insensitive; the names are
    // folded once per result), or -1.
    int indexOf(const QString& name) const;
    // The current row's value of field `index`, as value(index) without the Field object:
    // for reads that bound their fields once. Raises 3265 for an index out of range (-1
    // included).
    QVariant valueAt(int index) const;
    // The current row's value of field `index` as it is kept, as Field::cell gives it.
    CellView cellAt(int index) const {
        // Read for every cell of a list: the usual case (open, no edit, a current row, a
        // field of the result) checked here, the rest and every error in cellAtOtherwise.
        if (open_ && editMode_ == 0 && pos_ >= 0 && pos_ < rowCount() && index >= 0 &&
            size_t(index) < fields_.size())
            return rows_.view(size_t(pos_), index);
        return cellAtOtherwise(index);
    }

    // Updatable recordsets (lock other than read-only on a single-table SELECT).
    void addNew();
    void update();
    void cancelUpdate();
    void deleteCurrent();

    CursorType cursorType() const { return cursorType_; }
    LockType lockType() const { return lockType_; }
    // adEditNone 0, adEditInProgress 1, adEditAdd 2
    int32_t editMode() const { return editMode_; }

    // Used by Field.
    QVariant currentValue(int index) const;
    void setCurrentValue(int index, const QVariant& v);

private:
    void requireOpen() const;
    void requireCurrent() const;
    CellView cellAtOtherwise(int index) const;
    void requireUpdatable() const;
    void finishEdit();  // an edit in progress is written before moving on

    CursorLocation cursorLocation_ = adUseServer;
    CursorType cursorType_ = adOpenForwardOnly;
    LockType lockType_ = adLockReadOnly;
    bool open_ = false;
    Connection* connection_ = nullptr;  // for updates; never used to read
    // Expires with the connection object, which a wrapper may release (iDisConnect) while
    // the caller still holds the recordset.
    std::weak_ptr<const char> connectionAlive_;
    Connection* liveConnection() const;  // null when the connection is gone or closed
    std::vector<std::unique_ptr<Field>> fields_;
    std::vector<QString> foldedNames_;  // the fields' names folded, by position
    std::vector<ColumnInfo> columns_;
    RowStore rows_;
    int64_t rowCount() const { return static_cast<int64_t>(rows_.rowCount()); }
    int64_t pos_ = 0;      // -1 BOF, rowCount() EOF
    QString updateTable_;  // the single table of an updatable SELECT
    int32_t editMode_ = 0;
    std::vector<QVariant> editBuffer_;
    std::vector<bool> changed_;
};

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens with an ADO connection string. Raises vb::RuntimeError when no engine serves the
    // provider or the database cannot be opened (a missing database file is an error).
    void open(const QString& connectionString, const QString& user = QString(),
              const QString& password = QString(), int32_t options = -1);
    void close();  // raises 3704 when not open
    ObjectState state() const;

    int32_t commandTimeout() const { return commandTimeout_; }
    void setCommandTimeout(int32_t seconds);

    // Runs a statement that returns no rows; `recordsAffected` receives the affected count.
    void execute(const QString& sql, int32_t* recordsAffected = nullptr,
                 int32_t options = adExecuteNoRecords, const Parameters& parameters = {});

    void beginTrans();
    void commitTrans();
    void rollbackTrans();

    QString defaultDatabase() const;

    std::vector<ProviderError>& errors() { return errors_; }
    const std::vector<ProviderError>& errors() const { return errors_; }

    Engine* engine() { return engine_.get(); }

    // Lives exactly as long as this object; recordsets watch it.
    std::weak_ptr<const char> aliveToken() const { return alive_; }

    // Used by Recordset: runs a row-returning statement (raises like execute).
    std::unique_ptr<Cursor> query(const QString& sql, const Parameters& parameters);

private:
    [[noreturn]] void raise(const EngineError& e);
    Engine& openEngine();  // raises 3704 when closed

    std::unique_ptr<Engine> engine_;
    std::shared_ptr<const char> alive_ = std::make_shared<const char>('\0');
    std::vector<ProviderError> errors_;
    int32_t commandTimeout_ = 30;
};

inline CellView Field::cell() const { return owner_->cellAt(index_); }

}  // namespace db
