// The application-form import: both modes, skipping names that are there, repeating the
// import, refused and broken files, a missing file, a failing statement, commits in
// batches, and the dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "failing_commit.h"
#include "foundation/batch_commit.h"
#include "foundation/globals.h"
#include "platform/sys/program.h"
#include "platform/text/ansi.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "test_database.h"
#include "tools/pelmark/ShinseishoCsvImportDialog.h"
#include "window_test.h"

// Readable failure output.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// The import looks for this path first; it is relative to the program folder.
const QString kCsv = QStringLiteral("REPORT/RECEPT/申請書設定.csv");
const QString kHeader = QStringLiteral("ファイル名,表示名,施術区分,申請区分,紐付");

using testsupport::child;

class CsvImport : public ::testing::Test {
protected:
    void SetUp() override {
        // The title appears on the routines' error boxes, as RefusedAndBrokenFilesImportNothing
        // checks.
        ui::setAppTitle(QStringLiteral("Pelmark"));
        gKyotenCd = 3;
        gKyotenEb = 1;
        // Shared forms 1-6; a print-type-1 row and a base-scoped row with higher numbers
        // that the numbering of the shared print-type-0 rows must not follow.
        form(1, QStringLiteral("H22@A.wfd"));
        form(2, QStringLiteral("R02@B.wfd"));
        form(3, QStringLiteral("C.wfd"));
        form(4, QStringLiteral("H22@D.wfd"));
        form(6, QStringLiteral("R06@F.wfd"), QStringLiteral("既存の表示名"));
        form(50, QStringLiteral("H22@E.wfd"), QString(), 1);
        db.insert("SHINSEISYO", {{"iKyotenCd", 3},
                                 {"iKyotenEb", 1},
                                 {"nIDNo", 99},
                                 {"cFileName", "X.wfd"},
                                 {"iPrintType", 2}});
        // Patients of several bases, one of them ended: A on the main application, B on
        // the aid application, C without prefix; D is used by nobody; E's number names
        // only a print-type-1 row.
        patient(1, 1, 1, 1, QVariant());
        patient(7, 2, 2, 0, 2);
        db.insert("RIYOUSHA", {{"iKyotenCd", 7},
                               {"iKyotenEb", 2},
                               {"nIDNo", 3},
                               {"iPtype", 3},
                               {"tExpireDay", "2020/3/31"}});
        patient(1, 1, 4, 50, 0);
    }

    // The display name defaults to the file name when none is given.
    void form(int id, const QString& file, const QString& disp = QString(), int printType = 0) {
        db.insert("SHINSEISYO", {{"nIDNo", id},
                                 {"cFileName", file},
                                 {"cDispName", disp.isEmpty() ? file : disp},
                                 {"iSejutsuKubun", 0},
                                 {"iHokenType", 1},
                                 {"iStateNo", 0},
                                 {"iPrintType", printType}});
    }
    void patient(int cd, int eb, int id, const QVariant& ptype, const QVariant& ptype2) {
        db.insert("RIYOUSHA", {{"iKyotenCd", cd},
                               {"iKyotenEb", eb},
                               {"nIDNo", id},
                               {"iPtype", ptype},
                               {"iPtype2", ptype2}});
    }

    // Writes the header and the given lines, joined by CRLF, into the program folder.
    void writeCsv(const QStringList& dataLines, const QString& where = kCsv) {
        db.programFolder()->write(where, text::joinCrLf(QStringList{kHeader} + dataLines));
    }

    // Opens the dialog as the reassignment window does, chooses the mode and presses 取込
    // `times` times. The caller's ui::MsgBoxScript answers the boxes (default: Yes, OK).
    void import(bool standardOnly = false, int times = 1) {
        // The hook runs while vShowCsvImport blocks on the modal dialog. Any checks after the
        // clicks hold whatever outcome each click had.
        ui::ScopedModalHook hook([&](QWidget* w) {
            if (standardOnly) child<QRadioButton>(w, "optSelect_1")->click();
            for (int i = 0; i < times; ++i)
                child<QPushButton>(w, "btnShinseishoDataImport")->click();
            EXPECT_TRUE(w->isVisible()) << "the dialog stays open after an import";
            // Whatever the outcome, the pointer is back to the default.
            EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        });
        pelmark::vShowCsvImport(nullptr);
    }

