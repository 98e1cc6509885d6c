// Dunsolt's bulk-update window driven as a user would, on a small patient fixture.
#include "tools/dunsolt/frmDunsolt.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <stdexcept>

#include "foundation/globals.h"
#include "platform/ui/msgbox.h"
#include "test_database.h"
#include "tools/startup/BackgroundWindow.h"
#include "window_test.h"

namespace {

// db is declared before form, so the database exists before the window is built and outlives it.
// The window works for base 1-2, set in SetUp.
class DunsoltTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The application title becomes the title of the handler error boxes, as the later test
        // checks.
        ui::setAppTitle(QStringLiteral("Dunsolt"));
        gKyotenCd = 1;
        gKyotenEb = 2;
        // Patients 1-6 of the base answer その他 (3) with various texts; 7 answers 1;
        // 8 answers 3 but has no patient-sub row; 9 is of another base.
        patient(1, 2, 1, 3);
        // The comments of patients 1 to 5 cover Null, a null string, three half-width blanks,
        // existing text, and a full-width blank.
        sub(1, 2, 1, QVariant());
        patient(1, 2, 2, 3);
        sub(1, 2, 2, QString());
        patient(1, 2, 3, 3);
        sub(1, 2, 3, QStringLiteral("   "));
        patient(1, 2, 4, 3);
        sub(1, 2, 4, QStringLiteral("既存"));
        patient(1, 2, 5, 3);
        sub(1, 2, 5, QStringLiteral("　"));  // a full-width blank is text
        patient(1, 2, 7, 1);
        sub(1, 2, 7, QVariant());
        // Patient 8 answers 3 but gets no RIYOUSHA_SUB row. Patient 9 belongs to base 1-3.
        patient(1, 2, 8, 3);
        patient(1, 3, 9, 3);
        sub(1, 3, 9, QVariant());
    }

    // Inserts one patient. gyoumu is the iGyoumuUmu answer (3 for その他), kubun defaults to 1, and
    // both disease-name columns default to Null.
    void patient(int cd, int eb, int id, int gyoumu, int kubun = 1, QVariant byoumei = QVariant(),
                 QVariant mas = QVariant()) {
        db.insert("RIYOUSHA", {{"iKyotenCd", cd},
                               {"iKyotenEb", eb},
                               {"nIDNo", id},
                               {"iGyoumuUmu", gyoumu},
                               {"iSejutsuKubun", kubun},
                               {"cByoumei", byoumei},
                               {"cMasByoumei", mas}});
    }
    void sub(int cd, int eb, int id, const QVariant& sonota) {
        db.insert(
            "RIYOUSHA_SUB",
            {{"iKyotenCd", cd}, {"iKyotenEb", eb}, {"nIDNo", id}, {"cSonotaComment", sonota}});
    }
    // Reads one patient's comment back for base code 1 and the given eb. It returns an invalid
    // QVariant when no row matches.
    QVariant sonota(int eb, int id) {
        return db.queryValue(
            "SELECT cSonotaComment FROM RIYOUSHA_SUB WHERE iKyotenCd=1 AND iKyotenEb=? AND nIDNo=?",
            {eb, id});
    }
    // Looks up by id alone, because the ids of each test are unique across bases.
    QVariant masByoumei(int id) {
        return db.queryValue("SELECT cMasByoumei FROM RIYOUSHA WHERE nIDNo=?", {id});
    }

    // Sets the text and the switch, then clicks through QTest, so the button's own click path runs
    // as a user's press would.
    void pressSonota(const QString& text, bool all) {
        form.findChild<QLineEdit*>("txtSonota")->setText(text);
        form.findChild<QCheckBox*>("chkAllRiyousha")->setChecked(all);
        QTest::mouseClick(form.findChild<QPushButton*>("btnRegistSonota"), Qt::LeftButton);
    }

    testsupport::TestDatabase db;
    frmDunsolt form;
};

