// The one error trap of the system's routines: what a failure becomes, and the texts built
// from it, byte for byte.
#include "foundation/error_trap.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "platform/sys/program.h"

namespace {

// Each case is a body that throws, together with the number and description the trap must produce
// from that throw.
struct TrapCase {
    const char* name;
    std::function<void()> body;
    int32_t number;
    QString description;
};

const QString kOverflow = QStringLiteral("オーバーフローしました。");
const QString kInvalidCall = QStringLiteral("プロシージャの呼び出し、または引数が不正です。");

// The cases map as follows: a vb::RuntimeError keeps its own number and text, a std::exception
// becomes 5 with its what() text, and anything else becomes 5 with kInvalidCall.
std::vector<TrapCase> trapCases() {
    return {
        {"run-time error", [] { throw vb::RuntimeError(vb::err::Overflow, kOverflow); }, 6,
         kOverflow},
        {"other exception with a text", [] { throw std::runtime_error("disk full"); }, 5,
         QStringLiteral("disk full")},
        {"exception of no standard kind", [] { throw 42; }, 5, kInvalidCall},
    };
}

TEST(ErrorTrap, EveryExceptionBecomesANumberAndADescription) {
    // A body that returns normally gives no failure.
    EXPECT_FALSE(errtrap::trap([] {}).has_value());
    for (const TrapCase& c : trapCases()) {
        SCOPED_TRACE(c.name);
        const auto f = errtrap::trap(c.body);
        ASSERT_TRUE(f.has_value());
        EXPECT_EQ(f->number, c.number);
        EXPECT_EQ(f->description, c.description);
        // Inside a catch block the failure being handled reads the same.
        try {
            c.body();
        } catch (...) {
            // caught() turns the exception currently being handled into the same number and
            // description that trap gives.
            const errtrap::Failure g = errtrap::caught();
            EXPECT_EQ(g.number, c.number);
            EXPECT_EQ(g.description, c.description);
        }
    }
}

TEST(ErrorTrap, TextsOfTheErrorForm) {
    const errtrap::Failure f{vb::err::Overflow, kOverflow};
    // With a prefix, the prefix comes first, followed by CR LF and then the plain form.
    EXPECT_EQ(errtrap::errorForm(f), QStringLiteral("6\r\nオーバーフローしました。"));
    EXPECT_EQ(errtrap::errorForm(QStringLiteral("mnF04_Click()でエラー"), f),
              QStringLiteral("mnF04_Click()でエラー\r\n6\r\nオーバーフローしました。"));

    QString text = QStringLiteral("unchanged");
    // iTrapped passes through the body's own result, 0 for a body that returns nothing, and leaves
    // the text alone when nothing is thrown.
    EXPECT_EQ(errtrap::iTrapped(text, [] {}), 0);
    EXPECT_EQ(errtrap::iTrapped(text, [] { return 1; }), 1);
    EXPECT_EQ(text, QStringLiteral("unchanged"));
    EXPECT_EQ(errtrap::iTrapped(text, [] { throw std::runtime_error("x"); }), -1);
    // On a throw it returns -1 and sets the text to the error form of the failure: number 5, CR
    // LF, "x".
    EXPECT_EQ(text, QStringLiteral("5\r\nx"));
}

TEST(ErrorTrap, TheParenthesisedFormAndAResultOrItsFailure) {
    const errtrap::Failure f{vb::err::Overflow, kOverflow};
    // The parenthesised form puts the number in brackets, directly followed by the description.
    EXPECT_EQ(errtrap::parenForm(f), QStringLiteral("(6)オーバーフローしました。"));

    QString text = QStringLiteral("unchanged");
    // trapped returns the body's value when nothing is thrown. On a throw it returns the given
    // fallback and writes the failure into the text using the chosen form.
    EXPECT_EQ(errtrap::trapped(text, errtrap::parenForm, int32_t{-1}, [] { return 32767; }), 32767);
    EXPECT_EQ(text, QStringLiteral("unchanged"));
    for (const TrapCase& c : trapCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errtrap::trapped(text, errtrap::parenForm, int32_t{-1},
                                   [&] {
                                       c.body();
                                       return 1;
                                   }),
                  -1);
        EXPECT_EQ(text,
                  QLatin1Char('(') + QString::number(c.number) + QLatin1Char(')') + c.description);
        // The same call with errorForm and an empty QString as the fallback works for a result of
        // another type.
        EXPECT_EQ(errtrap::trapped(text, errtrap::errorForm, QString(),
                                   [&] {
                                       c.body();
                                       return QStringLiteral("never");
                                   }),
                  QString());
        EXPECT_EQ(text, QString::number(c.number) + QStringLiteral("\r\n") + c.description);
    }
}

