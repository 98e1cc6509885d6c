#include "platform/db/sqlite/sqlite_engine.h"

#include <sqlite3.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>

#include "platform/db/sqlite/sqlite_types.h"
#include "platform/db/sqlite/tsql/catalog.h"
#include "platform/db/sqlite/tsql/tsql.h"
#include "platform/sys/program.h"
#include "platform/text/name_fold.h"
#include "platform/vb/currency.h"

namespace db::sqlite {

namespace {

constexpr int kDefaultBusyMs = 5000;
constexpr int kCacheLimit = 400;         // distinct statement texts kept prepared
constexpr int kSharedCacheLimit = 2000;  // translations kept per database file

// Translations shared by the connections to one database file (a program that opens a
// connection for each action translates its statements once), forgotten when the file's
// schema changes. Bounded: the least recently used translation goes first.
class SharedTranslations {
public:
    struct Item {
        QByteArray utf8;
        bool ddl = false;
        std::shared_ptr<const tsql::ShapedTranslation> shaped;  // a shape's translation
        QStringList columnTypes;  // the result columns' types (Translation::columnTypes)
    };
    static SharedTranslations& instance() {
        static SharedTranslations shared;
        return shared;
    }
    std::optional<Item> find(const QString& file, int version, const QString& sql) {
        std::lock_guard lock(mutex_);
        File& f = files_[file];
        if (f.version != version) {
            f.items.clear();
            f.pins.clear();
            f.version = version;
            return std::nullopt;
        }
        auto it = f.items.find(sql);
        if (it == f.items.end()) return std::nullopt;
        it->lastUse = ++clock_;
        return Item{it->utf8, it->ddl, it->shaped, it->columnTypes};
    }
    // The pinned literals of a shape, as a connection to the file found them.
    std::optional<std::vector<int>> pins(const QString& file, int version, const QString& shape) {
        std::lock_guard lock(mutex_);
        const auto f = files_.constFind(file);
        if (f == files_.constEnd() || f->version != version) return std::nullopt;
        const auto it = f->pins.constFind(shape);
        if (it == f->pins.constEnd()) return std::nullopt;
        return *it;
    }
    void setPins(const QString& file, int version, const QString& shape,
                 const std::vector<int>& pinned) {
        std::lock_guard lock(mutex_);
        File& f = files_[file];
        if (f.version != version) return;
        if (f.pins.size() >= kSharedCacheLimit) f.pins.clear();
        f.pins.insert(shape, pinned);
    }
    void insert(const QString& file, int version, const QString& sql, const Item& item) {
        std::lock_guard lock(mutex_);
        File& f = files_[file];
        if (f.version != version) {
            f.items.clear();
            f.pins.clear();
            f.version = version;
        }
        if (f.items.size() >= kSharedCacheLimit && !f.items.contains(sql)) {
            auto oldest = f.items.begin();
            for (auto it = f.items.begin(); it != f.items.end(); ++it)
                if (it->lastUse < oldest->lastUse) oldest = it;
            f.items.erase(oldest);
        }
        f.items.insert(sql, Slot{item.utf8, item.ddl, item.shaped, item.columnTypes, ++clock_});
    }
    void forget(const QString& file) {
        std::lock_guard lock(mutex_);
        files_.remove(file);
    }

private:
    struct Slot {
        QByteArray utf8;
        bool ddl = false;
        std::shared_ptr<const tsql::ShapedTranslation> shaped;
        QStringList columnTypes;
        uint64_t lastUse = 0;
    };
    struct File {
        int version = -1;
        QHash<QString, Slot> items;
        QHash<QString, std::vector<int>> pins;  // by shape
    };
    std::mutex mutex_;
    QHash<QString, File> files_;
    uint64_t clock_ = 0;
};

QString quoteIdent(const QString& name) {
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// The SQLSTATE and run-time number of a SQLite result code.
void classify(int extended, ProviderError& e) {
    const int primary = extended & 0xff;
    switch (primary) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_INTERRUPT:
            e.number = adoerr::Timeout;
            e.sqlState = QStringLiteral("HYT00");
            break;
        case SQLITE_CONSTRAINT:
            e.number = -2147217873;  // 0x80040E2F: integrity violation
            e.sqlState = QStringLiteral("23000");
            break;
        case SQLITE_CANTOPEN:
        case SQLITE_NOTADB:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            e.number = adoerr::ProviderError;
            e.sqlState = QStringLiteral("08001");
            break;
        case SQLITE_ERROR:
            e.number = adoerr::SyntaxError;
            e.sqlState = QStringLiteral("42000");
            if (e.description.startsWith(QLatin1String("no such table")))
                e.sqlState = QStringLiteral("42S02");
            if (e.description.startsWith(QLatin1String("no such column")))
                e.sqlState = QStringLiteral("42S22");
            break;
        case SQLITE_MISMATCH:
        case SQLITE_RANGE:
            e.number = adoerr::ProviderError;
            e.sqlState = QStringLiteral("22018");
            break;
        default:
            e.number = adoerr::ProviderError;
            e.sqlState = QStringLiteral("HY000");
            break;
    }
}

class SqliteEngine;

std::function<bool(const QString&)>& writableCheck() {
    static std::function<bool(const QString&)> check;
    if (!check) check = [](const QString& file) { return QFileInfo(file).isWritable(); };
    return check;
}

// The connection's schema: declared types from PRAGMA table_info, forgotten after DDL. A
// name "Db.T" attaches Db.db from the main file's folder first; an unqualified name the
// main file lacks is looked up in the attached databases.
class Schema final : public tsql::SqliteCatalog {
public:
    explicit Schema(SqliteEngine& engine) : engine_(engine) {}

protected:
    sqlite3* handle() const override;
    bool openSchema(const QString& schema) const override;
    QStringList otherSchemas() const override;

private:
    SqliteEngine& engine_;
};

struct Entry {
    QString key;                       // the T-SQL text
    uint64_t lastUse = 0;              // for dropping the least recently used
    QByteArray utf8;                   // translated text
    std::vector<sqlite3_stmt*> stmts;  // prepared parts, in order
    std::vector<int> ends;             // byte offset after each part
    bool complete = false;             // every part prepared
    bool busy = false;
    bool cached = true;
    bool ddl = false;
    // A shape's translation (simple parameterisation): the slots its markers bind, and the
    // values they bind for the statement being run.
    std::shared_ptr<const tsql::ShapedTranslation> shaped;
    std::vector<QVariant> slotValues;
    // The server's types of the result columns where the translation knows them (empty
    // texts elsewhere): an expression column is read in its type, not by its values.
    QStringList columnTypes;
};

std::atomic<bool> simpleParameterizationOn{true};

class SqliteEngine final : public Engine {
public:
    SqliteEngine() : schema_(*this) {}
    ~SqliteEngine() override { closeDb(); }

