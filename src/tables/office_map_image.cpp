/*
 * Stores the office map picture, one file read whole, as bAddr1 of the current base's RIYOUSHA_MAP
 * row, with the SQL built as text and the picture bound as a parameter. Each operation uses the
 * office connection when it holds a transaction; otherwise it opens its own through
 * iOpenBaseDatabase and commits there. The picture file is removed only after a commit on its own
 * connection, or later through written() once the office connection no longer holds a transaction.
 * Until then its path waits in m_pendingFile.
 */
#include "tables/office_map_image.h"

#include <QFile>
#include <QFileInfo>
#include <utility>

#include "foundation/cT_ADODB.h"
#include "foundation/error_trap.h"
#include "foundation/globals.h"
#include "foundation/modSysIni.h"
#include "platform/db/ado.h"
#include "platform/db/engine.h"
#include "platform/sys/program.h"
#include "platform/ui/msgbox.h"
#include "platform/vb/runtime_error.h"
#include "platform/vb/strings.h"

namespace {

// No picture: the one zero byte that the row holds instead.
const QByteArray& noPicture() {
    static const QByteArray none(1, '\0');
    return none;
}

struct Picture {
    QByteArray bytes = noPicture();
    QString file;  // the file read; empty when there was none
};

// The picture file whole, or no picture when there is no file (an empty file counts as no
// picture but is still the file to remove). A file that cannot be read raises 75.
Picture readPicture() {
    Picture p;
    const QString path = OfficeMapImage::pictureFile();
    // No file gives the zero byte and an empty file name, so nothing is removed later.
    if (!QFileInfo(path).isFile()) return p;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) vb::raise(vb::err::PathFileAccess);
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) vb::raise(vb::err::PathFileAccess);
    // An empty file keeps the zero byte yet records its path, so it is removed like a served
    // picture.
    if (!bytes.isEmpty()) p.bytes = bytes;
    p.file = path;
    return p;
}

// The row is kept: its file has served. A file that will not go is stored again next time,
// which loses nothing, so that is not a failure of the committed write.
void removeServedFile(const QString& file) {
    if (file.isEmpty()) return;
    QFile f(file);
    (void)f.remove();
}

bool holdsTransaction(cT_ADODB* con) {
    if (!con) return false;
    db::Engine* engine = con->connection().engine();
    return engine && engine->inTransaction();
}

QString keyCondition(int32_t nIDNo) {
    // Built from numbers only, with the base read from gKyotenCd and gKyotenEb at call time; id 0
    // in base 3, branch 1 gives " WHERE nIDNo = 0 AND iKyotenCd = 3 AND iKyotenEb = 1".
    return QStringLiteral(" WHERE nIDNo = ") + QString::number(nIDNo) +
           QStringLiteral(" AND iKyotenCd = ") + QString::number(gKyotenCd) +
           QStringLiteral(" AND iKyotenEb = ") + QString::number(gKyotenEb);
}

}  // namespace

OfficeMapImage::OfficeMapImage() = default;
OfficeMapImage::~OfficeMapImage() = default;

QString OfficeMapImage::pictureFile() {
    return modSysIni::joinPath(sys::programFolder(), QStringLiteral("Vostramel/zenrin.gif"));
}

cT_ADODB* OfficeMapImage::ownConnection(Op op) {
    // The connection of the previous operation is dropped first, so at most one own connection is
    // held; a failed open shows the operation and the failing step in a critical box and gives
    // null.
    m_cADOTo.reset();
    std::unique_ptr<cT_ADODB> wrapper;
    QString detail;
    OpenStep step = OpenStep::None;
    if (iOpenBaseDatabase(wrapper, detail, &step) == -1) {
        QString first = op == Op::Load   ? QStringLiteral("iChizuLoad() でエラー")
                        : op == Op::Save ? QStringLiteral("iChizuSave() でエラー")
                                         : QStringLiteral("iChizuUpdate() でエラー");
        switch (step) {
            case OpenStep::ReadIni:
                first += QStringLiteral("：cIni初期化");
                break;
            case OpenStep::InitWrapper:
                first += QStringLiteral("：m_cADOTo初期化");
                break;
            case OpenStep::Connect:
                first += QStringLiteral("：m_cADOTo接続");
                break;
            default:
                break;
        }
        ui::MsgBox(first + vb::vbCrLf + detail, ui::vbCritical);
        return nullptr;
    }
    m_cADOTo = std::move(wrapper);
    return m_cADOTo.get();
}

