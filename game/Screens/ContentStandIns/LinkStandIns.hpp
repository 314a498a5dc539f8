#pragma once
// Stand-ins for two library pages that are not built yet, until the library's more-games page
// (QVMoreGames) and legal links (QVLegalLinks) replace them: the more-games page only counts its
// openings; the legal links are one inert line "Privacy Policy and Terms of Service" in the text
// style given as `stylesheet.text.ExternalLink`.

#include "engine/core/Value.hpp"
#include "engine/display/Group.hpp"

namespace game {

struct MoreGamesStandIn {
    static void open();
    static int openings();
    static void clear();
};

struct LegalLinksStandIn {
    static engine::GroupPtr newPrivacyPolicyAndTermsOfService(const engine::TablePtr& params);
};

} // namespace game
