#pragma once
// Records the analytics screen names the game sets while it lives, in order, and puts the
// previous recorder back when it goes.

#include "game/Utils/ScreenName.hpp"

#include <memory>
#include <string>
#include <vector>

namespace gametest {

class ScreenNameRecorder {
public:
    ScreenNameRecorder() {
        auto names = names_;
        previous_ = game::ScreenName::setRecorder([names](const std::string& name) { names->push_back(name); });
    }
    ~ScreenNameRecorder() { game::ScreenName::setRecorder(std::move(previous_)); }
    ScreenNameRecorder(const ScreenNameRecorder&) = delete;
    ScreenNameRecorder& operator=(const ScreenNameRecorder&) = delete;

    const std::vector<std::string>& names() const { return *names_; }

private:
    std::shared_ptr<std::vector<std::string>> names_ = std::make_shared<std::vector<std::string>>();
    game::ScreenName::Recorder previous_;
};

} // namespace gametest
