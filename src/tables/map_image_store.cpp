#include "tables/map_image_store.h"

#include <QFile>
#include <QFileInfo>
#include <array>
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

namespace tables {

PK_DEFINE_RECORD_COLUMNS(MapImageRow, "RIYOUSHA_MAP", cols::BaseScoped, cols::Numbers::Strict16,
                         RIYOUSHA_MAP_COLUMNS)

namespace {

// An id that stands for no record: its pictures are consumed and nothing is stored.
constexpr int32_t kReservedId = 99999999;

// No picture: the one zero byte that the row holds instead.
const QByteArray& noPicture() {
    static const QByteArray none(1, '\0');
    return none;
}

// A picture file whole, or no picture when there is no file (an empty file counts as no
// picture but is still a file to remove). A file that cannot be read raises 75.
QByteArray readPicture(const QString& path, QStringList& read) {
    if (path.isEmpty() || !QFileInfo(path).isFile()) return noPicture();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) vb::raise(vb::err::PathFileAccess);
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) vb::raise(vb::err::PathFileAccess);
    read << path;
    return bytes.isEmpty() ? noPicture() : bytes;
}

// The rows are kept: their files have served. A file that will not go is stored again next
// time, which loses nothing, so that is not a failure of the committed write.
void removeServedFiles(const QStringList& files) {
    for (const QString& file : files) (void)QFile(file).remove();
}

bool holdsTransaction(cT_ADODB* con) {
    if (!con) return false;
    db::Engine* engine = con->connection().engine();
    return engine && engine->inTransaction();
}

}  // namespace

// The pictures of the owner's slots as the files give them, and the files read.
struct MapImageStore::Pictures {
    std::array<QByteArray, 3> bytes;
    QStringList files;
};

MapImageStore::MapImageStore(Owner owner) {
    const QString folder = QStringLiteral("Vostramel/");
    if (owner == Owner::Office)
        m_files = {folder + QStringLiteral("zenrin.gif"), QString(), QString()};
    else
        m_files = {folder + QStringLiteral("addr1.gif"), folder + QStringLiteral("addr2.gif"),
                   folder + QStringLiteral("addr3.gif")};
}

MapImageStore::~MapImageStore() = default;

bool MapImageStore::on() { return gsMapImageMode == QLatin1String("1"); }

QString MapImageStore::pictureFile(int slot) const {
    const QString& file = m_files.value(slot - 1);
    return file.isEmpty() ? QString() : modSysIni::joinPath(sys::programFolder(), file);
}

bool MapImageStore::picturesWaiting() const {
    for (int slot = 1; slot <= 3; ++slot) {
        const QString file = pictureFile(slot);
        if (!file.isEmpty() && QFileInfo(file).isFile()) return true;
    }
    return false;
}

bool MapImageStore::connect(Op op, const std::shared_ptr<cT_ADODB>& caller, bool& viaCaller) {
    // The wrapper of the operation before goes (closing a connection of its own).
    m_cADO.reset();
    m_cADOTo.reset();
    viaCaller = holdsTransaction(caller.get());
    if (viaCaller) {
        m_cADO = caller;
        return true;
    }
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
        return false;
    }
    m_cADOTo = std::move(wrapper);
    m_cADO = m_cADOTo;
    return true;
}

void MapImageStore::closeOwn() {
    if (m_cADOTo) (void)m_cADOTo->iDisConnect();
    m_cADO.reset();
    m_cADOTo.reset();
}

int16_t MapImageStore::iChizuLoad(const std::shared_ptr<cT_ADODB>& caller, int32_t nIDNo,
                                  QString& sErrMsg) {
    int16_t status = -1;
    const auto f = errtrap::trap([&] {
        bool viaCaller = false;
        if (!connect(Op::Load, caller, viaCaller)) return;
        bool found = false;
        if (readScalar(
                QStringLiteral("COUNT(*)"),
                [&](Conditions& w) { w.equals(QStringLiteral("nIDNo"), nIDNo).base(); },
                [&](const QVariant& v) { found = v.toInt() > 0; }) != 0) {
            sErrMsg = m_sErrMsg;
            return;
        }
        status = found ? 0 : -2;
        // A connection of its own stays open in m_cADOTo until the next operation.
    });
    if (f) {
        sErrMsg = errtrap::errorForm(*f);
        return -1;
    }
    return status;
}