// A handler's failure of any kind reaches its report and goes no further.
TEST(ErrorTrap, AGuardedHandlerReportsEveryKindOfFailure) {
    int reports = 0;
    // The report runs only when the handler throws, and guard itself never lets one of these
    // failures escape.
    errtrap::guard([] {}, [&](const errtrap::Failure&) { ++reports; });
    EXPECT_EQ(reports, 0);
    for (const TrapCase& c : trapCases()) {
        SCOPED_TRACE(c.name);
        errtrap::Failure seen;
        EXPECT_NO_THROW(errtrap::guard(c.body, [&](const errtrap::Failure& f) {
            ++reports;
            seen = f;
        }));
        EXPECT_EQ(seen.number, c.number);
        EXPECT_EQ(seen.description, c.description);
    }
    // Three reports were made, one for each case, and none for the body that did not throw.
    EXPECT_EQ(reports, 3);
}

// A routine's own result on failure; the result of a body that runs through.
TEST(ErrorTrap, AResultOrWhatTheRoutineGivesOnFailure) {
    int failures = 0;
    const auto minusOne = [&](const errtrap::Failure&) {
        ++failures;
        return -1;
    };
    // orElse returns the body's result with its own type kept, an int16_t or a QString alike.
    EXPECT_EQ(errtrap::orElse([] { return int16_t{7}; }, minusOne), 7);
    EXPECT_EQ(errtrap::orElse([] { return QStringLiteral("x"); },
                              [](const errtrap::Failure&) { return QString(); }),
              QStringLiteral("x"));
    EXPECT_EQ(failures, 0);
    for (const TrapCase& c : trapCases()) {
        SCOPED_TRACE(c.name);
        errtrap::Failure seen;
        EXPECT_EQ(errtrap::orElse(
                      [&] {
                          c.body();
                          return int32_t{1};
                      },
                      [&](const errtrap::Failure& f) {
                          seen = f;
                          // The handler's return value becomes orElse's result, here the -1 from
                          // minusOne.
                          return minusOne(f);
                      }),
                  -1);
        EXPECT_EQ(seen.number, c.number);
        EXPECT_EQ(seen.description, c.description);
    }
    EXPECT_EQ(failures, 3);
}

// The end of the program is no failure of the routine it is raised in: every form of the trap
// lets it through, and nothing reports it.
TEST(ErrorTrap, TheEndOfTheProgramPassesEveryForm) {
    // While the end handler is in place, endProgram(3) throws sys::ProgramEnded, and every form
    // below must let it through.
    sys::ScopedEndHandler end;
    const auto ends = [] { sys::endProgram(3); };
    int reports = 0;
    const auto report = [&](const errtrap::Failure&) {
        ++reports;
        return -1;
    };
    QString text = QStringLiteral("unchanged");
    EXPECT_THROW((void)errtrap::trap(ends), sys::ProgramEnded);
    EXPECT_THROW(errtrap::guard(ends, report), sys::ProgramEnded);
    EXPECT_THROW(errtrap::iTrapped(text, ends), sys::ProgramEnded);
    EXPECT_THROW(errtrap::trapped(text, errtrap::errorForm, -1,
                                  [&] {
                                      ends();
                                      return 1;
                                  }),
                 sys::ProgramEnded);
    EXPECT_THROW(errtrap::orElse(
                     [&] {
                         ends();
                         return 1;
                     },
                     report),
                 sys::ProgramEnded);
    try {
        ends();
    } catch (...) {
        // caught() throws the end on again instead of turning it into a Failure.
        EXPECT_THROW((void)errtrap::caught(), sys::ProgramEnded);
    }
    EXPECT_EQ(reports, 0);
    // No report ran and no text was written: the end is never treated as a failure.
    EXPECT_EQ(text, QStringLiteral("unchanged"));
}

}  // namespace
