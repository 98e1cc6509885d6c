// 更新 and the application-form import killed (SIGKILL) at a random moment of their pass:
// what they wrote is always the pass's first rows, in its order, and the file is intact. The
// processes are this test program itself, started in a child role.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QPushButton>
#include <QThread>
#include <functional>
#include <random>

#include "foundation/globals.h"
#include "platform/sys/program.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "state_reset.h"
#include "test_database.h"
#include "tools/pelmark/ShinseishoCsvImportDialog.h"
#include "tools/pelmark/frmPelmark.h"

namespace {

constexpr int kPatients = 30000;
constexpr int kLines = 10000;

void atBase(const QString& folder) {
    sys::setProgramFolderOverride(folder);
    gSysPath = folder;
    gKyotenCd = 1;
    gKyotenEb = 1;
}

// "pelmark-update <folder>": 抽出 in Pelmark's window, then 更新 of every proposed row.
int pelmarkUpdate(const QStringList& a) {
    atBase(a.value(0));
    frmPelmark window;
    window.show();
    {
        ui::MsgBoxScript quiet;
        if (window.iGetKanjaData() != 0) return 2;
    }
    testsupport::childReady();
    ui::MsgBoxScript boxes;  // Yes to the question
    window.btnRegist_Click();
    return 0;
}

// "csv-import <folder>": 取込 of the folder's "申請書設定.csv" in the import dialog.
int csvImport(const QStringList& a) {
    atBase(a.value(0));
    ui::MsgBoxScript boxes;  // Yes to the question
    ui::ScopedModalHook hook([](QWidget* dialog) {
        testsupport::childReady();
        dialog->findChild<QPushButton*>(QStringLiteral("btnShinseishoDataImport"))->click();
    });
    pelmark::vShowCsvImport(nullptr);
    return 0;
}

const bool registered = testsupport::addChildRole("pelmark-update", &pelmarkUpdate) &&
                        testsupport::addChildRole("csv-import", &csvImport);

QStringList column(testsupport::TestDatabase& db, const char* sql) {
    QStringList out;
    for (const QVariantList& r : db.rows(QString::fromUtf8(sql))) out << r.value(0).toString();
    return out;
}

struct Writer {
    const char* role;
    // Fills the database (and the program folder) for one pass; again before each round.
    std::function<void(testsupport::TestDatabase&)> prepare;
    // The rows the pass writes, in its order, and those written so far, in the same order.
    std::function<QStringList()> pass;
    const char* written;
};

TEST(PelmarkKill, AKilledPassLeavesItsFirstRowsAndAnIntactFile) {
    ASSERT_TRUE(registered);
    testsupport::TestDatabase db;
    db.programFolder()->writeMassageIni({QStringLiteral("終了患者施術期間=3")});
    db.exec(
        "INSERT INTO SHINSEISYO (iKyotenCd, iKyotenEb, nIDNo, cFileName, cDispName, "
        "iSejutsuKubun, iHokenType, iDelFlg, iPrintType) VALUES "
        "(0, 0, 10, 'H22@MAS_A.wfd', '旧A', 0, 1, 0, 0), (0, 0, 12, 'R06@MAS_A.wfd', '新A', 0, 1, "
        "0, 0)");
    db.exec(QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                "INSERT INTO RIYOUSHA (iKyotenCd, iKyotenEb, nIDNo, cName, cNameKana, "
                "iSejutsuKubun, iKaigoLv, iPtype) SELECT 1, 1, i, '患者' || i, 'カ', 0, 2, 10 "
                "FROM n")
                .arg(kPatients));
    QStringList lines{QStringLiteral("ファイル名,表示名,施術区分,申請区分,紐付")};
    QStringList files;
    for (int i = 1; i <= kLines; ++i) {
        files << QStringLiteral("R06@L%1.wfd").arg(i);
        lines << files.last() + QStringLiteral(",様式%1,0,1,0").arg(i);
    }
    db.programFolder()->write(QStringLiteral("申請書設定.csv"), lines.join(QStringLiteral("\r\n")));

    const Writer writers[] = {
        // Every patient is proposed form 12; the pass runs in the order of the ids.
        {"pelmark-update",
         [](testsupport::TestDatabase& d) { d.exec("UPDATE RIYOUSHA SET iPtype = 10"); },
         [] {
             QStringList ids;
             for (int i = 1; i <= kPatients; ++i) ids << QString::number(i);
             return ids;
         },
         "SELECT nIDNo FROM RIYOUSHA WHERE iPtype = 12 ORDER BY nIDNo"},
        // Every line adds a form, numbered in the order of the file.
        {"csv-import",
         [](testsupport::TestDatabase& d) {
             d.exec("DELETE FROM SHINSEISYO WHERE cFileName LIKE 'R06@L%'");
         },
         [&] { return files; },
         "SELECT cFileName FROM SHINSEISYO WHERE cFileName LIKE 'R06@L%' ORDER BY nIDNo"},
    };

    std::random_device seed;
    const unsigned s = seed();
    SCOPED_TRACE(testing::Message() << "seed " << s);
    std::mt19937 random(s);
    for (const Writer& w : writers) {
        const QStringList pass = w.pass();
        for (int round = 1; round <= 3; ++round) {
            SCOPED_TRACE(testing::Message() << w.role << " round " << round);
            w.prepare(db);
            auto p = testsupport::startReady(w.role, {db.folder()});
            p->write("go\n");
            ASSERT_TRUE(p->waitForBytesWritten(10000));
            // Killed a random moment after its first batch is committed.
            QElapsedTimer waited;
            waited.start();
            while (column(db, w.written).isEmpty() && waited.elapsed() < 30000) QThread::msleep(2);
            QThread::msleep(std::uniform_int_distribution<unsigned>(0, 80)(random));
            p->kill();  // SIGKILL
            ASSERT_TRUE(p->waitForFinished(10000));
            EXPECT_EQ(p->exitStatus(), QProcess::CrashExit)
                << p->readAllStandardError().toStdString();

            EXPECT_EQ(db.queryValue("PRAGMA integrity_check").toString(), "ok");
            const QStringList written = column(db, w.written);
            EXPECT_GT(written.size(), 0);
            EXPECT_LT(written.size(), pass.size());  // killed half-way
            EXPECT_EQ(written, pass.mid(0, written.size()));
        }
    }
}

}  // namespace
