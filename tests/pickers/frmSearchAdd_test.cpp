// The address search dialog: the three modes and what each hands back, literal matching
// of the typed text, the list read on demand, and the failure boxes.
#include "pickers/frmSearchAdd.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTest>

#include "picker_test_support.h"
#include "pickers/pickers_common.h"
#include "platform/ui/msgbox.h"
#include "test_database.h"
#include "window_test.h"

using namespace pickertest;

namespace {

// The 郵便番号 table starts empty: ten inserts later it holds exactly ten rows. Each test fills it
// with row or standardRows, and the application title is set so that box titles can be compared.
class AddressSearch : public ::testing::Test {
protected:
    void SetUp() override { ui::setAppTitle(QStringLiteral("Pelmark")); }

    // Name and kana are QVariants, so a test can store Null in them.
    void row(int id, const QString& code, const QVariant& name, const QVariant& kana) {
        db.insert(QStringLiteral("郵便番号"),
                  {{"ID", id}, {"YuubinNo", code}, {"名称", name}, {"かな", kana}});
    }
    // Codes are inserted out of their sorted order, so the expected lists prove the search sorts
    // by code in mode 0 and by 名称 in mode 1.
    void standardRows() {
        row(1, "1000002", "東京都千代田区皇居外苑", "とうきょうとちよだくこうきょがいえん");
        row(2, "1000001", "東京都千代田区千代田", "とうきょうとちよだくちよだ");
        row(3, "1010001", "東京都千代田区神田", "とうきょうとちよだくかんだ");
        row(4, "0100000", "秋田県秋田市", "あきたけんあきたし");
        row(5, "5300001", "大阪府大阪市北区梅田", "おおさかふおおさかしきたくうめだ");
    }

    // Shows the dialog in `mode` with `text` preset; `drive` runs while it is open.
    void run(frmSearchAdd& dlg, int16_t mode, const QString& text,
             const std::function<void(ui::Spread*)>& drive = {}) {
        // Mode and text must be set before showing, because the first activation runs the search
        // with them.
        dlg.iYmode = mode;
        dlg.txtAdd()->setText(text);
        runModal([&] { ui::showModal(&dlg); },
                 [&](QWidget*) {
                     if (drive) drive(child<ui::Spread>(&dlg, "fpSpread01"));
                 });
    }

    // Reads 件数 until a search has run, and then the count followed by " 件", for example "3 件".
    static QString count(frmSearchAdd& dlg) { return child<QLabel>(&dlg, "lblCnt")->text(); }

