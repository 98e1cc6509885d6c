/*
 * Lists the bases of KYOTEN (rows whose branch number iKyotenEb is not 0) into a caller's grid,
 * and reads them into cD_Kyoten records through the table class. The three loaders share one path:
 * open the result, switch redrawing off, empty the grid, append the rows through appendRows, then
 * switch redrawing on. RedrawGuard and loaded() make sure redrawing comes back and the
 * read-failure box appears when the work raises. iLoadKyoten_ALLDB first calls iDatabaseRead,
 * which fills m_databases from "DB.ini" (or else from "adodb.ini"). It then builds each entry's
 * connection string, from the embedded main file or from a server login.
 */
#include "tables/cT_KyotenDbAcs.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "foundation/cT_ADODB.h"
#include "foundation/clsZeqIniFile.h"
#include "foundation/error_trap.h"
#include "foundation/globals.h"
#include "foundation/modSysIni.h"
#include "platform/db/ado.h"
#include "platform/db/connection_string.h"
#include "platform/sys/program.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/spread.h"
#include "platform/vb/input_reader.h"
#include "platform/vb/runtime_error.h"
#include "platform/vb/strings.h"
#include "tables/site_databases.h"

namespace {

// Row height of the monthly list, in the grid's unit.
constexpr double kMonthlyRowHeight = 12;

QString inProgramFolder(const QString& name) {
    return modSysIni::joinPath(sys::programFolder(), name);
}

// Trim() of a database value: Null stays Null, anything else becomes its trimmed text.
QVariant trimmed(const QVariant& v) {
    // A Null value is kept as a null QVariant rather than an empty text, so the Null helpers that
    // textOf and numberOf call still see it as Null.
    if (modSysIni::isNullValue(v)) return QVariant();
    return modSysIni::valueText(v).trimmed();
}

QString textOf(db::Recordset& rs, const QString& column) {
    return modSysIni::csNullToRTrimStr(trimmed(rs.value(column)));
}

int32_t numberOf(db::Recordset& rs, const QString& column) {
    return modSysIni::nNullToLng(trimmed(rs.value(column)));
}

// The use-kind condition on `column` (iUsedFlg) for giUsedKind.
QString usedKindCondition(const QString& column) {
    // Any giUsedKind other than 0 or 1 admits both flags; for example, 5 gives "(iUsedFlg = 1 OR
    // iUsedFlg = 2)".
    switch (giUsedKind) {
        case 0:
            return column + QStringLiteral(" = 1");
        case 1:
            return column + QStringLiteral(" = 2");
        default:
            return QLatin1Char('(') + column + QStringLiteral(" = 1 OR ") + column +
                   QStringLiteral(" = 2)");
    }
}

// The statement of iLoadKyoten and iLoadKyoten_ALLDB.
QString listStatement(int16_t iAllFlag) {
    QString sql = QStringLiteral("SELECT iKyotenCd, iKyotenEb, cKyotenName FROM KYOTEN WHERE ");
    // Only iAllFlag 0 adds the use-kind condition; with giUsedKind 1 this gives "... WHERE
    // iUsedFlg = 2 AND iKyotenEb <> 0 ORDER BY ...", while any other iAllFlag lists every use
    // kind.
    if (iAllFlag == 0)
        sql += usedKindCondition(QStringLiteral("iUsedFlg")) + QStringLiteral(" AND ");
    sql += QStringLiteral("iKyotenEb <> 0 ORDER BY iKyotenCd, iKyotenEb");
    return sql;
}

// A month given as text: a whole number that fits 32 bits, blanks around it allowed.
bool wholeMonth(const QString& text, int32_t& month) {
    // The pattern admits up to ten digits, so "9999999999" passes here but fails the range check
    // below; " 202404 " gives 202404.
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?[0-9]{1,10}\\s*$"));
    if (!re.match(text).hasMatch()) return false;
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok);
    if (!ok || v < INT32_MIN || v > INT32_MAX) return false;
    month = static_cast<int32_t>(v);
    return true;
}

