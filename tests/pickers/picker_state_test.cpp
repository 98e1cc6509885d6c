// The pickers' hooks that tests replace are put back between tests (tests/support/pickers):
// a test that forgets them, or stops at a failed assertion, leaves no replaced help opener
// or name loader behind for the next test.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/globals.h"
#include "foundation/modHelp.h"
#include "pickers/PatientPicker.h"
#include "pickers/pickers_common.h"
#include "platform/ui/msgbox.h"
#include "state_reset.h"
#include "test_database.h"

namespace {

TEST(PickerState, TheResetBetweenTestsRestoresTheHelpOpenerAndTheNameLoader) {
    std::vector<int16_t> pages;
    pickers::setHelpOpener([&](int16_t page) { pages.push_back(page); });
    pickers::setPatientNameLoader([](int32_t, QString& name) {
        name = QStringLiteral("差し替え");
        return true;
    });
    pickers::PatientPicker picker;
    EXPECT_EQ(picker.csSetRiyouName_Text(5), QStringLiteral("差し替え"));
    pickers::vDispOnlineHelp(2);
    EXPECT_EQ(pages, std::vector<int16_t>{2});

    testsupport::resetProcessState();  // what runs between two tests

    testsupport::TestDatabase db;
    db.programFolder()->write(
        QStringLiteral("Tarvisk.Ver"),
        QStringLiteral("[OnlineHelp]\r\nADDRESS=https://help.example.jp/tarvisk/\r\n"));
    gKyotenCd = 1;
    gKyotenEb = 1;
    db.insert(
        "RIYOUSHA",
        {{"iKyotenCd", 1}, {"iKyotenEb", 1}, {"nIDNo", 5}, {"cName", QStringLiteral("本物 太郎")}});
    std::vector<QString> urls;
    modHelp::setUrlOpener([&](const QString& url) { urls.push_back(url); });
    ui::MsgBoxScript boxes;

    // The program's own loader reads the patient table, the program's own help the suite's site.
    EXPECT_EQ(picker.csSetRiyouName_Text(5), QStringLiteral("本物 太郎"));
    pickers::vDispOnlineHelp(2);
    EXPECT_EQ(pages, std::vector<int16_t>{2});
    EXPECT_EQ(urls, std::vector<QString>{QStringLiteral("https://help.example.jp/tarvisk/")});
    EXPECT_TRUE(boxes.shown().empty());
}

}  // namespace
