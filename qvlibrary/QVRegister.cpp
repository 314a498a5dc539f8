#include "qvlibrary/QVRegister.hpp"

namespace qv {

namespace {
int gCalls = 0;
}

void QVRegister::registerInstall() {
    ++gCalls;
}
int QVRegister::calls() {
    return gCalls;
}

} // namespace qv