    void open(const ConnectionString& cs) override;
    void close() override { closeDb(); }
    void setCommandTimeout(int32_t seconds) override { timeoutSeconds_ = seconds; }
    int64_t execute(const QString& sql, const Parameters& parameters) override;
    std::unique_ptr<Cursor> query(const QString& sql, const Parameters& parameters) override;
    void beginTransaction() override;
    void commitTransaction() override;
    void rollbackTransaction() override;
    bool inTransaction() const override { return db_ && !sqlite3_get_autocommit(db_); }
    QString defaultDatabase() const override { return QFileInfo(path_).completeBaseName(); }
    QStringList primaryKey(const QString& table) override { return schema_.primaryKey(table); }
    QString sourceName() const override {
        return QStringLiteral("SQLite ") + QString::fromLatin1(sqlite3_libversion());
    }

    sqlite3* db() const { return db_; }
    // Attaches "<name>.db" (or `file`) from the main file's folder when it exists; true
    // when attached.
    bool attach(const QString& name, const QString& file = QString());
    // Attaches every database beside the main file (before a transaction begins).
    void attachSiblings();
    // The attached databases in the order they were attached.
    const QStringList& attachedDatabases() const { return attachOrder_; }
    [[noreturn]] void fail(int rc, const QString& context = QString()) const;
    [[noreturn]] void failText(int32_t number, const QString& state, const QString& text,
                               int native = 0) const;

    CacheStats stats;
    // The cache entry (translated, not yet prepared) of a T-SQL text.
    Entry& entryFor(const QString& sql);
    // The entry of the statement's shape with the statement's literal values to bind, or
    // nullptr when the statement is to be translated as it is written (no literals, or a
    // shape that does not translate or a literal that does not convert: translated as
    // written, it gives the server's error as before).
    Entry* shapedEntry(const QString& sql);

private:
    friend class SqliteCursor;
    void closeDb();
    void release(Entry& e);
    void clearCache();
    void dropLeastRecentlyUsed();
    QString sharedCacheKey() const;
    // Steps every part but the last; binds parameters to all. Returns the last statement.
    sqlite3_stmt* prepareAll(Entry& e, const Parameters& parameters, int64_t* changes);
    sqlite3_stmt* preparePart(Entry& e, size_t index);
    void bindAll(sqlite3_stmt* st, const Parameters& parameters, int& next, const Entry& e);
    void bindValue(sqlite3_stmt* st, int i, const QVariant& v);
    int stepChecked(sqlite3_stmt* st);
    void afterDdl(const Entry& e);
    static int progress(void* self);
    int schemaVersion() const;
    void gatherStatistics(int busyMs);
    // Why the open file is no database of the system (empty when it is one).
    QString checkIsSystemDatabase();

