/*
 * Reads single KEY=VALUE items from the settings file beside the programs and builds folder paths
 * from them. Path joining accepts both separators, and the file checks imitate a directory
 * listing. vntGetSysIni reads the whole file afresh on each call. The four folder getters go
 * through folderFromSetting, which adds the NUL check, the join with gSysPath and the final "/".
 * The value helpers turn QVariant database values into text or integers, and valueText decides how
 * dates, flags and whole numbers are written for both the strict and the trimming text
 * conversions.
 */
#include "foundation/modSysIni.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include "foundation/globals.h"
#include "platform/sys/program.h"
#include "platform/text/ansi.h"
#include "platform/text/in_place.h"
#include "platform/ui/msgbox.h"
#include "platform/vb/convert.h"
#include "platform/vb/runtime_error.h"
#include "platform/vb/strings.h"

namespace modSysIni {
namespace {

// Title of both critical messages that vntGetSysIni can show.
const QString kWarningTitle = QStringLiteral("警告！");

bool isSeparator(QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); }

// The first "=" is found with the locale's text comparison, which on these installations
// also takes the full-width "＝" for "=".
qsizetype findEquals(const QString& line) {
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == QLatin1Char('=') || line[i] == QChar(0xFF1D)) return i;
    }
    return -1;
}

// With the message on, a missing key yields "", so joinPath returns gSysPath alone and the result
// is gSysPath plus "/".
QString folderFromSetting(const QString& key) {
    const QString value = vntGetSysIni(key, true).toString();
    // Cut at a NUL by the file system, the folder would be another one.
    if (value.contains(QChar(0)))
        throw vb::RuntimeError(vb::err::BadFileNameOrNumber,
                               csNullInValueMessage(QString::fromUtf16(kSysIniFileName), key));
    QString path = joinPath(gSysPath, value);
    if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    return path;
}

bool hasWildcard(const QString& s) {
    return s.contains(QLatin1Char('*')) || s.contains(QLatin1Char('?'));
}

}  // namespace

