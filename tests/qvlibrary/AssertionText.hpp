#pragma once
// The message of the AssertionError a call stops with, for tests of programming errors.

#include "qvlibrary/QVAssert.hpp"

#include <string>

namespace qvtest {

/// The text of the AssertionError `f` throws, or "(no assertion)" when it returns.
template <typename F>
std::string assertionOf(F&& f) {
    try {
        f();
    } catch (const qv::AssertionError& e) {
        return e.what();
    }
    return "(no assertion)";
}

} // namespace qvtest
