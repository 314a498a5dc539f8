#include "qvlibrary/RAZoz.hpp"

namespace qv {

namespace {
int gInits = 0;
}

void RAZoz::init() {
    ++gInits;
}
int RAZoz::initCalls() {
    return gInits;
}

} // namespace qv
