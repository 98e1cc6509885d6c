/*
 * Provides an ADO-style Recordset and Connection over a database Engine. Recordset::open reads
 * every row of the query into memory and releases the engine cursor, so all navigation runs over
 * the stored rows. Edits collect in an edit buffer and are written back by update() as an INSERT,
 * or as an UPDATE whose WHERE clause rowCriteria builds. Connection owns the Engine and turns each
 * EngineError into a vb::RuntimeError after recording it in errors(). Errors this layer detects
 * itself are raised with an ADO number and the text from adoDescription.
 */
#include "platform/db/ado.h"

#include <QStringList>
#include <algorithm>

#include "platform/db/engine.h"
#include "platform/text/name_fold.h"

namespace db {

// Gives the Japanese message for each ADO error number this layer raises, and an empty string for
// any other number.
QString adoDescription(int32_t number) {
    switch (number) {
        case adoerr::ItemNotFound:
            return QStringLiteral(
                "要求された名前、または序数に対応する項目がコレクションで見つかりません。");
        case adoerr::ObjectClosed:
            return QStringLiteral("オブジェクトが閉じている場合は、操作は許可されません。");
        case adoerr::ObjectOpen:
            return QStringLiteral("オブジェクトが開いている場合は、操作は許可されません。");
        case adoerr::NoCurrentRecord:
            return QStringLiteral(
                "BOF と EOF のいずれかが True になっているか、現在のレコードが削除されています。"
                "要求された操作には、現在のレコードが必要です。");
        case adoerr::ProviderNotFound:
            return QStringLiteral(
                "プロバイダが見つかりません。正しくインストールされていない可能性があります。");
        case adoerr::ConnectionClosed:
            return QStringLiteral("この操作を要求した接続は閉じているか、無効です。");
        case adoerr::NotAllowed:
            return QStringLiteral("この操作は、このコンテキストでは許可されていません。");
        case adoerr::NotUpdatable:
            return QStringLiteral(
                "現在のレコードセットは更新をサポートしていません。"
                "これはプロバイダの制限、またはロックの種類の制限である可能性があります。");
        case adoerr::NoBackwardFetch:
            return QStringLiteral("行セットは逆方向のフェッチをサポートしていません。");
        case adoerr::RowNotFound:
            return QStringLiteral(
                "行の値が最後に読み込まれてから変更されているため、"
                "更新または削除する行が見つかりません。");
        case adoerr::NoTransaction:
            return QStringLiteral("アクティブなトランザクションがありません。");
        default:
            return QString();
    }
}

namespace {

[[noreturn]] void raiseAdo(int32_t number) {
    throw vb::RuntimeError(number, adoDescription(number));
}

// Doubles each closing bracket so that a name stays one identifier: "a]b" becomes "[a]]b]".
QString bracket(const QString& name) {
    QString n = name;
    n.replace(QLatin1Char(']'), QStringLiteral("]]"));
    return QLatin1Char('[') + n + QLatin1Char(']');
}

// A table as the engine reported it: "T", or "OtherDb.T" for a table of an attached
// database, which T-SQL names with three parts.
QString bracketTable(const QString& table) {
    // The text is split only at the first dot: "Other.T" becomes "[Other].[dbo].[T]", and "A.B.C"
    // becomes "[A].[dbo].[B.C]".
    const int dot = table.indexOf(QLatin1Char('.'));
    if (dot < 0) return bracket(table);
    return bracket(table.left(dot)) + QStringLiteral(".[dbo].") + bracket(table.mid(dot + 1));
}

// The edit states: no edit, a change to the current row pending, or a new row being added.
constexpr int32_t adEditNone = 0, adEditInProgress = 1, adEditAdd = 2;

}  // namespace

// ---- Field ---------------------------------------------------------------------------------

QVariant Field::value() const { return owner_->currentValue(index_); }
// A Field holds no value of its own; it reads and writes through its recordset by column index, so
// it follows the current row and any pending edit.
void Field::setValue(const QVariant& v) { owner_->setCurrentValue(index_, v); }

// ---- Recordset -----------------------------------------------------------------------------

Recordset::Recordset() = default;
Recordset::~Recordset() = default;

void Recordset::open(const QString& source, Connection& connection, CursorType cursor,
                     LockType lock, int32_t options, const Parameters& parameters) {
    if (open_) raiseAdo(adoerr::ObjectOpen);
    if (connection.state() != adStateOpen) raiseAdo(adoerr::ConnectionClosed);
    QString sql = source;
    // With adCmdTable the source is taken as a table name and is inserted without brackets.
    if (options == adCmdTable) sql = QStringLiteral("SELECT * FROM ") + source;

    std::unique_ptr<Cursor> c = connection.query(sql, parameters);
    RowStore rows;
    std::vector<ColumnInfo> columns;
    // Every row is read here; an engine failure while reading is recorded in the connection's
    // errors and raised again as a runtime error, after the cursor has been released.
    try {
        rows.reset(static_cast<int>(c->columns().size()));
        c->readAll(rows);
        columns = c->columns();
    } catch (const EngineError& e) {
        c.reset();
        connection.errors().push_back(e.error);
        throw vb::RuntimeError(e.error.number, e.error.description);
    }
    c.reset();

    // A client cursor is always static; an unspecified type is forward-only.
    if (cursor == adOpenUnspecified) cursor = adOpenForwardOnly;
    // A client cursor location turns any requested type into static, which is what allows backward
    // moves and a real recordCount.
    if (cursorLocation_ == adUseClient) cursor = adOpenStatic;
    if (lock == adLockUnspecified) lock = adLockReadOnly;
    // A dynamic cursor behaves as a keyset one here: the rows were read at open.
    if (cursor == adOpenDynamic) cursor = adOpenKeyset;

    // The recordset's state is replaced only after reading succeeded, so a failed open leaves it
    // closed.
    columns_ = std::move(columns);
    rows_ = std::move(rows);
    cursorType_ = cursor;
    lockType_ = lock;
    connection_ = &connection;
    // Holding the connection's token lets liveConnection notice a connection that has since been
    // destroyed.
    connectionAlive_ = connection.aliveToken();
    fields_.clear();
    foldedNames_.clear();
    // fields_ and foldedNames_ run in step with columns_; indexOf matches names in folded form.
    for (size_t i = 0; i < columns_.size(); ++i) {
        fields_.push_back(std::make_unique<Field>(columns_[i].name, columns_[i].type,
                                                  columns_[i].definedSize, this,
                                                  static_cast<int>(i)));
        foldedNames_.push_back(text::foldName(columns_[i].name));
    }
    // Updatable only when every column comes from one table.
    updateTable_.clear();
    // The table is the base table the columns share, compared without regard to case. A column
    // with no base table, or one from another table, leaves the name empty, and an empty name
    // makes the recordset refuse edits.
    if (lock != adLockReadOnly && !columns_.empty()) {
        QString table = columns_.front().baseTable;
        for (const ColumnInfo& ci : columns_)
            if (ci.baseTable.isEmpty() || ci.baseTable.compare(table, Qt::CaseInsensitive) != 0)
                table.clear();
        updateTable_ = table;
    }
    // Position 0 is the first row, which is also the end position when there are no rows.
    pos_ = 0;
    editMode_ = adEditNone;
    open_ = true;
}

void Recordset::close() {
    if (!open_) raiseAdo(adoerr::ObjectClosed);
    open_ = false;
    fields_.clear();
    foldedNames_.clear();
    columns_.clear();
    rows_.reset(0);
    editBuffer_.clear();
    changed_.clear();
    editMode_ = adEditNone;
    connection_ = nullptr;
    connectionAlive_.reset();
    pos_ = 0;
}

// Returns null when the recordset was never opened, when its connection was destroyed, or when
// that connection is closed.
Connection* Recordset::liveConnection() const {
    if (!connection_ || connectionAlive_.expired() || connection_->state() != adStateOpen)
        return nullptr;
    return connection_;
}

ObjectState Recordset::state() const { return open_ ? adStateOpen : adStateClosed; }

void Recordset::requireOpen() const {
    if (!open_) raiseAdo(adoerr::ObjectClosed);
}

void Recordset::requireCurrent() const {
    requireOpen();
    // While a row is being added there is a current record even at the end position.
    if (editMode_ == adEditAdd) return;
    if (pos_ < 0 || pos_ >= rowCount()) raiseAdo(adoerr::NoCurrentRecord);
}

void Recordset::requireUpdatable() const {
    requireOpen();
    if (lockType_ == adLockReadOnly || updateTable_.isEmpty()) raiseAdo(adoerr::NotUpdatable);
}

bool Recordset::eof() const {
    requireOpen();
    if (editMode_ == adEditAdd) return false;
    return pos_ >= rowCount();
}

bool Recordset::bof() const {
    requireOpen();
    if (editMode_ == adEditAdd) return false;
    // With no rows, bof and eof are both true.
    return pos_ < 0 || rowCount() == 0;
}

void Recordset::moveNext() {
    requireOpen();
    // Moving writes a pending edit first, so a failed write stops the move.
    finishEdit();
    if (pos_ >= rowCount()) raiseAdo(adoerr::NoCurrentRecord);
    ++pos_;
}

void Recordset::movePrevious() {
    requireOpen();
    // The cursor type is checked before the pending edit is written, so a refused move leaves that
    // edit pending.
    if (cursorType_ == adOpenForwardOnly) raiseAdo(adoerr::NoBackwardFetch);
    finishEdit();
    if (pos_ < 0) raiseAdo(adoerr::NoCurrentRecord);
    --pos_;
}

void Recordset::moveFirst() {
    requireOpen();
    finishEdit();
    pos_ = 0;
}

void Recordset::moveLast() {
    requireOpen();
    if (cursorType_ == adOpenForwardOnly) raiseAdo(adoerr::NoBackwardFetch);
    finishEdit();
    // On an empty recordset this moves to position 0, which is the end position.
    pos_ = rowCount() == 0 ? 0 : rowCount() - 1;
}

int32_t Recordset::recordCount() const {
    requireOpen();
    // A forward-only recordset reports -1 even though its rows are already in memory.
    if (cursorType_ == adOpenForwardOnly) return -1;
    return static_cast<int32_t>(rowCount());
}

int32_t Recordset::absolutePosition() const {
    requireOpen();
    if (cursorType_ == adOpenForwardOnly) return -1;  // adPosUnknown
    if (rowCount() == 0 || pos_ < 0) return -2;       // adPosBOF
    if (pos_ >= rowCount()) return -3;                // adPosEOF
    return static_cast<int32_t>(pos_ + 1);
}

int Recordset::fieldCount() const {
    requireOpen();
    return static_cast<int>(fields_.size());
}

Field& Recordset::field(int index) {
    requireOpen();
    if (index < 0 || index >= static_cast<int>(fields_.size())) raiseAdo(adoerr::ItemNotFound);
    return *fields_[static_cast<size_t>(index)];
}

int Recordset::indexOf(const QString& name) const {
    requireOpen();
    const QString key = text::foldName(name);
    for (size_t i = 0; i < foldedNames_.size(); ++i)
        if (foldedNames_[i] == key) return static_cast<int>(i);
    return -1;
}

int64_t Recordset::rowsAhead() const {
    requireOpen();
    // Counts the rows from the current one to the end, treating a position before the first row as
    // 0: with 5 rows, position 3 gives 2 and position -1 gives 5.
    return std::max<int64_t>(0, rowCount() - std::max<int64_t>(0, pos_));
}

QVariant Recordset::valueAt(int index) const {
    requireCurrent();
    if (index < 0 || index >= static_cast<int>(columns_.size())) raiseAdo(adoerr::ItemNotFound);
    if (editMode_ != adEditNone) return editBuffer_.at(static_cast<size_t>(index));
    return rows_.value(static_cast<size_t>(pos_), index);
}

CellView Recordset::cellAtOtherwise(int index) const {
    requireCurrent();
    if (index < 0 || index >= static_cast<int>(columns_.size())) raiseAdo(adoerr::ItemNotFound);
    // While an edit is pending, the stored cell may differ from the value the caller sees, so the
    // view is reported as Other.
    if (editMode_ != adEditNone) {
        CellView other;
        other.kind = CellView::Kind::Other;
        return other;
    }
    return rows_.view(static_cast<size_t>(pos_), index);
}

Field& Recordset::field(const QString& name) {
    requireOpen();
    const int i = indexOf(name);
    if (i < 0) raiseAdo(adoerr::ItemNotFound);
    return *fields_[static_cast<size_t>(i)];
}

QVariant Recordset::currentValue(int index) const {
    requireCurrent();
    const auto i = static_cast<size_t>(index);
    if (editMode_ != adEditNone) return editBuffer_.at(i);
    if (i >= columns_.size()) raiseAdo(adoerr::ItemNotFound);
    return rows_.value(static_cast<size_t>(pos_), index);
}

void Recordset::setCurrentValue(int index, const QVariant& v) {
    requireUpdatable();
    requireCurrent();
    const auto i = static_cast<size_t>(index);
    // The first change copies the stored row into the buffer; changed_ marks which columns
    // update() will write.
    if (editMode_ == adEditNone) {
        editBuffer_ = rows_.row(static_cast<size_t>(pos_));
        changed_.assign(columns_.size(), false);
        editMode_ = adEditInProgress;
    }
    editBuffer_[i] = v;
    changed_[i] = true;
}

void Recordset::addNew() {
    requireUpdatable();
    finishEdit();
    // A new row starts with every column Null and none marked as changed, after any pending edit
    // has been written.
    editBuffer_.assign(columns_.size(), QVariant());
    changed_.assign(columns_.size(), false);
    editMode_ = adEditAdd;
}

void Recordset::cancelUpdate() {
    requireOpen();
    // Leaves the position as it was, so cancelling an add returns to the row that was current
    // before.
    editMode_ = adEditNone;
    editBuffer_.clear();
    changed_.clear();
}

void Recordset::finishEdit() {
    if (editMode_ != adEditNone) update();
}

namespace {

// The WHERE clause that finds `row` again: by the table's key when the recordset holds all
// of its columns, otherwise by every column's value.
QString rowCriteria(Engine* engine, const QString& table, const std::vector<ColumnInfo>& columns,
                    const std::vector<QVariant>& row, Parameters& params) {
    std::vector<size_t> use;
    // Key columns are matched to recordset columns by base column name, without regard to case. If
    // the table has no key, or any key column is missing from the recordset, the row is matched by
    // all of its columns. A Null value becomes IS NULL and adds no parameter. Example: key ID with
    // value 7 gives "[ID] = ?" and the parameter 7.
    const QStringList key = engine->primaryKey(table);
    for (const QString& k : key) {
        for (size_t i = 0; i < columns.size(); ++i)
            if (columns[i].baseColumn.compare(k, Qt::CaseInsensitive) == 0) {
                use.push_back(i);
                break;
            }
    }
    if (key.isEmpty() || use.size() != static_cast<size_t>(key.size())) {
        use.clear();
        for (size_t i = 0; i < columns.size(); ++i) use.push_back(i);
    }
    QStringList parts;
    for (size_t i : use) {
        if (row[i].isNull()) {
            parts << bracket(columns[i].baseColumn) + QStringLiteral(" IS NULL");
        } else {
            parts << bracket(columns[i].baseColumn) + QStringLiteral(" = ?");
            params.push_back(row[i]);
        }
    }
    return parts.join(QStringLiteral(" AND "));
}

}  // namespace

void Recordset::update() {
    requireOpen();
    // With no pending edit there is nothing to write, and this returns without checking the
    // connection.
    if (editMode_ == adEditNone) return;
    requireUpdatable();
    if (!liveConnection()) raiseAdo(adoerr::ConnectionClosed);
    Parameters params;
    QString sql;
    if (editMode_ == adEditAdd) {
        QStringList names, marks;
        for (size_t i = 0; i < columns_.size(); ++i) {
            if (!changed_[i]) continue;
            names << bracket(columns_[i].baseColumn);
            marks << QStringLiteral("?");
            params.push_back(editBuffer_[i]);
        }
        // Only columns that were set are inserted; a new row with none set inserts the table
        // defaults.
        if (names.isEmpty())
            sql = QStringLiteral("INSERT INTO ") + bracketTable(updateTable_) +
                  QStringLiteral(" DEFAULT VALUES");
        else
            sql = QStringLiteral("INSERT INTO ") + bracketTable(updateTable_) +
                  QStringLiteral(" (") + names.join(QStringLiteral(", ")) +
                  QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) +
                  QLatin1Char(')');
        int32_t affected = 0;
        connection_->execute(sql, &affected, adExecuteNoRecords, params);
        // The stored row is the buffer as written, so columns that were never set hold Null here;
        // the new row becomes current.
        rows_.appendRow(editBuffer_);
        pos_ = rowCount() - 1;
    } else {
        QStringList sets;
        for (size_t i = 0; i < columns_.size(); ++i) {
            if (!changed_[i]) continue;
            sets << bracket(columns_[i].baseColumn) + QStringLiteral(" = ?");
            params.push_back(editBuffer_[i]);
        }
        // An edit that changed nothing writes nothing, yet still ends the edit below.
        if (!sets.isEmpty()) {
            // The WHERE values come from the row as read, not from the buffer. They are added
            // after the SET values, so the parameters follow the order of the ? marks.
            const std::vector<QVariant> original = rows_.row(static_cast<size_t>(pos_));
            const QString where =
                rowCriteria(connection_->engine(), updateTable_, columns_, original, params);
            sql = QStringLiteral("UPDATE ") + bracketTable(updateTable_) + QStringLiteral(" SET ") +
                  sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + where;
            int32_t affected = 0;
            connection_->execute(sql, &affected, adExecuteNoRecords, params);
            // No row matched means it was changed or removed since it was read; the edit then
            // stays pending, so the caller can try again or call cancelUpdate.
            if (affected < 1) raiseAdo(adoerr::RowNotFound);
            rows_.setRow(static_cast<size_t>(pos_), editBuffer_);
        }
    }
    editMode_ = adEditNone;
    editBuffer_.clear();
    changed_.clear();
}