TEST_F(DunsoltTest, SonotaFillsOnlyEmptyTextsOfTheBaseWhenTheSwitchIsOff) {
    // The script records every box shown and answers them in queue order: Yes to the question,
    // then OK to the completion notice.
    ui::MsgBoxScript boxes;
    boxes.answer(ui::vbYes).answer(ui::vbOK);
    // The apostrophe in the text must come back exactly, so it cannot break the update statement.
    pressSonota(QStringLiteral("O'Brien 転倒"), false);

    // Only two boxes appear: the question and the notice, with no error box between them.
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].prompt,
              QStringLiteral("「その他」欄一括更新を行います。よろしいですか？"));
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("データ更新"));
    EXPECT_EQ(boxes.shown()[0].style, ui::vbYesNo | ui::vbQuestion);
    EXPECT_EQ(boxes.shown()[1].prompt, QStringLiteral("「その他」欄一括更新しました。"));
    EXPECT_EQ(boxes.shown()[1].title, QStringLiteral("データ更新終了"));
    EXPECT_EQ(boxes.shown()[1].icon(), ui::vbInformation);

    const QString typed = QStringLiteral("O'Brien 転倒");
    // Null, empty and blank-only comments all take the typed text. The full-width blank of patient
    // 5 counts as text and stays.
    EXPECT_EQ(sonota(2, 1).toString(), typed);  // Null
    EXPECT_EQ(sonota(2, 2).toString(), typed);  // empty
    EXPECT_EQ(sonota(2, 3).toString(), typed);  // blanks only count as empty
    EXPECT_EQ(sonota(2, 4).toString(), QStringLiteral("既存"));
    EXPECT_EQ(sonota(2, 5).toString(), QStringLiteral("　"));
    EXPECT_TRUE(sonota(2, 7).isNull());  // another answer
    EXPECT_TRUE(sonota(3, 9).isNull());  // another base
    // No patient-sub row is ever created.
    EXPECT_EQ(db.queryValue("SELECT COUNT(*) FROM RIYOUSHA_SUB").toInt(), 7);
}

// With the switch on, every answer-3 comment of base 1-2 is replaced, 既存 and the full-width blank
// included. Patient 7 (answer 1) and patient 9 (base 1-3) stay Null.
TEST_F(DunsoltTest, SonotaWithTheSwitchOnOverwritesEveryAnswerOfTheBase) {
    ui::MsgBoxScript boxes;
    boxes.answer(ui::vbYes);
    pressSonota(QStringLiteral("  "), true);  // blanks are text as typed
    for (int id : {1, 2, 3, 4, 5}) EXPECT_EQ(sonota(2, id).toString(), QStringLiteral("  ")) << id;
    EXPECT_TRUE(sonota(2, 7).isNull());
    EXPECT_TRUE(sonota(3, 9).isNull());
}

// The form is shown so focus can move. An empty text gives one warning, puts the focus back into
// the text, and writes nothing.
TEST_F(DunsoltTest, EmptyTextWarnsAndAsksNothing) {
    form.show();
    form.findChild<QCheckBox*>("chkAllRiyousha")->setFocus();
    ui::MsgBoxScript boxes;
    pressSonota(QString(), false);
    EXPECT_EQ(form.focusWidget(), form.findChild<QLineEdit*>("txtSonota"));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].prompt,
              QStringLiteral("業務上・第三者行為の有無 「その他」を入力してください。"));
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("データ未入力"));
    EXPECT_EQ(boxes.shown()[0].icon(), ui::vbExclamation);
    EXPECT_TRUE(sonota(2, 1).isNull());
}

TEST_F(DunsoltTest, AnsweringNoOpensNoConnection) {
    // Without "adodb.ini" a connection attempt would show an error box.
    QFile::remove(db.folder() + "/adodb.ini");
    // Had either handler tried to connect without the settings file, a second box would appear.
    // Answering No therefore keeps each press to its single question.
    ui::MsgBoxScript boxes;
    boxes.answer(ui::vbNo);
    pressSonota(QStringLiteral("x"), false);
    ASSERT_EQ(boxes.shown().size(), 1u);
    // clear drops the recorded boxes and any unused answers, so the second press is checked on its
    // own.
    boxes.clear();
    boxes.answer(ui::vbNo);
    QTest::mouseClick(form.findChild<QPushButton*>("btnRegistShobyo"), Qt::LeftButton);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].prompt,
              QStringLiteral("「傷病名または症状」欄一括更新を行います。よろしいですか？"));
}

