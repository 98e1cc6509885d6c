// sorvelta-demo: builds a demo program folder with settings files and a sample database.
//   sorvelta-demo <folder> [--force]
//   sorvelta-demo --check <folder>   exit 0 when the folder holds every file the programs
//                                    read, 1 (naming what is missing) when not

#include <QGuiApplication>
#include <QStringList>
#include <cstdio>

#include "demo_builder.h"

int main(int argc, char* argv[]) {
    // Drawing the wallpaper needs fonts but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    static const char usage[] =
        "usage: sorvelta-demo <folder> [--force]\n       sorvelta-demo --check <folder>\n";
    QString folder;
    bool force = false;
    bool check = false;
    const QStringList args = app.arguments().mid(1);
    for (const QString& a : args) {
        if (a == QLatin1String("--force")) {
            force = true;
        } else if (a == QLatin1String("--check")) {
            check = true;
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            std::fputs(usage, stdout);
            return 0;
        } else if (folder.isEmpty() && !a.startsWith(QLatin1String("--"))) {
            folder = a;
        } else {
            std::fprintf(stderr, "unknown argument: %s\n%s", a.toLocal8Bit().constData(), usage);
            return 2;
        }
    }
    if (folder.isEmpty() || (check && force)) {
        std::fputs(usage, stderr);
        return 2;
    }
    if (check) {
        const QStringList missing = demo::missingFiles(folder);
        if (missing.isEmpty()) return 0;
        std::printf("%s\n", QStringLiteral("%1 にないファイル: %2")
                                .arg(folder, missing.join(QStringLiteral(", ")))
                                .toLocal8Bit()
                                .constData());
        return 1;
    }
    const demo::BuildResult r = demo::buildDemoFolder(folder, force);
    if (!r.ok) {
        std::fprintf(stderr, "%s\n", r.error.toLocal8Bit().constData());
        return 1;
    }
    for (const QString& f : r.written) std::printf("%s\n", f.toLocal8Bit().constData());
    return 0;
}
