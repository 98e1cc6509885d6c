// The map window in image mode: map pictures of the map-image library instead of the map
// control, zoomed in five steps, re-centred by a click, with the range-circle view.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <QSlider>

#include "foundation/clsZeqIniFile.h"
#include "foundation/error_trap.h"
#include "foundation/modSysIni.h"
#include "map/frmSetMap.h"
#include "map/map_globals.h"
#include "map/vostramel_call.h"
#include "platform/map/vostramel.h"
#include "platform/sys/program.h"
#include "platform/ui/msgbox.h"
#include "platform/vb/convert.h"
#include "platform/vb/strings.h"
#include "ui_frmSetMap.h"

namespace {

// The five slider captions that setPlainCaptions writes, one for each plain-view slider step from
// 0 to 4.
const char* const kPlainCaptions[5] = {"100m", "1km", "2km", "4km", "8km"};

// The scale bar's length at each scale code.
QString barText(const QString& code, bool circle) {
    // A code absent from the chosen table falls back to the plain table's smallest length or the
    // circle table's largest. For example, code "67" in plain view gives "55m", because plain has
    // no "67".
    static const QHash<QString, QString> plain = {
        {"36", "55m"}, {"49", "520m"}, {"54", "1.02km"}, {"58", "2.29km"}, {"62", "4.28km"}};
    static const QHash<QString, QString> circles = {
        {"54", "1.02km"}, {"58", "2.29km"}, {"62", "4.28km"}, {"67", "8.39km"}, {"72", "19.44km"}};
    return circle ? circles.value(code, QStringLiteral("19.44km"))
                  : plain.value(code, QStringLiteral("55m"));
}

// One zoom result: the scale code to store in sImageScale and the slider position to show with it.
struct Zoom {
    const char* code;
    int slider;
};

// The zoom tables: the new code and slider position from the current code.
Zoom zoomStep(const QString& code, bool circle, bool in) {
    // Plain zoom-in steps down through 62, 58, 54, 49 and 36. From "49", from "36" or from any
    // unknown code it lands on "36" at slider 0. For example, "58" gives "54" at slider 2.
    if (!circle && in) {
        if (code == "62") return {"58", 3};
        if (code == "58") return {"54", 2};
        if (code == "54") return {"49", 1};
        return {"36", 0};
    }
    // Plain zoom-out stops at "62" on slider 4. An unknown code goes to "49" on slider 1.
    if (!circle) {
        if (code == "36") return {"49", 1};
        if (code == "49") return {"54", 2};
        if (code == "54") return {"58", 3};
        if (code == "58" || code == "62") return {"62", 4};
        return {"49", 1};
    }
    // Circle zoom-in bottoms out at "54" on slider 0, and any unlisted code such as "72" becomes
    // "67" on slider 3. Circle slider positions sit two below plain ones for the same code: "54"
    // is 0 here but 2 in plain view.
    if (in) {
        if (code == "54" || code == "58") return {"54", 0};
        if (code == "62") return {"58", 1};
        if (code == "67") return {"62", 2};
        return {"67", 3};
    }
    // Circle zoom-out tops out at "72" on slider 4, which is also the answer for "72" itself and
    // for unknown codes.
    if (code == "54") return {"58", 1};
    if (code == "58") return {"62", 2};
    if (code == "62") return {"67", 3};
    return {"72", 4};
}

// Every picture shown by showPicture and the zenrin.gif removed by imageSetPosition are resolved
// in this folder.
QString pictureFile(const QString& name) { return QDir(vostramel::pictureFolder()).filePath(name); }

}  // namespace

// Most image-mode entry points return silently when this file is absent; only
// VostrameliAddressMatch reports it in a box.
bool frmSetMap::mapKeyFileExists() {
    return QFile::exists(modSysIni::joinPath(sys::programFolder(), QStringLiteral("EMAPKEY.ini")));
}