    testsupport::TestDatabase db;
};

TEST_F(AddressSearch, TheDialogAndItsListHaveTheirDesignSize) {
    standardRows();
    frmSearchAdd dlg;
    run(dlg, 0, QStringLiteral("1"), [&](ui::Spread*) {
        // Sizes are in design units. A position given as kNotGiven is not compared.
        testsupport::expectDesignPlaces(
            &dlg, {
                      {"frmSearchAdd", 0, 0, 6690, 5310},
                      {"fpSpread01", testsupport::kNotGiven, testsupport::kNotGiven, 6135, 3375},
                  });
    });
}

TEST_F(AddressSearch, FirstActivationSearchesByModeInTheirOrder) {
    standardRows();
    struct Case {
        int16_t mode;
        const char* text;
        QStringList codes;
    };
    // As a prefix, "10" takes the three codes that begin with 10 and leaves 0100000, which
    // contains 10 only further in. Empty text runs no search, so the label reads "0 件".
    const Case cases[] = {
        {0, "100", {"1000001", "1000002"}},  // beginning of the code, code order
        {0, "10", {"1000001", "1000002", "1010001"}},
        {1, "千代田区", {"1000001", "1000002", "1010001"}},  // anywhere in 名称, 名称 order
        {1, "大阪", {"5300001"}},
        {0, "", {}},  // empty text: no rows at all
        {1, "存在しない", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ui::MsgBoxScript boxes;
        frmSearchAdd dlg;
        QStringList codes;
        run(dlg, c.mode, QString::fromUtf8(c.text), [&](ui::Spread* g) {
            codes = column(g, 1);
            EXPECT_EQ(count(dlg), QString::number(c.codes.size()) + QStringLiteral(" 件"));
        });
        EXPECT_EQ(codes, c.codes);
        EXPECT_TRUE(boxes.shown().empty());
    }
}

TEST_F(AddressSearch, TypedTextMatchesLiterally) {
    // The names come in pairs: one holds a quote, % or _, and its twin would match too if that
    // character were read as a LIKE pattern. For example, 50% would also find 500円通り, and a_b
    // would also find axb丁目.
    row(1, "1000001", "O'Neil町", "");
    row(2, "1000002", "ONeil町", "");
    row(3, "1000003", "50%引通り", "");
    row(4, "1000004", "500円通り", "");
    row(5, "1000005", "a_b丁目", "");
    row(6, "1000006", "axb丁目", "");
    row(7, "1000007", "[x]番地", "");
    row(8, "1000008", "x番地", "");
    row(9, "10%0009", "記号の郵便番号", "");
    row(10, "1000010", "記号なし", "");
    struct Case {
        int16_t mode;
        const char* text;
        QStringList codes;
    };
    const Case cases[] = {
        {1, "O'Neil", {"1000001"}},
        {1, "50%", {"1000003"}},
        {1, "a_b", {"1000005"}},
        {1, "[x]", {"1000007"}},
        {0, "10%", {"10%0009"}},
        {0, "100_", {}},
        {1, "'; DELETE FROM 郵便番号; --", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ui::MsgBoxScript boxes;
        frmSearchAdd dlg;
        QStringList codes;
        run(dlg, c.mode, QString::fromUtf8(c.text), [&](ui::Spread* g) { codes = column(g, 1); });
        EXPECT_EQ(codes, c.codes);
        EXPECT_TRUE(boxes.shown().empty());
    }
    // Ten rows are still there, so the typed statement text was only matched against and never
    // run.
    EXPECT_EQ(db.queryValue("SELECT COUNT(*) FROM 郵便番号").toInt(), 10);
}

TEST_F(AddressSearch, ChoiceHandsBackByMode) {
    standardRows();
    struct Case {
        int16_t mode;
        const char* text;
        int activeRow;
        QString yubin, addre, kana;
    };
    const Case cases[] = {
        // Mode 0: the address, the row's full code (not the typed prefix), the kana.
        {0, "100", 2, "東京都千代田区皇居外苑", "1000002", "とうきょうとちよだくこうきょがいえん"},
        // Mode 1: the code, the typed text (not the row's address), kana untouched.
        {1, "神田", 1, "1010001", "神田", "前"},
        // Any other mode: no search, and 決 定 changes nothing.
        {5, "100", 1, "前", "前", "前"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ui::MsgBoxScript boxes;
        frmSearchAdd dlg;
        // All three fields start as 前, so a field the dialog leaves alone stays recognisable.
        dlg.cYubin = dlg.cAddre = dlg.cAddKana = QStringLiteral("前");
        bool closed = false;
        run(dlg, c.mode, QString::fromUtf8(c.text), [&](ui::Spread* g) {
            // Mode 5 runs no search, so the label keeps its initial text.
            if (c.mode == 5) {
                EXPECT_EQ(count(dlg), QStringLiteral("件数"));
            }
            // Column first, then row. In mode 0 the list for 100 is 1000001, 1000002, so row 2 is
            // 1000002.
            g->setActiveCell(1, c.activeRow);
            click(&dlg, "cmdSelect");
            closed = !dlg.isVisible();
        });
        EXPECT_TRUE(closed);
        EXPECT_EQ(dlg.cYubin, c.yubin);
        EXPECT_EQ(dlg.cAddre, c.addre);
        EXPECT_EQ(dlg.cAddKana, c.kana);
        EXPECT_TRUE(boxes.shown().empty());
    }
}

TEST_F(AddressSearch, DoubleClickAndF1ChooseLikeTheButton) {
    standardRows();
    for (int way = 0; way < 2; ++way) {
        frmSearchAdd dlg;
        run(dlg, 0, "10", [&](ui::Spread* g) {
            if (way == 0) {
                // Row 3 of the list for "10" is 1010001. The press and release come before the
                // double-click, in the order of a real double-click.
                QWidget* vp = g->view()->viewport();
                const QPoint at = g->cellRect(1, 3).center();
                QTest::mousePress(vp, Qt::LeftButton, {}, at);
                QTest::mouseRelease(vp, Qt::LeftButton, {}, at);
                QTest::mouseDClick(vp, Qt::LeftButton, {}, at);
            } else {
                g->setActiveCell(1, 3);
                pressKey(&dlg, Qt::Key_F1);
            }
            settle();
        });
        // Both ways give mode 0's result: the code in cAddre and the name in cYubin.
        EXPECT_EQ(dlg.cAddre, QStringLiteral("1010001"));
        EXPECT_EQ(dlg.cYubin, QStringLiteral("東京都千代田区神田"));
    }
}

TEST_F(AddressSearch, LeavingKeepsTheCallersValues) {
    standardRows();
    const std::function<void(frmSearchAdd&)> ways[] = {
        [](frmSearchAdd& d) { click(&d, "cmdCancel"); },
        [](frmSearchAdd& d) { pressKey(d.txtAdd(), Qt::Key_Escape); },
        [](frmSearchAdd& d) { pressKey(d.txtAdd(), Qt::Key_F12); },
        [](frmSearchAdd& d) {  // Enter on the focused button presses it, not 検 索
            auto* cancel = child<QPushButton>(&d, "cmdCancel");
            cancel->setFocus();
            pressEnter(cancel);
        },
    };
    // Each way out closes the dialog with a row active and leaves all three fields as they were.
    for (const auto& leave : ways) {
        frmSearchAdd dlg;
        dlg.cYubin = QStringLiteral("y");
        dlg.cAddre = QStringLiteral("a");
        dlg.cAddKana = QStringLiteral("k");
        bool closed = false;
        run(dlg, 0, "100", [&](ui::Spread* g) {
            g->setActiveCell(1, 1);
            leave(dlg);
            closed = !dlg.isVisible();
        });
        EXPECT_TRUE(closed);
        EXPECT_EQ(dlg.cYubin, QStringLiteral("y"));
        EXPECT_EQ(dlg.cAddre, QStringLiteral("a"));
        EXPECT_EQ(dlg.cAddKana, QStringLiteral("k"));
    }
}

TEST_F(AddressSearch, AfterASearchAgainTheClickedRowIsChosen) {
    standardRows();
    frmSearchAdd dlg;
    run(dlg, 0, "100", [&](ui::Spread* g) {
        QWidget* vp = g->view()->viewport();
        QTest::mouseClick(vp, Qt::LeftButton, {}, g->cellRect(1, 2).center());
        click(&dlg, "cmdSearch");  // the same two rows again
        // The second 検 索 resets the active row to 1. The next click on row 2 must still decide the
        // choice, so 1000002 comes back and not the first row.
        EXPECT_EQ(g->activeRow(), 1);
        QTest::mouseClick(vp, Qt::LeftButton, {}, g->cellRect(1, 2).center());
        click(&dlg, "cmdSelect");
    });
    EXPECT_EQ(dlg.cAddre, QStringLiteral("1000002"));
    EXPECT_EQ(dlg.cYubin, QStringLiteral("東京都千代田区皇居外苑"));
}

TEST_F(AddressSearch, ASearchBeforeShowingLoadsTheDialogFirst) {
    standardRows();
    ui::MsgBoxScript boxes;
    frmSearchAdd dlg;
    dlg.txtAdd()->setText(QStringLiteral("101"));
    // The dialog was never shown, but SearchAdd(true) loads it first. The kana check therefore
    // runs and fills column 3.
    dlg.SearchAdd(true);
    auto* g = child<ui::Spread>(&dlg, "fpSpread01");
    EXPECT_EQ(column(g, 1), QStringList{"1010001"});
    EXPECT_EQ(g->text(3, 1), QStringLiteral("とうきょうとちよだくかんだ"));  // the kana check ran
    EXPECT_EQ(count(dlg), QStringLiteral("1 件"));
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(AddressSearch, SearchAgainWithEnterAndNoRowToChoose) {
    standardRows();
    ui::MsgBoxScript boxes;
    frmSearchAdd dlg;
    run(dlg, 1, "秋田", [&](ui::Spread* g) {
        EXPECT_EQ(column(g, 1), QStringList{"0100000"});
        dlg.txtAdd()->setText(QStringLiteral("なし"));
        dlg.txtAdd()->setFocus();
        // Enter in the text box searches again instead of choosing, and "なし" matches no row.
        pressEnter(dlg.txtAdd());
        EXPECT_EQ(g->maxRows(), 0);
        EXPECT_EQ(count(dlg), QStringLiteral("0 件"));
        // With no rows, 決 定 warns and the dialog stays open.
        click(&dlg, "cmdSelect");
        EXPECT_TRUE(dlg.isVisible());
    });
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].prompt, QStringLiteral("住所の選択を行って下さい。"));
    EXPECT_EQ(boxes.shown()[0].icon(), ui::vbExclamation);
    // This warning carries the dialog's own title, while the error boxes carry the application
    // title.
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("住所検索"));
}

TEST_F(AddressSearch, ListReadsOnlyTheBlocksItShows) {
    // 12,000 codes that all begin with "1": more than the list offers.
    db.exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 12000) "
        "INSERT INTO 郵便番号 (ID, YuubinNo, 名称, かな) "
        "SELECT i, printf('1%06d', i), '町' || i, 'まち' || i FROM n"));
    frmSearchAdd dlg;
    run(dlg, 0, "1", [&](ui::Spread* g) {
        // All 12,000 codes begin with 1, but the list stops at 10,000 rows and the label shows
        // that number.
        EXPECT_EQ(count(dlg), QStringLiteral("10000 件"));
        EXPECT_EQ(g->maxRows(), 10000);
        // Only the first block has been read for the rows on screen.
        EXPECT_EQ(dlg.rowsFetched(), 100);
        // Reading row 9950 fetches the block of 100 rows from 9901 to 10000. Row 10000 then lies
        // in a block already read, so the count stays at 200.
        EXPECT_EQ(g->text(1, 9950), QStringLiteral("1009950"));
        EXPECT_EQ(g->text(3, 9950), QStringLiteral("まち9950"));
        EXPECT_EQ(dlg.rowsFetched(), 200);
        EXPECT_EQ(g->text(1, 10000), QStringLiteral("1010000"));
        EXPECT_EQ(dlg.rowsFetched(), 200);  // the same block again
        g->setActiveCell(1, 9950);
        click(&dlg, "cmdSelect");
    });
    EXPECT_EQ(dlg.cAddre, QStringLiteral("1009950"));
    EXPECT_EQ(dlg.cYubin, QStringLiteral("町9950"));
}

