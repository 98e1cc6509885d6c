// What Pelmark's users wait for, on the embedded engine: 抽出 of the largest list the window
// holds (32,767 patients: the statement and the filling of the grid), on an empty grid and
// again over the full one, each beside the bare translated statement stepped to its end in
// the same process (also without simple parameterisation); and 更新 of 10,000 ticked rows
// (one connection, one UPDATE per row, committed in batches as the pass goes), beside the
// same statements through the wrapper in batches and in one transaction, so that what the
// batches cost is read off runs made side by side.
// Prints the figures; asserts nothing.
//
//   pelmark_bench [runs]

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "foundation/batch_commit.h"
#include "foundation/globals.h"
#include "pelmark_fixture.h"
#include "platform/db/sqlite/tsql/tsql.h"
#include "platform/sys/program.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/spread.h"
#include "test_database.h"
#include "tools/pelmark/frmPelmark.h"

namespace {

using bench::kPatients;
constexpr int kUpdates = 10000;

using bench::median;

// A window as a user opens it, asked for the largest list (the ended patients count too).
std::unique_ptr<frmPelmark> openWindow() {
    auto window = std::make_unique<frmPelmark>();
    window->show();
    QCoreApplication::processEvents();
    window->findChild<QWidget*>(QStringLiteral("chkEndKanja"))->setProperty("checked", true);
    return window;
}

double timedExtraction(frmPelmark& window) {
    QElapsedTimer t;
    t.start();
    const int16_t status = window.iGetKanjaData();
    const double ms = t.nsecsElapsed() / 1e6;
    auto* grid = window.findChild<ui::Spread*>(QStringLiteral("grdData"));
    if (status != 0 || grid->maxRows() != kPatients) {
        std::fprintf(stderr, "extraction gave status %d and %d rows\n", status, grid->maxRows());
        std::exit(1);
    }
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    sys::keepFreedMemory();  // as the programs do
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    testsupport::TestDatabase db;
    bench::preparePelmarkBase(db);

    // 抽出 on an empty grid (a fresh window) and once more over the full grid, each run beside
    // the bare statement.
    QByteArray translated;
    {
        const auto probe = openWindow();
        db::Parameters params;
        translated =
            bench::translatedText(db.connectionString(), probe->CreateSqlSelectKanjaData(params));
        if (!params.empty()) {
            std::fprintf(stderr, "the extraction statement has parameters\n");
            return 1;
        }
    }
    sqlite3* raw = nullptr;
    sqlite3_open_v2(db.path().toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    db::tsql::registerFunctions(raw);
    // Each run also with every statement translated as it is written (no simple
    // parameterisation), interleaved so that a busy machine weighs on both alike.
    std::vector<double> bare, empty, full, emptyLiteral, fullLiteral;
    for (int run = 0; run < runs; ++run) {
        bare.push_back(bench::bareQueryMs(raw, translated, kPatients));
        for (const bool shaping : {true, false}) {
            db::sqlite::setSimpleParameterization(shaping);
            const auto w = openWindow();
            (shaping ? empty : emptyLiteral).push_back(timedExtraction(*w));
            (shaping ? full : fullLiteral).push_back(timedExtraction(*w));
        }
        db::sqlite::setSimpleParameterization(true);
    }
    sqlite3_close(raw);

    const auto windowPtr = openWindow();
    frmPelmark& window = *windowPtr;
    auto* grid = window.findChild<ui::Spread*>(QStringLiteral("grdData"));
    auto* count = window.findChild<QLabel*>(QStringLiteral("lblRecordCnt"));
    std::vector<double> extract;
    std::vector<double> update;
    for (int run = 0; run < runs; ++run) {
        extract.push_back(timedExtraction(window));

        // Tick the first kUpdates rows (each has a proposal), untick the rest.
        grid->setReDraw(false);
        for (int r = 1; r <= grid->maxRows(); ++r)
            grid->setText(frmPelmark::colSelect, r,
                          r <= kUpdates ? QStringLiteral("1") : QStringLiteral("0"));
        grid->setReDraw(true);

        ui::MsgBoxScript boxes;
        boxes.answer(ui::vbYes).answer(ui::vbOK);
        QElapsedTimer t;
        t.start();
        window.btnRegist_Click();
        update.push_back(t.nsecsElapsed() / 1e6);
        const QString expected = QStringLiteral("%1 件のデータを更新しました。").arg(kUpdates);
        if (boxes.shown().size() != 2 || boxes.shown()[1].prompt != expected) {
            std::fprintf(stderr, "update did not report %d rows\n", kUpdates);
            return 1;
        }
        // Back to the older forms, so that the next run proposes and writes the same rows.
        db.exec(QStringLiteral("UPDATE RIYOUSHA SET iPtype = 1 + nIDNo % 40"));
    }

    // The 更新 statements alone through the wrapper, in batches and in one transaction, taken
    // in turn so that a busy machine weighs on both alike.
    const auto ado = bench::connected(db);
    std::vector<double> batched, single;
    for (int run = 0; run < runs; ++run) {
        for (const bool inBatches : {true, false}) {
            BatchCommit batches(*ado, inBatches ? BatchCommit::kLimits
                                                : BatchCommit::Limits{kUpdates + 1, 3600000});
            QElapsedTimer t;
            t.start();
            for (int id = 1; id <= kUpdates; ++id) {
                const int16_t status = batches.row([&](int32_t&) {
                    return ado->iExecSql(
                        QStringLiteral("UPDATE RIYOUSHA SET iPtype = ? WHERE nIDNo = ? AND "
                                       "iKyotenCd = ? AND iKyotenEb = ?"),
                        nullptr, {QVariant(201 + id % 40), QVariant(id), QVariant(1), QVariant(1)});
                });
                if (status != 0) {
                    std::fprintf(stderr, "update failed: %s\n", qPrintable(ado->sErrMsg()));
                    return 1;
                }
            }
            if (!batches.finish() || batches.lostRows() != 0) {
                std::fprintf(stderr, "commit failed: %s\n", qPrintable(batches.sErrMsg()));
                return 1;
            }
            (inBatches ? batched : single).push_back(t.nsecsElapsed() / 1e6);
            db.exec(QStringLiteral("UPDATE RIYOUSHA SET iPtype = 1 + nIDNo % 40"));
        }
    }

    std::printf(
        "抽出 of %d patients (statement and grid, label %s): first %.0f ms, median %.0f ms, best "
        "%.0f ms over "
        "%d runs (target under 1000 ms, the first included)\n",
        kPatients, qPrintable(count->text()), extract.front(), median(extract),
        *std::min_element(extract.begin(), extract.end()), runs);
    std::printf("bare translated statement stepped to its end: median %.0f ms\n", median(bare));
    std::printf("抽出 on an empty grid: median %.0f ms, ratio %.2f (target at most 1.30)\n",
                median(empty), median(empty) / median(bare));
    std::printf("抽出 again over the full grid: median %.0f ms, ratio %.2f (target at most 1.30)\n",
                median(full), median(full) / median(bare));
    // On a shared machine the best run of each is the steadier figure.
    const auto best = [](const std::vector<double>& v) {
        return *std::min_element(v.begin(), v.end());
    };
    std::printf(
        "best runs: bare %.0f ms, empty grid %.0f ms (ratio %.2f), full grid %.0f ms (ratio "
        "%.2f)\n",
        best(bare), best(empty), best(empty) / best(bare), best(full), best(full) / best(bare));
    std::printf(
        "the same without simple parameterisation: empty grid %.0f ms (ratio %.2f), full grid "
        "%.0f ms (ratio %.2f)\n",
        median(emptyLiteral), median(emptyLiteral) / median(bare), median(fullLiteral),
        median(fullLiteral) / median(bare));
    std::printf(
        "更新 of %d ticked rows (one connection, one statement each, committed in batches of at "
        "most %d rows or %d ms, synchronous=FULL): median %.0f ms, best %.0f ms (target at most "
        "320 ms)\n",
        kUpdates, BatchCommit::kLimits.rows, BatchCommit::kLimits.milliseconds, median(update),
        best(update));
    std::printf(
        "its statements alone through the wrapper: in batches median %.0f ms (best %.0f), in one "
        "transaction median %.0f ms (best %.0f): the batches cost %.0f ms\n",
        median(batched), best(batched), median(single), best(single),
        median(batched) - median(single));
    return 0;
}
