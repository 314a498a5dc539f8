#include "qvlibrary/QVInteractionManager.hpp"

namespace qv {

namespace {

struct State {
    std::shared_ptr<QVNotification> centre = QVNotification::new_();
    std::vector<std::pair<std::string, engine::TablePtr>> requests;
    int gameOvers = 0;
    engine::Value counter;
};

State& state() {
    static State s;
    if (!s.counter.isFunction()) {
        s.counter = engine::Value([](const engine::Args&) {
            ++state().gameOvers;
            return engine::Args{};
        });
        s.centre->register_(engine::Value("gameOver"), s.counter);
    }
    return s;
}

} // namespace

QVNotification& QVInteractionManager::notificationCenter() {
    return *state().centre;
}

bool QVInteractionManager::perform(const std::string& interactionId, const engine::TablePtr& params) {
    state().requests.emplace_back(interactionId, params);
    return false;
}

const std::vector<std::pair<std::string, engine::TablePtr>>& QVInteractionManager::performRequests() {
    return state().requests;
}

int QVInteractionManager::gameOverCount() {
    return state().gameOvers;
}

void QVInteractionManager::reset() {
    state().requests.clear();
    state().gameOvers = 0;
}

} // namespace qv