void showConnectionFailure(const QString& routine, const QString& detail) {
    ui::MsgBox(routine + QStringLiteral("() でエラー") + vb::vbCrLf + detail, ui::vbCritical);
}

void showReadFailure() {
    ui::MsgBox(QStringLiteral("拠点情報の読込みに失敗しました。"), ui::vbExclamation);
}

// Switches the grid's redrawing back on when a loader leaves early.
class RedrawGuard {
public:
    explicit RedrawGuard(ui::Spread& grid) : grid_(grid) {}
    // The guard restores redrawing only while off() has not been followed by on(), so a loader
    // that returns or raises after off() never leaves the grid frozen, and on() disarms it so
    // redrawing is not switched on twice.
    ~RedrawGuard() {
        if (armed_) grid_.setReDraw(true);
    }
    void off() {
        grid_.setReDraw(false);
        armed_ = true;
    }
    void on() {
        grid_.setReDraw(true);
        armed_ = false;
    }

private:
    ui::Spread& grid_;
    bool armed_ = false;
};

// A loader's work: its status, or, when it raises, the grid's redrawing on again, the read
// failure's box and -1.
int16_t loaded(RedrawGuard& redraw, const std::function<int16_t()>& work) {
    // The fallback runs only when the work raises; a -1 that the work returns itself passes
    // through without this box.
    return errtrap::orElse(work, [&](const errtrap::Failure&) {
        redraw.on();
        showReadFailure();
        return -1;
    });
}

// The "[DBServer]=" item of "ServerName.qov" as written (the last one counts), NULs
// included; "" without the file or the item.
QString serverNameValue() {
    const QString path = inProgramFolder(QStringLiteral("ServerName.qov"));
    // Only a regular file counts; a missing file, or any failure while reading, gives "".
    if (!QFileInfo(path).isFile()) return QString();
    return errtrap::orElse(
        [&] {
            QString result;
            vb::InputReader in(path);
            static const QString key = QStringLiteral("[DBServer]=");
            while (!in.eof()) {
                const QString item = in.read();
                // Every matching item overwrites the result, so the last "[DBServer]=" line wins,
                // with its value trimmed of blanks.
                if (item.left(key.size()) == key) result = item.mid(key.size()).trimmed();
            }
            return result;
        },
        [](const errtrap::Failure&) { return QString(); });
}

}  // namespace

// The absent example is named after the class's own spelling, not the table's.
cT_KyotenDbAcs::cT_KyotenDbAcs() { setInvalidName(QStringLiteral("Kyoten")); }
cT_KyotenDbAcs::~cT_KyotenDbAcs() = default;

int16_t cT_KyotenDbAcs::iDataRead(const cD_Kyoten* cData) {
    return readRows(
        cData, tables::Example::Tested, columns().all(),
        [](tables::Conditions& w) {
            // The comparison operator is given explicitly, so the condition reads "iKyotenEb <> 0"
            // rather than an equality.
            w.equals(QStringLiteral("iKyotenEb"), 0, QStringLiteral("<>"));
        },
        QStringLiteral("iKyotenCd, iKyotenEb"));
}

void cT_KyotenDbAcs::appendRows(ui::Spread& grid, db::Recordset& rs, int16_t& r, bool setRowHeight,
                                const std::function<QString(db::Recordset&)>& column2) {
    while (!rs.eof()) {
        // The check comes before the increment, so row 32767 is the last one; the next row raises
        // Overflow instead of wrapping to a negative number, and loaded() turns that into the
        // read-failure box.
        if (r == INT16_MAX) vb::raise(vb::err::Overflow);  // the row number is 16-bit
        ++r;
        // The grid ignores settings of rows it does not have yet, so the row comes first.
        grid.setMaxRows(r);
        // Only the monthly list (iDataLoadKyoten) sets a row height.
        if (setRowHeight) grid.setRowHeight(r, kMonthlyRowHeight);
        grid.setText(1, r, textOf(rs, QStringLiteral("cKyotenName")));
        // Column 2 comes from the caller: empty for iLoadKyoten, the closing state for the monthly
        // list, and the database name for the all-database list.
        grid.setText(2, r, column2(rs));
        grid.setValue(3, r, numberOf(rs, QStringLiteral("iKyotenCd")));
        grid.setValue(4, r, numberOf(rs, QStringLiteral("iKyotenEb")));
        rs.moveNext();
    }
}

