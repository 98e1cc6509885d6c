// The timed message window: the chosen icon, the message placed right of the icons, and
// the window closing by itself after its time, at once on OK, or when another window of
// the program becomes active.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <ostream>

#include "foundation/frmWaitMsg.h"
#include "platform/ui/modal.h"

namespace {

// Asks for `w` to become the active window, then processes pending events so the activation
// reaches the widget before the caller reads its visibility or active state.
void activate(QWidget* w) {
    w->activateWindow();
    QApplication::processEvents();
}

// Lets the event loop run until `w` is hidden or `limitMs` have passed; the elapsed ms.
qint64 runUntilHidden(QWidget* w, int limitMs) {
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer poll;
    // The poll runs every 10 ms, so the return can come up to about one interval after the window
    // hid. The loop quits on whichever comes first: the window hiding or the limit passing.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!w->isVisible() || clock.elapsed() >= limitMs) loop.quit();
    });
    poll.start(10);
    // exec blocks here while other timers keep firing, including the window's own close timer.
    loop.exec();
    return clock.elapsed();
}

// Checks the state of a newly built window before any caller sets it up: title, message text, OK
// caption, icon type 0 and wait time 0.
TEST(TimedMessage, ControlsAndCaptions) {
    frmWaitMsg window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("  タイトル"));
    EXPECT_EQ(window.laMsg()->text(), QStringLiteral("laMsg"));
    EXPECT_EQ(window.laMsg()->objectName(), QStringLiteral("laMsg"));
    EXPECT_EQ(window.findChild<QPushButton*>(QStringLiteral("cmdOK"))->text(),
              QStringLiteral("Ｏ  Ｋ"));
    EXPECT_EQ(window.iMsgType, 0);
    EXPECT_EQ(window.dWaitTime, 0.0);
}

class TimedMessageIcon : public ::testing::TestWithParam<int> {};

