#pragma once
// Online help: a help page of the suite opened in the user's default web browser. The
// base address comes from the version file "Tarvisk.Ver" ([OnlineHelp] ADDRESS), and the
// installation's map-service account ("EmapUser.ini") travels with the page number as
// query items, because the help site identifies the installation by that account.
//
// The account is installation data: it leaves the program only inside the address handed
// to the browser, percent-encoded, and is never logged or shown.

#include <QString>
#include <cstdint>
#include <functional>

namespace modHelp {

// The help address: set from the version file at every request; after a request it holds
// the full address that was opened (query included).
inline QString gsHelpAddress;

// Opens help page `page` (page 1 when `page` is 0 or less).
void vDispOnlineHelp(const int16_t& page);

// Reads [OnlineHelp] ADDRESS of "Tarvisk.Ver" into gsHelpAddress (the empty text when it
// does not begin with "http"). 0 read, -1 the file cannot be read.
int16_t iGetHelpAddress();

// Reads the ZENRIN_USER= and ZENRIN_PWD= items of "EmapUser.ini". 1 read (an absent item
// leaves its out-parameter as it was), -1 the file cannot be read (both set to "").
int16_t iGetMapUserInfo(QString& user, QString& password);

// The query the help site expects: "?zi=" reversed user "&zp=" reversed password "&lk="
// page (1 for 0 or less). Each value is reversed character by character and then
// percent-encoded in the system code page, so that no value can add or end a query item.
QString buildHelpQuery(const QString& user, const QString& password, int16_t page);

// Hands an address to the browser. The default starts "xdg-open" with the address as its
// one argument and does not wait; tests put their own opener in to capture the address.
using UrlOpener = std::function<void(const QString& url)>;
// Returns the previous opener; an empty opener restores the default.
UrlOpener setUrlOpener(UrlOpener opener);

}  // namespace modHelp