    // The shared print-type-0 rows as "id file display kind claim state".
    QStringList sharedForms() {
        QStringList out;
        for (const auto& r :
             db.rows("SELECT nIDNo, cFileName, cDispName, iSejutsuKubun, iHokenType, iStateNo "
                     "FROM SHINSEISYO WHERE iKyotenCd = 0 AND iKyotenEb = 0 AND iPrintType = 0 "
                     "ORDER BY nIDNo")) {
            QStringList cells;
            for (const auto& v : r) cells << v.toString();
            out << cells.join(u' ');
        }
        return out;
    }
    // rowCount counts every SHINSEISYO row, row 50 and row 99 included.
    int rowCount() { return db.queryValue("SELECT COUNT(*) FROM SHINSEISYO").toInt(); }

    static QStringList prompts(const ui::MsgBoxScript& boxes) {
        QStringList out;
        for (const auto& b : boxes.shown()) out << b.prompt;
        return out;
    }

    testsupport::TestDatabase db;
};

// The fifth field marks a linked form when nonzero. A, B and C match older forms that patients
// use, D matches an unused form, and E matches only row 50. F already exists, G is standard, and
// the second A line repeats a name.
const QStringList kFile = {
    QStringLiteral("R06@A.wfd,【R06】A,0,1,1"), QStringLiteral("R06@B.wfd,【R06】B,1,2,1"),
    QStringLiteral("R06@C.wfd,【R06】C,0,1,9"), QStringLiteral("R06@D.wfd,【R06】D,0,1,1"),
    QStringLiteral("R06@E.wfd,【R06】E,0,1,1"), QStringLiteral("R06@F.wfd,【R06】F 新,1,2,0"),
    QStringLiteral("R06@G.wfd,【R06】G,1,1,0"), QStringLiteral("R06@A.wfd,【R06】A 二度目,0,2,1"),
};
// Each imported row shows its file's third and fourth fields as kind and claim, with state 3. The
// rows from SetUp have state 0.
const QStringList kBefore = {"1 H22@A.wfd H22@A.wfd 0 1 0", "2 R02@B.wfd R02@B.wfd 0 1 0",
                             "3 C.wfd C.wfd 0 1 0", "4 H22@D.wfd H22@D.wfd 0 1 0",
                             "6 R06@F.wfd 既存の表示名 0 1 0"};