// For each parameter 0..3, the hook runs while the window is shown modally and records whether
// each of the labels imgInf_0..imgInf_3 is visible. Only the label whose index equals iMsgType may
// be visible; for type 2 the record is {false, false, true, false}.
TEST_P(TimedMessageIcon, OnlyTheChosenIconIsShown) {
    frmWaitMsg window;
    window.iMsgType = static_cast<int16_t>(GetParam());
    // The 30 s wait keeps the window from closing by itself while the hook reads the labels.
    window.dWaitTime = 30;
    std::vector<bool> visible;
    ui::ScopedModalHook hook([&](QWidget* w) {
        for (int i = 0; i < 4; ++i)
            visible.push_back(
                w->findChild<QLabel*>(QStringLiteral("imgInf_%1").arg(i))->isVisible());
    });
    ui::showModal(&window);
    // Stops the test if the hook never ran, because the loop below would then index an empty
    // vector.
    ASSERT_EQ(visible.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(visible[i], i == GetParam()) << i;
}

INSTANTIATE_TEST_SUITE_P(Types, TimedMessageIcon, ::testing::Values(0, 1, 2, 3));

TEST(TimedMessage, MessageIsCentredRightOfTheIcons) {
    frmWaitMsg window;
    window.dWaitTime = 30;
    window.laMsg()->setText(QStringLiteral("データの更新が終わりました。しばらくお待ちください。"));
    QRect label;
    int buttonTop = 0;
    ui::ScopedModalHook hook([&](QWidget* w) {
        label = window.laMsg()->geometry();
        buttonTop = w->findChild<QPushButton*>(QStringLiteral("cmdOK"))->y();
    });
    ui::showModal(&window);
    EXPECT_GT(label.width(), 40);  // sized to the long text
    // The label is centred in the width left after a 40-pixel icon column. For a 400-wide window
    // and a 200-wide label: (400 - 40 - 200) / 2 + 40 = 120.
    EXPECT_EQ(label.x(), (window.width() - 40 - label.width()) / 2 + 40);
    // The label is centred vertically in the band above the OK button. With the button at y 100
    // and a label 20 high: (100 - 20) / 2 = 40.
    EXPECT_EQ(label.y(), (buttonTop - label.height()) / 2);
}

struct WaitCase {
    const char* name;
    double seconds;
};
// Makes gtest print the case name in test names and failure messages instead of the struct's raw
// bytes.
void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

class TimedMessageWait : public ::testing::TestWithParam<WaitCase> {};

TEST_P(TimedMessageWait, ClosesByItselfAfterItsTime) {
    frmWaitMsg window;
    window.dWaitTime = GetParam().seconds;
    window.laMsg()->setText(QStringLiteral("保存しました。"));
    // Stays -1 if the hook never runs, so the EXPECT_GE below fails even when the expected time is
    // 0.
    qint64 elapsed = -1;
    bool closed = false;
    // Measured from before the window is shown: it may become active as it appears.
    QElapsedTimer clock;
    ui::ScopedModalHook hook([&](QWidget* w) {
        activate(w);
        // The 5000 ms limit bounds the wait if the window never closes; `closed` then stays false.
        runUntilHidden(w, 5000);
        elapsed = clock.elapsed();
        closed = !w->isVisible();
    });
    clock.start();
    ui::showModal(&window);
    EXPECT_TRUE(closed);
    // Negative times are clamped to zero: -3 s expects at least 0 ms and 0.25 s expects at least
    // 250 ms. Each case must close within 2000 ms beyond that.
    const qint64 expected = static_cast<qint64>(std::max(0.0, GetParam().seconds) * 1000);
    EXPECT_GE(elapsed, expected);
    EXPECT_LT(elapsed, expected + 2000);
}

// The name lambda turns each case name into the test suffix, such as .../quarter_second.
INSTANTIATE_TEST_SUITE_P(Times, TimedMessageWait,
                         ::testing::Values(WaitCase{"zero", 0}, WaitCase{"negative", -3},
                                           WaitCase{"quarter_second", 0.25}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TimedMessage, StaysOpenUntilItsTimeAndOKClosesAtOnce) {
    frmWaitMsg window;
    // 10 s is far beyond the 200 ms the hook waits, so the window must still be open when OK is
    // clicked.
    window.dWaitTime = 10;
    bool openAfterWhile = false;
    bool closedByOK = false;
    ui::ScopedModalHook hook([&](QWidget* w) {
        activate(w);
        runUntilHidden(w, 200);
        openAfterWhile = w->isVisible();
        w->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        // Lets the close started by the click take effect before visibility is read.
        QApplication::processEvents();
        closedByOK = !w->isVisible();
    });
    ui::showModal(&window);
    EXPECT_TRUE(openAfterWhile);
    EXPECT_TRUE(closedByOK);
}

TEST(TimedMessage, EscDoesNotCloseIt) {
    frmWaitMsg window;
    window.dWaitTime = 10;
    bool openAfterEsc = false;
    ui::ScopedModalHook hook([&](QWidget* w) {
        activate(w);
        QTest::keyClick(w, Qt::Key_Escape);
        QApplication::processEvents();
        openAfterEsc = w->isVisible();
        // Closes the window with OK so showModal returns and the test can end.
        w->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    });
    ui::showModal(&window);
    EXPECT_TRUE(openAfterEsc);
}

TEST(TimedMessage, AnotherWindowOfTheProgramClosesIt) {
    frmWaitMsg window;
    window.dWaitTime = 10;
    QWidget other;
    other.resize(100, 100);
    bool closed = false;
    ui::ScopedModalHook hook([&](QWidget* w) {
        activate(w);
        // An ASSERT inside the lambda returns only from the lambda; `closed` then stays false and
        // the EXPECT below fails.
        ASSERT_TRUE(w->isActiveWindow());
        other.show();
        // Activating a second top-level widget of the same application must close the timed window
        // by the time the events have been processed.
        activate(&other);
        closed = !w->isVisible();
    });
    ui::showModal(&window);
    EXPECT_TRUE(closed);
}

}  // namespace
