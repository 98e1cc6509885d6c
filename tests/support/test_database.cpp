#include "test_database.h"

#include <sqlite3.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <stdexcept>

#include "platform/db/sqlite/tsql/tsql.h"
#include "platform/text/ansi.h"

#ifndef PK_SCHEMA_DIR
#error "PK_SCHEMA_DIR must name the schema folder"
#endif

namespace testsupport {

namespace {

// The message joins the caller's text, SQLite's last error (or "no database" when the handle is
// null) and the SQL; because it always throws, step needs no return after calling it.
[[noreturn]] void fail(sqlite3* db, const QString& what, const QString& sql) {
    const QString message =
        what + QStringLiteral(": ") +
        (db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("no database")) +
        QStringLiteral("\n") + sql;
    throw std::runtime_error(message.toStdString());
}

// Owns one prepared statement.
class Statement {
public:
    Statement(sqlite3* db, const QString& sql) : db_(db), sql_(sql) {
        const QByteArray utf8 = sql.toUtf8();
        // Only the first statement is compiled (the tail pointer is discarded), so anything after
        // it in the SQL is ignored here; use exec for several statements.
        if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &stmt_, nullptr) !=
            SQLITE_OK)
            fail(db, QStringLiteral("cannot prepare"), sql);
        // SQLite reports success with a null statement for empty or comment-only SQL; this turns
        // that case into an error.
        if (!stmt_) fail(db, QStringLiteral("no statement"), sql);
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(int index, const QVariant& v) {
        int rc = SQLITE_OK;
        // An invalid QVariant and a null one both bind as SQL NULL.
        if (!v.isValid() || v.isNull()) {
            rc = sqlite3_bind_null(stmt_, index);
        } else {
            switch (v.typeId()) {
                case QMetaType::Bool:
                case QMetaType::Int:
                case QMetaType::UInt:
                case QMetaType::Short:
                case QMetaType::UShort:
                case QMetaType::Long:
                case QMetaType::LongLong:
                case QMetaType::Char:
                case QMetaType::SChar:
                case QMetaType::UChar:
                    // Bool binds as 0 or 1 and each signed or small integer type as a 64-bit
                    // integer.
                    rc = sqlite3_bind_int64(stmt_, index, v.toLongLong());
                    break;
                case QMetaType::ULong:
                case QMetaType::ULongLong:
                    rc = sqlite3_bind_int64(stmt_, index,
                                            static_cast<sqlite3_int64>(v.toULongLong()));
                    break;
                case QMetaType::Double:
                case QMetaType::Float:
                    rc = sqlite3_bind_double(stmt_, index, v.toDouble());
                    break;
                case QMetaType::QByteArray: {
                    const QByteArray b = v.toByteArray();
                    // SQLITE_TRANSIENT makes SQLite copy the bytes, needed because b is destroyed
                    // at the end of this case.
                    rc = sqlite3_bind_blob(stmt_, index, b.constData(), int(b.size()),
                                           SQLITE_TRANSIENT);
                    break;
                }
                case QMetaType::QDate:
                    // Dates bind in the slash form toStoredDate produces, e.g. 2024-04-01 becomes
                    // "2024/04/01".
                    rc = bindText(index, v.toDate().toString(QStringLiteral("yyyy/MM/dd")));
                    break;
                case QMetaType::QDateTime:
                    rc = bindText(index,
                                  v.toDateTime().toString(QStringLiteral("yyyy/MM/dd hh:mm:ss")));
                    break;
                default:
                    // Any other type, QString included, binds as its toString text.
                    rc = bindText(index, v.toString());
                    break;
            }
        }
        if (rc != SQLITE_OK) fail(db_, QStringLiteral("cannot bind parameter %1").arg(index), sql_);
    }

    void bindAll(const QVariantList& params) {
        // SQLite parameters count from 1, so params[0] fills the first ?.
        for (int i = 0; i < params.size(); ++i) bind(i + 1, params[i]);
    }

