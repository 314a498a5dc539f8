/*
 * Turns a text record of families into a list, then checks the quoted includes of their files
 * against the declared dependencies. The check makes three passes: what each family reaches, which
 * family owns each file, and last the files' include lines, judged with the results of the first
 * two. Breaches are collected and returned in that order, so one run shows them together; only a
 * malformed record throws.
 */
#include "IncludeOrder.hpp"

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>

namespace structure {

// Each "dep" or "file" line belongs to the latest "family" line above it, and families keep their
// declaration order, which the check relies on.
std::vector<Family> readFamilies(std::istream& in) {
    std::vector<Family> families;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before blank and "#" lines are skipped, so that error messages give the record's
        // real line number.
        ++number;
        if (line.empty() || line[0] == '#') continue;
        const auto space = line.find(' ');
        const std::string word = line.substr(0, space);
        const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
        if (rest.empty()) throw std::runtime_error("line " + std::to_string(number) + ": nothing after " + word);
        if (word == "family") {
            families.push_back(Family{rest, {}, {}});
        } else if ((word == "dep" || word == "file") && !families.empty()) {
            (word == "dep" ? families.back().deps : families.back().files).push_back(rest);
        } else {
            // Also reached by a "dep" or "file" line that comes before the first family.
            throw std::runtime_error("line " + std::to_string(number) + ": cannot read \"" + line + "\"");
        }
    }
    return families;
}

namespace {

// The added slash makes this a whole-folder match: "lib" covers "lib/A.hpp" but not
// "library/A.hpp".
bool inCheckedFolder(const std::string& path, const std::vector<std::string>& folders) {
    for (const auto& folder : folders)
        if (path.rfind(folder + "/", 0) == 0) return true;
    return false;
}

} // namespace

std::vector<std::string> checkIncludeOrder(const std::vector<Family>& families, const std::filesystem::path& root,
                                           const std::vector<std::string>& checkedFolders) {
    std::vector<std::string> breaches;

    // The families each family reaches; a dependency must be declared before its dependant.
    std::map<std::string, std::set<std::string>> reach;
    for (const auto& family : families) {
        auto& reached = reach[family.name];
        // A family reaches itself, which is what lets its files include each other.
        reached.insert(family.name);
        for (const auto& dep : family.deps) {
            auto found = reach.find(dep);
            // The family's own entry already exists here, so a dependency on itself would be found
            // and needs its own test.
            if (found == reach.end() || dep == family.name) {
                breaches.push_back("family " + family.name + " depends on " + dep + ", which is not declared before it");
                continue;
            }
            // The dependency's set is already complete, so one union covers indirect ones: with b
            // on a and c on b, c gets {a, b, c}.
            reached.insert(found->second.begin(), found->second.end());
        }
    }

    std::map<std::string, std::string> owner;
    for (const auto& family : families)
        for (const auto& file : family.files) {
            // emplace keeps the first owner, and the include pass judges by that one.
            auto [it, fresh] = owner.emplace(file, family.name);
            if (!fresh) breaches.push_back(file + " is in two families: " + it->second + " and " + family.name);
        }

    // Matches quoted includes only, with optional spaces around the "#"; angle-bracket includes
    // pass unjudged.
    static const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    for (const auto& family : families) {
        const auto& reached = reach[family.name];
        for (const auto& file : family.files) {
            std::ifstream in(root / file);
            if (!in) {
                breaches.push_back(file + " of " + family.name + " cannot be read");
                continue;
            }
            std::string line;
            int number = 0;
            while (std::getline(in, line)) {
                ++number;
                std::smatch match;
                if (line.find("include") == std::string::npos || !std::regex_search(line, match, include)) continue;
                std::string target = match[1].str();
                // Project headers are named from the source root; a name beside the file is
                // resolved from the file's folder.
                if (!std::filesystem::exists(root / target)) {
                    // "Beside.hpp" in "lib/A.hpp" becomes "lib/Beside.hpp"; normalising removes
                    // "../" so the name can match the record's spelling.
                    auto beside = (std::filesystem::path(file).parent_path() / target).lexically_normal();
                    if (std::filesystem::exists(root / beside)) target = beside.generic_string();
                }
                // Must follow the resolution above, as a bare file name has no folder to test.
                if (!inCheckedFolder(target, checkedFolders)) continue;
                const std::string where = file + ":" + std::to_string(number);
                auto owned = owner.find(target);
                if (owned == owner.end()) {
                    breaches.push_back(where + " includes " + target + ", which belongs to no family");
                } else if (!reached.count(owned->second)) {
                    breaches.push_back(where + " includes " + target + " of " + owned->second + ", which " +
                                       family.name + " does not depend on");
                }
            }
        }
    }
    return breaches;
}

} // namespace structure
