/*
 * Wraps one db::Connection, created on first use, behind calls that return 0 on success and -1 on
 * failure, with the error text in m_sErrMsg. Each operation runs inside errtrap::trap. On a trap,
 * failed() formats the text, appends the provider-error list through vAddAdoErrorLog (which also
 * empties the connection's error collection) and then adds any SQL tail. iOpenBaseDatabase chains
 * the INI read, iInit and iConnect, and gives the caller a wrapper only when every step succeeded.
 */
#include "foundation/cT_ADODB.h"

#include "foundation/clsZeqIniFile.h"
#include "foundation/error_trap.h"
#include "foundation/modSysIni.h"
#include "platform/db/sql_quote.h"
#include "platform/sys/program.h"
#include "platform/vb/strings.h"

namespace {

const QChar CR = QLatin1Char('\r');

// Str(): a blank in front of a number of 0 or more, the minus sign otherwise.
QString strNumber(int64_t n) {
    // Example: 5 gives " 5", 0 gives " 0", and -5 gives "-5".
    return n >= 0 ? QLatin1Char(' ') + QString::number(n) : QString::number(n);
}

// The statement as a failing recordset open quotes it: at most 80 characters, then "・・・".
QString cutSql(const QString& sql) {
    // Example: a 100-character statement becomes its first 80 characters followed by "・・・". Only
    // recordset opens cut the text; iExecSql quotes the whole statement.
    if (sql.size() <= 80) return sql;
    return sql.left(80) + QStringLiteral("・・・");
}

}  // namespace

cT_ADODB::cT_ADODB() = default;

cT_ADODB::~cT_ADODB() {
    // Disconnect as iDisConnect does; a wrapper never connected (or already disconnected)
    // fails there, and that is ignored.
    if (m_con && m_con->state() == db::adStateOpen) (void)iDisConnect();
}

db::Connection& cT_ADODB::connection() {
    // The connection is rebuilt after iDisConnect reset it, so any method can call connection()
    // without a prior connect.
    if (!m_con) m_con = std::make_unique<db::Connection>();
    return *m_con;
}

int16_t cT_ADODB::failed(const errtrap::Failure& f, ErrForm form, const QString& prefix,
                         const QString& detail, const QString& tail) {
    // Example of the parenthesised form: prefix "ERR:BeginTrans ", number 5 and description "x"
    // give "ERR:BeginTrans ( 5)x".
    m_sErrMsg = form == ErrForm::Plain ? prefix + errtrap::errorForm(f)
                                       : prefix + QLatin1Char('(') + strNumber(f.number) +
                                             QLatin1Char(')') + f.description;
    m_sErrMsg += detail;
    vAddAdoErrorLog(m_sErrMsg);
    // The tail goes after the provider list, so the SQL text always comes last.
    m_sErrMsg += tail;
    return -1;
}

QString cT_ADODB::sDbName() { return connection().defaultDatabase(); }

int16_t cT_ADODB::iInit(const QString& sConnectionString) {
    // Only the string is stored here; nothing connects until iConnect.
    if (const auto f = errtrap::trap([&] { m_connectionString = sConnectionString; })) {
        m_sErrMsg = errtrap::errorForm(*f);
        return -1;
    }
    return 0;
}

QString cT_ADODB::csGetComputerName() {
    // The name as the 16-character buffer of the system call holds it: at most 15
    // characters, trailing blanks and one trailing NUL removed.
    QString name = sys::computerName().left(15);
    // Example: a 20-character name keeps its first 15 characters and loses trailing blanks. A NUL
    // is removed only if it is last after that trim.
    name = vb::RTrim(name);
    if (name.endsWith(QChar(0))) name.chop(1);
    return name;
}

void cT_ADODB::vAddAdoErrorLog(QString& csDstErrString) {
    db::Connection& con = connection();
    auto& errors = con.errors();
    // With no provider errors the destination is left unchanged, so m_sErrMsg stays the bare
    // trapped text.
    if (errors.empty()) return;
    QString list;
    list +=
        CR + QStringLiteral("Connection State=") + QString::number(static_cast<int>(con.state()));
    for (const db::ProviderError& e : errors) {
        list += CR + QStringLiteral("Error Number: ") + QString::number(e.number);
        list += CR + QStringLiteral("  Description: ") + e.description;
        list += CR + QStringLiteral("  Source: ") + e.source;
        list += CR + QStringLiteral("  SQL State: ") + e.sqlState;
        list += CR + QStringLiteral("  Native Error: ") + QString::number(e.nativeError);
    }
    list += QString(CR) + CR + QString::number(errors.size()) +
            QStringLiteral(" provider error(s) occurred.");
    // Clearing keeps these errors out of the list of the next failure.
    errors.clear();
    // The destination is overwritten with m_sErrMsg plus the list. The callers here pass m_sErrMsg
    // itself, so in effect the list is appended.
    csDstErrString = m_sErrMsg + list;
}

int16_t cT_ADODB::iConnect() {
    bool providerFailure = false;
    const auto f = errtrap::trap([&] {
        db::Connection& con = connection();
        // A connection that is already open is not reopened; only the timeout is set again.
        if (con.state() == db::adStateClosed) {
            con.open(m_connectionString, QString(), QString(), -1);
            // This catches an open that reports failure through provider errors instead of
            // throwing. The error text is then the current m_sErrMsg with the list appended.
            if (con.state() != db::adStateOpen && !con.errors().empty()) {
                providerFailure = true;
                return;
            }
        }
        (void)iSetTimeout(180);
    });
    if (providerFailure) {
        vAddAdoErrorLog(m_sErrMsg);
        return -1;
    }
    if (f) return failed(*f, ErrForm::Parenthesised);
    return 0;
}

