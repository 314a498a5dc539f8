#pragma once
// Cooperative tasks run on stackful fibers; a task dropped while it is suspended is unwound by a
// special exception that must travel up to the fiber's entry. Every `catch (...)` that may run
// inside a task calls rethrowFiberUnwind() first, so it contains real errors only.

#include <boost/context/detail/exception.hpp>

namespace qv {

/// Inside a catch (...) block: rethrows the exception when it is a fiber's unwinding.
inline void rethrowFiberUnwind() {
    try {
        throw;
    } catch (const boost::context::detail::forced_unwind&) {
        throw;
    } catch (...) {
    }
}

} // namespace qv
