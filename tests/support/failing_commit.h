#pragma once
// Connections whose transactions a test can disturb: the embedded engine under the provider
// name "FailingCommit", which refuses the next commits while a ScopedCommitFailure says so
// (as a server refuses a commit it cannot write), leaving the transaction open for the
// roll-back that follows; refuses to begin a transaction while a ScopedBeginFailure says so;
// and runs a test's hook before each executed statement, not before a query (to fail it, to
// end the program in it, to take time). Everything else is the embedded engine's.
//
//   const QString cs = testsupport::failingCommitString(db.connectionString());
//   testsupport::ScopedCommitFailure fail(1);   // the next commit on such a connection fails

#include <QString>
#include <functional>
#include <memory>

#include "platform/db/engine.h"
#include "platform/db/sqlite/sqlite_engine.h"

namespace testsupport {

struct TransactionFaults {
    int commitsToPass = 0;  // commits let through before the refusals start
    int commitsToFail = 0;
    int beginsToFail = 0;
    std::function<void(const QString& sql)> beforeStatement;
};

inline TransactionFaults& transactionFaults() {
    static TransactionFaults faults;
    return faults;
}

class FailingCommitEngine : public db::Engine {
public:
    void open(const db::ConnectionString& cs) override { inner_->open(cs); }
    void close() override { inner_->close(); }
    void setCommandTimeout(int32_t seconds) override { inner_->setCommandTimeout(seconds); }
    int64_t execute(const QString& sql, const db::Parameters& parameters) override {
        if (const auto& hook = transactionFaults().beforeStatement) hook(sql);
        return inner_->execute(sql, parameters);
    }
    std::unique_ptr<db::Cursor> query(const QString& sql,
                                      const db::Parameters& parameters) override {
        return inner_->query(sql, parameters);
    }
    void beginTransaction() override {
        if (transactionFaults().beginsToFail > 0) {
            --transactionFaults().beginsToFail;
            refuse(QStringLiteral("begin refused"));
        }
        inner_->beginTransaction();
    }
    void commitTransaction() override {
        TransactionFaults& f = transactionFaults();
        if (f.commitsToPass > 0)
            --f.commitsToPass;
        else if (f.commitsToFail > 0) {
            --f.commitsToFail;
            refuse(QStringLiteral("commit refused"));
        }
        inner_->commitTransaction();
    }
    void rollbackTransaction() override { inner_->rollbackTransaction(); }
    bool inTransaction() const override { return inner_->inTransaction(); }
    QString defaultDatabase() const override { return inner_->defaultDatabase(); }
    QStringList primaryKey(const QString& table) override { return inner_->primaryKey(table); }
    QString sourceName() const override { return inner_->sourceName(); }

private:
    [[noreturn]] static void refuse(const QString& text) {
        throw db::EngineError(
            {-2147467259, text, QStringLiteral("FailingCommit"), QStringLiteral("HY000"), 3902});
    }

    std::unique_ptr<db::Engine> inner_ = db::sqlite::createEngine();
};

// The connection string `cs` (an embedded one) with the provider whose transactions can fail.
inline QString failingCommitString(QString cs) {
    static const bool registered = [] {
        db::registerEngineFactory(
            [](const db::ConnectionString& s) {
                return s.provider() == QLatin1String("FailingCommit");
            },
            [] { return std::make_unique<FailingCommitEngine>(); });
        return true;
    }();
    (void)registered;
    return cs.replace(QStringLiteral("Provider=SQLite"), QStringLiteral("Provider=FailingCommit"));
}

// After `after` commits on "FailingCommit" connections, the next `n` fail; none after the
// scope.
class ScopedCommitFailure {
public:
    explicit ScopedCommitFailure(int n, int after = 0) {
        transactionFaults().commitsToPass = after;
        transactionFaults().commitsToFail = n;
    }
    ~ScopedCommitFailure() {
        transactionFaults().commitsToPass = transactionFaults().commitsToFail = 0;
    }
    ScopedCommitFailure(const ScopedCommitFailure&) = delete;
    ScopedCommitFailure& operator=(const ScopedCommitFailure&) = delete;
};

// The next `n` transactions on "FailingCommit" connections cannot begin; none after the scope.
class ScopedBeginFailure {
public:
    explicit ScopedBeginFailure(int n) { transactionFaults().beginsToFail = n; }
    ~ScopedBeginFailure() { transactionFaults().beginsToFail = 0; }
    ScopedBeginFailure(const ScopedBeginFailure&) = delete;
    ScopedBeginFailure& operator=(const ScopedBeginFailure&) = delete;
};

// `hook` runs before each executed statement (not a query) on "FailingCommit" connections
// while the scope lasts.
class ScopedStatementHook {
public:
    explicit ScopedStatementHook(std::function<void(const QString& sql)> hook) {
        transactionFaults().beforeStatement = std::move(hook);
    }
    ~ScopedStatementHook() { transactionFaults().beforeStatement = nullptr; }
    ScopedStatementHook(const ScopedStatementHook&) = delete;
    ScopedStatementHook& operator=(const ScopedStatementHook&) = delete;
};

}  // namespace testsupport
