#pragma once
// One usage-rule interaction, the usage document its records live in, and the private
// notification centre on which screens and dialogues report what the player did.
//
// An interaction is made from its configuration {criteria = {event = {target, update, condition,
// reset}}, action = {config, params}, beforeAction, afterAction}, held by reference. Each
// criterion listens to the usage event of its own name: the event's update records it in this
// interaction's table of the usage document. The action runs only through `performAction`;
// notifying never runs one.
//
// The usage document "QVInteractionsUsageDataFileName.json" (table-to-disk store, documents
// folder) maps interaction ids to their tables. It is read once (an absent or unreadable one is
// empty) and written whole on the system events "applicationSuspend" and "applicationExit", on
// "kQVCommitDataToDisk" of the program-wide centre, and after every recorded usage event, at most
// once a frame (at once when no runtime runs frames), so a game that is killed keeps what the
// player answered.

#include "engine/core/Value.hpp"
#include "qvlibrary/QVNotification.hpp"

#include <memory>
#include <string>

namespace qv {

struct QVInteractionUsageData {
    static constexpr const char* kFileName = "QVInteractionsUsageDataFileName.json";

    /// The usage data record {data = the document's table of `id`}, the table made empty when
    /// the document has none yet.
    static engine::TablePtr new_(const std::string& id);
    /// The whole document, read on first use.
    static engine::TablePtr document();
    /// Writes the document now.
    static void save();
    /// A usage event changed the document: it is written at the next frame.
    static void recorded();
    /// Forgets the document and its listeners (a new run; tests).
    static void resetShared();
};

struct QVInteractionCenter {
    /// A fresh private centre; `config` is not used.
    static std::shared_ptr<QVNotification> new_(const engine::Value& config = {});
};

class QVInteraction : public engine::Object {
public:
    std::string_view typeName() const override { return "QVInteraction"; }

    static std::shared_ptr<QVInteraction> new_(const std::string& id, const engine::TablePtr& config);

    /// Registers one listener per criterion on `centre`, with this interaction as observer.
    void init(const std::shared_ptr<QVNotification>& centre);
    /// Every criterion holds (one without a condition always does); stops at the first that fails.
    bool criteriaAreMet() const;
    /// Runs the action whatever the criteria say; the caller's table (or a new one) is completed
    /// with the action's default parameters and handed on.
    void performAction(const engine::TablePtr& params);
    /// Runs the reset of every criterion that has one.
    bool reset();

    /// "id", "config", "usageData", "notificationListener".
    engine::Value get(std::string_view key) const override;

    std::string id;
    engine::TablePtr config;
    engine::TablePtr usageData;
    engine::TablePtr notificationListener;

    /// Adds every key of `defaults` that `params` lacks, recursing where both hold tables; the
    /// caller's values win and nothing is copied.
    static void completeParams(const engine::TablePtr& params, const engine::TablePtr& defaults);

private:
    engine::TablePtr criteria() const;
};
using QVInteractionPtr = std::shared_ptr<QVInteraction>;

} // namespace qv