TEST_F(CsvImport, BothModesAddNewFormsOnceAndARepeatAddsNothing) {
    struct Case {
        bool standardOnly;
        QStringList added;
    };
    const Case cases[] = {
        // Linked forms count while a patient of any base, ended or not, uses the older
        // form on either application; D is unused and E's number names no shared form.
        // F is already there and keeps its display name; A's second line adds nothing.
        {false,
         {"7 R06@A.wfd 【R06】A 0 1 3", "8 R06@B.wfd 【R06】B 1 2 3", "9 R06@C.wfd 【R06】C 0 1 3",
          "10 R06@G.wfd 【R06】G 1 1 3"}},
        {true, {"7 R06@G.wfd 【R06】G 1 1 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.standardOnly ? "standard only" : "with linked forms");
        // Removes what the previous case added, so each case starts from kBefore and numbering
        // starts again at 7.
        db.exec("DELETE FROM SHINSEISYO WHERE nIDNo > 6 AND iPrintType = 0");
        writeCsv(kFile);
        ui::MsgBoxScript boxes;
        import(c.standardOnly, 2);
        EXPECT_EQ(sharedForms(), kBefore + c.added);

        // Each press shows its question and its completion notice, four boxes in all.
        ASSERT_EQ(boxes.shown().size(), 4u);
        for (int i : {0, 2}) {
            EXPECT_EQ(boxes.shown()[i].prompt,
                      QStringLiteral("申請書CSVの取り込みを行います。よろしいですか？"));
            EXPECT_EQ(boxes.shown()[i].style, ui::vbYesNo | ui::vbQuestion);
            EXPECT_EQ(boxes.shown()[i].title, QStringLiteral("データ更新"));
        }
        for (int i : {1, 3}) {
            EXPECT_EQ(boxes.shown()[i].prompt, QStringLiteral("更新が終了しました。"));
            EXPECT_EQ(boxes.shown()[i].style, ui::vbInformation);
            EXPECT_EQ(boxes.shown()[i].title, QStringLiteral("データ更新終了"));
        }
        // The fixed values of an imported row, and the rows of other kinds untouched.
        EXPECT_EQ(
            db.rows("SELECT DISTINCT iDelFlg, iSinseiTP, iSoufushoTP, iDuplexFlg, iRiyouHokenKbn, "
                    "iKubun, "
                    "iKanagawaStaffPrint, iJoseiFutanKiriage, iTekiyouStaff, tUpDateTime IS NULL "
                    "FROM SHINSEISYO WHERE nIDNo > 6 AND iPrintType = 0"),
            (QList<QVariantList>{{0, 0, 0, 0, 1, 0, 0, 0, 0, 0}}));
        // The + 2 is for row 50 and row 99, which the import never touches.
        EXPECT_EQ(rowCount(), static_cast<int>(kBefore.size() + c.added.size() + 2));
    }
}

TEST_F(CsvImport, FirstFormOfAnEmptyTableGetsNumberOne) {
    // Row 50 and row 99 stay in the table, but the first shared form still gets 1, so the
    // numbering ignores rows of other print types and bases.
    db.exec("DELETE FROM SHINSEISYO WHERE iPrintType = 0");
    writeCsv({QStringLiteral("R06@N.wfd,N,0,1,0")});
    ui::MsgBoxScript boxes;
    import();
    EXPECT_EQ(sharedForms(), QStringList{"1 R06@N.wfd N 0 1 3"});
}

TEST_F(CsvImport, TextsAreStoredAsWritten) {
    // No quoting in this file: quotes, percent signs and blanks belong to the fields, and
    // fields after the fifth are ignored.
    writeCsv({QStringLiteral("R06@O'Brien.wfd,50% '割引' \"様式\",0,1,0,余分,な項目"),
              QStringLiteral("R06@x_[y].wfd, 前後に空白 ,1,2,0")});
    ui::MsgBoxScript boxes;
    import();
    EXPECT_EQ(db.rows("SELECT cFileName, cDispName FROM SHINSEISYO WHERE nIDNo > 6 AND iPrintType "
                      "= 0 ORDER BY nIDNo"),
              (QList<QVariantList>{
                  {QStringLiteral("R06@O'Brien.wfd"), QStringLiteral("50% '割引' \"様式\"")},
                  {QStringLiteral("R06@x_[y].wfd"), QStringLiteral(" 前後に空白 ")}}));
    ASSERT_EQ(boxes.shown().size(), 2u);
}

TEST_F(CsvImport, RefusedAndBrokenFilesImportNothing) {
    struct Case {
        const char* name;
        QByteArray bytes;
        QString routine;  // whose box reports it
        int number;
        QString detail;
    };
    const QByteArray good =
        text::toAnsi(text::joinCrLf({kHeader, QStringLiteral("R06@G.wfd,G,1,1,0")}));
    const Case cases[] = {
        {"UTF-8 with Japanese",
         text::joinCrLf({kHeader, QStringLiteral("R06@G.wfd,【R06】G,1,1,0")}).toUtf8(),
         "iReadShinseishoCsv", 0, QStringLiteral("申請書設定.csv は UTF-8 で保存されています。")},
        {"UTF-8 byte-order mark", QByteArray("\xEF\xBB\xBF") + "a,b,c,d,e\r\nR06@G.wfd,G,1,1,0\r\n",
         "iReadShinseishoCsv", 0, QStringLiteral("UTF-8 で保存されています。")},
        {"bytes that are no CP932", good + QByteArray("R06@H.wfd,\x81\x20,0,1,0\r\n"),
         "iReadShinseishoCsv", 0,
         QStringLiteral(
             "申請書設定.csv の 3 行目に Shift_JIS（ANSI）として読めない文字があります。")},
        {"empty line", good + "\r\nR06@H.wfd,H,0,1,0\r\n", "iReadShinseishoCsv", 9,
         QStringLiteral("申請書設定.csv の 3 行目が空行です。")},
        {"four fields", good + "R06@H.wfd,H,0,1\r\n", "iReadShinseishoCsv", 9,
         QStringLiteral("申請書設定.csv の 3 行目の項目が 4 つしかありません（5 つ必要です）。")},
        {"no number", good + "R06@H.wfd,H,x,1,0\r\n", "iReadShinseishoCsv", 13,
         QStringLiteral("申請書設定.csv の 3 行目の 3 番目の項目「x」を数値にできません。")},
        {"beyond 16 bits", good + "R06@H.wfd,H,0,1,40000\r\n", "iReadShinseishoCsv", 6,
         QStringLiteral("申請書設定.csv の 3 行目の 5 番目の項目「40000」が 16 "
                        "ビット整数の範囲を超えています。")},
        {"empty file", QByteArray(), "iReadShinseishoCsv", 62,
         QStringLiteral("ファイルにこれ以上データがありません。")},
        {"header only", text::toAnsi(kHeader + "\r\n"), "iImportShinseishoCsv", 0,
         QStringLiteral("申請書設定.csv に取り込むデータの行がありません")},
    };
    const QStringList before = sharedForms();
    // Each case shows two boxes, the question and then the error, so the file is read only after
    // the user answers Yes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db.programFolder()->writeBytes(kCsv, c.bytes);
        ui::MsgBoxScript boxes;
        import();
        EXPECT_EQ(sharedForms(), before);
        ASSERT_EQ(boxes.shown().size(), 2u) << prompts(boxes).join("\n").toStdString();
        const ui::ShownBox& b = boxes.shown()[1];
        // The box starts with the routine named in the case, its error number, and CRLF breaks.
        EXPECT_TRUE(b.prompt.startsWith(c.routine + QStringLiteral("()でエラー\r\n") +
                                        QString::number(c.number) + QStringLiteral("\r\n")))
            << b.prompt.toStdString();
        EXPECT_TRUE(b.prompt.contains(c.detail)) << b.prompt.toStdString();
        EXPECT_EQ(b.icon(), 0);
        EXPECT_EQ(b.title, QStringLiteral("Pelmark"));
    }
}

TEST(CsvRead, TheRecordListHoldsAtMost32767Lines) {
    struct Case {
        int lines;
        bool ok;
    };
    for (const Case c : {Case{32767, true}, Case{32768, false}}) {
        SCOPED_TRACE(c.lines);
        QStringList file{kHeader};
        for (int i = 0; i < c.lines; ++i) file << QStringLiteral("R06@%1.wfd,%1,0,1,0").arg(i);
        const pelmark::ShinseishoCsvRead r = pelmark::parseShinseishoCsv(text::joinCrLf(file));
        EXPECT_EQ(r.ok, c.ok);
        if (c.ok) {
            EXPECT_EQ(r.records.size(), c.lines);
            EXPECT_EQ(r.records.last().nLineNo, c.lines + 1);
        } else {
            EXPECT_EQ(r.number, 6);
            EXPECT_TRUE(r.description.contains(QStringLiteral("申請書設定.csv の 32769 行目")))
                << r.description.toStdString();
        }
    }
}

TEST_F(CsvImport, MissingFileNamesTheFolderThatWasSearched) {
    // gSysPath with a trailing slash is the folder the first case's box names.
    const QString root = gSysPath + QLatin1Char('/');
    const QString missing =
        QStringLiteral(" に \r\n申請書設定.csv のファイルが存在しません。\r\n配置してください。");
    struct Case {
        const char* name;
        QString folder;  // the folder the box names
    };
    const Case cases[] = {
        {"no file anywhere", root},
        // The folder exists: it is the place, even though the file lies in the program folder.
        {"REPORT/RECEPT without the file", root + QStringLiteral("REPORT/RECEPT/")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // In the second case REPORT/RECEPT exists but holds no file. The file is written at the
        // top of the program folder instead.
        if (c.folder != root) {
            QDir().mkpath(root + QStringLiteral("REPORT/RECEPT"));
            db.programFolder()->write(QStringLiteral("申請書設定.csv"),
                                      kHeader + QStringLiteral("\r\nR06@G.wfd,G,1,1,0\r\n"));
        }
        ui::MsgBoxScript boxes;
        import();
        // The missing file is reported before any question, in one warning box, and nothing is
        // imported.
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].prompt, c.folder + missing);
        EXPECT_EQ(boxes.shown()[0].style, ui::vbExclamation);
        EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("申請書CSV不在"));
        EXPECT_EQ(sharedForms(), kBefore);
    }
    // Without the folder the program folder's file is the one imported.
    QDir(root + QStringLiteral("REPORT")).removeRecursively();
    ui::MsgBoxScript boxes;
    import();
    EXPECT_EQ(sharedForms(), kBefore + QStringList({"7 R06@G.wfd G 1 1 3"}));
}