int16_t MapImageStore::iChizuSave(const std::shared_ptr<cT_ADODB>& caller, int32_t nIDNo,
                                  QString& sErrMsg) {
    return store(Op::Save, caller, nIDNo, sErrMsg);
}

int16_t MapImageStore::iChizuUpdate(const std::shared_ptr<cT_ADODB>& caller, int32_t nIDNo,
                                    QString& sErrMsg) {
    return store(Op::Update, caller, nIDNo, sErrMsg);
}

int16_t MapImageStore::iChizuStoreChanged(const std::shared_ptr<cT_ADODB>& caller, int32_t nIDNo,
                                          QString& sErrMsg) {
    if (!picturesWaiting()) return 0;
    return iChizuLoad(caller, nIDNo, sErrMsg) == -2 ? iChizuSave(caller, nIDNo, sErrMsg)
                                                    : iChizuUpdate(caller, nIDNo, sErrMsg);
}

int16_t MapImageStore::store(Op op, const std::shared_ptr<cT_ADODB>& caller, int32_t nIDNo,
                             QString& sErrMsg) {
    // Pictures still waiting for a commit that was never reported stay on disk.
    m_pendingFiles.clear();
    int16_t status = -1;
    const auto f = errtrap::trap([&] {
        Pictures p;
        for (int slot = 1; slot <= 3; ++slot)
            p.bytes[size_t(slot - 1)] = readPicture(pictureFile(slot), p.files);
        if (nIDNo == kReservedId) {
            // Nothing to store: the files are consumed with the caller's write.
            if (holdsTransaction(caller.get()))
                m_pendingFiles = p.files;
            else
                removeServedFiles(p.files);
            status = 0;
            return;
        }
        bool viaCaller = false;
        if (!connect(op, caller, viaCaller)) return;

        // The row as a new one holds every slot; written over, the slots with a picture and
        // the time stamp.
        MapImageRow row;
        row.nIDNo(nIDNo);
        row.bAddr1(p.bytes[0]);
        row.bAddr2(p.bytes[1]);
        row.bAddr3(p.bytes[2]);
        const auto& list = columns();
        cols::Selection changed;
        const QStringList pictureColumns = {QStringLiteral("bAddr1"), QStringLiteral("bAddr2"),
                                            QStringLiteral("bAddr3")};
        for (int k = 0; k < 3; ++k)
            if (p.bytes[size_t(k)] != noPicture())
                changed.push_back(list.indexOf(pictureColumns[k]));
        changed.push_back(list.indexOf(QStringLiteral("dTimeStamp")));
        Conditions key;
        key.equals(QStringLiteral("nIDNo"), nIDNo).base();

        std::vector<WriteStep> steps{
            {[&](const QString&, int32_t) { return list.update(row, {}, key.where(), changed); }}};
        if (op == Op::Save)
            // One row per base and id: a row that is there is written over.
            steps.push_back({[&](const QString&, int32_t updated) {
                return updated == 0 ? list.insert(row, {}) : cols::Statement{};
            }});
        if (writeSteps(true, false, !viaCaller, steps) != 0) {
            sErrMsg = m_sErrMsg;
            closeOwn();
            return;
        }
        if (viaCaller) {
            // Committed (or not) with the caller's write.
            m_pendingFiles = p.files;
        } else {
            closeOwn();
            removeServedFiles(p.files);
        }
        status = 0;
    });
    if (f) {
        sErrMsg = errtrap::errorForm(*f);
        return -1;
    }
    return status;
}

void MapImageStore::written(const std::shared_ptr<cT_ADODB>& caller) {
    const QStringList files = std::exchange(m_pendingFiles, QStringList());
    if (!holdsTransaction(caller.get())) removeServedFiles(files);
}

}  // namespace tables
