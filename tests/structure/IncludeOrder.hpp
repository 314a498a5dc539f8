#pragma once
// The include-order check: every family (a build target of the engine, the library, the skeleton
// wrapper or the game) may include headers of its own files and of the families it depends on,
// directly or through others, and of nothing else of the project. CMake writes the families, in
// declaration order, with their dependencies and files (cmake/PottlebrookModules.cmake):
//   family NAME
//   dep FAMILY
//   file PATH        (relative to the source root)

#include <filesystem>
#include <istream>
#include <string>
#include <vector>

namespace structure {

struct Family {
    std::string name;
    std::vector<std::string> deps;
    std::vector<std::string> files;
};

/// Reads the record. Throws std::runtime_error naming the line of a line it cannot read.
std::vector<Family> readFamilies(std::istream& in);

/// Every breach of the order, one line each ("" none): a dependency on a family not declared
/// before (so the order has a cycle), a file in two families, a quoted include of a project file
/// (resolved against `root`) that belongs to no family or to a family its own does not reach.
/// Includes of files outside `checkedFolders` (top-level folders such as "engine") are not judged.
std::vector<std::string> checkIncludeOrder(const std::vector<Family>& families, const std::filesystem::path& root,
                                           const std::vector<std::string>& checkedFolders);

} // namespace structure
