#pragma once
// The services' error text in CsErrStr: "(number)description".

#include <QString>
#include <exception>

#include "platform/vb/runtime_error.h"

namespace services {

inline QString errText(const vb::RuntimeError& e) {
    return QLatin1Char('(') + QString::number(e.number()) + QLatin1Char(')') + e.description();
}

// Any other failure counts as an invalid call.
inline QString errText(const std::exception& e) {
    return QLatin1Char('(') + QString::number(vb::err::InvalidCall) + QLatin1Char(')') +
           QString::fromLocal8Bit(e.what());
}

}  // namespace services