TEST_F(DunsoltTest, MissingConnectionSettingsNameTheHandler) {
    QFile::remove(db.folder() + "/adodb.ini");
    ui::MsgBoxScript boxes;
    boxes.answer(ui::vbYes);
    // Yes lets the handler try to connect. The error box starts with the handler's name, followed
    // by the text about the missing Ini.
    pressSonota(QStringLiteral("x"), false);
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_TRUE(boxes.shown()[1].prompt.startsWith(
        QStringLiteral("btnRegistSonota_Clickでエラー\r\n指定されたIni（")))
        << boxes.shown()[1].prompt.toStdString();
    EXPECT_EQ(boxes.shown()[1].icon(), ui::vbCritical);
    EXPECT_EQ(boxes.shown()[1].title, QStringLiteral("Dunsolt"));

    // The window stays usable: once the settings are back, the next press connects.
    db.programFolder()->writeAdodbIni(db.connectionString());
    boxes.clear();
    boxes.answer(ui::vbYes);
    QTest::mouseClick(form.findChild<QPushButton*>("btnRegistSonota"), Qt::LeftButton);
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[1].prompt, QStringLiteral("「その他」欄一括更新しました。"));
    EXPECT_EQ(sonota(2, 1).toString(), QStringLiteral("x"));
}

// A failure of another kind than a run-time error anywhere in an update handler (here while
// its confirmation is up) shows the handler's box instead of ending the program; nothing is
// written and the window goes on working.
TEST_F(DunsoltTest, AForeignFailureInAHandlerShowsItsBoxAndTheWindowGoesOn) {
    ui::MsgBoxScript boxes;
    // raise makes the first box throw this exception instead of answering. The handler shows its
    // box with the number 5 and the exception's text, without an icon.
    boxes.raise(std::make_exception_ptr(std::runtime_error("out of memory")));
    pressSonota(QStringLiteral("新"), false);
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[1].prompt,
              QStringLiteral("btnRegistSonota_Clickでエラー\r\n5\r\nout of memory"));
    EXPECT_EQ(boxes.shown()[1].icon(), 0);
    // The failure came at the question, so patient 1's comment stays Null.
    EXPECT_TRUE(sonota(2, 1).isNull());

    boxes.clear();
    boxes.answer(ui::vbYes);
    // The same press works again right after the failure.
    pressSonota(QStringLiteral("新"), false);
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[1].prompt, QStringLiteral("「その他」欄一括更新しました。"));
    EXPECT_EQ(sonota(2, 1), QVariant(QStringLiteral("新")));
}

// The patient table starts empty here. Each of these patients answers 0 and varies the treatment
// kind, base and names.
TEST_F(DunsoltTest, ShobyoCopiesTheDiseaseNameOfMassagePatientsWithoutOne) {
    db.exec("DELETE FROM RIYOUSHA");
    patient(1, 2, 11, 0, 0, QStringLiteral("腰痛"), QVariant());
    patient(1, 2, 12, 0, 0, QStringLiteral("肩痛"), QStringLiteral(" "));
    patient(1, 2, 13, 0, 0, QStringLiteral("膝痛"), QStringLiteral("既存"));
    patient(1, 2, 14, 0, 0, QVariant(), QVariant());
    patient(1, 2, 15, 0, 1, QStringLiteral("鍼"), QVariant());  // acupuncture
    patient(1, 3, 16, 0, 0, QStringLiteral("他拠点"), QVariant());

    ui::MsgBoxScript boxes;
    boxes.answer(ui::vbYes);
    // Only patients of base 1-2 with kind 0 and a disease name get it copied, and only where
    // cMasByoumei is Null or blank. So 11 (Null) and 12 (one blank) take it; 13 keeps 既存; 14 has
    // no name to copy; 15 has kind 1; 16 is of base 1-3.
    QTest::mouseClick(form.findChild<QPushButton*>("btnRegistShobyo"), Qt::LeftButton);
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[1].prompt, QStringLiteral("「傷病名または症状」欄一括更新しました。"));

    EXPECT_EQ(masByoumei(11).toString(), QStringLiteral("腰痛"));
    EXPECT_EQ(masByoumei(12).toString(), QStringLiteral("肩痛"));
    EXPECT_EQ(masByoumei(13).toString(), QStringLiteral("既存"));
    EXPECT_TRUE(masByoumei(14).isNull());
    EXPECT_TRUE(masByoumei(15).isNull());
    EXPECT_TRUE(masByoumei(16).isNull());
}

