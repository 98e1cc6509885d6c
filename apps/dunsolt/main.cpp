// Dunsolt: bulk updates of the patients of the current base.
#include <QApplication>

#include "platform/sys/program.h"
#include "platform/ui/msgbox.h"
#include "tools/dunsolt/frmDunsolt.h"
#include "tools/startup/BackgroundWindow.h"

int main(int argc, char** argv) {
    sys::keepFreedMemory();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dunsolt"));
    ui::setAppTitle(QStringLiteral("Dunsolt"));
    // The background window is given a factory rather than a form: the lambda builds a frmDunsolt
    // each time it is called and hooks that window's unload to frmDunsoltBk::vPgmEnd.
    frmDunsoltBk background([] {
        auto* main = new frmDunsolt;
        main->setUnloadHandler([] { frmDunsoltBk::vPgmEnd(); });
        return main;
    });
    background.start();
    return 0;
}