TEST_F(AddressSearch, ExactLookupWithoutInteraction) {
    standardRows();
    // A second row with code 1000001. The lookup must hand back the 千代田 row and not this one.
    row(6, "1000001", "二番目の行", "にばんめ");
    struct Case {
        const char* code;
        QString yubin, addre, kana;
    };
    const Case cases[] = {
        {"1000001", "東京都千代田区千代田", "1000001", "とうきょうとちよだくちよだ"},  // first row
        {"100", "", "前", ""},  // exact only; not found empties cYubin and cAddKana
    };
    for (const Case& c : cases) {
        ui::MsgBoxScript boxes;
        frmSearchAdd dlg;
        dlg.cYubin = dlg.cAddre = dlg.cAddKana = QStringLiteral("前");
        bool shown = false;
        dlg.iYmode = 11;
        dlg.txtAdd()->setText(QString::fromUtf8(c.code));
        // The hook runs once the dialog is being shown modally. After settling, mode 11 has
        // already closed it.
        ui::ScopedModalHook hook([&](QWidget* w) {
            settle();
            shown = w->isVisible();
        });
        ui::showModal(&dlg);
        EXPECT_FALSE(shown);  // closed by itself at the first activation
        EXPECT_EQ(dlg.cYubin, c.yubin);
        EXPECT_EQ(dlg.cAddre, c.addre);
        EXPECT_EQ(dlg.cAddKana, c.kana);
        EXPECT_TRUE(boxes.shown().empty());
    }
}

