/*
 * Runs the application-form picker and turns its selection into a ChosenForm, or nothing. The
 * result is either a declined choice or a form id that fits the window's 16-bit form numbers.
 */
#include "tools/pelmark/pelmark_form_choice.h"

#include <QPalette>

#include "pickers/ApplicationFormSearchDialog.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/vb/strings.h"

namespace pelmark {

std::optional<ChosenForm> chooseApplicationForm(QWidget* parent, int16_t sejutsuKubun,
                                                int16_t shinseiKubun) {
    frm申請書検索 picker(parent);
    (void)picker.iInit(-1, sejutsuKubun, shinseiKubun);  // the picker reports its own failures
    ui::showModal(&picker);
    int32_t id = 0;
    QString name;
    picker.vGetSeledInf(id, name);
    if (id <= 0) return std::nullopt;
    if (id > INT16_MAX) {
        ui::MsgBox(
            QStringLiteral("選択された申請書書式（No.%1）は、この画面では設定できません。\r\n"
                           "申請書No.は32767までです。")
                .arg(id),
            ui::vbExclamation, QStringLiteral("申請書書式"));
        return std::nullopt;
    }
    // Both checks above leave 1 to 32,767, so the cast keeps the id exactly: 32767 passes and
    // 32768 is refused.
    return ChosenForm{static_cast<int16_t>(id), name};
}

}  // namespace pelmark
