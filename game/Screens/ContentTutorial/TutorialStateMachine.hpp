#pragma once
// The help slideshow's page machine: states 1 to N show page k (the page shown is removed and
// the new page's group goes into the slideshow's box); the input "Next" moves from k to k + 1;
// state N + 1 is final: it calls `onEnd` with the machine, leaves the last page in the box and
// ignores every further input. A new machine is in state 1 without a page shown;
// `resetState()` enters state 1 again and shows page 1.

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"
#include "qvlibrary/QVStateMachine.hpp"

#include <functional>
#include <memory>

namespace game {

class TutorialStateMachine : public qv::StateMachine {
public:
    static constexpr const char* kNext = "Next";

    struct Params {
        engine::TablePtr pages;
        /// The group that receives the pages (the slideshow's box); held weakly.
        std::weak_ptr<engine::Group> box;
        std::function<void(TutorialStateMachine&)> onEnd;
    };
    static std::shared_ptr<TutorialStateMachine> new_(Params params);

    /// Builds the page group of a page record and inserts it into the box.
    void addPage(const engine::TablePtr& page);
    /// Removes and destroys the page shown, if any.
    void removePage();

    int pageCount() const;
    /// The page group now shown (null when none).
    const engine::GroupPtr& page() const { return page_; }

private:
    Params params_;
    engine::GroupPtr page_;
};

} // namespace game
