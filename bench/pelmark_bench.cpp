// What Pelmark's users wait for, on the embedded engine: 抽出 of the largest list the window
// holds (32,767 patients: the statement and the filling of the grid) and 更新 of 10,000
// ticked rows (one connection, one UPDATE per row). Prints the figures; asserts nothing.
//
//   pelmark_bench [runs]

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "foundation/globals.h"
#include "pelmark_fixture.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/spread.h"
#include "test_database.h"
#include "tools/pelmark/frmPelmark.h"

namespace {

using bench::kPatients;
constexpr int kUpdates = 10000;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    testsupport::TestDatabase db;
    bench::preparePelmarkBase(db);

    frmPelmark window;
    window.show();
    QCoreApplication::processEvents();
    auto* grid = window.findChild<ui::Spread*>(QStringLiteral("grdData"));
    auto* count = window.findChild<QLabel*>(QStringLiteral("lblRecordCnt"));
    // The ended patients count too, as the largest list a user can ask for.
    window.findChild<QWidget*>(QStringLiteral("chkEndKanja"))->setProperty("checked", true);

    std::vector<double> extract;
    std::vector<double> update;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer t;
        t.start();
        const int16_t status = window.iGetKanjaData();
        extract.push_back(t.nsecsElapsed() / 1e6);
        if (status != 0 || grid->maxRows() != kPatients) {
            std::fprintf(stderr, "extraction gave status %d and %d rows\n", status,
                         grid->maxRows());
            return 1;
        }

        // Tick the first kUpdates rows (each has a proposal), untick the rest.
        grid->setReDraw(false);
        for (int r = 1; r <= grid->maxRows(); ++r)
            grid->setText(frmPelmark::colSelect, r,
                          r <= kUpdates ? QStringLiteral("1") : QStringLiteral("0"));
        grid->setReDraw(true);

        ui::MsgBoxScript boxes;
        boxes.answer(ui::vbYes).answer(ui::vbOK);
        t.restart();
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

    std::printf(
        "抽出 of %d patients (statement and grid, label %s): first %.0f ms, median %.0f ms, best "
        "%.0f ms over "
        "%d runs (target under 1000 ms, the first included)\n",
        kPatients, qPrintable(count->text()), extract.front(), median(extract),
        *std::min_element(extract.begin(), extract.end()), runs);
    std::printf(
        "更新 of %d ticked rows (one connection, one statement each): median %.0f ms, best %.0f ms "
        "(target under 3000 ms)\n",
        kUpdates, median(update), *std::min_element(update.begin(), update.end()));
    return 0;
}
