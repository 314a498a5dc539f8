#pragma once
// Levelled upgrades paid through the shop. An upgradable owns one consumable product of its own
// (named after the upgrade, never entered in the catalogue, granting nothing): its level is the
// product's purchase count (kept in the catalogue's purchase-count document under that name) plus
// one, and each upgrade charges the price configured for the next level in the currency the
// player picks.
//
// Configuration (`UpgradableConfiguration`): entries 1, 2, ... {chargeCredits, info} per level;
// `maxLevel` (default: the number of level entries); `chargeCredits` shared by every level (a map
// currency -> price, a price being a map credit name -> quantity, or a function called with
// (upgradable, currency, level) giving a price); `info` shared by every level (any record, or a
// function called with (upgradable, level)); `disableAnalytics` (default true).
//
// After a purchase of its product the upgradable posts "kQVUpgradableDidUpgradeNotification"
// with itself. It hears the shop's purchase signal through a weak registration: the game keeps it
// alive for as long as it should react.

#include "engine/core/Value.hpp"

#include <memory>
#include <string>

namespace qv {

inline constexpr const char* kQVUpgradableDidUpgradeNotification = "kQVUpgradableDidUpgradeNotification";

class QVUpgradable : public engine::Object {
public:
    std::string_view typeName() const override { return "QVUpgradable"; }
    /// Fields by name: name, configuration, maxLevel, product.
    engine::Value get(std::string_view key) const override;

    /// Purchase count back to 0 (level 1).
    void resetLevel();
    /// Purchase count + 1.
    int getLevel();
    int getMaxLevel() const { return maxLevel_; }
    /// The level's info; nil above maxLevel.
    engine::Value getInfoForLevel(int level);
    engine::Value getLevelInfo();
    engine::Value getNextLevelInfo();
    /// The price (credit name -> quantity); null above maxLevel or without a price in that currency.
    engine::TablePtr getPriceForLevel(int level, const engine::Value& currency);
    engine::TablePtr getNextLevelPrice(const engine::Value& currency);
    /// Whether the next level can be paid now in that currency.
    bool canUpgradeWithCurrency(const engine::Value& currency);
    /// False at the top level; else hands the purchase to the shop and gives true.
    bool upgrade(const engine::Value& currency, const engine::Value& offerIAP = {},
                 const engine::Value& offerMSG = {});

    const std::string& name() const { return name_; }
    const engine::TablePtr& configuration() const { return configuration_; }
    const engine::TablePtr& product() const { return product_; }

private:
    friend struct QVUpgradables;
    void setCharges(int level, const engine::Value& currency);
    void onDidBuy(const engine::TablePtr& product);
    engine::Value levelField(int level, const char* field) const;

    std::string name_;
    engine::TablePtr configuration_;
    engine::TablePtr product_;
    int maxLevel_ = 0;
    engine::Value listener_;
};

struct QVUpgradables {
    /// "kQVUpgradableDidUpgradeNotification"
    static const char* didUpgradeNotification() { return kQVUpgradableDidUpgradeNotification; }
    /// Builds the upgradable and registers it (weakly) for the shop's purchase signal.
    static std::shared_ptr<QVUpgradable> new_(const std::string& name, const engine::TablePtr& configuration);
};

} // namespace qv