TEST_F(DunsoltTest, ARefusedStatementShowsTheWrappersText) {
    // Without the sub table the engine refuses the update. The box shows number 0 and then the
    // wrapper's text.
    db.exec("DROP TABLE RIYOUSHA_SUB");
    ui::MsgBoxScript boxes;
    boxes.answer(ui::vbYes);
    pressSonota(QStringLiteral("x"), false);
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_TRUE(boxes.shown()[1].prompt.startsWith(
        QStringLiteral("btnRegistSonota_Clickでエラー\r\n0\r\nERR:iExecSQL (")))
        << boxes.shown()[1].prompt.toStdString();
    EXPECT_EQ(boxes.shown()[1].icon(), 0);
    // The form's sErrMsg holds the same wrapper text without the handler prefix and the number
    // line.
    EXPECT_EQ(form.sErrMsg(), boxes.shown()[1].prompt.mid(
                                  QStringLiteral("btnRegistSonota_Clickでエラー\r\n0\r\n").size()));
}

TEST_F(DunsoltTest, WindowOfFixedDesignSizeWithoutDefaultButton) {
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Dunsolt"));
    // At 15 twips per pixel, 14160 / 15 = 944 and 6225 / 15 = 415. Equal minimum and maximum fix
    // the size.
    EXPECT_EQ(form.minimumSize(), QSize(944, 415));  // 14160 x 6225 twips
    EXPECT_EQ(form.maximumSize(), QSize(944, 415));
    EXPECT_FALSE(form.windowFlags() &
                 (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(form.windowFlags() & Qt::WindowCloseButtonHint);
    // No button is default or autoDefault. This is what keeps Enter from pressing one, as checked
    // below.
    for (QPushButton* b : form.findChildren<QPushButton*>()) {
        EXPECT_FALSE(b->isDefault() || b->autoDefault()) << b->objectName().toStdString();
    }
    EXPECT_EQ(form.findChild<QPushButton*>("cmdEnd")->toolTip(),
              QStringLiteral("処理を終了します。"));

    // Enter in the text presses nothing.
    form.show();
    ui::MsgBoxScript boxes;
    form.findChild<QLineEdit*>("txtSonota")->setText(QStringLiteral("x"));
    QTest::keyClick(form.findChild<QLineEdit*>("txtSonota"), Qt::Key_Return);
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_TRUE(form.isVisible());
}

TEST_F(DunsoltTest, EveryControlStandsAtItsDesignPlace) {
    form.show();
    // Places in twips, inside the frame where one is named.
    testsupport::expectDesignPlaces(&form,
                                    {
                                        {"frmDunsolt", 0, 0, 14160, 6225},
                                        {"fra抽出", 134, 345, 13860, 2220},
                                        {"LblTitle", 360, 435, 7035, 255, "fra抽出", true},
                                        {"txtLblset", 390, 795, 3810, 315, "fra抽出"},
                                        {"txtSonota", 4215, 795, 2940, 315, "fra抽出"},
                                        {"chkAllRiyousha", 390, 1215, 6060, 255, "fra抽出"},
                                        {"LblTitle_1", 390, 1560, 7035, 255, "fra抽出", true},
                                        {"btnRegistSonota", 8310, 1170, 1455, 735, "fra抽出"},
                                        {"Frame1", 134, 2955, 13860, 1935},
                                        {"LblTitle_2", 360, 540, 7035, 255, "Frame1", true},
                                        {"btnRegistShobyo", 8280, 900, 1455, 735, "Frame1"},
                                        {"cmdEnd", 12540, 5250, 1455, 735},
                                    });
    // The two 更新 buttons stand 2 px apart, as the design puts them.
    const auto windowX = [&](const char* name) {
        // Maps each button's origin into window coordinates, because the two buttons sit in
        // different frames.
        return form.findChild<QWidget*>(name)->mapTo(&form, QPoint(0, 0)).x();
    };
    // Both frames stand at x 134. So the buttons are at 8310 + 134 = 8444 and 8280 + 134 = 8414
    // twips, 30 twips apart, which is 2 px.
    EXPECT_EQ(windowX("btnRegistSonota") - windowX("btnRegistShobyo"), 2);
    // A label that grew to show its text stays clear of the 更新 button beside it.
    for (const char* name : {"LblTitle", "LblTitle_1"}) {
        // geometry is in the parent's coordinates. Both labels and the button share the frame
        // fra抽出, so they compare directly.
        const QRect label = form.findChild<QWidget*>(name)->geometry();
        EXPECT_FALSE(label.intersects(form.findChild<QWidget*>("btnRegistSonota")->geometry()))
            << name;
        // The label is at least as wide as its size hint, so its text is not cut.
        EXPECT_GE(label.width(), form.findChild<QLabel*>(name)->sizeHint().width()) << name;
    }
}

TEST(DunsoltWindow, BelongsToTheBackgroundWindowAndTakesItsIcon) {
    // A window built without a parent attaches itself to the BackgroundWindow that is shown. It
    // becomes its child yet stays a top-level window, transient for it, and takes its icon.
    BackgroundWindow background(nullptr);
    QPixmap pix(16, 16);
    pix.fill(Qt::red);
    // A filled pixmap gives the background window an icon of its own, whose cacheKey is then
    // compared.
    background.setWindowIcon(QIcon(pix));
    background.show();
    frmDunsolt w;  // made by the background window's activate step, without a parent
    w.show();
    EXPECT_TRUE(w.isWindow());
    EXPECT_EQ(w.parentWidget(), &background);
    ASSERT_NE(w.windowHandle(), nullptr);
    EXPECT_EQ(w.windowHandle()->transientParent(), background.windowHandle());
    EXPECT_EQ(w.windowIcon().cacheKey(), background.windowIcon().cacheKey());
    w.hide();
}

TEST_F(DunsoltTest, ClosingAndEscEndTheProgram) {
    int ended = 0;
    // The unload handler replaces what ending would do and counts each call. Esc on the form, the
    // cmdEnd click and Esc in the text each call it once.
    form.setUnloadHandler([&] { ++ended; });
    form.show();
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_EQ(ended, 1);
    form.show();
    QTest::mouseClick(form.findChild<QPushButton*>("cmdEnd"), Qt::LeftButton);
    EXPECT_EQ(ended, 2);
    // Esc typed into the text presses 閉じる as well.
    form.show();
    QTest::keyClick(form.findChild<QLineEdit*>("txtSonota"), Qt::Key_Escape);
    EXPECT_EQ(ended, 3);
}

}  // namespace

namespace {

TEST(DunsoltLook, BoxesTheWindowOpensKeepTheirOwnLook) {
    frmDunsolt form;
    // The message box is parented to the form. Its OK button must not take the button colour that
    // the form gives its own update button.
    QMessageBox box(&form);
    QAbstractButton* ok = box.addButton(QMessageBox::Ok);
    box.show();
    ok->ensurePolished();
    EXPECT_NE(ok->palette().color(QPalette::Button), QColor(208, 251, 208));
    auto* update = form.findChild<QPushButton*>("btnRegistSonota");
    update->ensurePolished();
    EXPECT_EQ(update->palette().color(QPalette::Button), QColor(208, 251, 208));
    // The window background has its own fixed colour.
    EXPECT_EQ(form.palette().color(QPalette::Window), QColor(246, 246, 246));
}

}  // namespace