int16_t cT_KyotenDbAcs::iLoadKyoten(ui::Spread& SetObj, int16_t iAllFlag) {
    RedrawGuard redraw(SetObj);
    return loaded(redraw, [&]() -> int16_t {
        cT_ADODB& con = ado();
        db::Recordset rs;
        // A failed open returns before redrawing is switched off, so the grid keeps its old rows.
        if (con.iOpenRecSet(rs, listStatement(iAllFlag), 0, 1, 1) == -1) return -1;
        redraw.off();
        // Setting zero rows drops the rows of any earlier load before the new ones are appended.
        SetObj.setMaxRows(0);
        int16_t r = 0;
        appendRows(SetObj, rs, r, false, [](db::Recordset&) { return QString(); });
        redraw.on();
        (void)con.iCloseRecSet(rs);
        return 0;
    });
}

int16_t cT_KyotenDbAcs::iDataLoadKyoten(ui::Spread& SetObj, const QString& csDate) {
    // The month is a whole number; anything else fails before the database is touched.
    int32_t month = 0;
    if (!wholeMonth(csDate, month)) return -1;

    RedrawGuard redraw(SetObj);
    return loaded(redraw, [&]() -> int16_t {
        std::unique_ptr<cT_ADODB> con;
        QString detail;
        // The monthly list uses a connection of its own from iConnectDb rather than ado(); a
        // failure shows the routine name and the detail.
        if (iConnectDb(con, detail) == -1) {
            showConnectionFailure(QStringLiteral("iDataLoadKyoten"), detail);
            return -1;
        }
        // The month condition sits in the ON clause, not in WHERE, so a base without a closing row
        // for that month still appears, with 締処理年月 Null.
        const QString sql =
            QStringLiteral(
                "SELECT KYOTEN.iKyotenCd, KYOTEN.iKyotenEb, KYOTEN.cKyotenName, "
                "月間実績管理.締処理年月 FROM KYOTEN LEFT JOIN 月間実績管理 "
                "ON KYOTEN.iKyotenCd = 月間実績管理.iKyotenCd "
                "AND KYOTEN.iKyotenEb = 月間実績管理.iKyotenEb "
                "AND 月間実績管理.締処理年月 = ? WHERE ") +
            usedKindCondition(QStringLiteral("KYOTEN.iUsedFlg")) +
            QStringLiteral(
                " AND KYOTEN.iKyotenEb <> 0 ORDER BY KYOTEN.iKyotenCd, KYOTEN.iKyotenEb");
        db::Recordset rs;
        // The month travels as a bound parameter, not as text in the statement.
        if (con->iOpenRecSet(rs, sql, 0, 1, 1, {QVariant(month)}) == -1) return -1;
        redraw.off();
        SetObj.setMaxRows(0);
        int16_t r = 0;
        appendRows(SetObj, rs, r, true, [](db::Recordset& row) {
            // A joined closing month that is not 0 (for example 202404) shows 実行済; anything else
            // shows －未－.
            return numberOf(row, QStringLiteral("締処理年月")) != 0 ? QStringLiteral("実行済")
                                                                    : QStringLiteral("－未－");
        });
        redraw.on();
        (void)con->iCloseRecSet(rs);
        (void)con->iDisConnect();
        return 0;
    });
}