    // True while a row is there.
    bool step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        // SQLITE_BUSY after the busy timeout, constraint failures and every other code end here as
        // an exception.
        fail(db_, QStringLiteral("cannot run"), sql_);
    }

    int columnCount() const { return sqlite3_column_count(stmt_); }

    QVariant value(int col) const {
        // Follows the storage class of this row's value, not the declared column type.
        switch (sqlite3_column_type(stmt_, col)) {
            case SQLITE_INTEGER:
                return QVariant(qlonglong(sqlite3_column_int64(stmt_, col)));
            case SQLITE_FLOAT:
                return QVariant(sqlite3_column_double(stmt_, col));
            case SQLITE_TEXT:
                return QVariant(QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col)),
                    sqlite3_column_bytes(stmt_, col)));
            case SQLITE_BLOB:
                return QVariant(
                    QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt_, col)),
                               sqlite3_column_bytes(stmt_, col)));
            default:
                // SQLITE_NULL gives an invalid QVariant, which is how queryValue reports Null.
                return QVariant();
        }
    }

private:
    int bindText(int index, const QString& s) {
        const QByteArray utf8 = s.toUtf8();
        // SQLITE_TRANSIENT because utf8 is a local that dies on return.
        return sqlite3_bind_text(stmt_, index, utf8.constData(), int(utf8.size()),
                                 SQLITE_TRANSIENT);
    }

    sqlite3* db_;
    QString sql_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Embedded quotes are doubled, e.g. a"b becomes "a""b".
QString quoteName(const QString& name) {
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// The substring test catches INTEGER, SMALLINT, BIGINT and the like; BIT is added on its own.
bool isIntegerType(const QString& type) {
    const QString t = type.toUpper();
    return t.contains(QStringLiteral("INT")) || t == QStringLiteral("BIT");
}

}  // namespace

// Only DATETIME, SMALLDATETIME and DATE (trimmed, any case) convert; null and invalid values pass
// through.
QVariant toStoredDate(const QVariant& value, const QString& declaredType) {
    const QString type = declaredType.trimmed().toUpper();
    const bool dateTime =
        type == QStringLiteral("DATETIME") || type == QStringLiteral("SMALLDATETIME");
    const bool dateOnly = type == QStringLiteral("DATE");
    if ((!dateTime && !dateOnly) || !value.isValid() || value.isNull()) return value;

    QDateTime when;
    if (value.typeId() == QMetaType::QDate) {
        // A QDate bound for a DATETIME column becomes midnight: 2024-04-01 gives "2024/04/01
        // 00:00:00".
        when = QDateTime(value.toDate(), QTime(0, 0));
    } else if (value.typeId() == QMetaType::QDateTime) {
        when = value.toDateTime();
    } else if (value.typeId() == QMetaType::QString) {
        // Accepts 2024/4/1, 2024-04-01 and either with a time of day.
        static const QRegularExpression re(QStringLiteral(
            R"(^\s*(\d{4})[/-](\d{1,2})[/-](\d{1,2})(?:[ T](\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
        const auto m = re.match(value.toString());
        if (!m.hasMatch()) return value;
        // Example: "2024-4-1 9:05" gives the date 2024-04-01 and, with seconds left empty and
        // toInt yielding 0, the time 09:05:00.
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        const QTime t =
            m.captured(4).isEmpty()
                ? QTime(0, 0)
                : QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        // An impossible date such as 2024/2/30 yields an invalid QDate.
        if (!d.isValid() || !t.isValid()) return value;  // left as given: a test of bad data
        when = QDateTime(d, t);
    } else {
        return value;
    }
    // Continuing the example, a DATETIME column gets "2024/04/01 09:05:00" and a DATE column
    // "2024/04/01", with the time dropped.
    return dateOnly ? QVariant(when.date().toString(QStringLiteral("yyyy/MM/dd")))
                    : QVariant(when.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss")));
}

// The schema is created before the ini is written and before open, since open does not create the
// file.
TestDatabase::TestDatabase() : own_(std::make_unique<TempProgramFolder>()) {
    folder_ = own_->path();
    fileName_ = QStringLiteral("test.db");
    createSchema(path());
    own_->writeAdodbIni(connectionString());
    open();
}

TestDatabase::TestDatabase(const QString& folder, const QString& fileName)
    : folder_(folder), fileName_(fileName) {
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder_)) throw std::runtime_error("cannot create the database folder");
    createSchema(path());
    // The ini is written as ANSI text with CRLF line ends, one section holding the connection
    // string.
    const QString ini =
        QStringLiteral("[接続情報]\r\n接続情報=") + connectionString() + QStringLiteral("\r\n");
    QString error;
    if (!text::writeAnsiFile(QDir(folder_).filePath(QStringLiteral("adodb.ini")), ini, &error))
        throw std::runtime_error(("cannot write adodb.ini: " + error).toStdString());
    open();
}

// Members are destroyed after this body, so the temporary folder is removed only once the file is
// closed.
TestDatabase::~TestDatabase() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    // own_ (the folder) goes after the connection is closed.
}

