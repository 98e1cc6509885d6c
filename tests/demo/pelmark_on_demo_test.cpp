// The demo folder as Pelmark sees it: the start conditions list patients of the demo base,
// many of them with a proposed 2024 form, and the folder's application-form file adds the
// successor of a form that patients still use, which the next extraction proposes.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPushButton>

#include "demo_builder.h"
#include "foundation/globals.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/spread.h"
#include "program_folder.h"
#include "tools/pelmark/ShinseishoCsvImportDialog.h"
#include "tools/pelmark/frmPelmark.h"
#include "window_test.h"

namespace {

using testsupport::settle;

struct Listed {
    int rows = 0;
    int proposed = 0;
    int koukiRows = 0;      // current form is the old 後期高齢 form
    int koukiProposed = 0;  // ... and has a proposal
};

Listed extract(frmPelmark& w) {
    auto* read = w.findChild<QPushButton*>(QStringLiteral("but_Read"));
    auto* grid = w.findChild<ui::Spread*>(QStringLiteral("grdData"));
    if (!read || !grid) throw std::runtime_error("controls missing");
    read->click();
    settle();
    Listed l;
    for (int r = 1; r <= grid->maxRows(); ++r) {
        ++l.rows;
        const bool proposal = grid->intValue(frmPelmark::colNewNo, r) != 0;
        if (proposal) ++l.proposed;
        if (grid->text(frmPelmark::colOldName, r).contains(QStringLiteral("後期高齢・旧様式"))) {
            ++l.koukiRows;
            if (proposal) {
                ++l.koukiProposed;
                EXPECT_EQ(grid->text(frmPelmark::colNewName, r),
                          QStringLiteral("【R06】マッサージ 療養費支給申請書（後期高齢）"));
            }
        }
    }
    return l;
}

}  // namespace

TEST(PelmarkOnDemo, StartConditionsGiveProposalsAndTheFormFileAddsASuccessor) {
    testsupport::TempProgramFolder folder;
    const demo::BuildResult built = demo::buildDemoFolder(folder.path(), false);
    ASSERT_TRUE(built.ok) << built.error.toStdString();
    // The base of the demo's "BASEID=0101".
    gKyotenCd = 1;
    gKyotenEb = 1;
    ui::setAppTitle(QStringLiteral("Pelmark"));

    ui::MsgBoxScript boxes;
    frmPelmark w;
    w.show();
    settle();

    const Listed before = extract(w);
    EXPECT_GE(before.rows, 50);
    EXPECT_GE(before.proposed, 20);
    EXPECT_LT(before.proposed, before.rows);
    EXPECT_GT(before.koukiRows, 0);
    EXPECT_EQ(before.koukiProposed, 0);
    EXPECT_TRUE(boxes.shown().empty());

    // 令和6年申請書データ取込 with the patient-linked forms: Yes to the question, then done.
    boxes.answer(ui::vbYes).answer(ui::vbOK);
    {
        ui::ScopedModalHook hook([](QWidget* d) {
            if (auto* b = d->findChild<QPushButton*>(QStringLiteral("btnShinseishoDataImport")))
                b->click();
        });
        pelmark::vShowCsvImport(&w);
    }
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown().back().prompt, QStringLiteral("更新が終了しました。"));

    const Listed after = extract(w);
    EXPECT_EQ(after.rows, before.rows);
    EXPECT_EQ(after.koukiProposed, after.koukiRows);
    EXPECT_EQ(after.proposed, before.proposed + after.koukiRows);
}
