// The person code (Fコード): yy, the job digit and a running number of the year, drawn from
// ACCNUMBER of the central database named by "adodb_code.ini".
//
// Two computers never draw the same code: the lock flag is taken by one statement that sets
// it only where it is free ("... SET iHaitaFlg = 1 WHERE ... AND iHaitaFlg = 0", one row
// affected), inside the transaction that also advances the counter and frees the flag, so
// the test and the set cannot interleave on either engine. A year's new row is inserted in
// that transaction too, so a failure leaves no row with its flag held.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "foundation/cT_ADODB.h"
#include "foundation/clsZeqIniFile.h"
#include "foundation/modSysIni.h"
#include "platform/sys/program.h"
#include "platform/ui/msgbox.h"
#include "platform/vb/strings.h"
#include "tables/cT_RIYOUSHA.h"

void cT_RIYOUSHA::vWait(int32_t n) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() <= n) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
}

double cT_RIYOUSHA::iHBK_FCODE_GET(const int16_t& iJobType, const int16_t& iYear) {
    const QString prefix = QStringLiteral("iHBK_FCODE_GET() でエラー") + vb::vbCrLf;
    const auto fail = [&](const QString& detail) {
        ui::MsgBox(prefix + detail, ui::vbCritical);
        return -1.0;
    };
    const int yy = iYear > 99 ? iYear % 100 : iYear;
    clsZeqIniFile ini;
    if (ini.iInit(modSysIni::joinPath(sys::programFolder(), QStringLiteral("adodb_code.ini"))) != 0)
        return fail(ini.csErrMsg);
    const QString connection = vb::RTrim(modSysIni::csCutAtNull(
        ini.csGetProfileString(QStringLiteral("接続情報"), QStringLiteral("接続情報"))));
    if (connection.isEmpty()) return fail(QStringLiteral("接続文字列取得できません。"));

    cT_ADODB central;
    if (central.iInit(connection) != 0 || central.iConnect() != 0) return fail(central.sErrMsg());
    const QString year = QStringLiteral(" WHERE (iMaxNumber / 10000000) = ") + QString::number(yy);
    double code = -1;
    bool open = false;
    QString error;
    try {
        for (int pass = 0; pass < 30 && code < 0 && error.isEmpty(); ++pass) {
            if (central.iBeginTrans() != 0) {
                error = central.sErrMsg();
                break;
            }
            open = true;
            int32_t taken = 0;
            if (central.iExecSql(QStringLiteral("UPDATE ACCNUMBER SET iHaitaFlg = 1") + year +
                                     QStringLiteral(" AND iHaitaFlg = 0"),
                                 &taken) != 0) {
                error = central.sErrMsg();
                break;
            }
            int32_t last = 0;
            if (taken == 0) {
                db::Recordset rs;
                if (central.iOpenRecSet(
                        rs, QStringLiteral("SELECT iHaitaFlg FROM ACCNUMBER") + year) != 0) {
                    error = central.sErrMsg();
                    break;
                }
                const bool exists = !rs.eof();
                rs.close();
                if (exists) {  // held by another computer: wait and look again
                    (void)central.iRollback();
                    open = false;
                    vWait(100);
                    continue;
                }
                if (central.iExecSql(QStringLiteral("INSERT INTO ACCNUMBER (iHaitaFlg, "
                                                    "iMaxNumber) VALUES (1, %1)")
                                         .arg(yy * 10000000)) != 0) {
                    error = central.sErrMsg();
                    break;
                }
            }
            db::Recordset rs;
            if (central.iOpenRecSet(
                    rs, QStringLiteral("SELECT iMaxNumber FROM ACCNUMBER") + year) != 0) {
                error = central.sErrMsg();
                break;
            }
            if (!rs.eof()) last = nNullToLng(rs.value(QStringLiteral("iMaxNumber"))) % 10000000;
            rs.close();
            const int32_t n = last + 1;
            if (central.iExecSql(
                    QStringLiteral("UPDATE ACCNUMBER SET iMaxNumber = %1").arg(yy * 10000000 + n) +
                    year) != 0 ||
                central.iExecSql(QStringLiteral("UPDATE ACCNUMBER SET iHaitaFlg = 0") + year) !=
                    0 ||
                central.iCommitTrans() != 0) {
                error = central.sErrMsg();
                break;
            }
            open = false;
            code = double(yy) * 1000000 + double(iJobType % 10) * 100000 + double(n % 100000);
        }
        if (code < 0 && error.isEmpty())
            error = QStringLiteral("他のPCによりDBがロックされているためFコードを生成できません");
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    if (open) (void)central.iRollback();
    (void)central.iDisConnect();
    if (code < 0) {
        // The lock message stands alone; every other failure carries the routine's name.
        ui::MsgBox(error.startsWith(u"他のPC") ? error : prefix + error, ui::vbCritical);
        return -1;
    }
    return code;
}