TEST_F(AddressSearch, ExactLookupOfANullAddressIsAReadError) {
    row(1, "1000001", QVariant(), "かな");
    ui::MsgBoxScript boxes;
    frmSearchAdd dlg;
    dlg.cYubin = dlg.cAddKana = QStringLiteral("前");
    run(dlg, 11, "1000001");
    // The failed read still empties both fields, so the caller gets blanks instead of 前.
    EXPECT_EQ(dlg.cYubin, QString());
    EXPECT_EQ(dlg.cAddKana, QString());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].prompt.startsWith(QStringLiteral("DB Read Err:")));
    // The box has no icon flag, unlike the critical boxes of the other routines.
    EXPECT_EQ(boxes.shown()[0].icon(), 0);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Pelmark"));
}

TEST_F(AddressSearch, DictionaryWithoutKanaColumn) {
    // The table is rebuilt without its かな column.
    db.exec(
        QStringLiteral("DROP TABLE 郵便番号; CREATE TABLE 郵便番号 (ID INT NOT NULL PRIMARY KEY, "
                       "YuubinNo NVARCHAR(8), 名称 NVARCHAR(100))"));
    db.exec(QStringLiteral("INSERT INTO 郵便番号 VALUES (1, '1000001', '東京都千代田区千代田')"));
    {
        ui::MsgBoxScript boxes;
        frmSearchAdd dlg;
        dlg.cAddKana = QStringLiteral("前");
        run(dlg, 11, "1000001");
        EXPECT_EQ(dlg.cYubin, QStringLiteral("東京都千代田区千代田"));
        // The lookup still succeeds. The kana is left empty and the kana check reports the missing
        // column.
        EXPECT_EQ(dlg.cAddKana, QString());
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_TRUE(
            boxes.shown()[0].prompt.startsWith(QStringLiteral("iChkKanaMode() でエラー\r\n")));
        EXPECT_EQ(boxes.shown()[0].icon(), ui::vbCritical);
    }
    {
        // The searches leave the missing column out instead of failing.
        ui::MsgBoxScript boxes;
        frmSearchAdd dlg;
        run(dlg, 1, "千代田", [&](ui::Spread* g) {
            // Column 3, the kana, is hidden instead of read.
            EXPECT_TRUE(g->isColHidden(3));
            EXPECT_EQ(column(g, 1), QStringList{"1000001"});
            click(&dlg, "cmdSelect");
        });
        EXPECT_EQ(dlg.cYubin, QStringLiteral("1000001"));
        EXPECT_EQ(boxes.shown().size(), 1u);  // the kana check's box only
    }
}

