/*
 * Counts openings of the more-games page in one process-wide counter and builds the legal links as
 * a single text line without touch handling.
 */
#include "game/Screens/ContentStandIns/LinkStandIns.hpp"

#include "qvlibrary/QVStyle.hpp"

namespace game {

using engine::Table;
using engine::TablePtr;
using engine::Value;

namespace {
// The function-local static starts at 0 on first use and is shared by open(), openings() and
// clear().
int& count() {
    static int opened = 0;
    return opened;
}
} // namespace

void MoreGamesStandIn::open() {
    ++count();
}

int MoreGamesStandIn::openings() {
    return count();
}

void MoreGamesStandIn::clear() {
    count() = 0;
}

engine::GroupPtr LegalLinksStandIn::newPrivacyPolicyAndTermsOfService(const TablePtr& params) {
    auto group = std::make_shared<engine::Group>();
    group->setName("legalLinks");
    TablePtr sheet = params ? params->get("stylesheet").tableOr() : nullptr;
    // Without a stylesheet the style stays an empty value, and the line is inserted only if a text
    // object results.
    Value style = sheet ? sheet->get("text")["ExternalLink"] : Value();
    if (auto line = qv::QVStyle::newText(Table::of({{"label", "Privacy Policy and Terms of Service"}, {"style", style}})))
        group->insert(line);
    return group;
}

} // namespace game
