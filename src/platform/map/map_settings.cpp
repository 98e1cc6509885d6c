/*
 * Reads Map.ini from the program folder on every call and checks each value. A bad value is
 * replaced by its default, and one sentence per rejection is added to problems. Relative file
 * names are joined to the program folder.
 */
#include "platform/map/map_settings.h"

#include <QDir>
#include <QFileInfo>

#include "platform/profile/profile.h"
#include "platform/sys/program.h"

namespace mapsettings {

namespace {

const QString kSection = QStringLiteral("Map");

double positiveNumber(const QString& file, const QString& key, double fallback,
                      QStringList& problems) {
    const QString text = profile::getValue(file, kSection, key).trimmed();
    // An absent or blank key takes the default without a problem sentence.
    if (text.isEmpty()) return fallback;
    bool ok = false;
    const double v = text.toDouble(&ok);
    // The !(v > 0) test also rejects NaN. Values above 1e6 count as invalid too.
    if (!ok || !(v > 0) || v > 1e6) {
        problems << QStringLiteral(
                        "%1: %2 の値「%3」は正の数ではありません。既定値 %4 を使います。")
                        .arg(QString::fromUtf16(kFileName), key, text)
                        .arg(fallback);
        return fallback;
    }
    return v;
}

// A file name of the settings; a name holding a NUL is reported and `fallback` used, since
// the system would cut it to another file.
QString fileName(const QString& file, const QString& key, const QString& fallback,
                 QStringList& problems) {
    const QString text = profile::getString(file, kSection, key, fallback);
    const qsizetype nul = text.indexOf(QChar(0));
    // Trailing NULs only, as in "a.db\0\0", are cut off and the rest trimmed. A NUL followed by
    // other characters rejects the value. The default is returned untrimmed.
    if (nul < 0 || QStringView(text).mid(nul).count(QChar(0)) == text.size() - nul)
        return text.left(nul < 0 ? text.size() : nul).trimmed();
    problems << QStringLiteral("%1: %2 の値に NUL 文字が含まれています。既定値 %3 を使います。")
                    .arg(QString::fromUtf16(kFileName), key, fallback);
    return fallback;
}

}  // namespace

QString besideProgram(const QString& fileName) {
    QString name = fileName;
    // Backslashes become slashes before the absolute test, so Windows-style relative names still
    // join the program folder.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QFileInfo(name).isAbsolute()) return name;
    return QDir(sys::programFolder()).filePath(name);
}

Settings read() {
    Settings s;
    const QString file = QDir(sys::programFolder()).filePath(QString::fromUtf16(kFileName));
    s.detourFactor = positiveNumber(file, QStringLiteral("DetourFactor"), 1.0, s.problems);
    s.distanceTimeoutSeconds =
        positiveNumber(file, QStringLiteral("DistanceTimeoutSeconds"), 30.0, s.problems);
    const QString table = fileName(file, QStringLiteral("DistanceTable"),
                                   QStringLiteral("distance_table.csv"), s.problems);
    // An empty DistanceTable value gives an empty path rather than the program folder itself.
    s.distanceTablePath = table.isEmpty() ? QString() : besideProgram(table);
    const QString gazetteer =
        fileName(file, QStringLiteral("Gazetteer"), QStringLiteral("gazetteer.db"), s.problems);
    // An empty Gazetteer value falls back to the default name, so there is always a path.
    s.gazetteerPath =
        besideProgram(gazetteer.isEmpty() ? QStringLiteral("gazetteer.db") : gazetteer);
    return s;
}

}  // namespace mapsettings
