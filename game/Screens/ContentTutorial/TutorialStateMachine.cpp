/*
 * Turns the list of pages into a chain of states whose entry actions swap the page group in the
 * box. One input leads from state to state, and entering the last state reports the end through
 * `onEnd`.
 */
#include "game/Screens/ContentTutorial/TutorialStateMachine.hpp"

#include "game/Screens/ContentTutorial/TutorialPage.hpp"

namespace game {

using engine::TablePtr;
using engine::Value;

int TutorialStateMachine::pageCount() const {
    return params_.pages ? static_cast<int>(params_.pages->listValues().size()) : 0;
}

std::shared_ptr<TutorialStateMachine> TutorialStateMachine::new_(Params params) {
    auto machine = std::make_shared<TutorialStateMachine>();
    machine->params_ = std::move(params);
    // Needs `params_` to be set already. With 4 pages the loop makes states 1 to 4 and the final
    // state is 5; with none, the final state is 1, the initial one, so entering it calls `onEnd`
    // at once.
    const int n = machine->pageCount();
    auto definition = std::make_shared<qv::StateMachineDefinition>();
    definition->initialState = Value(1);
    for (int k = 1; k <= n; ++k) {
        qv::StateDefinition state;
        state.onEnter = [k](qv::StateMachine& m, const Value&) {
            auto& self = static_cast<TutorialStateMachine&>(m);
            self.removePage();
            self.addPage(self.params_.pages->get(k).tableOr());
        };
        state.transitionTable.emplace(Value(kNext), qv::Transition(Value(k + 1)));
        definition->states.emplace(Value(k), std::move(state));
    }
    qv::StateDefinition final;
    final.onEnter = [](qv::StateMachine& m, const Value&) {
        auto& self = static_cast<TutorialStateMachine&>(m);
        if (self.params_.onEnd) self.params_.onEnd(self);
    };
    definition->states.emplace(Value(n + 1), std::move(final));
    machine->addStateMachine(std::move(definition));
    return machine;
}

// The machine keeps the page even if the box is gone, so removePage works the same in both cases.
void TutorialStateMachine::addPage(const TablePtr& page) {
    auto box = params_.box.lock();
    page_ = TutorialPage::new_(page);
    if (box) box->insert(page_);
}

void TutorialStateMachine::removePage() {
    if (!page_) return;
    page_->removeSelf();
    page_.reset();
}

} // namespace game
