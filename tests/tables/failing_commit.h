#pragma once
// Connections whose COMMIT can be made to fail: the embedded engine under the provider name
// "FailingCommit", which refuses the next commits while a ScopedCommitFailure says so (as a
// server refuses a commit it cannot write), leaving the transaction open for the roll-back
// that follows. Everything else is the embedded engine's.
//
//   const QString cs = tablestest::failingCommitString(db.connectionString());
//   tablestest::ScopedCommitFailure fail(1);   // the next commit on such a connection fails

#include <QString>
#include <memory>

#include "platform/db/engine.h"
#include "platform/db/sqlite/sqlite_engine.h"

namespace tablestest {

inline int& commitsToFail() {
    static int n = 0;
    return n;
}

class FailingCommitEngine : public db::Engine {
public:
    void open(const db::ConnectionString& cs) override { inner_->open(cs); }
    void close() override { inner_->close(); }
    void setCommandTimeout(int32_t seconds) override { inner_->setCommandTimeout(seconds); }
    int64_t execute(const QString& sql, const db::Parameters& parameters) override {
        return inner_->execute(sql, parameters);
    }
    std::unique_ptr<db::Cursor> query(const QString& sql,
                                      const db::Parameters& parameters) override {
        return inner_->query(sql, parameters);
    }
    void beginTransaction() override { inner_->beginTransaction(); }
    void commitTransaction() override {
        if (commitsToFail() > 0) {
            --commitsToFail();
            throw db::EngineError({-2147467259, QStringLiteral("commit refused"),
                                   QStringLiteral("FailingCommit"), QStringLiteral("HY000"), 3902});
        }
        inner_->commitTransaction();
    }
    void rollbackTransaction() override { inner_->rollbackTransaction(); }
    bool inTransaction() const override { return inner_->inTransaction(); }
    QString defaultDatabase() const override { return inner_->defaultDatabase(); }
    QStringList primaryKey(const QString& table) override { return inner_->primaryKey(table); }
    QString sourceName() const override { return inner_->sourceName(); }

private:
    std::unique_ptr<db::Engine> inner_ = db::sqlite::createEngine();
};

// The connection string `cs` (an embedded one) with the provider whose commits can fail.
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

// The next `n` commits on "FailingCommit" connections fail; none after the scope.
class ScopedCommitFailure {
public:
    explicit ScopedCommitFailure(int n) { commitsToFail() = n; }
    ~ScopedCommitFailure() { commitsToFail() = 0; }
    ScopedCommitFailure(const ScopedCommitFailure&) = delete;
    ScopedCommitFailure& operator=(const ScopedCommitFailure&) = delete;
};

}  // namespace tablestest
