// The map window's map print in image mode: the shown picture as a bitmap in the work
// folder, a one-row data file naming it and the patient, and the map report.
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPainter>

#include "foundation/error_trap.h"
#include "foundation/modSysIni.h"
#include "map/frmSetMap.h"
#include "platform/sys/clock.h"
#include "platform/text/ansi.h"
#include "platform/ui/msgbox.h"
#include "platform/vb/runtime_error.h"
#include "platform/vb/strings.h"
#include "services/cls_WfdPrintExe.h"
#include "ui_frmSetMap.h"

namespace {

// Zero-pads the absolute value to eight digits and puts the sign in front: 42 gives "00000042" and
// -42 gives "-00000042". The 64-bit abs keeps INT32_MIN from overflowing. Longer numbers are not
// cut: 123456789 keeps all nine digits.
QString eightDigits(int32_t n) {
    const QString digits =
        QStringLiteral("%1").arg(std::abs(static_cast<int64_t>(n)), 8, 10, QLatin1Char('0'));
    return n < 0 ? QStringLiteral("-") + digits : digits;
}

}  // namespace

// Steps in order: clear old bitmaps, save the shown picture, write the data file, then open the
// report. An iPrintFlg of 0 previews the report; any other value opens the print dialog.
void frmSetMap::vPrintMapImage(int16_t iPrintFlg) {
    // A file that cannot be removed, written or saved ends the print without a message;
    // what was written before stays.
    (void)errtrap::trap([&] {
        const QString work = modSysIni::csGetTmpPath();
        // Any MAP*.bmp left from an earlier print must go. One that cannot be removed raises, and
        // the trap ends the print.
        if (modSysIni::bFileExist(work + QStringLiteral("MAP*.bmp"))) {
            const QDir dir(work);
            for (const QString& name :
                 dir.entryList({QStringLiteral("MAP*.bmp")}, QDir::Files | QDir::Hidden))
                if (!QFile::remove(dir.filePath(name))) vb::raise(vb::err::PathFileAccess);
        }

        const QDateTime at = sys::now();
        // The name is "MAP", the padded user id, "_" and a 14-digit timestamp, so each print gets
        // its own file.
        const QString bitmap = work + QStringLiteral("MAP") + eightDigits(m_nRiyousyaID) +
                               QStringLiteral("_") + at.toString(QStringLiteral("yyyyMMddHHmmss")) +
                               QStringLiteral(".bmp");
        // The white fill keeps any area the pixmap does not cover, or the whole image when nothing
        // is shown, white in the bitmap.
        QImage image(ui->Picture1->size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter p(&image);
            const QPixmap shown = ui->Picture1->pixmap();
            if (!shown.isNull()) p.drawPixmap(0, 0, shown);
        }
        if (!image.save(bitmap, "BMP")) vb::raise(vb::err::PathFileAccess);

        const QString csv = work + QStringLiteral("地図印刷.csv");
        if (QFile::exists(csv) && !QFile::remove(csv)) vb::raise(vb::err::PathFileAccess);
        // A header row and one data row, each ending in CRLF; the bitmap path is quoted.
        const QString rows = QStringLiteral("\"利用者ID\",\"画像Path\"") + vb::vbCrLf +
                             QString::number(m_nRiyousyaID) + QStringLiteral(",\"") + bitmap +
                             QStringLiteral("\"") + vb::vbCrLf;
        if (!text::writeAnsiFile(csv, rows)) vb::raise(vb::err::PathFileAccess);

        cls_WfdPrintExe print;
        // A failed report setup is the only case that shows a message.
        if (print.iInit(modSysIni::csGetSysPath() + QStringLiteral("地図印刷.wfd"),
                        QStringLiteral("地図印刷")) != 0) {
            ui::MsgBox(QStringLiteral("帳票の印刷に失敗しました。") + QStringLiteral("\r") +
                           QStringLiteral("[") + print.CsErrStr + QStringLiteral("]"),
                       ui::vbCritical);
            return;
        }
        (void)print.iSetDataText(1, QStringLiteral("地図印刷"), QStringLiteral("地図印刷.csv"));
        if (iPrintFlg == 0)
            (void)print.iPreview(0);
        else
            (void)print.iPrintDialog(0);
    });
}