void Recordset::deleteCurrent() {
    requireUpdatable();
    // A row being added has never been written, so deleting it only discards the buffer.
    if (editMode_ == adEditAdd) {
        cancelUpdate();
        return;
    }
    requireCurrent();
    if (!liveConnection()) raiseAdo(adoerr::ConnectionClosed);
    // A pending change to this row is dropped without being written.
    editMode_ = adEditNone;
    Parameters params;
    const QString where = rowCriteria(connection_->engine(), updateTable_, columns_,
                                      rows_.row(static_cast<size_t>(pos_)), params);
    int32_t affected = 0;
    connection_->execute(QStringLiteral("DELETE FROM ") + bracketTable(updateTable_) +
                             QStringLiteral(" WHERE ") + where,
                         &affected, adExecuteNoRecords, params);
    if (affected < 1) raiseAdo(adoerr::RowNotFound);
    // The position stays where it was, so the next row becomes current, or the end position when
    // the last row was deleted.
    rows_.eraseRow(static_cast<size_t>(pos_));
}

// ---- Connection ----------------------------------------------------------------------------

Connection::Connection() = default;
// Closes the engine and discards any error, since a destructor must not throw.
Connection::~Connection() {
    if (engine_) {
        try {
            engine_->close();
        } catch (...) {
        }
    }
}