int16_t cT_ADODB::iDisConnect() {
    const auto f = errtrap::trap([&] {
        connection().close();
        // Dropping the object lets the next connection() build a fresh one. If close() throws, the
        // object is kept.
        m_con.reset();
    });
    if (f) return failed(*f, ErrForm::Parenthesised);
    return 0;
}

int16_t cT_ADODB::iOpenRecSet(db::Recordset& tbSrc, const QString& csSql, int32_t enmCursorType,
                              int32_t enmLockType, int32_t enmCommandType,
                              const db::Parameters& parameters) {
    const auto f = errtrap::trap([&] {
        tbSrc.open(csSql, connection(), static_cast<db::CursorType>(enmCursorType),
                   static_cast<db::LockType>(enmLockType), enmCommandType, parameters);
    });
    if (f)
        return failed(
            *f, ErrForm::Parenthesised, {},
            CR + QStringLiteral("SQL=") + cutSql(db::statementWithValues(csSql, parameters)));
    return 0;
}

int16_t cT_ADODB::iCloseRecSet(db::Recordset& rsData) {
    if (const auto f = errtrap::trap([&] { rsData.close(); })) return failed(*f, ErrForm::Plain);
    return 0;
}

int16_t cT_ADODB::iExecSql(const QString& csSql, int32_t* nKousinRecSuu,
                           const db::Parameters& parameters) {
    const auto f = errtrap::trap([&] {
        int32_t affected = 0;
        // The count is written only when execution succeeded and the caller gave a pointer.
        connection().execute(csSql, &affected, db::adExecuteNoRecords, parameters);
        if (nKousinRecSuu) *nKousinRecSuu = affected;
    });
    if (f)
        return failed(*f, ErrForm::Parenthesised, QStringLiteral("ERR:iExecSQL "), {},
                      CR + QStringLiteral("SQL=") + db::statementWithValues(csSql, parameters));
    return 0;
}

int16_t cT_ADODB::iBeginTrans() {
    if (const auto f = errtrap::trap([&] { connection().beginTrans(); }))
        return failed(*f, ErrForm::Parenthesised, QStringLiteral("ERR:BeginTrans "));
    return 0;
}

int16_t cT_ADODB::iCommitTrans() {
    if (const auto f = errtrap::trap([&] { connection().commitTrans(); }))
        return failed(*f, ErrForm::Parenthesised, QStringLiteral("ERR:CommitTrans "));
    return 0;
}

int16_t cT_ADODB::iRollback() {
    bool providerErrors = false;
    const auto f = errtrap::trap([&] {
        db::Connection& con = connection();
        con.rollbackTrans();
        // A rollback that reports provider errors without throwing still returns -1, with the list
        // in m_sErrMsg.
        providerErrors = !con.errors().empty();
    });
    if (f) return failed(*f, ErrForm::Parenthesised, QStringLiteral("ERR:Rollback "));
    if (providerErrors) {
        vAddAdoErrorLog(m_sErrMsg);
        return -1;
    }
    return 0;
}

int16_t cT_ADODB::iSetTimeout(int16_t iTime) {
    // A time of zero or less is ignored, returns success and keeps the current timeout.
    if (iTime <= 0) return 0;
    if (const auto f = errtrap::trap([&] { connection().setCommandTimeout(iTime); }))
        return failed(*f, ErrForm::Parenthesised, QStringLiteral("ERR:iSetTimeout "));
    return 0;
}

int16_t iOpenBaseDatabase(std::unique_ptr<cT_ADODB>& wrapper, QString& detail, OpenStep* failedStep,
                          const QString& iniFileName) {
    const auto failAt = [&](OpenStep step, const QString& text) -> int16_t {
        detail = text;
        if (failedStep) *failedStep = step;
        return -1;
    };
    // Reset first, so that on success the caller sees None.
    if (failedStep) *failedStep = OpenStep::None;

    clsZeqIniFile ini;
    if (ini.iInit(modSysIni::joinPath(sys::programFolder(), iniFileName)) == -1)
        return failAt(OpenStep::ReadIni, ini.csErrMsg);

    const QString raw =
        ini.csGetProfileString(QStringLiteral("接続情報"), QStringLiteral("接続情報"));
    // A NUL followed by text is refused. Otherwise the value is cut at its first NUL and
    // right-trimmed, so an all-blank value counts as missing.
    if (modSysIni::bNullInValue(raw))
        return failAt(OpenStep::ConnectionString,
                      modSysIni::csNullInValueMessage(iniFileName, QStringLiteral("[接続情報]")));
    const QString cs = vb::RTrim(modSysIni::csCutAtNull(raw));
    if (cs.isEmpty())
        return failAt(OpenStep::ConnectionString, QStringLiteral("接続文字列取得できません。"));

    // The caller's wrapper is replaced only at the end. A failure up to iInit leaves it as it was,
    // while a failed connect also resets it.
    auto fresh = std::make_unique<cT_ADODB>();
    if (fresh->iInit(cs) == -1) return failAt(OpenStep::InitWrapper, fresh->sErrMsg());
    if (fresh->iConnect() == -1) {
        const QString text = fresh->sErrMsg();
        fresh.reset();  // closes whatever the failed connect left
        wrapper.reset();
        return failAt(OpenStep::Connect, text);
    }
    wrapper = std::move(fresh);
    return 0;
}
