#pragma once
// The background window both programs start with. Its load step sets the process-wide
// start-up values (gSysPath, gKyotenCd, gKyotenEb, gJobCode), it covers the screen with the
// suite's title and wallpaper, and its activate step shows the program's main window
// modally. The main window's unload handler calls vPgmEnd(), which ends the program.
//
// Pelmark and Dunsolt differ only in the main window: each passes a factory for it.
//   frmPelmarkBk bk([] { return new frmPelmark; });
//   bk.start();

#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <functional>

class QLabel;

class BackgroundWindow : public QWidget {
    Q_OBJECT

public:
    // Creates the program's main window for the activate step (ownership passes to this
    // window; it is deleted with it unless it deleted itself).
    using MainWindowFactory = std::function<QWidget*()>;

    explicit BackgroundWindow(MainWindowFactory mainWindow, QWidget* parent = nullptr);
    ~BackgroundWindow() override;

    // The program's run: load step, open maximised, activate step. Should the main window
    // ever close without ending the program, the program ends here all the same, so that
    // the background window is never left alone on the screen.
    void start();

    // Load step. Ends the program (sys::endProgram) when "Massage.ini" is missing or
    // BASEID is not a usable base (missing, shorter than four characters, characters 1-2
    // or 3-4 not a number), after a message that names the setting and its value.
    void Form_Load();
    // Resize step: ImgWall takes the window's size.
    void Form_Resize();
    // Activate step: shows the main window modally (ui::showModal); only once.
    void Form_Activate();

    // Ends the program at once. Callable as frmPelmarkBk::vPgmEnd() from the main window.
    static QVariant vPgmEnd();

    // The program's background window, null when there is none (a window made on its own,
    // as in a test). The main windows take it as their owner: the suite's icon comes from
    // it and the main window stays off the task bar.
    static BackgroundWindow* current();

    // The main window created by the activate step (null before it).
    QWidget* mainWindow() const { return mainWindow_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyIcon(const QString& iconFolder);

    MainWindowFactory factory_;
    QLabel* imgWall_ = nullptr;
    QPointer<QWidget> mainWindow_;
    bool activated_ = false;
};

// The two programs' names for the window.
using frmPelmarkBk = BackgroundWindow;
using frmDunsoltBk = BackgroundWindow;