void Connection::raise(const EngineError& e) {
    errors_.push_back(e.error);
    throw vb::RuntimeError(e.error.number, e.error.description);
}

// The options argument is ignored. A timeout set while closed is applied once the engine opens,
// and the engine is kept only if opening succeeded, so a failed open leaves the connection closed.
void Connection::open(const QString& connectionString, const QString& user, const QString& password,
                      int32_t options) {
    (void)options;
    if (engine_) raiseAdo(adoerr::ObjectOpen);
    errors_.clear();
    QString text = connectionString;
    // An explicit user and password are added to the string as ADO adds them.
    if (!user.isEmpty()) text += QStringLiteral(";User ID=") + ConnectionString::quoteValue(user);
    if (!password.isEmpty())
        text += QStringLiteral(";Password=") + ConnectionString::quoteValue(password);
    const ConnectionString cs(text);
    std::unique_ptr<Engine> engine = createEngine(cs);
    try {
        engine->open(cs);
        engine->setCommandTimeout(commandTimeout_);
    } catch (const EngineError& e) {
        raise(e);
    }
    engine_ = std::move(engine);
}

void Connection::close() {
    if (!engine_) raiseAdo(adoerr::ObjectClosed);
    // The engine is taken out before it is closed, so the connection counts as closed even if
    // closing fails.
    std::unique_ptr<Engine> engine = std::move(engine_);
    try {
        engine->close();
    } catch (const EngineError& e) {
        raise(e);
    }
}

