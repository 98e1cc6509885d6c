#pragma once
// The DAO wrapper of the common library: one workspace and one database opened in it, for
// databases reached through DAO rather than through cT_ADODB. Neither program uses it.
//
// DAO itself is represented by the small stand-in objects of namespace dao below, over the
// same data layer as cT_ADODB: a Jet workspace (type 2) opens a database file with the
// embedded engine, an ODBC workspace (type 1) opens an ODBC data source or connection
// string with the ODBC engine.

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/db/ado.h"

namespace dao {

// DAO's own codes, as callers pass them.
enum WorkspaceType : int32_t { dbUseODBC = 1, dbUseJet = 2 };
enum RecordsetType : int32_t {
    dbOpenTable = 1,
    dbOpenDynaset = 2,
    dbOpenSnapshot = 4,
    dbOpenForwardOnly = 8,
    dbOpenDynamic = 16
};
enum RecordsetOption : int32_t {
    dbDenyWrite = 1,
    dbDenyRead = 2,
    dbReadOnly = 4,
    dbAppendOnly = 8,
    dbSQLPassThrough = 64,
    dbFailOnError = 128,
    dbForwardOnly = 256,
    dbSeeChanges = 512
};
enum LockCode : int32_t {
    dbOptimisticValue = 1,
    dbPessimistic = 2,
    dbOptimistic = 3,
    dbOptimisticBatch = 5
};

// DAO's error numbers for the failures the stand-ins raise themselves.
namespace err {
constexpr int32_t InvalidArgument = 3001;  // 引数が無効です。
constexpr int32_t FileNotFound = 3024;     // ファイル '…' が見つかりません。
constexpr int32_t NoTransaction = 3034;    // トランザクションを開始せずに…
constexpr int32_t FileInUse = 3045;  // ファイル '…' は使用できません。既に使用中です。
constexpr int32_t InvalidObject = 3420;  // オブジェクトが無効か、設定されていません。
}  // namespace err

class Workspace;

// Raises 3420, DAO's error for an object that was closed.
[[noreturn]] void raiseInvalidObject();

// One database open in a workspace.
class Database {
public:
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    QString name() const { return name_; }
    bool isOpen() const { return open_; }
    // Opens `source` (a table or query name, or a SELECT statement) with DAO's recordset
    // type, options and lock.
    std::unique_ptr<db::Recordset> openRecordset(const QString& source, int32_t type,
                                                 int32_t options, int32_t lock);
    // Runs an action statement. Without options DAO's default applies; a statement that
    // fails is reported either way (the engines run each statement as a whole).
    void execute(const QString& sql, std::optional<int32_t> options = std::nullopt);
    int32_t recordsAffected() const { return recordsAffected_; }
    void close();  // raises 3420 when already closed

    db::Connection& connection() { return connection_; }

private:
    friend class Workspace;
    Database() = default;
    void requireOpen() const;

    QString name_;
    db::Connection connection_;
    int lockFd_ = -1;  // the shared or exclusive lock on a database file
    bool open_ = false;
    int32_t recordsAffected_ = 0;
};

class Workspace {
public:
    ~Workspace();
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    QString name() const { return name_; }
    QString userName() const { return user_; }
    int32_t type() const { return type_; }
    bool isOpen() const { return open_; }

    // Opens a database: for Jet a file (relative to the program folder), `exclusive` keeping
    // every other opener out until it is closed; for ODBC a data source name or an ODBC
    // connection string ("ODBC;" in front is allowed), where `exclusive` has no meaning.
    std::shared_ptr<Database> openDatabase(const QString& name, bool exclusive);
    // Closes the workspace and every database still open in it (an open transaction is
    // rolled back). Raises 3420 when already closed.
    void close();
    // Transactions of the workspace cover every database open in it.
    void beginTrans();
    void commitTrans(int32_t options = 0);
    void rollback();
    bool inTransaction() const { return inTransaction_; }

private:
    friend class DBEngine;
    Workspace() = default;
    void requireOpen() const;
    std::vector<std::shared_ptr<Database>> openDatabases();

    QString name_, user_, password_;
    int32_t type_ = dbUseJet;
    bool open_ = true;
    bool inTransaction_ = false;
    std::vector<std::weak_ptr<Database>> databases_;
};

// The process-wide engine; it comes into being on first use.
class DBEngine {
public:
    static DBEngine& instance();
    // Raises 3001 for a workspace type other than ODBC (1) or Jet (2).
    std::shared_ptr<Workspace> createWorkspace(const QString& name, const QString& user,
                                               const QString& password, int32_t type);

private:
    DBEngine() = default;
};

}  // namespace dao

class clsT_Dao {
public:
    clsT_Dao();
    ~clsT_Dao();  // closes an open database and then its workspace
    clsT_Dao(const clsT_Dao&) = delete;
    clsT_Dao& operator=(const clsT_Dao&) = delete;

    QString sErrMsg() const { return m_sErrMsg; }
    int16_t ihehe() { return 0; }
    int16_t iInit(QString sDbName, int16_t i排他, QString sName, QString sUser, QString sPassword,
                  int32_t eType);
    int16_t iWorkSpaceClose();
    int16_t iDbOpen();
    int16_t iDbClose();
    int16_t iOpenRecordset(std::unique_ptr<db::Recordset>& rsData, const QString& sSql,
                           int32_t eType, int32_t eOptions, int32_t eLock);
    int16_t iCloseRecordset(std::unique_ptr<db::Recordset>& rsData);
    int16_t iExecuteSql(const QString& sSql, int32_t eOptions);
    int16_t iBeginTrans();
    int16_t iCommitTrans();
    int16_t iRollbackTrans();
    int16_t iExecSql(const QString& sSql);

private:
    template <typename F>
    int16_t trapped(F&& body);

    std::shared_ptr<dao::Workspace> m_ws;
    std::shared_ptr<dao::Database> m_db;
    QString m_sDbName;
    int16_t m_i排他 = -1;
    QString m_sErrMsg;
};