QString localPath(const QString& path) {
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

QString joinPath(const QString& a, const QString& b) {
    QString left = localPath(a);
    QString right = localPath(b);
    // Example: "C:\p\" and "\ICON" become "C:/p/" and "/ICON", lose the trailing and leading "/",
    // and give "C:/p/ICON".
    if (right.isEmpty()) return left;
    if (left.isEmpty()) return right;
    while (left.size() > 1 && isSeparator(left.back())) left.chop(1);
    while (!right.isEmpty() && isSeparator(right.front())) right.remove(0, 1);
    // A bare root keeps its one "/" because the trim loop stops at size 1, so "/" and "ICON" give
    // "/ICON", not "//ICON".
    if (left == QLatin1String("/")) return left + right;
    return left + QLatin1Char('/') + right;
}

QVariant vntGetSysIni(const QString& key, bool bMsg) {
    // gSysPath is read at every call, so it must be set before the first setting is asked for.
    const QString file = joinPath(gSysPath, QString::fromUtf16(kSysIniFileName));
    if (!bFileExist(file)) {
        ui::MsgBox(QStringLiteral("システム設定ファイルが見つかりません。"), ui::vbCritical,
                   kWarningTitle);
        sys::endProgram();
    }

    QString content;
    if (!text::readAnsiFile(file, content)) vb::raise(vb::err::PathFileAccess);

    // The key side of each line is trimmed for the comparison, but the value is not. The first
    // matching line wins, so a later duplicate key is never seen.
    const QString wanted = vb::Trim(key);
    const QStringList lines = text::splitLines(content);
    for (const QString& line : lines) {
        const qsizetype eq = findEquals(line);
        // Lines without any equals sign, such as blank lines or headings, are skipped.
        if (eq < 0) continue;
        if (vb::Trim(line.left(eq)) == wanted) return QVariant(line.mid(eq + 1));
    }

    if (bMsg) {
        ui::MsgBox(QStringLiteral("システム設定ファイルに、指定の項目が見つかりません。") +
                       QLatin1Char('\r') + QLatin1Char('[') + key + QLatin1Char(']'),
                   ui::vbCritical, kWarningTitle);
        return QVariant(QStringLiteral(""));
    }
    return QVariant();
}

QString csGetSysPath() { return folderFromSetting(QStringLiteral("SYSTEM_SYS")); }
QString csGetTmpPath() { return folderFromSetting(QStringLiteral("SYSTEM_TMP")); }
QString csGetIconPath() { return folderFromSetting(QStringLiteral("SYSTEM_ICON")); }
QString csGetDataPath() { return folderFromSetting(QStringLiteral("SYSTEM_DATA")); }

QString csSetCurDir(const QString& path) {
    // QDir::currentPath reports the folder with "/" separators, so a path given with "\" comes
    // back converted.
    if (!QDir::setCurrent(localPath(path))) vb::raise(vb::err::PathNotFound);
    return QDir::currentPath();
}

bool bFileExist(const QString& path) {
    const QString p = localPath(path);
    if (p.isEmpty() || p.endsWith(QLatin1Char('/'))) return false;

    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    // Example: "a.txt" lists ".", "/a.txt" lists "/", and "x\y\a*.txt" lists "x/y" with the
    // pattern "a*.txt".
    const QString folder =
        slash < 0 ? QStringLiteral(".") : (slash == 0 ? QStringLiteral("/") : p.left(slash));
    QString pattern = p.mid(slash + 1);
    // A wildcard in the folder part is no listing the system would make.
    if (hasWildcard(folder)) return false;

    if (!hasWildcard(pattern)) {
        const QFileInfo info(p);
        // Without a wildcard the file is checked directly. The hidden test keeps the result equal
        // to what the listing below returns, because QDir::Files without QDir::Hidden leaves
        // hidden files out.
        return info.exists() && info.isFile() && !info.isHidden();
    }
    // In a directory listing "*.*" also finds names without a dot.
    if (pattern.endsWith(QLatin1String(".*"))) {
        const QString stem = pattern.left(pattern.size() - 2);
        // Only a bare "*.*" is widened; "a*.*" stays as it is and still needs a dot in the name.
        if (stem == QLatin1String("*")) pattern = QStringLiteral("*");
    }
    const QDir dir(folder);
    const QStringList found =
        dir.entryList(QStringList{pattern}, QDir::Files | QDir::CaseSensitive);
    return !found.isEmpty();
}

QString csCutAtNull(QString csStr) {
    const qsizetype nul = csStr.indexOf(QChar(0));
    if (nul >= 0) csStr.truncate(nul);
    return csStr;
}

bool bNullInValue(const QString& csStr) {
    const qsizetype nul = csStr.indexOf(QChar(0));
    if (nul < 0) return false;
    // Example: "ab\0\0" gives false, because cutting at the first NUL loses nothing, while "ab\0c"
    // gives true.
    for (qsizetype i = nul + 1; i < csStr.size(); ++i)
        if (csStr.at(i) != QChar(0)) return true;
    return false;
}

QString csNullInValueMessage(const QString& file, const QString& item) {
    return file + QStringLiteral(" の ") + item + QStringLiteral(" に NUL 文字が含まれています。");
}

bool isNullValue(const QVariant& v) { return !v.isValid() || v.isNull(); }

QString valueText(const QVariant& vntValue) {
    switch (vntValue.metaType().id()) {
        case QMetaType::QDateTime: {
            const QDateTime dt = vntValue.toDateTime();
            const QTime time = dt.time();
            // Midnight counts as no time of day, so such a value is written as the date alone, and
            // assignDate gets an invalid QTime for it.
            const bool midnight = time == QTime(0, 0);
            QString text;
            if (dt.isValid() && text::assignDate(text, dt.date(), midnight ? QTime() : time))
                return text;
            return midnight ? dt.date().toString(QStringLiteral("yyyy/MM/dd"))
                            : dt.toString(QStringLiteral("yyyy/MM/dd H:mm:ss"));
        }
        case QMetaType::QDate: {
            const QDate date = vntValue.toDate();
            QString text;
            if (text::assignDate(text, date)) return text;
            return date.toString(QStringLiteral("yyyy/MM/dd"));
        }
        case QMetaType::QTime:
            return vntValue.toTime().toString(QStringLiteral("H:mm:ss"));
        case QMetaType::Bool:
            return vntValue.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        // The whole numbers read most, written as the conversion writes them, without it.
        case QMetaType::Int:
            // constData is read as the variant's own type, which the case label guarantees.
            return QString::number(*static_cast<const int*>(vntValue.constData()));
        case QMetaType::LongLong:
            return QString::number(*static_cast<const qlonglong*>(vntValue.constData()));
        default:
            return vntValue.toString();
    }
}

QString csNullToRTrimStr(const QVariant& vntValue) {
    if (isNullValue(vntValue)) return QString();
    // A value that QVariant cannot turn into text gives "" here, where csNullToStr raises error 13
    // instead.
    if (!vntValue.canConvert<QString>()) return QString();
    return vb::RTrim(valueText(vntValue));
}

int32_t nNullToLng(const QVariant& vntValue) { return lenient(vntValue, vb::CLng); }

QString csNullToStr(const QVariant& vntValue) {
    if (isNullValue(vntValue)) return QString();
    if (!vntValue.canConvert<QString>()) vb::raise(vb::err::TypeMismatch);
    return valueText(vntValue);
}

}  // namespace modSysIni
