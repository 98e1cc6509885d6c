/*
 * Opens the online help in a browser. The address comes from the OnlineHelp ADDRESS item of the
 * version file beside the program and is kept in gsHelpAddress. The account comes from
 * "EmapUser.ini", and its user and password are reversed and percent-encoded into a query with the
 * page. The address must be read before the query is appended, because the query is added to
 * gsHelpAddress itself. The finished address goes to the opener set through setUrlOpener, or to
 * xdg-open when none is set.
 */
#include "foundation/modHelp.h"

#include <QUrl>
#include <algorithm>

#include "foundation/clsZeqIniFile.h"
#include "foundation/error_trap.h"
#include "foundation/modSysIni.h"
#include "platform/sys/program.h"
#include "platform/text/ansi.h"
#include "platform/ui/msgbox.h"
#include "platform/vb/input_reader.h"
#include "platform/vb/runtime_error.h"
#include "platform/vb/strings.h"

namespace modHelp {

namespace {

void openWithSystemBrowser(const QString& url) {
    // The result is not examined: a browser that does not start is not reported.
    sys::startDetached(QStringLiteral("xdg-open"), {url});
}

// A function-local static that starts empty, so vDispOnlineHelp uses the system browser until an
// opener is set.
UrlOpener& currentOpener() {
    static UrlOpener opener;
    return opener;
}

QString reversed(const QString& s) {
    QString r = s;
    std::reverse(r.begin(), r.end());
    return r;
}

// The value's code-page bytes, percent-encoded: everything but the unreserved characters
// is escaped, so "&", "=", "#", "?" and blanks stay inside their item.
QString encodeItem(const QString& value) {
    return QString::fromLatin1(text::toAnsi(value).toPercentEncoding());
}

}  // namespace

// Gives back the opener it replaces so that the caller can restore it afterwards.
UrlOpener setUrlOpener(UrlOpener opener) {
    UrlOpener previous = std::move(currentOpener());
    currentOpener() = std::move(opener);
    return previous;
}

QString buildHelpQuery(const QString& user, const QString& password, int16_t page) {
    // Each value is reversed before encoding, so a user "ab" is sent as "ba".
    const auto enc = [](const QString& v) { return encodeItem(reversed(v)); };
    // A page of 0 or less becomes 1: page -3 gives "&lk=1", page 7 gives "&lk=7".
    const int lk = page <= 0 ? 1 : page;
    return QStringLiteral("?zi=") + enc(user) + QStringLiteral("&zp=") + enc(password) +
           QStringLiteral("&lk=") + QString::number(lk);
}

int16_t iGetHelpAddress() {
    try {
        clsZeqIniFile ini;
        if (ini.iInit(modSysIni::joinPath(sys::programFolder(), QStringLiteral("Tarvisk.Ver"))) ==
            -1)
            return -1;
        const QString value =
            ini.csGetProfileString(QStringLiteral("OnlineHelp"), QStringLiteral("ADDRESS"));
        // The address goes to the browser: one that goes on past a NUL is no address of ours.
        if (modSysIni::bNullInValue(value)) {
            gsHelpAddress.clear();
            return -1;
        }
        const QString cut = modSysIni::csCutAtNull(value);
        // Only a value starting with "http" once blanks are trimmed is kept; leading blanks stay
        // and only trailing ones are removed.
        if (vb::Trim(cut).startsWith(QStringLiteral("http")))
            gsHelpAddress = vb::RTrim(cut);
        else
            gsHelpAddress.clear();
        return 0;
    } catch (...) {
        ui::MsgBox(QStringLiteral("Error:") + errtrap::caught().description, ui::vbOKOnly);
        return -1;
    }
}

int16_t iGetMapUserInfo(QString& user, QString& password) {
    try {
        vb::InputReader in(
            modSysIni::joinPath(sys::programFolder(), QStringLiteral("EmapUser.ini")));
        while (!in.eof()) {
            const QString item = in.read();
            // The prefixes are compared at their exact lengths, 12 and 11 characters, and a later
            // line with the same key overwrites an earlier one.
            if (item.left(12) == QStringLiteral("ZENRIN_USER=")) user = item.mid(12);
            if (item.left(11) == QStringLiteral("ZENRIN_PWD=")) password = item.mid(11);
        }
        // This is 1 even when neither key was found; the strings then keep what the caller passed.
        return 1;
    } catch (const vb::RuntimeError&) {
        // A missing or unreadable account file is no error: the help opens without it.
        user.clear();
        password.clear();
        return -1;
    }
}

void vDispOnlineHelp(const int16_t& page) {
    // A -1 covers an unreadable version file or a NUL in the address; an unexpected failure has
    // already shown its own box before this one.
    if (iGetHelpAddress() == -1) {
        ui::MsgBox(QStringLiteral("環境ファイルの取得に失敗しました。"), ui::vbCritical,
                   QStringLiteral("データ参照エラー"));
        return;
    }
    QString user;
    QString password;
    QString query;
    // Without the account file the address opens with no query.
    if (iGetMapUserInfo(user, password) != -1) query = buildHelpQuery(user, password, page);

    if (gsHelpAddress.isEmpty()) {
        ui::MsgBox(QStringLiteral("オンラインヘルプは現在ご利用いただけません。"),
                   ui::vbExclamation, QStringLiteral("機能制限中"));
        return;
    }
    // The global holds the full address with the query until the next iGetHelpAddress rereads it.
    if (!query.isEmpty()) gsHelpAddress += query;
    if (currentOpener())
        currentOpener()(gsHelpAddress);
    else
        openWithSystemBrowser(gsHelpAddress);
}

}  // namespace modHelp