TEST_F(CsvImport, AnsweringNoImportsNothing) {
    writeCsv(kFile);
    ui::MsgBoxScript boxes;
    // No at the question ends the import with that single box.
    boxes.answer(ui::vbNo);
    import();
    EXPECT_EQ(prompts(boxes),
              QStringList{QStringLiteral("申請書CSVの取り込みを行います。よろしいですか？")});
    EXPECT_EQ(sharedForms(), kBefore);
}

// The end of the program raised while the question is up ends the program: the click's
// quiet trap holds the routines' other failures only.
TEST_F(CsvImport, TheEndOfTheProgramAtTheQuestionEndsIt) {
    writeCsv(kFile);
    sys::ScopedEndHandler observed;
    ui::MsgBoxScript boxes;
    // The end raised from the first box leaves vShowCsvImport as a sys::ProgramEnded carrying exit
    // code 4.
    boxes.raise(std::make_exception_ptr(sys::ProgramEnded(4)));
    try {
        import();
        ADD_FAILURE() << "the import went on";
    } catch (const sys::ProgramEnded& e) {
        EXPECT_EQ(e.exitCode, 4);
    }
    EXPECT_EQ(sharedForms(), kBefore);
}

TEST_F(CsvImport, RejectedStatementStopsWithTheDatabaseTextAndKeepsEarlierRows) {
    db.exec(
        "CREATE TRIGGER reject_bad BEFORE INSERT ON SHINSEISYO WHEN NEW.cFileName = 'R06@BAD.wfd' "
        "BEGIN SELECT RAISE(ABORT, 'rejected by the database'); END");
    writeCsv({QStringLiteral("R06@G.wfd,G,1,1,0"), QStringLiteral("R06@BAD.wfd,BAD,0,1,0"),
              QStringLiteral("R06@H.wfd,H,0,1,0")});
    ui::MsgBoxScript boxes;
    import();
    EXPECT_EQ(sharedForms(), kBefore + QStringList({"7 R06@G.wfd G 1 1 3"}));
    // There are three boxes: the question, the statement's own error, and the import's summary of
    // what stays.
    ASSERT_EQ(boxes.shown().size(), 3u);
    const QString statement = boxes.shown()[1].prompt;
    EXPECT_TRUE(statement.startsWith(
        QStringLiteral("CreateSqlInsertShinseishoUnconditional()でエラー\r\n0\r\n")));
    EXPECT_TRUE(statement.contains(QStringLiteral("rejected by the database")))
        << statement.toStdString();
    EXPECT_EQ(
        boxes.shown()[2].prompt,
        QStringLiteral("iImportShinseishoCsv()でエラー\r\n0\r\n"
                       "申請書設定.csv の 3 "
                       "行目（R06@BAD.wfd）を登録できなかったため、取り込みを中断しました。\r\n"
                       "それより前の行から登録した 1 件はそのまま残っています。3 "
                       "行目以降は取り込んでいません。"));
    // Mended file, second run: G is skipped, the rest follows.
    db.exec("DROP TRIGGER reject_bad");
    ui::MsgBoxScript again;
    import();
    EXPECT_EQ(sharedForms(),
              kBefore + QStringList({"7 R06@G.wfd G 1 1 3", "8 R06@BAD.wfd BAD 0 1 3",
                                     "9 R06@H.wfd H 0 1 3"}));
}

