#pragma once
// Trapping a routine's run-time errors at its own boundary. Every status routine of the
// system that "traps its errors" catches them here and turns them into its error text:
//
//   return errtrap::iTrapped(m_sErrMsg, [&] { ... });   // 0, or -1 with "6\r\nオーバーフロー…"
//
// or, where a routine words its text in its own way:
//
//   if (const auto f = errtrap::trap([&] { ... })) { m_sErrMsg = prefix + f->description; ... }
//
// or, inside a catch block that words its own text:
//
//   } catch (...) { ui::MsgBox(errtrap::errorForm(QStringLiteral("mnF04_Click()でエラー"),
//                                                 errtrap::caught()), ui::vbCritical); }
//
// A window's event handler runs its work through guard(), so that nothing it raises, of
// whatever kind, reaches the event loop (which would end the program):
//
//   errtrap::guard([&] { ... }, errtrap::box(QStringLiteral("cmdEnd_Clickでエラー")));
//
// or, where the handler's box is worded otherwise, with a report of its own:
//
//   errtrap::guard([&] { ... }, [&](const errtrap::Failure& f) { ui::MsgBox(...); });
//
// or, where the routine's result on failure is its own (a box, a text of its own, silence):
//
//   return errtrap::orElse([&] { ... return n; }, [&](const errtrap::Failure&) { return -1; });
//
// A vb::RuntimeError keeps its number and description; any other exception that reaches the
// boundary becomes error 5 with the exception's text (the runtime's text for 5 when it has
// none).

#include <QString>
#include <cstdint>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

#include "platform/sys/program.h"
#include "platform/ui/msgbox.h"
#include "platform/vb/runtime_error.h"
#include "platform/vb/strings.h"

namespace errtrap {

// A trapped run-time error.
struct Failure {
    int32_t number = 0;
    QString description;
};

// Runs `body`; the failure it raised, or nothing.
template <typename F>
std::optional<Failure> trap(F&& body) {
    try {
        body();
        return std::nullopt;
    } catch (const sys::ProgramEnded&) {
        throw;  // the end of the program (observed by tests) is no failure of the routine
    } catch (const vb::RuntimeError& e) {
        return Failure{e.number(), e.description()};
    } catch (const std::exception& e) {
        return Failure{vb::err::InvalidCall, QString::fromLocal8Bit(e.what())};
    } catch (...) {
        return Failure{vb::err::InvalidCall, vb::describe(vb::err::InvalidCall)};
    }
}

// The failure being handled. Call only inside a catch block.
inline Failure caught() {
    return *trap([] { throw; });
}

// The error form of the system's routines: the number in decimal, a line break (CR LF) and
// the description.
inline QString errorForm(const Failure& f) {
    return QString::number(f.number) + vb::vbCrLf + f.description;
}

// The same form under the name of the routine that failed (its text, "…でエラー"), on a line
// of its own: the text of the boxes that report a trapped error.
inline QString errorForm(const QString& routine, const Failure& f) {
    return routine + vb::vbCrLf + errorForm(f);
}

// The pickers' and services' form: the number in parentheses followed directly by the
// description, "(6)オーバーフローしました。".
inline QString parenForm(const Failure& f) {
    return QLatin1Char('(') + QString::number(f.number) + QLatin1Char(')') + f.description;
}

// Runs a window's event handler `body`; a failure it raises goes to `report` (the handler's
// box) and no further, and the window stays as the handler left it.
template <typename F, typename R>
void guard(F&& body, R&& report) {
    if (const auto f = trap(std::forward<F>(body))) report(*f);
}

// The usual report of a handler: a box (critical unless `style` says otherwise) with the
// routine's text, "…でエラー", over the error form.
inline auto box(QString routine, int style = ui::vbCritical) {
    return [routine = std::move(routine), style](const Failure& f) {
        ui::MsgBox(errorForm(routine, f), style);
    };
}

// Runs `body` and gives what it returns; when it raises, `errText` takes the failure in
// `form` (errorForm or parenForm) and the result is `failed`.
template <typename R, typename F>
R trapped(QString& errText, QString (*form)(const Failure&), R failed, F&& body) {
    R result = failed;
    if (const auto f = trap([&] { result = static_cast<R>(body()); })) {
        errText = form(*f);
        return failed;
    }
    return result;
}

// Runs `body` and gives what it returns; when it raises, what `failed` gives for the failure:
// a routine whose failure is worded in its own way or kept to itself.
//
//   return errtrap::orElse([&] { return profile::getInt(...); },
//                          [&](const errtrap::Failure&) { csErrMsg = ...; return -1; });
template <typename F, typename G>
std::invoke_result_t<F&> orElse(F&& body, G&& failed) {
    using R = std::invoke_result_t<F&>;
    std::optional<R> result;
    if (const auto f = trap([&] { result.emplace(body()); })) return static_cast<R>(failed(*f));
    return std::move(*result);
}

// Runs `body` and gives its status: 0 (or what `body` returns when it returns a status) when
// it ran through, -1 with `errText` set to the error form when it raised.
template <typename F>
int16_t iTrapped(QString& errText, F&& body) {
    int16_t status = 0;
    const auto f = trap([&] {
        if constexpr (std::is_void_v<std::invoke_result_t<F&>>)
            body();
        else
            status = static_cast<int16_t>(body());
    });
    if (f) {
        errText = errorForm(*f);
        return -1;
    }
    return status;
}

}  // namespace errtrap
