/*
 * Loads the signed-in user's items from a file in the program folder into gLoginUser, and
 * separately fetches just the login id. iLoadLoginUser clears gLoginUser, checks that the file
 * exists and hands off to iReadLoginUserFile, which passes every item read to storeItem. storeItem
 * matches each item against tables of prefixes and member pointers. Each public read runs inside
 * errtrap::orElse, so a trapped failure shows the same critical box and yields that read's failure
 * value.
 */
#include "foundation/ModSysMenu.h"

#include <QStringList>

#include "foundation/error_trap.h"
#include "foundation/modSysIni.h"
#include "platform/sys/program.h"
#include "platform/ui/msgbox.h"
#include "platform/vb/convert.h"
#include "platform/vb/input_reader.h"
#include "platform/vb/strings.h"

namespace ModSysMenu {
namespace {

QString loginUserPath() {
    return modSysIni::joinPath(sys::programFolder(), QString::fromUtf16(kLoginUserFileName));
}

// A read's failure: the box, then `result`.
template <typename R>
auto readFailed(R result) {
    // The failure value is captured by copy, so each read returns its own type: int16_t -1 for the
    // loaders and the string "-1" for csGetLoginId.
    return [result](const errtrap::Failure&) {
        ui::MsgBox(QStringLiteral("ログイン情報取得時にエラーが発生しました。"), ui::vbCritical,
                   QStringLiteral("予想外のエラー"));
        return result;
    };
}

// The leading number of the value, halves to even, 16 bits; beyond that range the read fails
// (run-time error 6).
int16_t toNumber(const QString& value) { return vb::CInt(vb::Val(value)); }

// Stores one item into every member whose prefix it starts with.
void storeItem(const QString& item) {
    // Member pointers let one loop assign any field of gLoginUser. Numbers and texts need separate
    // tables because their member types differ.
    struct TextItem {
        const char16_t* prefix;
        QString typLoginUser::*member;
    };
    struct NumberItem {
        const char16_t* prefix;
        int16_t typLoginUser::*member;
    };
    static const NumberItem numbers[] = {
        {u"[kyotenCd]=", &typLoginUser::kyotenCd},
        {u"[kyotenEb]=", &typLoginUser::kyotenEb},
        {u"[AccessLevel]=", &typLoginUser::AccessLevel},
        {u"[Kubun]=", &typLoginUser::Kubun},
    };
    static const TextItem texts[] = {
        {u"[LoginId]=", &typLoginUser::LoginId},
        {u"[Name]=", &typLoginUser::Name},
        {u"[NameKana]=", &typLoginUser::NameKana},
        {u"[AreaWord]=", &typLoginUser::AreaWord},
        {u"[AccessName]=", &typLoginUser::AccessName},
        {u"[AccessJobNo]=", &typLoginUser::AccessJobNo},
        {u"[MakeDate]=", &typLoginUser::MakeDate},
        {u"[LoginDate]=", &typLoginUser::LoginDate},
    };
    // "[LoginPass]=" is recognised by matching nothing here: its value is never stored.
    for (const auto& n : numbers) {
        // Every entry is tested and none stops the loop, but no prefix here is the start of
        // another, so an item sets at most one member. A number out of range throws from toNumber,
        // which leaves storeItem at once.
        const QString prefix = QString::fromUtf16(n.prefix);
        if (item.startsWith(prefix, Qt::CaseSensitive))
            gLoginUser.*n.member = toNumber(item.mid(prefix.size()));
    }
    for (const auto& t : texts) {
        const QString prefix = QString::fromUtf16(t.prefix);
        if (item.startsWith(prefix, Qt::CaseSensitive))
            gLoginUser.*t.member = item.mid(prefix.size());
    }
}

}  // namespace

void vClearLoginUser() {
    // Value-initialising resets every member first, then the two dates get "0" instead of empty.
    gLoginUser = typLoginUser{};
    gLoginUser.MakeDate = QStringLiteral("0");
    gLoginUser.LoginDate = QStringLiteral("0");
}

int16_t iLoadLoginUser() {
    return errtrap::orElse(
        []() -> int16_t {
            const QString path = loginUserPath();
            // The clear comes before the existence check, so a missing file (result 2) still
            // leaves gLoginUser cleared.
            vClearLoginUser();
            if (!modSysIni::bFileExist(path)) return 2;
            // iReadLoginUserFile traps its own failures and shows the box itself, so no second box
            // appears here; its 0 becomes 1.
            return iReadLoginUserFile() == -1 ? -1 : 1;
        },
        readFailed(int16_t{-1}));
}

int16_t iReadLoginUserFile() {
    return errtrap::orElse(
        [] {
            // A throw from the reader or from storeItem skips close() and reaches the failure
            // handler, with the members already stored kept.
            vb::InputReader reader(loginUserPath());
            while (!reader.eof()) storeItem(reader.read());
            reader.close();
            return int16_t{0};
        },
        readFailed(int16_t{-1}));
}

// Reads the file on its own and leaves gLoginUser alone. It stops at the first match, so with two
// "[LoginId]=" items it gives the first, where iReadLoginUserFile keeps the second.
QString csGetLoginId() {
    return errtrap::orElse(
        [] {
            const QString prefix = QStringLiteral("[LoginId]=");
            vb::InputReader reader(loginUserPath());
            QString id;
            while (!reader.eof()) {
                const QString item = reader.read();
                if (item.startsWith(prefix, Qt::CaseSensitive)) {
                    id = item.mid(prefix.size());
                    break;
                }
            }
            reader.close();
            return id;
        },
        readFailed(QStringLiteral("-1")));
}

}  // namespace ModSysMenu
