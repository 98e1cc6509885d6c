#pragma once
// The one way of both programs to the base database: one wrapper, one connection.

#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>

#include "foundation/error_trap.h"
#include "platform/db/ado.h"

class cT_ADODB {
public:
    cT_ADODB();
    ~cT_ADODB();  // disconnects; the result is ignored
    cT_ADODB(const cT_ADODB&) = delete;
    cT_ADODB& operator=(const cT_ADODB&) = delete;

    QString sErrMsg() const { return m_sErrMsg; }
    QString sDbName();
    int16_t ihehe() { return 0; }
    int16_t iInit(const QString& sConnectionString);
    QString csGetComputerName();
    void vAddAdoErrorLog(QString& csDstErrString);
    int16_t iConnect();
    int16_t iDisConnect();
    // Opens `tbSrc` on this connection. Statements with "?" markers take `parameters`.
    int16_t iOpenRecSet(db::Recordset& tbSrc, const QString& csSql, int32_t enmCursorType = 0,
                        int32_t enmLockType = 1, int32_t enmCommandType = 1,
                        const db::Parameters& parameters = {});
    int16_t iCloseRecSet(db::Recordset& rsData);
    int16_t iExecSql(const QString& csSql, int32_t* nKousinRecSuu = nullptr,
                     const db::Parameters& parameters = {});
    int16_t iBeginTrans();
    int16_t iCommitTrans();
    int16_t iRollback();
    int16_t iSetTimeout(int16_t iTime);

    // The underlying connection (created on first use).
    db::Connection& connection();

private:
    // The error text of a trapped failure: `prefix`, the number (alone before a line break,
    // or as "(", Str(number), ")" directly before the description), the description,
    // `detail`, the provider-error list and `tail`. Returns -1.
    enum class ErrForm { Plain, Parenthesised };
    int16_t failed(const errtrap::Failure& f, ErrForm form, const QString& prefix = {},
                   const QString& detail = {}, const QString& tail = {});

    std::unique_ptr<db::Connection> m_con;
    QString m_connectionString;
    QString m_sErrMsg;
};

// Opening the base database: the connection string from the INI file beside the program,
// a new wrapper, iInit and iConnect. 0 on success with `wrapper` connected; -1 with `detail`
// and `failedStep` set.
enum class OpenStep { None, ReadIni, ConnectionString, InitWrapper, Connect };
int16_t iOpenBaseDatabase(std::unique_ptr<cT_ADODB>& wrapper, QString& detail,
                          OpenStep* failedStep = nullptr,
                          const QString& iniFileName = QStringLiteral("adodb.ini"));

// The name Dunsolt's window uses for the same steps on "adodb.ini".
inline int16_t iConnectDb(std::unique_ptr<cT_ADODB>& wrapper, QString& detail) {
    return iOpenBaseDatabase(wrapper, detail);
}
