// The person code (Fコード): yy, the job digit and a running number of the year, drawn from
// ACCNUMBER of the central database named by "adodb_code.ini"; and the insert's step that
// settles a new patient's code (a same person's code taken over, or a new one drawn).
//
// Two computers never draw the same code: the lock flag is taken by one statement that sets
// it only where it is free ("... SET iHaitaFlg = 1 WHERE ... AND iHaitaFlg = 0", one row
// affected), inside the transaction that also advances the counter and frees the flag, so
// the test and the set cannot interleave on either engine (the embedded engine takes the
// file's write lock when the transaction begins, waiting up to the busy time-out). A year's
// new row is inserted in that transaction too, so a failure leaves no row with its flag held.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>
#include <memory>
#include <vector>

#include "foundation/cT_ADODB.h"
#include "foundation/clsZeqIniFile.h"
#include "foundation/error_trap.h"
#include "foundation/globals.h"
#include "foundation/modSysIni.h"
#include "platform/sys/clock.h"
#include "platform/sys/program.h"
#include "platform/ui/msgbox.h"
#include "platform/vb/strings.h"
#include "tables/cT_RIYOUSHA.h"

namespace {

// The central database, reached on a connection of its own, named by "adodb_code.ini" (read
// at every call). The connection is kept open between calls on this thread, as the provider's
// session pool keeps a server connection: opened again when the file names another database
// or the program folder changed, and closed after any failure on it, so that the next call
// starts afresh. Opening the file (its schema, the databases beside it) costs more than
// drawing a code.
class Central {
public:
    // The open connection: nullptr with `detail` (the reader's text, the empty string's, or
    // the wrapper's).
    static cT_ADODB* get(QString& detail) {
        clsZeqIniFile ini;
        const QString folder = sys::programFolder();
        if (ini.iInit(modSysIni::joinPath(folder, QStringLiteral("adodb_code.ini"))) != 0) {
            detail = ini.csErrMsg;
            return nullptr;
        }
        const QString connection = vb::RTrim(modSysIni::csCutAtNull(
            ini.csGetProfileString(QStringLiteral("接続情報"), QStringLiteral("接続情報"))));
        if (connection.isEmpty()) {
            detail = QStringLiteral("接続文字列取得できません。");
            return nullptr;
        }
        Kept& c = kept();
        if (c.ado && c.connection == connection && c.folder == folder) return c.ado.get();
        drop();
        auto ado = std::make_unique<cT_ADODB>();
        if (ado->iInit(connection) != 0 || ado->iConnect() != 0) {
            detail = ado->sErrMsg();
            return nullptr;
        }
        c = {std::move(ado), connection, folder};
        return c.ado.get();
    }
    // Closes the kept connection (after a failure on it).
    static void drop() {
        Kept& c = kept();
        if (c.ado) (void)c.ado->iDisConnect();
        c = {};
    }

private:
    struct Kept {
        std::unique_ptr<cT_ADODB> ado;
        QString connection, folder;
    };
    static Kept& kept() {
        thread_local Kept c;
        return c;
    }
};

// The start of a site database's three-part name ("<cDBconnection>.dbo."): empty for an
// empty cDBconnection; false for one that is not one or two names ("Db", "Server.Db"), each
// a plain name or one in brackets, so that the column can never add to the statement.
bool sitePrefix(const QString& cDBconnection, QString& prefix) {
    static const QRegularExpression names(QStringLiteral(
        R"(^(?:[\p{L}_][\p{L}\p{N}_@#$]*|\[(?:[^\]]|\]\])+\])(?:\.(?:[\p{L}_][\p{L}\p{N}_@#$]*|\[(?:[^\]]|\]\])+\]))?$)"));
    const QString name = cDBconnection.trimmed();
    if (name.isEmpty()) {
        prefix.clear();
        return true;
    }
    if (!names.match(name).hasMatch()) return false;
    prefix = name + QStringLiteral(".dbo.");
    return true;
}

// One place the same-person search looks in.
struct Place {
    QString prefix;  // before RIYOUSHA
    QString label;   // shown in the confirmation
    bool currentBase = false;
};

}  // namespace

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
    QString detail;
    cT_ADODB* const kept = Central::get(detail);
    if (!kept) return fail(detail);
    cT_ADODB& central = *kept;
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
    } catch (...) {
        error = errtrap::caught().description;
    }
    if (open) (void)central.iRollback();
    if (code < 0) {
        Central::drop();
        // The lock message stands alone; every other failure carries the routine's name.
        ui::MsgBox(error.startsWith(u"他のPC") ? error : prefix + error, ui::vbCritical);
        return -1;
    }
    return code;
}