// A failed line whose failure rolls back the transaction (a deadlock victim on SQL Server;
// RAISE(ROLLBACK) here) takes the lines of its batch before it along: the box says so, and
// what it says stays is what stays.
TEST_F(CsvImport, ALineThatTakesItsBatchWithItSaysWhatWasUndone) {
    db.exec(
        "CREATE TRIGGER victim BEFORE INSERT ON SHINSEISYO WHEN NEW.cFileName = 'R06@BAD.wfd' "
        "BEGIN SELECT RAISE(ROLLBACK, 'chosen as deadlock victim'); END");
    writeCsv({QStringLiteral("R06@G.wfd,G,1,1,0"), QStringLiteral("R06@BAD.wfd,BAD,0,1,0"),
              QStringLiteral("R06@H.wfd,H,0,1,0")});
    ui::MsgBoxScript boxes;
    import();
    EXPECT_EQ(sharedForms(), kBefore);
    ASSERT_EQ(boxes.shown().size(), 3u);
    EXPECT_TRUE(boxes.shown()[1].prompt.contains(QStringLiteral("chosen as deadlock victim")));
    EXPECT_EQ(
        boxes.shown()[2].prompt,
        QStringLiteral("iImportShinseishoCsv()でエラー\r\n0\r\n"
                       "申請書設定.csv の 3 "
                       "行目（R06@BAD.wfd）を登録できなかったため、取り込みを中断しました。\r\n"
                       "2 行目からの登録を確定できませんでした。\r\n"
                       "トランザクションが失敗した文とともに取り消されました。\r\n"
                       "それより前の行から登録した 0 件はそのまま残っています。2 "
                       "行目以降は取り込んでいません。"));
}