    sqlite3* db_ = nullptr;
    QString path_;
    std::shared_ptr<const char> alive_;  // while the database is open; cursors watch it
    Schema schema_;
    QHash<QString, Entry*> cache_;
    QHash<QString, std::vector<int>> pins_;  // pinned literals by shape
    QSet<QString> asWritten_;                // shapes the server does not parameterise
    std::vector<std::unique_ptr<Entry>> entries_;
    QSet<QString> attached_;
    QStringList attachOrder_;
    QString lockTable_;  // a table of the main file, for taking its write lock
    int32_t timeoutSeconds_ = 30;
    int schemaVersion_ = -1;
    uint64_t useClock_ = 0;
    QElapsedTimer running_;
    friend class Schema;
};

// ---- errors --------------------------------------------------------------------------------

void SqliteEngine::fail(int rc, const QString& context) const {
    ProviderError e;
    const int ext = db_ ? sqlite3_extended_errcode(db_) : rc;
    e.description =
        db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(rc));
    if ((rc & 0xff) == SQLITE_INTERRUPT)
        e.description = QStringLiteral("クエリのタイムアウトに達しました。");
    if ((ext & 0xff) == SQLITE_READONLY)
        e.description = QStringLiteral("データベースは読み取り専用のため、変更できません (") +
                        QDir::toNativeSeparators(path_) + QStringLiteral("): ") + e.description;
    if (!context.isEmpty()) e.description = context + QStringLiteral(": ") + e.description;
    e.description = maskPasswords(e.description);
    e.nativeError = ext ? ext : rc;
    e.source = sourceName();
    classify(e.nativeError, e);
    // The server's own errors that the T-SQL layer raises carry the server's numbers.
    static const struct {
        const char* text;
        int native;
        const char* state;
    } serverErrors[] = {{"Arithmetic overflow error converting expression", 8115, "22003"},
                        {"Divide by zero error encountered.", 8134, "22012"},
                        {"Conversion failed when converting the", 245, "22018"}};
    for (const auto& s : serverErrors) {
        if (e.description.startsWith(QLatin1String(s.text))) {
            e.nativeError = s.native;
            e.sqlState = QLatin1String(s.state);
        }
    }
    throw EngineError(e);
}

void SqliteEngine::failText(int32_t number, const QString& state, const QString& text,
                            int native) const {
    ProviderError e;
    e.number = number;
    e.description = maskPasswords(text);
    e.source = sourceName();
    e.sqlState = state;
    e.nativeError = native;
    throw EngineError(e);
}

// ---- open / close --------------------------------------------------------------------------

void SqliteEngine::open(const ConnectionString& cs) {
    closeDb();
    QString file = cs.value({QStringLiteral("Data Source"), QStringLiteral("DataSource")});
    file.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (file.isEmpty())
        failText(adoerr::ProviderError, QStringLiteral("08001"),
                 QStringLiteral("データベース ファイルが指定されていません (Data Source)。"),
                 SQLITE_CANTOPEN);
    if (QDir::isRelativePath(file)) file = QDir(sys::programFolder()).filePath(file);
    file = QDir::cleanPath(file);
    if (!QFileInfo(file).isFile())
        failText(adoerr::ProviderError, QStringLiteral("08001"),
                 QStringLiteral("データベース ファイルが見つかりません: ") +
                     QDir::toNativeSeparators(file),
                 SQLITE_CANTOPEN);
    // A file the user may not write opens for reading only: nothing of it changes, and a
    // statement that would write fails naming the read-only database.
    const bool writable = writableCheck()(file);
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(
        file.toUtf8().constData(), &db,
        (writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg =
            db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        const int ext = db ? sqlite3_extended_errcode(db) : rc;
        sqlite3_close_v2(db);
        failText(adoerr::ProviderError, QStringLiteral("08001"),
                 QStringLiteral("データベースを開けません (") + QDir::toNativeSeparators(file) +
                     QStringLiteral("): ") + msg,
                 ext);
    }
    db_ = db;
    path_ = file;
    alive_ = std::make_shared<const char>('\0');
    sqlite3_extended_result_codes(db_, 1);
    // A double-quoted name that names no column must be an error, as on the server, not a
    // text literal (SQLite's historical fallback would read an unknown column as its name).
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    bool ok = false;
    int busy = cs.value(QStringLiteral("Busy Timeout")).toInt(&ok);
    if (!ok || busy < 0) busy = kDefaultBusyMs;
    sqlite3_busy_timeout(db_, busy);
    // Only a database of the system opens: an empty file, a file that is no database and a
    // database without tables are refused before anything is written to them.
    const QString refusal = checkIsSystemDatabase();
    if (!refusal.isEmpty()) {
        const int ext = sqlite3_extended_errcode(db_);
        closeDb();
        failText(adoerr::ProviderError, QStringLiteral("08001"),
                 QStringLiteral("データベースを開けません (") + QDir::toNativeSeparators(file) +
                     QStringLiteral("): ") + refusal,
                 ext ? ext : SQLITE_NOTADB);
    }
    const bool readOnly = sqlite3_db_readonly(db_, "main") == 1;
    if (!readOnly) {
        // Write-ahead log, flushed to the disk at every commit (synchronous=FULL): a commit
        // the engine reports is kept through a power loss, as the server's log flush keeps it.
        char* err = nullptr;
        const int prc = sqlite3_exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;",
                                     nullptr, nullptr, &err);
        if (prc != SQLITE_OK) {
            const QString msg =
                err ? QString::fromUtf8(err) : QString::fromUtf8(sqlite3_errstr(prc));
            sqlite3_free(err);
            const int ext = sqlite3_extended_errcode(db_);
            closeDb();
            failText(adoerr::ProviderError, QStringLiteral("08001"),
                     QStringLiteral("データベースを開けません (") + QDir::toNativeSeparators(file) +
                         QStringLiteral("): ") + msg,
                     ext);
        }
    }
    sqlite3_progress_handler(db_, 4000, &SqliteEngine::progress, this);
    tsql::registerFunctions(db_);
    if (!readOnly) gatherStatistics(busy);
}

QString SqliteEngine::checkIsSystemDatabase() {
    if (QFileInfo(path_).size() == 0) return QStringLiteral("ファイルが空です。");
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'", -1,
                                &st, nullptr);
    int tables = 0;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) tables = sqlite3_column_int(st, 0);
    }
    const QString msg = QString::fromUtf8(sqlite3_errmsg(db_));
    sqlite3_finalize(st);
    if (rc != SQLITE_OK && rc != SQLITE_ROW) return msg;
    if (tables == 0) return QStringLiteral("システムのテーブルがないファイルです。");
    return QString();
}