// Reads KeyNo from the キー情報 section, cut at the first null and right-trimmed. A failed open or an
// empty key shows a critical box whose prefix names the calling step, then returns false.
bool frmSetMap::readAccessKey(KeyStep step, QString& key) {
    const QString prefix = step == KeyStep::Click ? QStringLiteral("Picture1_Click() でエラー")
                           : step == KeyStep::SetPosition ? QStringLiteral("setPosition() でエラー")
                                                          : QStringLiteral("Form Load() でエラー");
    clsZeqIniFile ini;
    if (ini.iInit(modSysIni::joinPath(sys::programFolder(), QStringLiteral("EMAPKEY.ini"))) != 0) {
        ui::MsgBox(prefix + QStringLiteral("：cIni初期化") + vb::vbCrLf + ini.csErrMsg,
                   ui::vbCritical);
        return false;
    }
    key = vb::RTrim(modSysIni::csCutAtNull(
        ini.csGetProfileString(QStringLiteral("キー情報"), QStringLiteral("KeyNo"))));
    if (key.isEmpty()) {
        ui::MsgBox(prefix + vb::vbCrLf + QStringLiteral("接続文字列取得できません。"),
                   ui::vbCritical);
        return false;
    }
    return true;
}

void frmSetMap::showPicture(const QString& fileName) {
    // A picture the library did not write (and no fallback beside it) leaves the box empty.
    QPixmap picture;
    if (picture.load(pictureFile(fileName)))
        ui->Picture1->setPixmap(picture);
    else
        ui->Picture1->clear();
}

// With no readable key it returns before touching written or the picture box. The default 849 x
// 657 size matches the size Picture1_MouseDown passes to the pixel conversion, so clicks map onto
// the shown picture.
void frmSetMap::fetchPlain(const QString& lat, const QString& lon, const QString& scale, bool show,
                           const QString& width, const QString& height, bool* written) {
    QString key;
    if (!readAccessKey(KeyStep::Load, key)) return;
    mapimage::Args a{lat, lon, key, width, height, scale};
    // A nonzero result shows tokyostation.gif, but unlike imageSetPosition it leaves any existing
    // zenrin.gif in place. written reports the result even when show is false.
    const bool ok = vostramel::GifGet(a[0], a[1], a[2], a[3], a[4], a[5]) == 0;
    if (written) *written = ok;
    if (show) showPicture(ok ? QStringLiteral("zenrin.gif") : QStringLiteral("tokyostation.gif"));
}

void frmSetMap::setPlainCaptions() {
    // Label2 indexes 0 to 4 get the step captions, and Label2_5, the bar caption, is reset to the
    // length for code "36".
    for (int i = 0; i < 5; ++i) label("Label2", i)->setText(QString::fromLatin1(kPlainCaptions[i]));
    ui->Label2_5->setText(QStringLiteral("55m"));
}

// Must run after sImageScale holds the new code, which is why the refresh functions call it after
// Command1_Click has stored the code.
void frmSetMap::setBarCaption(bool circle) { ui->Label2_5->setText(barText(sImageScale, circle)); }

// Returns to plain captions, slider 0 and plain view; the scale code, the centre and the shown
// picture are left unchanged.
void frmSetMap::imageResetScale() {
    setPlainCaptions();
    ui->Slider1->setValue(0);
    iCircleView = 0;
}

// Geocodes gsMapAddress straight into lClickLongPos and lClickLatPos; on failure these keep their
// old values and false is returned. A success shows the plain map at code "36" centred there.
bool frmSetMap::imageLoad() {
    if (VostrameliAddressMatch(gsMapAddress, lClickLongPos, lClickLatPos) != 0) {
        ui::MsgBox(QStringLiteral("地図初期化エラー"), ui::vbOKOnly);
        return false;
    }
    // fetchPlain reads the key again; a failure there shows a box, but imageLoad still returns
    // true.
    fetchPlain(QString::number(lClickLatPos), QString::number(lClickLongPos), QStringLiteral("36"));
    sImageLat = QString::number(lClickLatPos);
    sImageLon = QString::number(lClickLongPos);
    ui->lblCurrentLat->setText(sImageLat);
    ui->lblCurrentLong->setText(sImageLon);
    sImageScale = QStringLiteral("36");
    setPlainCaptions();
    return true;
}

