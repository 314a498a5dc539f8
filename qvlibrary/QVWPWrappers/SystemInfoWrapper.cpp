#include "qvlibrary/QVWPWrappers/SystemInfoWrapper.hpp"

namespace qv {

std::string SystemInfoWrapper::getAnonId() {
    return "desktop-anonymous-id";
}

} // namespace qv
