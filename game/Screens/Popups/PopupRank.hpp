#pragma once
// The two popups about a recipe book's mastery rank, both over the popup frame:
// "Screens.Popups.PopupRankInfo" shows the current rank's badge and how to raise it,
// "Screens.Popups.PopupRankUp" celebrates a new rank with the book's title. Ok and the back key
// close alike: `onFinish` when given (once, before the close starts), then the frame's close.
//
// Params: rank ("D", "C", "B", "A", "AA", "S"), badgeParams (an image record), onFinish, boxWidth
// (250), boxHeight (250); the rank-up popup also title.

#include "game/Screens/Popups/PopupFrame.hpp"
#include "qvlibrary/QVStyleButtons.hpp"

namespace game {

class PopupRank : public Popup {
public:
    static constexpr double kDefaultBoxSize = 250;
    std::string_view typeName() const override { return "PopupRank"; }

    engine::GroupPtr box;
    engine::DisplayObjectPtr badge;
    /// The advice (rank info) or the message (rank up).
    engine::DisplayObjectPtr message;
    qv::WidgetButtonPtr okButton;
    engine::Value onFinish;

protected:
    void close() override;
    /// The box, the badge centred `badgeY` from the box centre and the Ok button; gives the
    /// box's half height.
    double buildCommon(const engine::TablePtr& params, double badgeY);
};

class PopupRankInfo : public PopupRank {
public:
    static std::shared_ptr<PopupRankInfo> new_(const engine::TablePtr& params);
    std::string_view typeName() const override { return "PopupRankInfo"; }
    /// The advice for a rank.
    static std::string advice(const std::string& rank);
};

class PopupRankUp : public PopupRank {
public:
    static std::shared_ptr<PopupRankUp> new_(const engine::TablePtr& params);
    std::string_view typeName() const override { return "PopupRankUp"; }
    /// The message for a rank.
    static std::string messageFor(const std::string& rank);
    engine::DisplayObjectPtr title;
};

/// Registers both popups.
void registerRankPopups(qv::ModuleRegistry& registry);

} // namespace game
