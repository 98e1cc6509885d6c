/*
 * Maps DAO-style workspaces and databases onto the db::Connection layer and wraps them in
 * clsT_Dao, whose methods return 0 or -1 and keep the error text. DBEngine::createWorkspace makes
 * a Workspace that is open from creation. Workspace::openDatabase opens either a Jet file, holding
 * an advisory flock on it, or an ODBC connection string. The workspace keeps only weak pointers to
 * its databases, so a Database its holder has released drops out of the workspace's transaction
 * and close loops. A transaction begun on the workspace is begun on every open database and on
 * each database opened while it lasts; clsT_Dao needs iInit before iDbOpen, and iDbOpen before
 * recordset and statement calls.
 */
#include "foundation/clsT_Dao.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdint>
#include <exception>

#include "foundation/error_trap.h"
#include "platform/db/connection_string.h"
#include "platform/db/odbc/odbc_engine.h"
#include "platform/sys/program.h"

namespace dao {

namespace {

// Every failure these objects raise leaves as a vb::RuntimeError with one of the dao::err numbers
// and its message.
[[noreturn]] void raise(int32_t number, const QString& description) {
    throw vb::RuntimeError(number, description);
}

}  // namespace

[[noreturn]] void raiseInvalidObject() {
    raise(err::InvalidObject, QStringLiteral("オブジェクトが無効か、設定されていません。"));
}

namespace {

// Quotes a name in bracket syntax, doubling each closing bracket inside it: a]b becomes [a]]b].
QString bracket(const QString& name) {
    QString n = name;
    n.replace(QLatin1Char(']'), QStringLiteral("]]"));
    return QLatin1Char('[') + n + QLatin1Char(']');
}

// A table or query name rather than a statement: one word, or one bracketed name.
bool isObjectName(const QString& source) {
    // Matches either a bracketed name with no closing bracket inside, or a run free of blanks,
    // brackets, parentheses, semicolons, commas and single quotes. Orders and [Order Items] match;
    // SELECT * FROM t does not.
    static const QRegularExpression name(QStringLiteral(R"(^(\[[^\]]+\]|[^\s\[\]();,']+)$)"));
    return name.match(source.trimmed()).hasMatch();
}

}  // namespace

// ---- Database ------------------------------------------------------------------------------

Database::~Database() {
    // Only a Jet database ever holds a lock fd, and close() sets it back to -1, so a database
    // closed earlier does not close the fd twice.
    if (lockFd_ >= 0) ::close(lockFd_);  // also releases the lock
}

// Any call on a database after close() raises 3420.
void Database::requireOpen() const {
    if (!open_) raiseInvalidObject();
}

// The DAO type chooses the cursor, and a type outside the five codes raises 3001 before anything
// is opened. Example: dbOpenDynaset with dbForwardOnly in the options gives a forward-only cursor,
// and so a read-only lock.
std::unique_ptr<db::Recordset> Database::openRecordset(const QString& source, int32_t type,
                                                       int32_t options, int32_t lock) {
    requireOpen();
    db::CursorType cursor;
    switch (type) {
        case dbOpenTable:
        case dbOpenDynaset:
            cursor = db::adOpenKeyset;
            break;
        case dbOpenSnapshot:
            cursor = db::adOpenStatic;
            break;
        case dbOpenForwardOnly:
            cursor = db::adOpenForwardOnly;
            break;
        case dbOpenDynamic:
            cursor = db::adOpenDynamic;
            break;
        default:
            raise(err::InvalidArgument, QStringLiteral("引数が無効です。"));
    }
    // The forward-only option overrides whatever cursor the type chose.
    if (options & dbForwardOnly) cursor = db::adOpenForwardOnly;
    // Snapshots and forward-only sets are read-only in DAO; so is anything opened with the
    // read-only option or lock.
    const bool readOnly = cursor == db::adOpenStatic || cursor == db::adOpenForwardOnly ||
                          (options & dbReadOnly) != 0 || lock == dbReadOnly;
    // Among writable sets only dbPessimistic gives pessimistic locking; every other lock code, 0
    // included, gives optimistic.
    const db::LockType adoLock = readOnly                ? db::adLockReadOnly
                                 : lock == dbPessimistic ? db::adLockPessimistic
                                                         : db::adLockOptimistic;
    // A bare name becomes SELECT * FROM, with the name bracketed unless it already is; anything
    // else is passed on unchanged. Example: " Orders " becomes SELECT * FROM [Orders].
    const QString text = isObjectName(source) ? QStringLiteral("SELECT * FROM ") +
                                                    (source.trimmed().startsWith(QLatin1Char('['))
                                                         ? source.trimmed()
                                                         : bracket(source.trimmed()))
                                              : source;
    auto rs = std::make_unique<db::Recordset>();
    // The source always goes as command text, because names were already turned into statements
    // above.
    rs->open(text, connection_, cursor, adoLock, db::adCmdText);
    return rs;
}

// Options are accepted to match the DAO signature but are not used; the statement goes to the
// connection unchanged.
void Database::execute(const QString& sql, std::optional<int32_t> options) {
    requireOpen();
    (void)options;
    int32_t n = 0;
    connection_.execute(sql, &n);
    // A negative count from the connection is stored as 0, so recordsAffected never reports a
    // negative number.
    recordsAffected_ = n < 0 ? 0 : n;
}

// Closing an already closed database raises 3420. The connection is closed only when it reports
// itself open, and the lock fd is reset so that the destructor does not close it again.
void Database::close() {
    requireOpen();
    open_ = false;
    if (connection_.state() == db::adStateOpen) connection_.close();
    if (lockFd_ >= 0) {
        ::close(lockFd_);
        lockFd_ = -1;
    }
}

// ---- Workspace -----------------------------------------------------------------------------

Workspace::~Workspace() {
    // Released without Close: the databases still open in it go with it.
    for (auto& d : openDatabases()) {
        // Close errors are swallowed here because an exception leaving a destructor would end the
        // program.
        try {
            d->close();
        } catch (...) {
        }
    }
}

void Workspace::requireOpen() const {
    if (!open_) raiseInvalidObject();
}

// Only databases that are still alive and open are returned, as shared pointers, so each caller's
// loop keeps them alive while it works on them. Expired or closed entries stay in databases_ until
// close() clears it.
std::vector<std::shared_ptr<Database>> Workspace::openDatabases() {
    std::vector<std::shared_ptr<Database>> out;
    for (auto& w : databases_)
        if (auto d = w.lock(); d && d->isOpen()) out.push_back(d);
    return out;
}

// The database is built closed. It is marked open and registered only after its connection has
// opened, so a failure on the way leaves nothing in databases_; its destructor then releases any
// lock fd already taken.
std::shared_ptr<Database> Workspace::openDatabase(const QString& name, bool exclusive) {
    requireOpen();
    std::shared_ptr<Database> d(new Database);
    d->name_ = name;
    if (type_ == dbUseJet) {
        QString file = name;
        file.replace(QLatin1Char('\\'), QLatin1Char('/'));
        // Backslashes are first turned into slashes, and a relative path is then taken from the
        // program folder, not the current folder. Example: data\a.mdb becomes data/a.mdb inside
        // the program folder.
        if (QDir::isRelativePath(file)) file = QDir(sys::programFolder()).filePath(file);
        file = QDir::cleanPath(file);
        if (!QFileInfo(file).isFile())
            raise(err::FileNotFound, QStringLiteral("ファイル '") + QDir::toNativeSeparators(file) +
                                         QStringLiteral("' が見つかりません。"));
        // Jet keeps out other openers of a file opened exclusively, and an exclusive opener
        // out of a file in use. A lock of its own kind on the file does the same here; the
        // database engine's own locks are of another kind and are not disturbed.
        d->lockFd_ = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
        // LOCK_NB makes a conflicting lock fail at once instead of waiting. An exclusive open
        // fails while anyone holds a shared lock, and a shared open fails while someone holds an
        // exclusive one. A file that cannot even be opened for reading reports the same in-use
        // error.
        if (d->lockFd_ < 0 || ::flock(d->lockFd_, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0)
            raise(err::FileInUse, QStringLiteral("ファイル '") + QDir::toNativeSeparators(file) +
                                      QStringLiteral("' は使用できません。既に使用中です。"));
        // The path goes in as a quoted connection-string value.
        d->connection_.open(QStringLiteral("Provider=SQLite;Data Source=") +
                            db::ConnectionString::quoteValue(file));
    } else {
        QString text = name.trimmed();
        // The prefix is matched without regard to case, and its five characters are dropped.
        if (text.startsWith(QLatin1String("ODBC;"), Qt::CaseInsensitive)) text = text.mid(5);
        // Values pass through the ODBC engine's quoting; an EngineError from it is raised again as
        // 3001 with the engine's own description.
        const auto odbcValue = [](const char* key, const QString& value) {
            try {
                return db::odbc::odbcValue(QLatin1String(key), value);
            } catch (const db::EngineError& e) {
                raise(err::InvalidArgument, e.error.description);
            }
        };
        // Text without an equals sign is read as a bare data source name: Sales becomes DSN=Sales,
        // quoted as needed.
        if (!text.contains(QLatin1Char('=')))
            text = QStringLiteral("DSN=") + odbcValue("DSN", text);
        // The workspace's login, unless the string brings its own.
        const db::ConnectionString cs(text);
        // The workspace user and password are appended only when they are non-empty and the string
        // does not already name UID or PWD.
        if (!user_.isEmpty() && !cs.has(QStringLiteral("UID")))
            text += QStringLiteral(";UID=") + odbcValue("UID", user_);
        if (!password_.isEmpty() && !cs.has(QStringLiteral("PWD")))
            text += QStringLiteral(";PWD=") + odbcValue("PWD", password_);
        d->connection_.open(text);
    }
    d->open_ = true;
    // A database opened inside a running workspace transaction joins it, so commit and rollback
    // cover it too.
    if (inTransaction_) d->connection_.beginTrans();
    databases_.push_back(d);
    return d;
}

// Rollback errors are swallowed so that every database still gets closed. A close error after that
// propagates and leaves open_ true with databases_ uncleared.
void Workspace::close() {
    requireOpen();
    if (inTransaction_) {
        for (auto& d : openDatabases()) {
            try {
                d->connection().rollbackTrans();
            } catch (...) {
            }
        }
        inTransaction_ = false;
    }
    for (auto& d : openDatabases()) d->close();
    databases_.clear();
    open_ = false;
}

// All or nothing: if any database fails to begin, those already begun are rolled back, the
// original error is rethrown, and inTransaction_ stays false.
void Workspace::beginTrans() {
    requireOpen();
    if (inTransaction_)
        raise(err::InvalidArgument, QStringLiteral("トランザクションは既に開始されています。"));
    std::vector<std::shared_ptr<Database>> begun;
    try {
        for (auto& d : openDatabases()) {
            d->connection().beginTrans();
            begun.push_back(d);
        }
    } catch (...) {
        for (auto& d : begun) {
            try {
                d->connection().rollbackTrans();
            } catch (...) {
            }
        }
        throw;
    }
    inTransaction_ = true;
}

// Options are ignored. Only connections whose engine reports a live transaction are committed. A
// commit error leaves inTransaction_ true, because the flag is cleared only after the loop.
void Workspace::commitTrans(int32_t options) {
    (void)options;
    requireOpen();
    if (!inTransaction_)
        raise(err::NoTransaction,
              QStringLiteral(
                  "トランザクションを開始せずにコミットまたはロールバックしようとしました。"));
    for (auto& d : openDatabases())
        if (d->connection().engine() && d->connection().engine()->inTransaction())
            d->connection().commitTrans();
    inTransaction_ = false;
}

void Workspace::rollback() {
    requireOpen();
    if (!inTransaction_)
        raise(err::NoTransaction,
              QStringLiteral(
                  "トランザクションを開始せずにコミットまたはロールバックしようとしました。"));
    // Here the flag is cleared before the loop, so a rollback error still leaves the workspace
    // outside its transaction, unlike in commitTrans.
    inTransaction_ = false;
    for (auto& d : openDatabases())
        if (d->connection().engine() && d->connection().engine()->inTransaction())
            d->connection().rollbackTrans();
}

// ---- DBEngine ------------------------------------------------------------------------------

DBEngine& DBEngine::instance() {
    // A function-local static, built on the first call; C++ makes its initialisation thread-safe.
    static DBEngine engine;
    return engine;
}

std::shared_ptr<Workspace> DBEngine::createWorkspace(const QString& name, const QString& user,
                                                     const QString& password, int32_t type) {
    // Only types 1 and 2 are accepted. Name, user and password are kept as given and are used when
    // databases are opened.
    if (type != dbUseODBC && type != dbUseJet)
        raise(err::InvalidArgument, QStringLiteral("引数が無効です。"));
    std::shared_ptr<Workspace> w(new Workspace);
    w->name_ = name;
    w->user_ = user;
    w->password_ = password;
    w->type_ = type;
    return w;
}

}  // namespace dao

// ---- clsT_Dao ------------------------------------------------------------------------------

namespace {

// Raised when a clsT_Dao method needs a workspace, database or recordset that is not set.
[[noreturn]] void raiseNotSet() { vb::raise(vb::err::ObjectNotSet); }

}  // namespace

clsT_Dao::clsT_Dao() = default;

// The closes run through the trapped methods, so their failures land in m_sErrMsg and never leave
// the destructor.
clsT_Dao::~clsT_Dao() {
    // Only an open database leads to explicit closes; a workspace alone is just released.
    if (m_db) {
        (void)iDbClose();
        // The workspace is closed only while it is still open; otherwise the shared pointer just
        // releases it.
        if (m_ws && m_ws->isOpen()) (void)iWorkSpaceClose();
    }
}

// Runs body under the error trap: 0 when it completes, -1 when it fails, with the failure's text
// (passwords masked) kept in m_sErrMsg. A success does not clear m_sErrMsg.
template <typename F>
int16_t clsT_Dao::trapped(F&& body) {
    if (auto f = errtrap::trap(body)) {
        // A connection string in a provider's text keeps its password out of the error text.
        f->description = db::maskPasswords(f->description);
        m_sErrMsg = errtrap::errorForm(*f);
        return -1;
    }
    return 0;
}

// Nothing is opened here: the workspace is created, and the name and exclusivity flag are kept for
// iDbOpen. The members change only after createWorkspace has succeeded, so a bad type leaves the
// earlier state intact.
int16_t clsT_Dao::iInit(QString sDbName, int16_t i排他, QString sName, QString sUser,
                        QString sPassword, int32_t eType) {
    return trapped([&] {
        auto ws = dao::DBEngine::instance().createWorkspace(sName, sUser, sPassword, eType);
        m_ws = std::move(ws);
        m_sDbName = sDbName;
        m_i排他 = i排他;
    });
}

int16_t clsT_Dao::iWorkSpaceClose() {
    return trapped([&] {
        if (!m_ws) raiseNotSet();
        m_ws->close();
        m_ws.reset();
    });
}

int16_t clsT_Dao::iDbOpen() {
    return trapped([&] {
        if (!m_ws) raiseNotSet();
        // Only a flag of exactly 1 asks for an exclusive open; the initial -1 and every other
        // value open shared.
        m_db = m_ws->openDatabase(m_sDbName, m_i排他 == 1);
    });
}

int16_t clsT_Dao::iDbClose() {
    return trapped([&] {
        if (!m_db) raiseNotSet();
        m_db->close();
        m_db.reset();
    });
}

int16_t clsT_Dao::iOpenRecordset(std::unique_ptr<db::Recordset>& rsData, const QString& sSql,
                                 int32_t eType, int32_t eOptions, int32_t eLock) {
    return trapped([&] {
        if (!m_db) raiseNotSet();
        rsData = m_db->openRecordset(sSql, eType, eOptions, eLock);
    });
}

int16_t clsT_Dao::iCloseRecordset(std::unique_ptr<db::Recordset>& rsData) {
    return trapped([&] {
        if (!rsData) raiseNotSet();
        // A recordset that exists but is no longer open raises 3420 instead of being closed again,
        // and the caller's pointer is then kept.
        if (rsData->state() != db::adStateOpen) dao::raiseInvalidObject();
        rsData->close();
        rsData.reset();
    });
}

int16_t clsT_Dao::iExecuteSql(const QString& sSql, int32_t eOptions) {
    return trapped([&] {
        if (!m_db) raiseNotSet();
        // The fail-on-error option is added arithmetically; a sum beyond 32 bits is the
        // runtime's overflow, reported like any other failure.
        if (eOptions > INT32_MAX - dao::dbFailOnError) vb::raise(vb::err::Overflow);
        // Example: eOptions 64 is passed as 192. The value reaches Database::execute, which
        // ignores it.
        m_db->execute(sSql, eOptions + dao::dbFailOnError);
    });
}

// Same as iExecuteSql but with no options at all.
int16_t clsT_Dao::iExecSql(const QString& sSql) {
    return trapped([&] {
        if (!m_db) raiseNotSet();
        m_db->execute(sSql);
    });
}

// Transaction calls go to the workspace, so they cover the database opened by iDbOpen along with
// any other database open in that workspace.
int16_t clsT_Dao::iBeginTrans() {
    return trapped([&] {
        if (!m_ws) raiseNotSet();
        m_ws->beginTrans();
    });
}

int16_t clsT_Dao::iCommitTrans() {
    return trapped([&] {
        if (!m_ws) raiseNotSet();
        m_ws->commitTrans(0);
    });
}

int16_t clsT_Dao::iRollbackTrans() {
    return trapped([&] {
        if (!m_ws) raiseNotSet();
        m_ws->rollback();
    });
}
