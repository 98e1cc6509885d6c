// Patient writes from several processes on one database file: two processes drawing person
// codes at once, and a process killed at a random moment while it inserts patients. The
// processes are this test program itself, started in a child role.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QTextStream>
#include <QThread>
#include <memory>
#include <random>
#include <set>

#include "foundation/globals.h"
#include "patient_sites.h"
#include "platform/sys/program.h"
#include "platform/ui/msgbox.h"
#include "state_reset.h"
#include "table_fixture.h"
#include "tables/cT_RIYOUSHA.h"

namespace {

// Roles. Each takes the program folder first, says "ready" and then waits for a line on its
// input before it starts, so that the parent can start two of them at one moment.
void readyAndWait(const QString& folder) {
    sys::setProgramFolderOverride(folder);
    gKyotenCd = 1;
    gKyotenEb = 1;
    testsupport::childReady();
}

// "draw-codes <folder> <n>": n codes of 2024, one a line; exit 1 when a box was shown.
int drawCodes(const QStringList& a) {
    ui::MsgBoxScript boxes;
    readyAndWait(a.value(0));
    QTextStream out(stdout);
    for (int i = 0; i < a.value(1).toInt(); ++i)
        out << QString::number(cT_RIYOUSHA::iHBK_FCODE_GET(5, 2024), 'f', 0) << '\n';
    out.flush();
    return boxes.shown().empty() ? 0 : 1;
}

// "insert-patients <folder> <connection> <first id>": patients from the first id on, each in
// a transaction of its own with its person code, until the process is ended.
int insertPatients(const QStringList& a) {
    ui::MsgBoxScript boxes;
    readyAndWait(a.value(0));
    auto ado = std::make_shared<cT_ADODB>();
    cT_RIYOUSHA t;
    if (ado->iInit(a.value(1)) != 0 || ado->iConnect() != 0 || t.iInit(ado) != 0) return 2;
    for (int32_t id = a.value(2).toInt();; ++id) {
        cD_RIYOUSHA r;
        r.nIDNo(id);
        r.cName(QStringLiteral("患者%1").arg(id));
        r.iSex(1);
        r.tBirthday(QStringLiteral("1950/4/1"));  // second statement
        r.nAfterIDNo(id + 1);                     // third statement
        if (t.iDataInsert(&r) != 0) {
            QTextStream(stderr) << t.sErrMsg() << '\n';
            return 1;
        }
    }
}

const bool registered = testsupport::addChildRole("draw-codes", &drawCodes) &&
                        testsupport::addChildRole("insert-patients", &insertPatients);

using testsupport::startReady;

class PatientProcessTest : public tablestest::TableFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(registered);
        TableFixture::SetUp();
    }
};

TEST_F(PatientProcessTest, TwoProcessesAtOnceNeverDrawOneCode) {
    tablestest::PatientSites sites(db);
    const QStringList arguments{db.folder(), QStringLiteral("40")};
    auto a = startReady("draw-codes", arguments);
    auto b = startReady("draw-codes", arguments);
    a->write("go\n");
    b->write("go\n");
    std::set<double> codes;
    for (QProcess* p : {a.get(), b.get()}) {
        ASSERT_TRUE(p->waitForFinished(60000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        for (const QByteArray& line : p->readAllStandardOutput().split('\n'))
            if (!line.isEmpty()) codes.insert(line.toDouble());
    }
    EXPECT_EQ(codes.size(), 80u);
    EXPECT_EQ(*codes.begin(), 24500001);
    EXPECT_EQ(*codes.rbegin(), 24500080);
    EXPECT_EQ(sites.central.queryValue("SELECT iHaitaFlg FROM ACCNUMBER").toInt(), 0);
}

TEST_F(PatientProcessTest, AKilledInsertLeavesWholePatientsOrNone) {
    tablestest::PatientSites sites(db);
    std::random_device seed;
    const unsigned s = seed();
    SCOPED_TRACE(testing::Message() << "seed " << s);
    std::mt19937 random(s);
    const int rounds = 4;
    for (int round = 1; round <= rounds; ++round) {
        auto p =
            startReady("insert-patients",
                       {db.folder(), QStringLiteral("Provider=SQLite;Data Source=") + db.path(),
                        QString::number(round * 100000)});
        p->write("go\n");
        ASSERT_TRUE(p->waitForBytesWritten(10000));
        QThread::msleep(std::uniform_int_distribution<unsigned>(100, 400)(random));
        p->kill();  // SIGKILL
        ASSERT_TRUE(p->waitForFinished(10000));
        EXPECT_EQ(p->exitStatus(), QProcess::CrashExit) << p->readAllStandardError().toStdString();
    }
    for (testsupport::TestDatabase* file : {&db, &sites.central})
        EXPECT_EQ(file->queryValue("PRAGMA integrity_check").toString(), "ok");
    // Every patient there is whole, with a code of its own, and each round's patients are
    // its first ids without a gap.
    const int patients = db.queryValue("SELECT COUNT(*) FROM RIYOUSHA").toInt();
    EXPECT_GT(patients, 0);
    EXPECT_EQ(db.queryValue("SELECT COUNT(*) FROM RIYOUSHA WHERE tBirthday IS NULL OR "
                            "nAfterIDNo <> nIDNo + 1 OR cFMCode IS NULL OR cFMCode <= 0")
                  .toInt(),
              0);
    EXPECT_EQ(db.queryValue("SELECT COUNT(DISTINCT cFMCode) FROM RIYOUSHA").toInt(), patients);
    EXPECT_EQ(db.queryValue("SELECT COUNT(*) FROM (SELECT nIDNo / 100000 AS r FROM RIYOUSHA "
                            "GROUP BY r HAVING MAX(nIDNo) - MIN(nIDNo) + 1 <> COUNT(*) OR "
                            "MIN(nIDNo) <> r * 100000)")
                  .toInt(),
              0);
    EXPECT_EQ(
        sites.central.queryValue("SELECT COUNT(*) FROM ACCNUMBER WHERE iHaitaFlg <> 0").toInt(), 0);
}

}  // namespace