TEST_F(AddressSearch, NoDatabaseShowsEachRoutinesBox) {
    QFile::remove(db.folder() + QStringLiteral("/adodb.ini"));
    {
        ui::MsgBoxScript boxes;
        frmSearchAdd dlg;
        run(dlg, 0, "100", [&](ui::Spread* g) {
            // The failed search does not resize the list, so it keeps the 500 rows it starts with,
            // and the label keeps its initial text.
            EXPECT_EQ(g->maxRows(), 500);  // the list keeps its rows
            EXPECT_EQ(count(dlg), QStringLiteral("件数"));
            click(&dlg, "cmdSearch");
        });
        // The boxes come from the kana check while loading, from the first search, and from the
        // clicked 検 索.
        ASSERT_EQ(boxes.shown().size(), 3u);
        EXPECT_TRUE(
            boxes.shown()[0].prompt.startsWith(QStringLiteral("iChkKanaMode() でエラー\r\n")));
        EXPECT_TRUE(boxes.shown()[1].prompt.startsWith(QStringLiteral("SearchAdd() でエラー\r\n")));
        EXPECT_TRUE(boxes.shown()[2].prompt.startsWith(QStringLiteral("SearchAdd() でエラー\r\n")));
        for (const auto& b : boxes.shown()) {
            EXPECT_EQ(b.icon(), ui::vbCritical);
            EXPECT_EQ(b.title, QStringLiteral("Pelmark"));
        }
    }
    {
        ui::MsgBoxScript boxes;
        frmSearchAdd dlg;
        dlg.cYubin = QStringLiteral("前");
        run(dlg, 11, "1000001");
        EXPECT_EQ(dlg.cYubin, QStringLiteral("前"));  // results untouched
        // The kana check's box comes first, then the lookup's. This failure comes before any
        // result is written, unlike a Null address, where the fields are emptied.
        ASSERT_EQ(boxes.shown().size(), 2u);
        EXPECT_TRUE(
            boxes.shown()[1].prompt.startsWith(QStringLiteral("iSerchAddDB() でエラー\r\n")));
    }
}

