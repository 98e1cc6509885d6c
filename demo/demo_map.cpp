/*
 * Builds the files the map window reads from the demo folder. It creates the three subfolders,
 * draws round icons with QPainter and saves them as .ico files, then builds a fresh gazetteer from
 * the finished sample database, the invented addresses and the demo towns, and last writes the key
 * file and a fallback GIF. Each file is added to `written` only after it succeeds, and the first
 * failure stops the run with `error` set, so `written` lists the files finished before that point.
 * The database at `dbPath` must already be built, because the gazetteer reads its rows.
 */
#include "demo_map.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include "demo_data.h"
#include "platform/db/ado.h"
#include "platform/map/gazetteer.h"
#include "platform/map/gif_writer.h"
#include "platform/text/ansi.h"

namespace demo {

// Positions are in milliseconds of arc, like Position. Levels rise with detail: 1 for the
// prefecture, 3 for a city or ward, 5 for a street address, the same levels the town loop below
// uses. The second row is at kMainOffice.
const GazetteerEntry kInventedAddresses[] = {
    {"東京都", 128454000, 503106000, 1},
    {"東京都千代田区", 128484000, 503028000, 3},
    {"東京都千代田区丸の内1丁目", 128452700, 503161600, 5},
    {"東京都中央区", 128406000, 503236000, 3},
    {"東京都港区", 128282000, 503120000, 3},
    {"神奈川県横浜市", 127996000, 502322000, 3},
};
// Derived from the array's size, so it is 6 now and follows any added row.
const int kInventedAddressCount =
    static_cast<int>(sizeof(kInventedAddresses) / sizeof(kInventedAddresses[0]));

namespace {

// A round mark with a text in it, as the route's numbered icons and the position pins.
QImage mark(const QColor& fill, const QString& text) {
    // A transparent fill leaves only the circle visible. The ellipse is inset 2 px so the 2 px
    // white outline is not clipped.
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(fill);
    p.drawEllipse(QRectF(2, 2, 28, 28));
    QFont f = p.font();
    // Texts longer than one character, such as the stop numbers 10 to 20, get 13 px so they fit
    // the circle; single characters get 16 px.
    f.setPixelSize(text.size() > 1 ? 13 : 16);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, text);
    return img;
}

// Saves through Qt's "ico" image writer. `name` is relative to `dir` and goes into `written` only
// when the write succeeds.
bool writeIcon(const QDir& dir, const QString& name, const QImage& img, QStringList& written,
               QString& error) {
    if (!QImageWriter(dir.filePath(name), "ico").write(img)) {
        error = QStringLiteral("%1 を書き込めません。").arg(name);
        return false;
    }
    written << name;
    return true;
}

}  // namespace

bool writeMapFiles(const QString& folder, const QString& dbPath, QStringList& written,
                   QString& error) {
    const QDir dir(folder);
    // mkpath also succeeds when the folder exists, so running again into the same folder works.
    for (const char* sub : {"ICON", "icons", "Vostramel"}) {
        if (!dir.mkpath(QLatin1String(sub))) {
            error = QStringLiteral("フォルダ %1 を作成できません。").arg(QLatin1String(sub));
            return false;
        }
    }
    // The route: 0 the office, 1 to 20 the stops; 111 the address position.
    if (!writeIcon(dir, "ICON/0.ico", mark(QColor(0x20, 0x40, 0xA0), "◎"), written, error))
        return false;
    for (int i = 1; i <= 20; ++i)
        if (!writeIcon(dir, QStringLiteral("ICON/%1.ico").arg(i),
                       mark(QColor(0xD0, 0x30, 0x30), QString::number(i)), written, error))
            return false;
    if (!writeIcon(dir, "ICON/111.ico", mark(QColor(0xE0, 0x80, 0x00), "★"), written, error) ||
        !writeIcon(dir, "icons/xHome.ico", mark(QColor(0x20, 0x80, 0x40), "拠"), written, error) ||
        !writeIcon(dir, "icons/303.ico", mark(QColor(0xE0, 0x30, 0x80), "●"), written, error) ||
        !writeIcon(dir, "icons/pmark01.ico", mark(QColor(0x30, 0x60, 0xE0), "P"), written, error))
        return false;

    // The gazetteer: the sample's rows with positions, then the invented addresses.
    const QString gazetteerFile = dir.filePath(QStringLiteral("gazetteer.db"));
    // Removed first so the gazetteer starts empty instead of adding to an earlier run's entries.
    QFile::remove(gazetteerFile);
    {
        // The inner block ends g's lifetime before gazetteer.db is listed as written.
        mapgazetteer::Gazetteer g(gazetteerFile, true);
        if (!g.isOpen()) {
            error = QStringLiteral("gazetteer.db を作成できません: %1").arg(g.error());
            return false;
        }
        db::Connection con;
        try {
            con.open(QStringLiteral("Provider=SQLite;Data Source=") + dbPath);
        } catch (const std::exception& e) {
            error =
                QStringLiteral("%1 を開けません: %2").arg(dbPath, QString::fromLocal8Bit(e.what()));
            return false;
        }
        // Only this call needs the sample database, so the connection is closed right after it.
        const mapgazetteer::FillResult filled = g.fillFromDatabase(con);
        con.close();
        for (int i = 0; i < kInventedAddressCount; ++i) {
            const GazetteerEntry& e = kInventedAddresses[i];
            g.add(QString::fromUtf8(e.address), e.lat, e.lon, e.level);
        }
        // The patients' cities and towns, where the patients of each town live.
        QStringList cities;
        for (const Town& t : demoTowns()) {
            if (!cities.contains(t.city)) {
                cities << t.city;
                const Position c = cityCentre(t.city);
                g.add(t.city, c.lat, c.lon, 3);
            }
            g.add(t.name, t.centre.lat, t.centre.lon, 5);
        }
        // This tests only the rows taken from the database, after the other entries are added. If
        // no database row could be added, the run fails even though the invented addresses and
        // towns are in.
        if (filled.added == 0) {
            error = QStringLiteral("gazetteer.db に住所を入れられません: %1")
                        .arg(filled.problems.join(QStringLiteral(" ")));
            return false;
        }
    }
    written << QStringLiteral("gazetteer.db");

    // The map-image library's access key (an invented one) and its fallback picture.
    if (!text::writeAnsiFile(dir.filePath(QStringLiteral("EMAPKEY.ini")),
                             QStringLiteral("[キー情報]\r\nKeyNo=DEMO-0000-0000\r\n"))) {
        error = QStringLiteral("EMAPKEY.ini を書き込めません。");
        return false;
    }
    written << QStringLiteral("EMAPKEY.ini");
    // An 849×657 pale picture with a centred message, written below as the library's fallback GIF.
    QImage fallback(849, 657, QImage::Format_RGB32);
    fallback.fill(QColor(0xF2, 0xEF, 0xE9));
    {
        QPainter p(&fallback);
        QFont f = p.font();
        f.setPixelSize(24);
        p.setFont(f);
        p.setPen(QColor(0x60, 0x60, 0x60));
        p.drawText(fallback.rect(), Qt::AlignCenter, QStringLiteral("地図を取得できませんでした"));
    }
    QString gifError;
    // On failure, the GIF writer's own message is appended to `error`.
    if (!mapgif::writeGif(fallback, dir.filePath(QStringLiteral("Vostramel/tokyostation.gif")),
                          &gifError)) {
        error = QStringLiteral("Vostramel/tokyostation.gif を書き込めません: %1").arg(gifError);
        return false;
    }
    written << QStringLiteral("Vostramel/tokyostation.gif");
    return true;
}

}  // namespace demo
