#pragma once
// The run-time error number a call raises, 0 when it raises none.

#include <functional>

#include "platform/vb/runtime_error.h"

namespace testsupport {

inline int errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const vb::RuntimeError& e) {
        return e.number();
    }
    return 0;
}

}  // namespace testsupport