void SqliteEngine::gatherStatistics(int busyMs) {
    // The server keeps column statistics by itself; SQLite plans without any until ANALYZE
    // has run, and then cannot use a key whose leading columns a join leaves open (the
    // application forms are joined on print type and id, not on their base): every patient
    // row would scan the whole form table. A file that never had statistics (made from the
    // schema scripts, filled by an import) gets them once, sampled so that it stays quick;
    // closing refreshes those that the connection's statements found out of date. A file
    // that cannot be written, or another connection holding the write lock, only leaves
    // the plans as they were.
    sqlite3_stmt* st = nullptr;
    bool present = true;
    if (sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_master WHERE name = 'sqlite_stat1'", -1, &st,
                           nullptr) == SQLITE_OK)
        present = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    if (present || sqlite3_db_readonly(db_, "main") == 1) return;
    sqlite3_busy_timeout(db_, 0);
    sqlite3_exec(db_, "PRAGMA analysis_limit=1000; ANALYZE main;", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(db_, busyMs);
}

void SqliteEngine::closeDb() {
    if (!db_) return;
    alive_.reset();
    for (auto& e : entries_)
        for (sqlite3_stmt* st : e->stmts) sqlite3_finalize(st);
    entries_.clear();
    cache_.clear();
    pins_.clear();
    asWritten_.clear();
    schema_.clear();
    attached_.clear();
    attachOrder_.clear();
    lockTable_.clear();
    // Refreshes the statistics of tables this connection used that grew or shrank a lot
    // since they were gathered (sampled; a busy file is left as it is).
    if (sqlite3_get_autocommit(db_) && sqlite3_db_readonly(db_, "main") == 0) {
        sqlite3_busy_timeout(db_, 0);
        sqlite3_exec(db_, "PRAGMA analysis_limit=1000; PRAGMA optimize;", nullptr, nullptr,
                     nullptr);
    }
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

int SqliteEngine::progress(void* self) {
    auto* e = static_cast<SqliteEngine*>(self);
    if (e->timeoutSeconds_ > 0 && e->running_.isValid() &&
        e->running_.elapsed() > e->timeoutSeconds_ * 1000LL)
        return 1;
    return 0;
}

int SqliteEngine::schemaVersion() const {
    sqlite3_stmt* st = nullptr;
    int version = -1;
    if (sqlite3_prepare_v2(db_, "PRAGMA schema_version", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        version = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return version;
}

bool SqliteEngine::attach(const QString& name, const QString& knownFile) {
    if (!db_ || name.isEmpty()) return false;
    const QString key = text::foldName(name);
    if (key == QLatin1String("main") || key == QLatin1String("temp")) return false;
    if (attached_.contains(key)) return true;
    if (inTransaction()) return false;
    QString file = knownFile;
    if (file.isEmpty()) {
        const QDir dir = QFileInfo(path_).dir();
        for (const QFileInfo& fi : dir.entryInfoList(QDir::Files))
            if (fi.fileName().compare(name + QStringLiteral(".db"), Qt::CaseInsensitive) == 0)
                file = fi.filePath();
    }
    if (file.isEmpty()) return false;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "ATTACH DATABASE ?1 AS ?2", -1, &st, nullptr) != SQLITE_OK)
        return false;
    // Attach by URI so that a vanished file is not created anew; a file the user cannot
    // write is attached for reading only.
    const QByteArray uri =
        QStringLiteral("file:%1?mode=%2")
            .arg(QString::fromUtf8(QUrl::toPercentEncoding(file, "/")),
                 writableCheck()(file) ? QStringLiteral("rw") : QStringLiteral("ro"))
            .toUtf8();
    sqlite3_bind_text(st, 1, uri.constData(), static_cast<int>(uri.size()), SQLITE_TRANSIENT);
    const QByteArray n = name.toUtf8();
    sqlite3_bind_text(st, 2, n.constData(), static_cast<int>(n.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) return false;
    attached_.insert(key);
    attachOrder_ << name;
    schema_.clear();
    return true;
}

void SqliteEngine::attachSiblings() {
    // SQLite cannot attach inside a transaction, so a three-part name used inside one
    // needs its database attached before: every "X.db" beside the main file becomes X,
    // as far as SQLite's limit of attached databases allows.
    const QFileInfo mainFile(path_);
    const QString mainPath = mainFile.canonicalFilePath();
    const int limit = sqlite3_limit(db_, SQLITE_LIMIT_ATTACHED, -1);
    const QFileInfoList files = mainFile.dir().entryInfoList(
        {QStringLiteral("*.db")}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& fi : files) {
        if (attached_.size() >= limit) break;
        const QString name = fi.fileName().chopped(3);
        if (name.isEmpty() || name.contains(QLatin1Char('.')) || fi.canonicalFilePath() == mainPath)
            continue;
        attach(name, fi.filePath());
    }
}

// ---- statement cache -----------------------------------------------------------------------

Entry* SqliteEngine::shapedEntry(const QString& sql) {
    const std::optional<tsql::Shape> shape = tsql::shapeOf(sql);
    if (!shape || shape->literals.empty() || asWritten_.contains(shape->key)) return nullptr;
    auto pit = pins_.constFind(shape->key);
    if (pit != pins_.constEnd()) {
        const auto it = cache_.constFind(tsql::variantKey(*shape, *pit));
        if (it != cache_.constEnd() && !(*it)->busy) {
            Entry& e = **it;
            if (!tsql::slotValues(*e.shaped, *shape, e.slotValues)) return nullptr;
            ++stats.hits;
            e.lastUse = ++useClock_;
            return &e;
        }
    }
    // Another connection may have changed the tables since the names were read.
    const int version = schemaVersion();
    if (version != schemaVersion_) {
        schemaVersion_ = version;
        schema_.clear();
        clearCache();
    }
    // Statements on temporary tables (#name) are this connection's own.
    const bool share = !sql.contains(QLatin1Char('#'));
    const QString shareKey = share ? sharedCacheKey() : QString();
    std::optional<std::vector<int>> pinned;
    if (const auto p = pins_.constFind(shape->key); p != pins_.constEnd())
        pinned = *p;
    else if (share)
        pinned = SharedTranslations::instance().pins(shareKey, version, shape->key);
    QString key;
    std::shared_ptr<const tsql::ShapedTranslation> shaped;
    if (pinned) {
        key = tsql::variantKey(*shape, *pinned);
        if (share) {
            const auto item = SharedTranslations::instance().find(shareKey, version, key);
            if (item && item->shaped) {
                shaped = item->shaped;
                ++stats.sharedHits;
            }
        }
    }
    if (!shaped) {
        auto t = std::make_shared<tsql::ShapedTranslation>(tsql::translateShape(*shape, schema_));
        if (!t->ok()) return nullptr;
        if (t->asWritten) {
            if (asWritten_.size() >= kSharedCacheLimit) asWritten_.clear();
            asWritten_.insert(shape->key);
            return nullptr;
        }
        ++stats.translations;
        key = tsql::variantKey(*shape, t->pinned);
        shaped = t;
        if (share) {
            SharedTranslations::instance().insert(shareKey, version, key,
                                                  {t->sql.toUtf8(), false, shaped, {}});
            SharedTranslations::instance().setPins(shareKey, version, shape->key, t->pinned);
        }
    }
    if (pins_.size() >= kSharedCacheLimit) pins_.clear();
    pins_.insert(shape->key, shaped->pinned);
    auto entry = std::make_unique<Entry>();
    if (!tsql::slotValues(*shaped, *shape, entry->slotValues)) return nullptr;
    entry->shaped = shaped;
    entry->utf8 = shaped->sql.toUtf8();
    entry->columnTypes = shaped->columnTypes;
    entry->key = key;
    entry->lastUse = ++useClock_;
    Entry& ref = *entry;
    if (cache_.contains(key)) {
        ref.cached = false;  // the cached one is in use: a private copy
    } else {
        if (cache_.size() >= kCacheLimit) dropLeastRecentlyUsed();
        cache_.insert(key, &ref);
    }
    entries_.push_back(std::move(entry));
    return &ref;
}

Entry& SqliteEngine::entryFor(const QString& sql) {
    if (!db_)
        failText(adoerr::ConnectionClosed, QStringLiteral("08003"),
                 adoDescription(adoerr::ConnectionClosed));
    if (simpleParameterizationOn.load(std::memory_order_relaxed))
        if (Entry* e = shapedEntry(sql)) return *e;
    auto it = cache_.find(sql);
    if (it != cache_.end() && !(*it)->busy) {
        ++stats.hits;
        (*it)->lastUse = ++useClock_;
        return **it;
    }
    // Another connection may have changed the tables since the names were read.
    const int version = schemaVersion();
    if (version != schemaVersion_) {
        schemaVersion_ = version;
        schema_.clear();
        clearCache();
        it = cache_.find(sql);
    }
    auto entry = std::make_unique<Entry>();
    // Statements on temporary tables (#name) are this connection's own.
    const bool share = !sql.contains(QLatin1Char('#'));
    const QString shareKey = share ? sharedCacheKey() : QString();
    std::optional<SharedTranslations::Item> shared;
    if (share) shared = SharedTranslations::instance().find(shareKey, version, sql);
    if (shared) {
        ++stats.sharedHits;
        entry->utf8 = shared->utf8;
        entry->ddl = shared->ddl;
        entry->columnTypes = shared->columnTypes;
    } else {
        ++stats.translations;
        const tsql::Translation t = tsql::translate(sql, schema_);
        if (!t.ok()) failText(adoerr::SyntaxError, QStringLiteral("42000"), t.error);
        entry->utf8 = t.sql.toUtf8();
        entry->columnTypes = t.columnTypes;
        static const QRegularExpression ddl(QStringLiteral(R"(^\s*(CREATE|DROP|ALTER)\b)"),
                                            QRegularExpression::CaseInsensitiveOption);
        entry->ddl = ddl.match(t.sql).hasMatch();
        SharedTranslations::instance().insert(
            shareKey, version, sql, {entry->utf8, entry->ddl, nullptr, entry->columnTypes});
    }
    entry->key = sql;
    entry->lastUse = ++useClock_;
    Entry& ref = *entry;
    if (it != cache_.end()) {
        // The cached one is in use (a statement run while a result is read): a private copy.
        ref.cached = false;
    } else {
        if (cache_.size() >= kCacheLimit) dropLeastRecentlyUsed();
        cache_.insert(sql, &ref);
    }
    entries_.push_back(std::move(entry));
    return ref;
}

void SqliteEngine::release(Entry& e) {
    running_.invalidate();  // the time-out counts for statements only
    for (sqlite3_stmt* st : e.stmts) {
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }
    e.busy = false;
    if (!e.cached) {
        for (sqlite3_stmt* st : e.stmts) sqlite3_finalize(st);
        std::erase_if(entries_, [&](const std::unique_ptr<Entry>& p) { return p.get() == &e; });
    }
}

void SqliteEngine::dropLeastRecentlyUsed() {
    Entry* oldest = nullptr;
    for (Entry* e : std::as_const(cache_))
        if (!e->busy && (!oldest || e->lastUse < oldest->lastUse)) oldest = e;
    if (!oldest) return;
    cache_.remove(oldest->key);
    for (sqlite3_stmt* st : oldest->stmts) sqlite3_finalize(st);
    std::erase_if(entries_, [&](const std::unique_ptr<Entry>& p) { return p.get() == oldest; });
}

QString SqliteEngine::sharedCacheKey() const {
    // Translations depend on the tables the connection sees: the file and what is attached.
    QString key = QFileInfo(path_).canonicalFilePath();
    for (const QString& a : attachOrder_) key += QLatin1Char('|') + text::foldName(a);
    return key;
}

void SqliteEngine::clearCache() {
    std::vector<std::unique_ptr<Entry>> keep;
    for (auto& e : entries_) {
        if (e->busy) {
            e->cached = false;
            keep.push_back(std::move(e));
        } else {
            for (sqlite3_stmt* st : e->stmts) sqlite3_finalize(st);
        }
    }
    entries_ = std::move(keep);
    cache_.clear();
    pins_.clear();
    asWritten_.clear();
}

void SqliteEngine::afterDdl(const Entry& e) {
    if (!e.ddl) return;
    // Translations depend on the declared types: every text is translated again from now on,
    // on every connection to the file.
    schema_.clear();
    clearCache();
    SharedTranslations::instance().forget(sharedCacheKey());
}

sqlite3_stmt* SqliteEngine::preparePart(Entry& e, size_t index) {
    if (index < e.stmts.size()) return e.stmts[index];
    if (e.complete) return nullptr;
    const int start = index == 0 ? 0 : e.ends[index - 1];
    const char* begin = e.utf8.constData() + start;
    const int length = static_cast<int>(e.utf8.size()) - start;
    for (int attempt = 0;; ++attempt) {
        sqlite3_stmt* st = nullptr;
        const char* tail = nullptr;
        ++stats.prepares;
        const int rc = sqlite3_prepare_v2(db_, begin, length, &st, &tail);
        if (rc == SQLITE_OK) {
            if (!st) {  // only blanks or comments remain
                e.complete = true;
                return nullptr;
            }
            e.stmts.push_back(st);
            e.ends.push_back(static_cast<int>(tail - e.utf8.constData()));
            if (e.ends.back() >= e.utf8.size()) e.complete = true;
            return st;
        }
        // A table of another database: attach it and try again.
        static const QRegularExpression noTable(QStringLiteral(R"(^no such table: ([^.\s]+)\.)"));
        const auto m = noTable.match(QString::fromUtf8(sqlite3_errmsg(db_)));
        if (attempt == 0 && m.hasMatch() && attach(m.captured(1))) continue;
        fail(rc);
    }
}

void SqliteEngine::bindAll(sqlite3_stmt* st, const Parameters& parameters, int& next,
                           const Entry& e) {
    // "?" markers take the values in order; numbered ones ("?3", as the translation writes
    // them, also across the statements of a batch) take the value of their number. `next`
    // ends as the number of values used. A shape's translation numbers the markers of its
    // literals after the statement's own; they take the statement's literal values.
    const int count = sqlite3_bind_parameter_count(st);
    const int ownMarkers = e.shaped ? e.shaped->parameters : count;
    int sequential = next;
    for (int i = 1; i <= count; ++i) {
        if (i > ownMarkers) {
            const auto slot = size_t(i - ownMarkers - 1);
            if (slot < e.slotValues.size()) bindValue(st, i, e.slotValues[slot]);
            continue;
        }
        const char* name = sqlite3_bind_parameter_name(st, i);
        int index = -1;
        if (!name) {
            index = sequential++;
        } else {
            bool ok = false;
            index = QByteArray(name + 1).toInt(&ok) - 1;
            if (name[0] != '?' || !ok || index < 0)
                failText(adoerr::SyntaxError, QStringLiteral("07001"),
                         QStringLiteral("名前付きパラメータには対応していません: ") +
                             QString::fromUtf8(name));
        }
        if (index >= static_cast<int>(parameters.size()))
            failText(-2147217904, QStringLiteral("07002"),
                     QStringLiteral("1 つ以上の必要なパラメータに値が設定されていません。"));
        next = std::max(next, index + 1);
        bindValue(st, i, parameters[static_cast<size_t>(index)]);
    }
}

void SqliteEngine::bindValue(sqlite3_stmt* st, int i, const QVariant& v) {
    int rc = SQLITE_OK;
    if (v.isNull()) {
        rc = sqlite3_bind_null(st, i);
    } else if (v.metaType() == QMetaType::fromType<vb::Currency>()) {
        rc = sqlite3_bind_double(st, i, v.value<vb::Currency>().toDouble());
    } else {
        switch (v.metaType().id()) {
            case QMetaType::Bool:
                rc = sqlite3_bind_int(st, i, v.toBool() ? 1 : 0);
                break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Long:
            case QMetaType::ULong:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Char:
            case QMetaType::SChar:
            case QMetaType::UChar:
                rc = sqlite3_bind_int64(st, i, v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(st, i, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                rc = sqlite3_bind_blob(st, i, b.constData(), static_cast<int>(b.size()),
                                       SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QString: {
                const QByteArray t = v.toString().toUtf8();
                rc = sqlite3_bind_text(st, i, t.constData(), static_cast<int>(t.size()),
                                       SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QByteArray t = storageText(v).toUtf8();
                rc = sqlite3_bind_text(st, i, t.constData(), static_cast<int>(t.size()),
                                       SQLITE_TRANSIENT);
                break;
            }
        }
    }
    if (rc != SQLITE_OK) fail(rc);
}

int SqliteEngine::stepChecked(sqlite3_stmt* st) {
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) fail(rc);
    return rc;
}

sqlite3_stmt* SqliteEngine::prepareAll(Entry& e, const Parameters& parameters, int64_t* changes) {
    int next = 0;
    sqlite3_stmt* st = preparePart(e, 0);
    if (!st) {
        if (!parameters.empty())
            failText(adoerr::SyntaxError, QStringLiteral("07001"),
                     QStringLiteral("パラメータの数が一致しません。"));
        return nullptr;
    }
    for (size_t i = 0;; ++i) {
        bindAll(st, parameters, next, e);
        sqlite3_stmt* following = preparePart(e, i + 1);
        if (!following) break;
        // Not the last part: run it through.
        while (stepChecked(st) == SQLITE_ROW) {
        }
        if (changes && !sqlite3_stmt_readonly(st)) *changes += sqlite3_changes64(db_);
        st = following;
    }
    if (next != static_cast<int>(parameters.size()))
        failText(adoerr::SyntaxError, QStringLiteral("07001"),
                 QStringLiteral("パラメータの数が一致しません。"));
    return st;
}

namespace {
struct Busy {
    Entry& e;
    std::function<void(Entry&)> done;
    ~Busy() { done(e); }
};
bool isRowChange(sqlite3_stmt* st) {
    const char* sql = sqlite3_sql(st);
    static const QRegularExpression dml(
        QStringLiteral(R"(^\s*(INSERT|UPDATE|DELETE|REPLACE|WITH)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    return sql && !sqlite3_stmt_readonly(st) && dml.match(QString::fromUtf8(sql)).hasMatch();
}
}  // namespace

int64_t SqliteEngine::execute(const QString& sql, const Parameters& parameters) {
    Entry& e = entryFor(sql);
    e.busy = true;
    Busy guard{e, [this](Entry& x) { release(x); }};
    running_.start();
    int64_t changes = 0;
    bool any = false;
    sqlite3_stmt* last = prepareAll(e, parameters, &changes);
    if (changes) any = true;
    if (last) {
        while (stepChecked(last) == SQLITE_ROW) {
        }
        if (isRowChange(last)) {
            changes += sqlite3_changes64(db_);
            any = true;
        }
    }
    running_.invalidate();
    afterDdl(e);
    return any ? changes : -1;
}

// ---- cursor --------------------------------------------------------------------------------

// Steps the statement as its rows are asked for; holds the statement's cache entry until
// it is destroyed.
class SqliteCursor final : public Cursor {
public:
    SqliteCursor(SqliteEngine& engine, Entry* entry, sqlite3_stmt* st)
        : engine_(&engine), alive_(engine.alive_), entry_(entry), st_(st) {
        const int n = st ? sqlite3_column_count(st) : 0;
        for (int i = 0; i < n; ++i) {
            ColumnInfo ci;
            ci.name = QString::fromUtf8(sqlite3_column_name(st, i));
            const char* decl = sqlite3_column_decltype(st, i);
            const char* table = sqlite3_column_table_name(st, i);
            const char* origin = sqlite3_column_origin_name(st, i);
            const char* dbName = sqlite3_column_database_name(st, i);
            if (table && origin) {
                ci.baseTable = QString::fromUtf8(table);
                if (dbName && qstrcmp(dbName, "main") != 0)
                    ci.baseTable = QString::fromUtf8(dbName) + QLatin1Char('.') + ci.baseTable;
                ci.baseColumn = QString::fromUtf8(origin);
            }
            // Declared columns read in their declared type; expressions in the server's type
            // where the translation knows it, otherwise by their values, the field type taken
            // from the first value that is not Null.
            std::optional<TypeInfo> t =
                decl ? typeFromDeclared(QString::fromUtf8(decl)) : std::nullopt;
            if (!decl && entry && entry->columnTypes.size() == n)
                t = typeFromDeclared(entry->columnTypes[i]);
            declared_.push_back(t.has_value());
            const TypeInfo info = t.value_or(TypeInfo{adVarWChar, 4000});
            ci.type = info.type;
            ci.definedSize = info.definedSize;
            typed_.push_back(false);
            columns_.push_back(ci);
        }
        if (!st_) finish();
    }
    ~SqliteCursor() override { finish(); }

    const std::vector<ColumnInfo>& columns() const override { return columns_; }

    bool next(std::vector<QVariant>& row) override {
        if (!step()) return false;
        const int n = static_cast<int>(columns_.size());
        row.assign(static_cast<size_t>(n), QVariant());
        for (int i = 0; i < n; ++i) {
            const auto k = static_cast<size_t>(i);
            if (declared_[k]) {
                row[k] = readValue(st_, i, columns_[k].type);
            } else {
                noteType(i);
                row[k] = readNatural(st_, i);
            }
        }
        return true;
    }

    void readAll(RowStore& rows) override {
        const int n = static_cast<int>(columns_.size());
        while (step()) {
            for (int i = 0; i < n; ++i) {
                const auto k = static_cast<size_t>(i);
                if (declared_[k]) {
                    storeValue(st_, i, columns_[k].type, rows);
                } else {
                    noteType(i);
                    storeNatural(st_, i, rows);
                }
            }
        }
    }

private:
    bool step() {
        if (!st_ || alive_.expired()) return false;
        engine_->running_.start();
        int rc = SQLITE_OK;
        try {
            rc = engine_->stepChecked(st_);
        } catch (...) {
            finish();
            throw;
        }
        if (rc == SQLITE_ROW) {
            engine_->running_.invalidate();
            return true;
        }
        finish();
        return false;
    }
    void noteType(int i) {
        const auto k = static_cast<size_t>(i);
        if (typed_[k] || sqlite3_column_type(st_, i) == SQLITE_NULL) return;
        const TypeInfo t = typeFromValue(st_, i);
        columns_[k].type = t.type;
        columns_[k].definedSize = t.definedSize;
        typed_[k] = true;
    }
    void finish() {
        if (!entry_) return;
        Entry* e = entry_;
        entry_ = nullptr;
        st_ = nullptr;
        if (alive_.expired()) return;
        engine_->afterDdl(*e);
        engine_->release(*e);
    }

    SqliteEngine* engine_;
    std::weak_ptr<const char> alive_;
    Entry* entry_;
    sqlite3_stmt* st_;
    std::vector<ColumnInfo> columns_;
    std::vector<bool> declared_;
    std::vector<bool> typed_;
};

std::unique_ptr<Cursor> SqliteEngine::query(const QString& sql, const Parameters& parameters) {
    Entry& e = entryFor(sql);
    e.busy = true;
    sqlite3_stmt* st = nullptr;
    try {
        running_.start();
        st = prepareAll(e, parameters, nullptr);
        // A statement that returns no rows runs now, as it would on the server.
        if (st && sqlite3_column_count(st) == 0) {
            while (stepChecked(st) == SQLITE_ROW) {
            }
            st = nullptr;
        }
        running_.invalidate();
    } catch (...) {
        release(e);
        throw;
    }
    if (!st) {
        afterDdl(e);
        release(e);
        return std::make_unique<SqliteCursor>(*this, nullptr, nullptr);
    }
    return std::make_unique<SqliteCursor>(*this, &e, st);
}

// ---- transactions --------------------------------------------------------------------------

void SqliteEngine::beginTransaction() {
    if (!db_)
        failText(adoerr::ConnectionClosed, QStringLiteral("08003"),
                 adoDescription(adoerr::ConnectionClosed));
    if (inTransaction())
        failText(adoerr::ProviderError, QStringLiteral("25000"),
                 QStringLiteral("このセッションでは既にトランザクションが開始されています。"));
    attachSiblings();
    // Take the main file's write lock now, so that a later write cannot fail half-way on a
    // lock another connection took in between. BEGIN IMMEDIATE would lock every attached
    // database too and keep the other sites' writers waiting for this transaction; a write
    // that changes nothing locks the main file alone.
    if (attached_.isEmpty() || sqlite3_db_readonly(db_, "main") == 1) {
        const int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) fail(rc);
        return;
    }
    if (lockTable_.isEmpty()) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_,
                               "SELECT name FROM main.sqlite_master WHERE type = 'table'"
                               " AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name LIMIT 1",
                               -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            lockTable_ =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    int rc = sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) fail(rc);
    const QByteArray lock =
        (QStringLiteral("DELETE FROM main.") + quoteIdent(lockTable_) + QStringLiteral(" WHERE 0"))
            .toUtf8();
    rc = sqlite3_exec(db_, lock.constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK || sqlite3_txn_state(db_, "main") != SQLITE_TXN_WRITE) {
        try {
            if (rc != SQLITE_OK) fail(rc);
            failText(adoerr::ProviderError, QStringLiteral("HY000"),
                     QStringLiteral("トランザクションを開始できません。"));
        } catch (const EngineError&) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    }
}

void SqliteEngine::commitTransaction() {
    if (!inTransaction())
        failText(adoerr::NoTransaction, QStringLiteral("25000"),
                 adoDescription(adoerr::NoTransaction));
    const int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) fail(rc);
}

void SqliteEngine::rollbackTransaction() {
    if (!inTransaction())
        failText(adoerr::NoTransaction, QStringLiteral("25000"),
                 adoDescription(adoerr::NoTransaction));
    // Reset statements so that none holds the transaction open.
    for (auto& e : entries_)
        if (!e->busy)
            for (sqlite3_stmt* st : e->stmts) sqlite3_reset(st);
    const int rc = sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) fail(rc);
}

// ---- schema --------------------------------------------------------------------------------

sqlite3* Schema::handle() const { return engine_.db(); }
bool Schema::openSchema(const QString& schema) const { return engine_.attach(schema); }
QStringList Schema::otherSchemas() const { return engine_.attachedDatabases(); }

}  // namespace

bool servesProvider(const ConnectionString& cs) {
    const QString p = cs.provider().trimmed();
    return p.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0 ||
           p.compare(QLatin1String("SQLite3"), Qt::CaseInsensitive) == 0;
}

std::unique_ptr<Engine> createEngine() { return std::make_unique<SqliteEngine>(); }

void setWritableCheck(std::function<bool(const QString&)> check) {
    writableCheck() = std::move(check);
}

void setSimpleParameterization(bool on) { simpleParameterizationOn.store(on); }

QString translation(Engine* engine, const QString& tsql) {
    auto* e = dynamic_cast<SqliteEngine*>(engine);
    if (!e) return QString();
    return QString::fromUtf8(e->entryFor(tsql).utf8);
}

CacheStats cacheStats(Engine* engine) {
    if (auto* e = dynamic_cast<SqliteEngine*>(engine)) return e->stats;
    return {};
}

}  // namespace db::sqlite
