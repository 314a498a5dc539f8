#pragma once
// A remote table of the tags manager as a prompt screen reads it: fetched on first use, its
// fields checked by the screen (a field of another form is left out, with an error hit), and the
// checked table kept until it is forgotten.

#include "engine/core/Value.hpp"

#include <functional>
#include <optional>
#include <string>

namespace qv {

class QVRemoteTableSlot {
public:
    /// Refuses a field of the remote table: sends the error hit "<owner>: remote <table>.<field>
    /// <reason>".
    class Refusal {
    public:
        void operator()(const std::string& field,
                        const std::string& reason = "has another form and is ignored") const;

    private:
        friend class QVRemoteTableSlot;
        explicit Refusal(const QVRemoteTableSlot& slot) : slot_(slot) {}
        const QVRemoteTableSlot& slot_;
    };
    /// Copies the fields of `remote` that have their form into `checked`, refusing the others.
    using Check =
        std::function<void(const engine::TablePtr& remote, const engine::TablePtr& checked, const Refusal& refuse)>;

    QVRemoteTableSlot(std::string owner, std::string table, Check check);

    /// The checked table: read and checked on the first call after construction or forget(); an
    /// empty table when the tags manager has no such table.
    engine::TablePtr get();
    /// Drops the checked table, so the next get() reads the remote table again.
    void forget() { checked_.reset(); }

private:
    std::string owner_, table_;
    Check check_;
    std::optional<engine::TablePtr> checked_;
};

} // namespace qv