int16_t OfficeMapImage::iChizuLoad(cT_ADODB* office, int32_t nIDNo, QString& sErrMsg) {
    int16_t status = -1;
    const auto f = errtrap::trap([&] {
        cT_ADODB* con = nullptr;
        // The office connection is used as is while it holds a transaction, and any own connection
        // is dropped.
        if (holdsTransaction(office)) {
            m_cADOTo.reset();
            con = office;
        } else {
            con = ownConnection(Op::Load);
            if (!con) return;
        }
        db::Recordset rs;
        if (con->iOpenRecSet(rs, QStringLiteral("SELECT * FROM RIYOUSHA_MAP") + keyCondition(nIDNo),
                             0, 1, 1) == -1) {
            sErrMsg = con->sErrMsg();
            return;
        }
        // Any row gives 0 and none gives -2; a failed open gives -1 with the connection's message.
        status = rs.eof() ? -2 : 0;
        rs.close();
        // A connection of its own stays open in m_cADOTo until the next operation.
    });
    if (f) {
        sErrMsg = errtrap::errorForm(*f);
        return -1;
    }
    return status;
}

int16_t OfficeMapImage::iChizuSave(cT_ADODB* office, int32_t nIDNo, QString& sErrMsg) {
    return store(Op::Save, office, nIDNo, sErrMsg);
}

int16_t OfficeMapImage::iChizuUpdate(cT_ADODB* office, int32_t nIDNo, QString& sErrMsg) {
    return store(Op::Update, office, nIDNo, sErrMsg);
}

int16_t OfficeMapImage::store(Op op, cT_ADODB* office, int32_t nIDNo, QString& sErrMsg) {
    // A picture still waiting for a commit that was never reported stays on disk.
    m_pendingFile.clear();
    int16_t status = -1;
    const auto f = errtrap::trap([&] {
        const Picture picture = readPicture();
        const bool viaOffice = holdsTransaction(office);
        cT_ADODB* con = nullptr;
        if (viaOffice) {
            m_cADOTo.reset();
            con = office;
        } else {
            con = ownConnection(op);
            if (!con) return;
            // The own connection writes inside its own transaction, so the update and the insert
            // commit together; a failed begin drops the connection.
            if (con->iBeginTrans() == -1) {
                sErrMsg = con->sErrMsg();
                m_cADOTo.reset();
                return;
            }
        }

        // A file of exactly the one zero byte also counts as no picture; without a picture the
        // update renews only dTimeStamp and leaves the stored bAddr1 as it was.
        const bool hasPicture = picture.bytes != noPicture();
        const QString update = QStringLiteral("UPDATE RIYOUSHA_MAP SET ") +
                               (hasPicture ? QStringLiteral("bAddr1 = ?, ") : QString()) +
                               QStringLiteral("dTimeStamp = getdate()") + keyCondition(nIDNo);
        const db::Parameters updateParameters =
            hasPicture ? db::Parameters{QVariant(picture.bytes)} : db::Parameters{};
        int16_t rc = 0;
        // Save updates first and inserts only when no row changed; the insert binds the bytes as
        // read (the zero byte when there was no picture) and fills bAddr2 and bAddr3 with a zero
        // byte.
        if (op == Op::Save) {
            // One row per base and id: a row that is there is written over.
            int32_t updated = 0;
            rc = con->iExecSql(update, &updated, updateParameters);
            if (rc == 0 && updated == 0)
                rc = con->iExecSql(
                    QStringLiteral("INSERT INTO RIYOUSHA_MAP (iKyotenCd, iKyotenEb, nIDNo, bAddr1, "
                                   "bAddr2, bAddr3, dTimeStamp) VALUES (") +
                        QString::number(gKyotenCd) + QStringLiteral(", ") +
                        QString::number(gKyotenEb) + QStringLiteral(", ") + QString::number(nIDNo) +
                        QStringLiteral(", ?, 0x00, 0x00, getdate())"),
                    nullptr, {QVariant(picture.bytes)});
        } else {
            // Update never inserts, so a missing row stays missing and the result is still 0.
            rc = con->iExecSql(update, nullptr, updateParameters);
        }

        if (rc == -1) {
            sErrMsg = con->sErrMsg();
            // Only the own connection is rolled back and closed; the office transaction is left to
            // its owner, and the file stays on disk.
            if (!viaOffice) {
                (void)con->iRollback();
                (void)con->iDisConnect();
                m_cADOTo.reset();
            }
            return;
        }
        if (viaOffice) {
            // Committed (or not) with the office write.
            m_pendingFile = picture.file;
            status = 0;
            return;
        }
        // A failed commit rolls back, closes the connection and keeps the file.
        if (con->iCommitTrans() == -1) {
            sErrMsg = con->sErrMsg();
            (void)con->iRollback();
            (void)con->iDisConnect();
            m_cADOTo.reset();
            return;
        }
        (void)con->iDisConnect();
        m_cADOTo.reset();
        // Removed only after the commit, so a failed write leaves the picture file on disk.
        removeServedFile(picture.file);
        status = 0;
    });
    if (f) {
        sErrMsg = errtrap::errorForm(*f);
        return -1;
    }
    return status;
}

void OfficeMapImage::written(cT_ADODB* office) {
    // Taking the path also clears it, so a second call removes nothing; while the office
    // connection still holds a transaction, the file stays and is stored again next time.
    const QString file = std::exchange(m_pendingFile, QString());
    if (!holdsTransaction(office)) removeServedFile(file);
}
