#pragma once
// A small TDS listener on 127.0.0.1 for the SQL Server tests: it takes what a client (our
// ODBC engine through unixODBC and FreeTDS) sends at login, answers the PRELOGIN without
// encryption, records the LOGIN7 and refuses the login with SQL Server's error 18456. No
// statement is ever run; the point is what reaches the server.
//
// The SQL Server Browser stand-in answers an instance-port request (SSRP, UDP
// 127.0.0.1:1434) with the listener's port, as the Browser does for a named instance.
//
// Both run on a thread of their own until destroyed; each wait on the wire is bounded.
// useFreeTdsForTests() first: the driver registered for the tests, and FreeTDS reading no
// configuration of the machine, only what the program hands it.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace testsupport {

void useFreeTdsForTests();

// What one LOGIN7 carried (strings as the server reads them; the password de-obfuscated).
struct TdsLogin {
    uint32_t tdsVersion = 0;  // the LOGIN7 version field, e.g. 0x74000004 for TDS 7.4
    QString hostName, userName, password, appName, serverName, libraryName, language, database;
    QByteArray preloginInstance;  // INSTOPT of the PRELOGIN before it (without its NUL)
    bool prelogin = false;        // a PRELOGIN came first

    // "7.4" for 0x74000004 and the like; "" for a value no TDS 7 client sends.
    QString versionText() const;
};

// LOGIN7 keeps the password with each byte's halves swapped and XOR 0xA5 applied; this
// undoes both (XOR first, then the swap back).
QByteArray deobfuscateTdsPassword(const QByteArray& bytes);

class TdsListener {
public:
    enum class Mode {
        RefuseLogin,  // answers PRELOGIN, records LOGIN7, refuses it with error 18456
        Silent,       // takes the connection but never answers (the client times out)
    };
    explicit TdsListener(Mode mode = Mode::RefuseLogin);
    ~TdsListener();
    TdsListener(const TdsListener&) = delete;
    TdsListener& operator=(const TdsListener&) = delete;

    // Empty when listening; else why not.
    const QString& error() const { return error_; }
    uint16_t port() const { return port_; }
    std::vector<TdsLogin> logins() const;

    // The refusal's text: "Login failed for user '<user>'." followed by what the server
    // received as password, so that a test can show the client does not pass it on.
    static QString refusalText(const TdsLogin& login);

private:
    void run();
    void serve(int fd);

    Mode mode_;
    int listenFd_ = -1;
    uint16_t port_ = 0;
    QString error_;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<TdsLogin> logins_;
    std::thread thread_;
};

class SqlBrowserResponder {
public:
    // Answers requests for `instance` with `tcpPort` on UDP 127.0.0.1:1434.
    SqlBrowserResponder(const QString& instance, uint16_t tcpPort);
    ~SqlBrowserResponder();
    SqlBrowserResponder(const SqlBrowserResponder&) = delete;
    SqlBrowserResponder& operator=(const SqlBrowserResponder&) = delete;

    // Empty when listening; else why not (the port is taken, for one).
    const QString& error() const { return error_; }
    // The instance names asked for so far.
    QStringList requests() const;

private:
    void run();

    QString instance_;
    uint16_t tcpPort_;
    int fd_ = -1;
    QString error_;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    QStringList requests_;
    std::thread thread_;
};

}  // namespace testsupport
