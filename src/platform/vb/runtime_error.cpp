/*
 * Maps each error number the system raises to the runtime's Japanese description, and throws a
 * RuntimeError that carries both, so a trap can report the number and the text together.
 */
#include "platform/vb/runtime_error.h"

namespace vb {

// A number with no case here yields a null text, so raise() for such a number throws with an empty
// description.
QString describe(int32_t number) {
    switch (number) {
        case err::InvalidCall:
            return QStringLiteral("プロシージャの呼び出し、または引数が不正です。");
        case err::Overflow:
            return QStringLiteral("オーバーフローしました。");
        case err::TypeMismatch:
            return QStringLiteral("型が一致しません。");
        case err::FileNotFound:
            return QStringLiteral("ファイルが見つかりません。");
        case err::BadFileMode:
            return QStringLiteral("ファイル モードが不正です。");
        case err::InputPastEnd:
            return QStringLiteral("ファイルにこれ以上データがありません。");
        case err::PathNotFound:
            return QStringLiteral("パスが見つかりません。");
        case err::DivisionByZero:
            return QStringLiteral("0 で除算しました。");
        case err::BadFileNameOrNumber:
            return QStringLiteral("ファイル名または番号が不正です。");
        case err::PathFileAccess:
            return QStringLiteral("パス名が無効です。");
        case err::SubscriptOutOfRange:
            return QStringLiteral("インデックスが有効範囲にありません。");
        case err::InvalidUseOfNull:
            return QStringLiteral("Null の使い方が不正です。");
        case err::ObjectNotSet:
            return QStringLiteral("オブジェクト変数または With ブロック変数が設定されていません。");
        default:
            return QString();
    }
}

void raise(int32_t number) { throw RuntimeError(number, describe(number)); }

}  // namespace vb
