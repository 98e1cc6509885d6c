#pragma once
// A run-time error as the suite reports it: a number and its Japanese description.
// Routines that trap their errors catch this type at their own boundary.

#include <QString>
#include <cstdint>
#include <stdexcept>

namespace vb {

class RuntimeError : public std::runtime_error {
public:
    RuntimeError(int32_t number, const QString& description)
        : std::runtime_error(description.toStdString()),
          number_(number),
          description_(description) {}

    int32_t number() const { return number_; }
    const QString& description() const { return description_; }

private:
    int32_t number_;
    QString description_;
};

// Error numbers used across the system, with the runtime's own descriptions.
namespace err {
constexpr int32_t Overflow = 6;       // オーバーフローしました。
constexpr int32_t TypeMismatch = 13;  // 型が一致しません。
constexpr int32_t FileNotFound = 53;  // ファイルが見つかりません。
constexpr int32_t InputPastEnd = 62;  // ファイルにこれ以上データがありません。
constexpr int32_t ObjectNotSet =
    91;  // オブジェクト変数または With ブロック変数が設定されていません。
constexpr int32_t InvalidCall = 5;  // プロシージャの呼び出し、または引数が不正です。
constexpr int32_t PathNotFound = 76;         // パスが見つかりません。
constexpr int32_t BadFileMode = 54;          // ファイル モードが不正です。
constexpr int32_t DivisionByZero = 11;       // 0 で除算しました。
constexpr int32_t BadFileNameOrNumber = 52;  // ファイル名または番号が不正です。
constexpr int32_t PathFileAccess = 75;       // パス名が無効です。
constexpr int32_t InvalidUseOfNull = 94;     // Null の使い方が不正です。
constexpr int32_t SubscriptOutOfRange = 9;  // インデックスが有効範囲にありません。
}  // namespace err

// The runtime's description for a number above (empty for others).
QString describe(int32_t number);

// Raises the run-time error `number` with its standard description.
[[noreturn]] void raise(int32_t number);

}  // namespace vb