int16_t cT_KyotenDbAcs::iLoadKyoten_ALLDB(ui::Spread& SetObj, int16_t iAllFlag) {
    const QString routine = QStringLiteral("iLoadKyoten_ALLDB");
    RedrawGuard redraw(SetObj);
    return loaded(redraw, [&]() -> int16_t {
        // 0 means neither "DB.ini" nor "adodb.ini" exists, and -1 means the list was refused; when
        // a value held a NUL, the box also names the file and the item.
        if (iDatabaseRead() <= 0) {
            // A refused value says which file holds it.
            ui::MsgBox(
                QStringLiteral("DBの読み込みに失敗しました") +
                    (m_databaseListError.isEmpty() ? QString() : vb::vbCrLf + m_databaseListError),
                ui::vbCritical);
            return -1;
        }
        clsZeqIniFile ini;
        if (ini.iInit(inProgramFolder(QStringLiteral("adodb.ini"))) == -1) {
            showConnectionFailure(routine, ini.csErrMsg);
            return -1;
        }
        // The engine of "adodb.ini" is the engine of the site databases too.
        const QString adodb =
            ini.csGetProfileString(QStringLiteral("接続情報"), QStringLiteral("接続情報"));
        // A NUL inside the engine value is refused outright, as iDatabaseRead does.
        if (modSysIni::bNullInValue(adodb)) {
            showConnectionFailure(routine,
                                  modSysIni::csNullInValueMessage(QStringLiteral("adodb.ini"),
                                                                  QStringLiteral("[接続情報]")));
            return -1;
        }
        // A non-empty main file means the embedded engine, which needs no login; otherwise the
        // login is read once and used for every server entry.
        const QString mainFile = sitedb::embeddedMainFile(vb::RTrim(modSysIni::csCutAtNull(adodb)));
        sitedb::Login login;
        if (mainFile.isEmpty()) {
            QString detail;
            if (sitedb::readLogin(login, detail) == -1) {
                showConnectionFailure(routine, detail);
                return -1;
            }
        }

        redraw.off();
        SetObj.setMaxRows(0);
        // The statement is built once and reused for every database.
        const QString sql = listStatement(iAllFlag);
        // The row counter carries across databases, so each database's rows follow the previous
        // ones, and the 16-bit limit applies to the whole list.
        int16_t r = 0;
        for (const DatabaseEntry& entry : m_databases) {
            // Only the embedded main entry of "adodb.ini" carries its own connection string; every
            // other entry gets one from the main file or from its server and the login.
            QString cs = entry.connectionString;
            if (cs.isEmpty() && !mainFile.isEmpty()) {
                QString detail;
                if (!sitedb::embeddedConnectionString(mainFile, entry.database, cs, detail)) {
                    redraw.on();
                    showConnectionFailure(routine, detail);
                    return -1;
                }
            } else if (cs.isEmpty()) {
                QString detail;
                if (!sitedb::serverConnectionString(entry.server, entry.database, login, cs,
                                                    detail)) {
                    redraw.on();
                    showConnectionFailure(routine, detail);
                    return -1;
                }
            }
            auto con = std::make_unique<cT_ADODB>();
            if (con->iInit(cs) == -1 || con->iConnect() == -1) {
                // The password of the login is taken out of the error text before it is shown.
                const QString detail = sitedb::withoutPassword(con->sErrMsg(), login);
                con.reset();
                redraw.on();
                showConnectionFailure(routine, detail);
                return -1;
            }
            db::Recordset rs;
            // When an open fails after redrawing is off, the guard switches redrawing back on as
            // the work returns.
            if (con->iOpenRecSet(rs, sql, 0, 1, 1) == -1) return -1;
            // Column 2 of each row names the database the base came from.
            appendRows(SetObj, rs, r, false, [&entry](db::Recordset&) { return entry.database; });
            (void)con->iCloseRecSet(rs);
            (void)con->iDisConnect();
        }
        redraw.on();
        return 0;
    });
}