QString TestDatabase::path() const { return QDir(folder_).filePath(fileName_); }

QString TestDatabase::connectionString() const {
    return QStringLiteral("Provider=SQLite;Data Source=") + fileName_;
}

QString TestDatabase::schemaDir() { return QStringLiteral(PK_SCHEMA_DIR); }

void TestDatabase::createSchema(const QString& dbPath, const QString& schemaFolder) {
    // Files run in name order, so a later file may depend on tables made by an earlier one.
    const QStringList files =
        QDir(schemaFolder).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        throw std::runtime_error(("no schema files in " + schemaFolder).toStdString());
    // An existing file is refused, so a second database with the same folder and file name throws.
    if (QFileInfo::exists(dbPath))
        throw std::runtime_error(("database already exists: " + dbPath).toStdString());

    sqlite3* db = nullptr;
    if (sqlite3_open_v2(dbPath.toUtf8().constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // open_v2 can hand back a handle even on failure and it must still be closed; a null
        // handle means allocation failed.
        const std::string msg = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close_v2(db);
        throw std::runtime_error("cannot create " + dbPath.toStdString() + ": " + msg);
    }
    // Some indexes hold the engine's own functions and collation.
    db::tsql::registerFunctions(db);
    QString error;
    for (const QString& f : files) {
        QFile file(QDir(schemaFolder).filePath(f));
        if (!file.open(QIODevice::ReadOnly)) {
            error = "cannot read " + file.fileName();
            break;
        }
        char* msg = nullptr;
        // sqlite3_exec runs each statement of the file in turn; the first failing file stops the
        // loop, and the database is closed before the throw.
        if (sqlite3_exec(db, file.readAll().constData(), nullptr, nullptr, &msg) != SQLITE_OK) {
            error = f + ": " + QString::fromUtf8(msg ? msg : "error");
            sqlite3_free(msg);
            break;
        }
    }
    sqlite3_close_v2(db);
    if (!error.isEmpty()) throw std::runtime_error(error.toStdString());
}

void TestDatabase::open() {
    // No SQLITE_OPEN_CREATE: the file must already exist from createSchema.
    if (sqlite3_open_v2(path().toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
        // The constructor throws, so the destructor will not close the handle: do it here.
        const QString message = QString::fromUtf8(db_ ? sqlite3_errmsg(db_) : "out of memory");
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw std::runtime_error(("cannot open: " + message + "\n" + path()).toStdString());
    }
    // The engine under test may hold the file while the test reads it back.
    sqlite3_busy_timeout(db_, 5000);
    // Rows go in under the indexes that hold the engine's functions and collation.
    db::tsql::registerFunctions(db_);
}

void TestDatabase::exec(const QString& sql) {
    char* msg = nullptr;
    if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &msg) != SQLITE_OK) {
        const QString text = QString::fromUtf8(msg ? msg : "error");
        sqlite3_free(msg);
        throw std::runtime_error((text + QStringLiteral("\n") + sql).toStdString());
    }
}

