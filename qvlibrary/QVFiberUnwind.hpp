#pragma once
// Cooperative tasks run on stackful fibers; a task dropped while it is suspended is unwound by a
// special exception (the scheduler's TaskUnwind, or the fiber library's own) that must travel up
// to the fiber's entry. Every `catch (...)` that may run inside a task calls rethrowFiberUnwind()
// first, so it contains real errors only.

#include <boost/context/detail/exception.hpp>

namespace qv {

/// Thrown on a suspended task's own stack when the task is dropped, so that its frames are
/// destroyed in order. Deliberately not a std::exception: handlers of errors let it pass.
struct TaskUnwind {};

/// Inside a catch (...) block: rethrows the exception when it is a fiber's unwinding.
inline void rethrowFiberUnwind() {
    try {
        throw;
    } catch (const boost::context::detail::forced_unwind&) {
        throw;
    } catch (const TaskUnwind&) {
        throw;
    } catch (...) {
    }
}

} // namespace qv