// The import commits in batches: a refused commit stops it there, the batches before stay
// (and the box says which lines), and the next import adds the rest in file order.
TEST_F(CsvImport, ARefusedBatchStopsTheImportAndTheBatchesBeforeItStay) {
    // batch is the number of rows per commit. 2 * batch + 10 lines make two full batches and a
    // third of 10.
    const int batch = BatchCommit::kLimits.rows;
    QStringList lines;
    QStringList added;
    for (int i = 1; i <= 2 * batch + 10; ++i) {
        lines << QStringLiteral("R06@N%1.wfd,N%1,0,1,0").arg(i);
        // The expected numbers continue from 6, the highest shared number in SetUp.
        added << QStringLiteral("%1 R06@N%2.wfd N%2 0 1 3").arg(6 + i).arg(i);
    }
    writeCsv(lines);
    // The settings point the import at a connection whose commits the test can refuse.
    db.programFolder()->writeAdodbIni(testsupport::failingCommitString(db.connectionString()));
    {
        testsupport::ScopedCommitFailure refuse(1, 1);  // the second batch's commit
        ui::MsgBoxScript boxes;
        import();
        ASSERT_EQ(boxes.shown().size(), 2u);
        const QString box = boxes.shown()[1].prompt;
        const QString first = QString::number(batch + 2);  // the header is line 1
        EXPECT_TRUE(box.startsWith(QStringLiteral("iImportShinseishoCsv()でエラー\r\n0\r\n") +
                                   first +
                                   QStringLiteral(" 行目からの登録を確定できませんでした。")))
            << box.toStdString();
        EXPECT_TRUE(box.contains(QStringLiteral("commit refused"))) << box.toStdString();
        EXPECT_TRUE(box.endsWith(QStringLiteral("それより前の行から登録した %1 件はそのまま残って"
                                                "います。%2 行目以降は取り込んでいません。")
                                     .arg(batch)
                                     .arg(first)))
            << box.toStdString();
        // Only the first batch's rows stay.
        EXPECT_EQ(sharedForms(), kBefore + added.mid(0, batch));
    }
    // The refusal ended with its scope. The next import skips the first batch's names and adds the
    // rest in file order.
    ui::MsgBoxScript again;
    import();
    EXPECT_EQ(again.shown().back().prompt, QStringLiteral("更新が終了しました。"));
    EXPECT_EQ(sharedForms(), kBefore + added);
}

