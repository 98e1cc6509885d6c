// Pelmark: reassigns the application forms of the patients of the current base.
#include <QApplication>

#include "platform/sys/program.h"
#include "platform/ui/msgbox.h"
#include "tools/pelmark/frmPelmark.h"
#include "tools/startup/BackgroundWindow.h"

int main(int argc, char** argv) {
    sys::keepFreedMemory();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pelmark"));
    ui::setAppTitle(QStringLiteral("Pelmark"));
    frmPelmarkBk background([] {
        auto* main = new frmPelmark;
        main->setUnloadHandler([] { frmPelmarkBk::vPgmEnd(); });
        return main;
    });
    background.start();
    return 0;
}