TEST_F(AddressSearch, BrokenDictionaryInASearch) {
    standardRows();
    ui::MsgBoxScript boxes;
    frmSearchAdd dlg;
    run(dlg, 1, "千代田", [&](ui::Spread* g) {
        // The three 千代田 rows are listed before the table is dropped.
        EXPECT_EQ(g->maxRows(), 3);
        db.exec(QStringLiteral("DROP TABLE 郵便番号"));
        click(&dlg, "cmdSearch");
        EXPECT_TRUE(dlg.isVisible());
    });
    ASSERT_EQ(boxes.shown().size(), 1u);
    // This failure is reported under Search(), a different routine from the SearchAdd() boxes
    // shown when there is no database, and the dialog stays open.
    EXPECT_TRUE(boxes.shown()[0].prompt.startsWith(QStringLiteral("Search() でエラー\r\n")));
}

TEST_F(AddressSearch, LayoutMenusAndHelp) {
    standardRows();
    std::vector<int16_t> pages;
    // Help requests are recorded instead of opened, so the page number can be compared.
    pickers::setHelpOpener([&](int16_t page) { pages.push_back(page); });
    frmSearchAdd dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("　住所検索"));
    EXPECT_FALSE(dlg.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(dlg.windowType(), Qt::Tool);  // tool-window frame, not in the task bar
    EXPECT_EQ(child<QPushButton>(&dlg, "cmdSearch")->text(), QStringLiteral("検 索"));
    EXPECT_EQ(child<QPushButton>(&dlg, "cmdSelect")->toolTip(), QStringLiteral("住所を決定します"));
    EXPECT_EQ(child<QPushButton>(&dlg, "cmdCancel")->toolTip(),
              QStringLiteral("この検索を中止します"));
    run(dlg, 0, "100", [&](ui::Spread* g) {
        EXPECT_EQ(g->text(1, 0), QStringLiteral("郵便番号"));
        EXPECT_EQ(g->text(2, 0), QStringLiteral("住　　所"));
        EXPECT_EQ(g->text(3, 0), QStringLiteral("住 所 か な"));
        // Widths and heights are in the list's own units.
        EXPECT_DOUBLE_EQ(g->colWidth(2), 36.25);
        EXPECT_DOUBLE_EQ(g->rowHeight(1), 14);
        screenshot(&dlg, QStringLiteral("frmSearchAdd"));
        // The pages list must be exactly {1}, so one mnDispHelp action exists and it asks for page
        // 1.
        for (QAction* a : dlg.findChildren<QAction*>())
            if (a->objectName() == QStringLiteral("mnDispHelp")) a->trigger();
    });
    EXPECT_EQ(pages, std::vector<int16_t>{1});
}

}  // namespace