// A connection that cannot begin a transaction: each line's insert commits itself.
TEST_F(CsvImport, WithoutATransactionEachLineIsCommittedOnItsOwn) {
    writeCsv(kFile);
    db.programFolder()->writeAdodbIni(testsupport::failingCommitString(db.connectionString()));
    // With begin refused, the import still finishes. In standard-only mode G is the one line
    // added.
    testsupport::ScopedBeginFailure refuse(1);
    ui::MsgBoxScript boxes;
    import(true);
    EXPECT_EQ(boxes.shown().back().prompt, QStringLiteral("更新が終了しました。"));
    EXPECT_EQ(sharedForms(), kBefore + QStringList({"7 R06@G.wfd 【R06】G 1 1 3"}));
}

TEST_F(CsvImport, ConnectionFailureShowsTheReason) {
    // An empty connection string in the settings gives the connection error after the question,
    // and nothing is imported.
    db.programFolder()->writeAdodbIni(QString());
    writeCsv(kFile);
    ui::MsgBoxScript boxes;
    import();
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_TRUE(boxes.shown()[1].prompt.startsWith(
        QStringLiteral("iImportShinseishoCsv()でエラー\r\n0\r\n接続文字列取得できません。")));
    EXPECT_EQ(sharedForms(), kBefore);
}

TEST_F(CsvImport, DialogCaptionsAndClosing) {
    struct Control {
        const char* name;
        QString text;
        QString toolTip;
    };
    const Control controls[] = {
        {"Label3_0", QStringLiteral("提供された申請書CSVを一括で取り込みます。"), {}},
        {"Label3_1", QStringLiteral("※重複して取り込みされることはありません。"), {}},
        {"Label3_2", QStringLiteral("※拠点が複数ある場合は全ての拠点で取込が必要です。"), {}},
        {"optSelect_0", QStringLiteral("利用者データに紐付く申請書データを取り込む"), {}},
        {"optSelect_1", QStringLiteral("標準提供のみを取り込む"), {}},
        {"btnShinseishoDataImport", QStringLiteral("取込"),
         QStringLiteral("申請書CSVを取り込みます。")},
        {"cmdEnd", QStringLiteral("キャンセル"), QStringLiteral("処理を終了します。")},
    };
    // Both closers run the same checks, then close the dialog. vShowCsvImport returns without a
    // box.
    for (const char* closer : {"cmdEnd", "Esc"}) {
        SCOPED_TRACE(closer);
        bool ran = false;
        ui::ScopedModalHook hook([&](QWidget* w) {
            ran = true;
            EXPECT_EQ(w->objectName(), QStringLiteral("frm申請書CSV一括取込Sub"));
            EXPECT_EQ(w->windowTitle(), QStringLiteral("申請書CSV一括取込処理"));
            EXPECT_NE(child<QLabel>(w, "imgId_0"), nullptr);
            // The first mode is chosen when the dialog opens.
            EXPECT_TRUE(child<QRadioButton>(w, "optSelect_0")->isChecked());
            for (const Control& c : controls) {
                QWidget* cw = child<QWidget>(w, c.name);
                // Reading the "text" property gets the caption of labels, radio buttons and push
                // buttons alike.
                const QString shown = cw->property("text").toString();
                EXPECT_EQ(shown, c.text) << c.name;
                EXPECT_EQ(cw->toolTip(), c.toolTip) << c.name;
            }
            if (QString::fromUtf8(closer) == QStringLiteral("cmdEnd")) {
                child<QPushButton>(w, "cmdEnd")->click();
            } else {
                // sendEvent delivers the Esc at once, so the dialog is hidden before the next
                // check.
                QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QCoreApplication::sendEvent(w, &esc);
            }
            EXPECT_FALSE(w->isVisible());
        });
        ui::MsgBoxScript boxes;
        pelmark::vShowCsvImport(nullptr);
        EXPECT_TRUE(ran);
        EXPECT_TRUE(boxes.shown().empty());
    }
}

}  // namespace