QList<TestDatabase::Column> TestDatabase::tableInfo(const QString& table) {
    QList<Column> out;
    // table_info returns name, type, notnull and dflt_value in columns 1 to 4.
    Statement st(db_, QStringLiteral("PRAGMA table_info(") + quoteName(table) + QLatin1Char(')'));
    while (st.step()) {
        Column c;
        c.name = st.value(1).toString();
        c.type = st.value(2).toString();
        c.notNull = st.value(3).toLongLong() != 0;
        c.hasDefault = !st.value(4).isNull();
        out.append(c);
    }
    if (out.isEmpty()) throw std::runtime_error(("no such table: " + table).toStdString());
    return out;
}

QStringList TestDatabase::columns(const QString& table) {
    QStringList names;
    for (const Column& c : tableInfo(table)) names.append(c.name);
    return names;
}

void TestDatabase::insert(const QString& table, const Values& values) {
    const QList<Column> info = tableInfo(table);
    QStringList names;
    QStringList placeholders;
    QVariantList params;

    // Names match case-insensitively, while the SQL uses the declared spelling.
    auto findColumn = [&](const QString& name) -> const Column* {
        for (const Column& c : info)
            if (c.name.compare(name, Qt::CaseInsensitive) == 0) return &c;
        return nullptr;
    };
    for (const auto& [name, value] : values) {
        const Column* c = findColumn(name);
        if (!c) throw std::runtime_error(("no column " + name + " in " + table).toStdString());
        names.append(quoteName(c->name));
        placeholders.append(QStringLiteral("?"));
        params.append(toStoredDate(value, c->type));
    }
    auto named = [&](const QString& name) {
        for (const auto& v : values)
            if (v.first.compare(name, Qt::CaseInsensitive) == 0) return true;
        return false;
    };
    // Only NOT NULL columns without a default that were not named get a value; nullable columns
    // are left out and stored as NULL.
    for (const Column& c : info) {
        if (!c.notNull || c.hasDefault || named(c.name)) continue;
        names.append(quoteName(c.name));
        const bool integer = isIntegerType(c.type);
        // Example: if the largest nIDNo is 7 the subquery gives 8; on an empty table COALESCE
        // gives 0 + 1 = 1. It is SQL, not a bound parameter, so params stay aligned with the ?
        // marks.
        if (integer && (c.name.compare(QStringLiteral("nIDNo"), Qt::CaseInsensitive) == 0 ||
                        c.name.compare(QStringLiteral("ID"), Qt::CaseInsensitive) == 0)) {
            placeholders.append(QStringLiteral("(SELECT COALESCE(MAX(%1), 0) + 1 FROM %2)")
                                    .arg(quoteName(c.name), quoteName(table)));
            continue;
        }
        placeholders.append(QStringLiteral("?"));
        // Other integer keys get 0, all other keys empty text.
        params.append(integer ? QVariant(0) : QVariant(QString()));
    }
    const QString sql = QStringLiteral("INSERT INTO ") + quoteName(table) + QStringLiteral(" (") +
                        names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                        placeholders.join(QStringLiteral(", ")) + QLatin1Char(')');
    Statement st(db_, sql);
    st.bindAll(params);
    // The result is ignored because an INSERT returns no row; failures throw from step.
    st.step();
}

QVariant TestDatabase::queryValue(const QString& sql, const QVariantList& params) {
    Statement st(db_, sql);
    st.bindAll(params);
    // step runs the statement either way, so a statement without result columns still takes effect
    // and returns a null QVariant.
    if (!st.step() || st.columnCount() == 0) return QVariant();
    return st.value(0);
}

QList<QVariantList> TestDatabase::rows(const QString& sql, const QVariantList& params) {
    Statement st(db_, sql);
    st.bindAll(params);
    QList<QVariantList> out;
    while (st.step()) {
        QVariantList row;
        // Values come in the order of the result columns.
        for (int i = 0; i < st.columnCount(); ++i) row.append(st.value(i));
        out.append(row);
    }
    return out;
}

}  // namespace testsupport