void frmSetMap::imageSetPosition() {
    if (!mapKeyFileExists()) return;
    QString key;
    if (!readAccessKey(KeyStep::SetPosition, key)) return;
    // When iKyotenSaveFlg is 1 the picture is 465 x 465, otherwise 849 x 657; the scale code here
    // is always "36".
    const bool square = iKyotenSaveFlg == 1;
    const QString side = square ? QStringLiteral("465") : QString();
    mapimage::Args a{QString::number(lClickLatPos),
                     QString::number(lClickLongPos),
                     key,
                     square ? side : QStringLiteral("849"),
                     square ? side : QStringLiteral("657"),
                     QStringLiteral("36")};
    const bool ok = vostramel::GifGet(a[0], a[1], a[2], a[3], a[4], a[5]) == 0;
    sImageScale = QStringLiteral("36");
    if (!ok) {
        // The picture of this position could not be had: the fallback is shown, and no
        // picture (least of all the fallback, or one of another position) is left behind as
        // "zenrin.gif" for the office and patient stores to keep as this position's map.
        QFile::remove(pictureFile(QStringLiteral("zenrin.gif")));
    }
    // For kind 2 the picture is fetched, or removed on failure, but the box is not repainted.
    if (giMapKind != 2)
        showPicture(ok ? QStringLiteral("zenrin.gif") : QStringLiteral("tokyostation.gif"));
    // The centre follows the click position even when the fetch failed, so a later zoom centres
    // there.
    sImageLat = QString::number(lClickLatPos);
    sImageLon = QString::number(lClickLongPos);
}

void frmSetMap::Picture1_MouseDown(int x, int y) {
    // Clicks are ignored in circle view and outside image mode. x and y are pixels of the 849 x
    // 657 picture at the current centre and scale.
    if (!imageMode() || iCircleView == 1 || !mapKeyFileExists()) return;
    QString key;
    if (!readAccessKey(KeyStep::Click, key)) return;
    // The library writes the clicked point's latitude and longitude as text into these buffers;
    // its return value is not checked.
    QByteArray outLat = mapimage::outputBuffer(), outLon = mapimage::outputBuffer();
    mapimage::Args a{key,
                     sImageLat,
                     sImageLon,
                     QString::number(x),
                     QString::number(y),
                     QStringLiteral("849"),
                     QStringLiteral("657"),
                     sImageScale};
    vostramel::GetLatLonFromPixcel(a[0], a[1], a[2], a[3], a[4], outLat.data(), outLon.data(), a[5],
                                   a[6], a[7]);
    const QString lat = mapimage::outputText(outLat.constData());
    const QString lon = mapimage::outputText(outLon.constData());
    mapimage::Args g{lat, lon, key, QStringLiteral("849"), QStringLiteral("657"), sImageScale};
    const bool ok = vostramel::GifGet(g[0], g[1], g[2], g[3], g[4], g[5]) == 0;
    // The new centre is kept only as text in sImageLat and sImageLon; lClickLatPos and
    // lClickLongPos stay unchanged, so a click moves the view but not the registered position.
    sImageLat = lat;
    sImageLon = lon;
    ui->lblCurrentLat->setText(lat);
    ui->lblCurrentLong->setText(lon);
    // Clicks only reach here in plain view, so the plain bar table applies.
    setBarCaption(false);
    showPicture(ok ? QStringLiteral("zenrin.gif") : QStringLiteral("tokyostation.gif"));
}

// Index 1 zooms in and any other index zooms out. The code and slider change before the centre
// check, so with a non-numeric centre only the scale moves. Example: plain "54" with index 1
// becomes "49" on slider 1, then the refresh runs at the stored centre.
void frmSetMap::Command1_Click(int index) {
    const bool circle = iCircleView == 1;
    const Zoom z = zoomStep(sImageScale, circle, index == 1);
    // Before the first picture there is no centre to zoom around.
    bool latOk = false, lonOk = false;
    const double lat = sImageLat.trimmed().toDouble(&latOk);
    const double lon = sImageLon.trimmed().toDouble(&lonOk);
    sImageScale = QString::fromLatin1(z.code);
    ui->Slider1->setValue(z.slider);
    if (!latOk || !lonOk) return;
    // The stored centre text becomes whole numbers for the refresh calls, which take longitude
    // first.
    const int32_t la = vb::CLng(lat), lo = vb::CLng(lon);
    if (circle)
        index == 1 ? vRefreshCircleImageIn(lo, la) : vRefreshCircleImageOut(lo, la);
    else
        index == 1 ? vRefreshMapImageIn(lo, la) : vRefreshMapImageOut(lo, la);
}