int16_t cT_KyotenDbAcs::iDatabaseRead() {
    // Both members are cleared first, so a refusal leaves an empty list, and only a NUL refusal
    // leaves an error text.
    m_databases.clear();
    m_databaseListError.clear();
    // A value holding a NUL is refused, never cut: cut after the join below, a server name
    // of "ServerName.qov" would lose the instance of "DB.ini" and name another server.
    const auto refuseNul = [this](bool holdsNul, const QString& file, const QString& item) {
        if (!holdsNul) return;
        m_databaseListError = modSysIni::csNullInValueMessage(file, item);
        // The raise sends control to the fallback, which clears m_databases and returns -1 but
        // keeps m_databaseListError for the caller's box.
        vb::raise(vb::err::InvalidCall);
    };
    return errtrap::orElse(
        [&]() -> int16_t {
            // The server name is checked for a NUL before either file is read, so such a name
            // refuses the "adodb.ini" path as well.
            const QString s = serverNameValue();
            refuseNul(s.contains(QChar(0)), QStringLiteral("ServerName.qov"),
                      QStringLiteral("[DBServer]"));
            const QString dbIni = inProgramFolder(QStringLiteral("DB.ini"));
            if (QFileInfo(dbIni).isFile()) {
                vb::InputReader in(dbIni);
                while (!in.eof()) {
                    DatabaseEntry e;
                    // Each entry is three consecutive items: label, server, then database.
                    e.label = in.read();
                    e.server = in.read();
                    e.database = in.read();
                    refuseNul(e.server.contains(QChar(0)), QStringLiteral("DB.ini"),
                              QStringLiteral("サーバー名"));
                    refuseNul(e.database.contains(QChar(0)), QStringLiteral("DB.ini"),
                              QStringLiteral("データベース名"));
                    // serverUnderHost may rewrite e.server in place; when it returns false, the
                    // whole list is refused.
                    if (!sitedb::serverUnderHost(s, e.server, e.server))
                        vb::raise(vb::err::InvalidCall);
                    m_databases.push_back(e);
                }
                // The count must fit the 16-bit result; 32768 entries raise Overflow and give -1.
                if (m_databases.size() > static_cast<size_t>(INT16_MAX))
                    vb::raise(vb::err::Overflow);
                return static_cast<int16_t>(m_databases.size());
            }
            const QString adodbIni = inProgramFolder(QStringLiteral("adodb.ini"));
            if (QFileInfo(adodbIni).isFile()) {
                clsZeqIniFile ini;
                // An ini file that cannot be opened raises, so the result is -1 rather than 0.
                if (ini.iInit(adodbIni) == -1) vb::raise(vb::err::FileNotFound);
                const QString raw =
                    ini.csGetProfileString(QStringLiteral("接続情報"), QStringLiteral("接続情報"));
                refuseNul(modSysIni::bNullInValue(raw), QStringLiteral("adodb.ini"),
                          QStringLiteral("[接続情報]"));
                const QString cs = vb::RTrim(modSysIni::csCutAtNull(raw));
                DatabaseEntry e;
                const QString mainFile = sitedb::embeddedMainFile(cs);
                if (!mainFile.isEmpty()) {
                    // The embedded engine: the one database is the main file itself.
                    e.server = mainFile;
                    // The database name is the file name without its last extension; for example,
                    // "C:/data/main.mdb" gives "main".
                    e.database = QFileInfo(mainFile).completeBaseName();
                    e.connectionString = cs;
                } else {
                    // The server and database come from the second and third ';' items, after
                    // their '='; for example, "Provider=X;Data Source=SRV;Initial Catalog=DB1"
                    // gives "SRV" and "DB1". An item without '=' is taken whole, and fewer than
                    // three items refuse the list.
                    const QStringList items = cs.split(QLatin1Char(';'));
                    if (items.size() < 3) vb::raise(vb::err::InvalidCall);
                    const auto afterEq = [](const QString& item) {
                        const qsizetype eq = item.indexOf(QLatin1Char('='));
                        return eq < 0 ? item : item.mid(eq + 1);
                    };
                    e.server = afterEq(items.at(1));
                    e.database = afterEq(items.at(2));
                }
                m_databases.push_back(e);
                return 1;
            }
            // With neither file, there is no database and no error.
            return 0;
        },
        [this](const errtrap::Failure&) {
            m_databases.clear();
            return -1;
        });
}

QString cT_KyotenDbAcs::cDBserverName2() {
    const QString name = serverNameValue();
    // A name holding a NUL gives "", matching the refusal in iDatabaseRead.
    return name.contains(QChar(0)) ? QString() : name;
}
