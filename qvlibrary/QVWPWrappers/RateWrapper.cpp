#include "qvlibrary/QVWPWrappers/RateWrapper.hpp"

namespace qv {

namespace {
int gCalls = 0;
}

void RateWrapper::rate() {
    ++gCalls;
}

int RateWrapper::rateCalls() {
    return gCalls;
}

} // namespace qv