// Both directions fetch the same way, because the new scale is already in sImageScale; a failed
// fetch only shows the fallback picture.
void frmSetMap::vRefreshMapImageIn(int32_t lon, int32_t lat) {
    if (!mapKeyFileExists()) return;
    fetchPlain(QString::number(lat), QString::number(lon), sImageScale);
    setBarCaption(false);
}

void frmSetMap::vRefreshMapImageOut(int32_t lon, int32_t lat) { vRefreshMapImageIn(lon, lat); }

// Draws range circles for the iBaseCount bases held in sBaseNames, sBaseLats and sBaseLons. The
// picture is centred on sImageLat and sImageLon, and lat and lon are passed as the last two
// arguments.
void frmSetMap::vRefreshCircleImageIn(int32_t lon, int32_t lat) {
    if (!mapKeyFileExists()) return;
    QString key;
    if (!readAccessKey(KeyStep::Load, key)) return;
    mapimage::Args a{key,
                     sImageLat,
                     sImageLon,
                     sImageScale,
                     sBaseNames,
                     sBaseLats,
                     sBaseLons,
                     QString::number(iBaseCount),
                     QString::number(lat),
                     QString::number(lon)};
    // Whatever the library answered, the circle picture file is shown.
    (void)vostramel::GetCircleGifFromLatLonAllSetMap(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7],
                                                     a[8], a[9]);
    showPicture(QStringLiteral("getCircleGifFromLatLon.gif"));
    setBarCaption(true);
}

void frmSetMap::vRefreshCircleImageOut(int32_t lon, int32_t lat) {
    vRefreshCircleImageIn(lon, lat);
}

// Leaves circle view and redraws the plain map at the registered click position, with code "36"
// and slider 0.
void frmSetMap::imageClear() {
    if (!mapKeyFileExists()) return;
    iCircleView = 0;
    QString key;
    if (!readAccessKey(KeyStep::Load, key)) return;
    fetchPlain(QString::number(lClickLatPos), QString::number(lClickLongPos), QStringLiteral("36"));
    sImageLat = QString::number(lClickLatPos);
    sImageLon = QString::number(lClickLongPos);
    ui->lblCurrentLat->setText(sImageLat);
    ui->lblCurrentLong->setText(sImageLon);
    sImageScale = QStringLiteral("36");
    setPlainCaptions();
    ui->Slider1->setValue(0);
}

// Half-width spaces in address become full-width before the lookup. lon and lat are written only
// on success with result 0; every other path returns -1 and leaves them as they were.
int16_t frmSetMap::VostrameliAddressMatch(QString& address, int32_t& lon, int32_t& lat) {
    // Without the key file there is no position to give: a failure, never the old position
    // passed off as the address's.
    if (!mapKeyFileExists()) {
        ui::MsgBox(QStringLiteral("地図画像のキーファイル（EMAPKEY.ini）が見つかりません。"),
                   ui::vbCritical);
        return -1;
    }
    int16_t result = -1;
    // A failure thrown inside the body becomes a critical box and -1. An unreadable key returns
    // from the body with result still -1.
    const auto f = errtrap::trap([&] {
        address.replace(QLatin1Char(' '), QStringLiteral("　"));
        QString key;
        if (!readAccessKey(KeyStep::Load, key)) return;
        vostramel::typLatLonResult r{};
        mapimage::Args a{address, QStringLiteral("00"), key};
        vostramel::GetLanLonFromAddr(&r, a[0], a[1], a[2]);
        // field3 supplies the longitude and field2 the latitude.
        const int32_t newLon = vb::CLng(QVariant(mapimage::outputText(r.field3)));
        const int32_t newLat = vb::CLng(QVariant(mapimage::outputText(r.field2)));
        // Assigning only after both conversions keeps the caller's position intact if either
        // conversion fails.
        lon = newLon;
        lat = newLat;
        result = 0;
    });
    if (f) {
        ui::MsgBox(errtrap::errorForm(QStringLiteral("VostrameliAddressMatch()でエラー"), *f),
                   ui::vbCritical);
        return -1;
    }
    return result;
}