ObjectState Connection::state() const { return engine_ ? adStateOpen : adStateClosed; }

void Connection::setCommandTimeout(int32_t seconds) {
    // A negative timeout is refused. The value is kept for later opens and also applied to an
    // engine that is already open.
    if (seconds < 0) raiseAdo(adoerr::NotAllowed);
    commandTimeout_ = seconds;
    if (engine_) engine_->setCommandTimeout(seconds);
}

Engine& Connection::openEngine() {
    if (!engine_) raiseAdo(adoerr::ConnectionClosed);
    return *engine_;
}

void Connection::execute(const QString& sql, int32_t* recordsAffected, int32_t options,
                         const Parameters& parameters) {
    (void)options;
    Engine& engine = openEngine();
    try {
        const int64_t n = engine.execute(sql, parameters);
        // The engine's 64-bit count is narrowed to 32 bits, and it is stored only when the caller
        // asked for it.
        if (recordsAffected) *recordsAffected = static_cast<int32_t>(n);
    } catch (const EngineError& e) {
        raise(e);
    }
}

std::unique_ptr<Cursor> Connection::query(const QString& sql, const Parameters& parameters) {
    Engine& engine = openEngine();
    try {
        // The caller owns the returned cursor.
        return engine.query(sql, parameters);
    } catch (const EngineError& e) {
        raise(e);
    }
}

void Connection::beginTrans() {
    Engine& engine = openEngine();
    try {
        engine.beginTransaction();
    } catch (const EngineError& e) {
        raise(e);
    }
}

void Connection::commitTrans() {
    Engine& engine = openEngine();
    try {
        engine.commitTransaction();
    } catch (const EngineError& e) {
        raise(e);
    }
}

void Connection::rollbackTrans() {
    Engine& engine = openEngine();
    try {
        engine.rollbackTransaction();
    } catch (const EngineError& e) {
        raise(e);
    }
}

QString Connection::defaultDatabase() const {
    // A closed connection gives an empty name instead of raising an error.
    if (!engine_) return QString();
    return engine_->defaultDatabase();
}

}  // namespace db
