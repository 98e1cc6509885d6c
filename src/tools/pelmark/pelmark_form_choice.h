#pragma once
// Choosing an application form through the application-form picker, as the reassignment
// window and its bulk dialog do it, and the helpers for the form ids they keep.

#include <QColor>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <optional>

namespace pelmark {

struct ChosenForm {
    int16_t id = 0;
    QString name;
};

// Opens a new application-form picker preset to "no prefecture", the treatment kind
// (0 massage, 1 acupuncture) and the application kind (1 本申請, 2 医療助成), shows it modally
// and returns the chosen form. Nothing when the user chose nothing (an id of 0 or less).
// The window keeps form ids in 16 bits: a form numbered above 32,767 is refused with a
// warning instead of being taken in truncated or failing later in 更新.
std::optional<ChosenForm> chooseApplicationForm(QWidget* parent, int16_t sejutsuKubun,
                                                int16_t shinseiKubun);

}  // namespace pelmark
