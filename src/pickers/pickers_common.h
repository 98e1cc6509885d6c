#pragma once
// Small pieces shared by the record pickers: the online-help hook and the staff id/name
// pair.

#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <vector>

// One staff member as the patient and practitioner dialogs keep them.
struct typIdName {
    int32_t nIDNo = 0;
    QString cName;
};

namespace db {
class Recordset;
}

namespace pickers {

// The staff rows of an open recordset (columns nIDNo and cName), read to its end.
std::vector<typIdName> readIdNames(db::Recordset& rs);

// The help menus of the search dialogs open the online help (modHelp::vDispOnlineHelp);
// tests put an opener of their own in its place. An empty opener restores the real one.
using HelpOpener = std::function<void(int16_t page)>;
void setHelpOpener(HelpOpener opener);
void vDispOnlineHelp(int16_t page);

}  // namespace pickers
