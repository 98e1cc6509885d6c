#include "tools/startup/modMainte.h"

#include <QStringList>

#include "foundation/modSysIni.h"
#include "platform/sys/program.h"
#include "platform/ui/msgbox.h"
#include "platform/vb/runtime_error.h"

namespace modMainte {

void vKickExeWithArg(const QString& path, int16_t number) {
    if (!modSysIni::bFileExist(path)) {
        ui::MsgBox(QStringLiteral("実行ファイルが見つかりません。"), ui::vbCritical,
                   QStringLiteral("実行ファイルエラー！"));
        sys::endProgram();
    }
    // The path goes as one item and the number as the single argument; no shell reads them.
    if (!sys::startDetached(modSysIni::localPath(path), QStringList{QString::number(number)}))
        vb::raise(vb::err::InvalidCall);
}

}  // namespace modMainte