int16_t cT_RIYOUSHA::settlePersonCode(cD_RIYOUSHA& r, bool marker) {
    r.cFMCode(0);
    if (!marker || r.nIDNo() == 99999999) return 0;

    // The places: this base, then each site database in use, as the central database lists
    // them. Failing to read them stops the insert.
    std::vector<Place> places{{QString(), QStringLiteral("この拠点"), true}};
    {
        const auto fail = [](const QString& detail) {
            ui::MsgBox(QStringLiteral("iDataInsert() でエラー") + vb::vbCrLf + detail,
                       ui::vbCritical);
            return int16_t(-1);
        };
        QString detail;
        cT_ADODB* const central = Central::get(detail);
        if (!central) return fail(detail);
        db::Recordset rs;
        if (central->iOpenRecSet(rs, QStringLiteral("SELECT cDBconnection, cDBname, iUseFlg FROM "
                                                    "ALLDB WHERE iUseFlg = 1")) != 0) {
            detail = central->sErrMsg();
            Central::drop();
            return fail(detail);
        }
        for (; !rs.eof(); rs.moveNext()) {
            Place p;
            // A name that could not be part of a three-part name is a place that cannot be
            // searched: skipped, as a failing query is.
            if (!sitePrefix(sNullToStr(rs.value(QStringLiteral("cDBconnection"))), p.prefix))
                continue;
            p.label = sNullToStr(rs.value(QStringLiteral("cDBname")));
            places.push_back(std::move(p));
        }
        rs.close();
    }

    // The same person (name, sex, birthday in its stored form) with a code, on the caller's
    // connection (inside the insert's transaction when it has one); the first row found is
    // offered, and the first offer accepted ends the search.
    for (const Place& place : places) {
        tables::Conditions w;
        if (place.currentBase) w.base();
        w.equalsText(QStringLiteral("cName"), r.cName())
            .equals(QStringLiteral("iSex"), r.iSex())
            .add(QStringLiteral("tBirthday = ?"),
                 {r.tBirthday().isEmpty() ? QVariant() : QVariant(r.tBirthday())})
            .add(QStringLiteral("cFMCode > 0"));
        cols::Statement sql = w.where();
        sql.sql.prepend(QStringLiteral("SELECT iKyotenCd, iKyotenEb, nIDNo, cName, iSex, "
                                       "tBirthday, cAdress1, iSejutsuKubun, cFMCode FROM ") +
                        place.prefix + QStringLiteral("RIYOUSHA"));
        db::Recordset rs;
        if (!openReadQuietly(rs, sql)) continue;  // a place that cannot be searched is skipped
        if (rs.eof()) {
            rs.close();
            continue;
        }
        const int32_t code = nNullToLng(rs.value(QStringLiteral("cFMCode")));
        const QString cr = QStringLiteral("\r");
        const QString prompt =
            QStringLiteral("同一のご利用者と思われる方が既に登録されています。　") + cr + cr +
            QStringLiteral("　利用者氏名　：　") +
            QString::number(nNullToLng(rs.value(QStringLiteral("nIDNo")))) + QLatin1Char(' ') +
            sNullToStr(rs.value(QStringLiteral("cName"))) + QStringLiteral(" 様") + cr +
            QStringLiteral("　データベース：　") + place.label + cr + cr +
            (nNullToLng(rs.value(QStringLiteral("iSejutsuKubun"))) == 0
                 ? QStringLiteral("　施術の内容　：　マッサージ")
                 : QStringLiteral("　施術の内容　：　鍼・灸")) +
            cr + cr + QStringLiteral("　Ｆコード№　：　") + QString::number(code) + cr + cr +
            QStringLiteral("※※　Ｆコードを引継いでもよろしいですか？　※※");
        rs.close();
        if (ui::MsgBox(prompt, ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton1,
                       QStringLiteral("利用者登録")) == ui::vbYes) {
            r.cFMCode(code);
            return 0;
        }
    }

    // Nobody taken over: a new code of this year. A failed drawing stores the patient
    // without one.
    const double drawn = iHBK_FCODE_GET(5, int16_t(sys::today().year()));
    r.cFMCode(drawn > 0 && drawn <= 2147483647.0 ? int32_t(drawn) : 0);
    if (r.cFMCode() <= 0) {
        r.cFMCode(0);
        ui::MsgBox(QStringLiteral("Ｆコードの取得に失敗しました。処理を継続します。"),
                   ui::vbCritical, QStringLiteral("コード取得エラー"));
    }
    return 0;
}
