// sorvelta-demo: builds a demo program folder with settings files and a sample database.
//   sorvelta-demo <folder> [--force]

#include <QGuiApplication>
#include <QStringList>
#include <cstdio>

#include "demo_builder.h"

int main(int argc, char* argv[]) {
    // Drawing the wallpaper needs fonts but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QString folder;
    bool force = false;
    const QStringList args = app.arguments().mid(1);
    for (const QString& a : args) {
        if (a == QLatin1String("--force")) {
            force = true;
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            std::fputs("usage: sorvelta-demo <folder> [--force]\n", stdout);
            return 0;
        } else if (folder.isEmpty() && !a.startsWith(QLatin1String("--"))) {
            folder = a;
        } else {
            std::fprintf(stderr, "unknown argument: %s\nusage: sorvelta-demo <folder> [--force]\n",
                         a.toLocal8Bit().constData());
            return 2;
        }
    }
    if (folder.isEmpty()) {
        std::fputs("usage: sorvelta-demo <folder> [--force]\n", stderr);
        return 2;
    }
    const demo::BuildResult r = demo::buildDemoFolder(folder, force);
    if (!r.ok) {
        std::fprintf(stderr, "%s\n", r.error.toLocal8Bit().constData());
        return 1;
    }
    for (const QString& f : r.written) std::printf("%s\n", f.toLocal8Bit().constData());
    return 0;
}
