#include "game/Utils/Utils.hpp"

#include "game/Managers/ItemRecords.hpp"
#include "game/Managers/TutorialManager.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace game {

using engine::TablePtr;
using engine::Value;

bool Utils::boolFunction() {
    return TutorialManager::isTutorialActive() != nullptr;
}

std::string Utils::getResultForPoints(std::optional<double> points) {
    if (!points || *points < 0) return "Fail";
    if (*points >= 1) return "Perfect";
    TablePtr rows = items::constants()->get("kResultforPoints").tableOr();
    if (rows)
        for (const Value& row : rows->listValues())
            if (row["maxPoint"].numberOr(0) > *points) return row["result"].stringOr("");
    return "Perfect";
}

double Utils::getHurryPriceForTimeLeft(double secondsLeft) {
    const double secondsPerDiamond = items::number(items::constants(), "ktimeForHurryDiamondPrice", 180000) / 200;
    return std::ceil(std::max(secondsLeft, 0.0) / secondsPerDiamond);
}

double Utils::sizeOfDictionary(const TablePtr& table) {
    return table ? static_cast<double>(table->size()) : 0;
}

std::optional<double> Utils::getRecipeGoalPercentforStar(double star) {
    const Value goal = items::constants()->get("kGoalPercentforStar")[star];
    if (!goal.isNumber()) return std::nullopt;
    return goal.asNumber();
}

std::string Utils::getRankForStars(std::optional<double> stars) {
    const double total = stars.value_or(0);
    TablePtr rows = items::constants()->get("kGradeForStars").tableOr();
    if (!rows || rows->length() == 0) return "";
    for (std::size_t i = rows->length(); i >= 1; --i)
        if (rows->get(i)["stars"].numberOr(0) <= total) return rows->get(i)["rank"].stringOr("");
    // Below the lowest row: the lowest title.
    return rows->get(1)["rank"].stringOr("");
}

std::string Utils::newTimeLabel(double seconds) {
    const long long total = std::max(0LL, static_cast<long long>(seconds));
    const long long s = total % 60, m = total / 60 % 60, h = total / 3600 % 24, d = total / 86400;
    struct Field {
        long long value;
        char separator;
        bool days;
    };
    std::vector<Field> fields{{d, ' ', true}, {h, ' ', false}, {m, ':', false}, {s, ':', false}};
    while (fields.size() > 2 && fields.front().value == 0)
        fields.erase(fields.begin());
    if (fields.size() == 4) {
        fields.pop_back();
        if (s % 2 == 1)
            for (auto& f : fields)
                if (f.separator == ':') f.separator = ' ';
    }
    std::string label;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        char text[32];
        if (fields[i].days)
            std::snprintf(text, sizeof text, "%lldd", fields[i].value);
        else
            std::snprintf(text, sizeof text, "%02lld", fields[i].value);
        if (i > 0) label += fields[i].separator;
        label += text;
    }
    return label;
}

} // namespace game
