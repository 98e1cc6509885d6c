// Dunsolt: bulk updates of the patients of the current base.
#include <QApplication>

#include "platform/ui/msgbox.h"
#include "tools/dunsolt/frmDunsolt.h"
#include "tools/startup/BackgroundWindow.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dunsolt"));
    ui::setAppTitle(QStringLiteral("Dunsolt"));
    // The window belongs to the background window: it takes the suite's icon from it,
    // opens centred over it and stays out of the taskbar.
    frmDunsoltBk background([&background] {
        auto* main = new frmDunsolt(&background);
        main->setUnloadHandler([] { frmDunsoltBk::vPgmEnd(); });
        return main;
    });
    background.start();
    return 0;
}
