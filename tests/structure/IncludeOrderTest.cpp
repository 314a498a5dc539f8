// The families' include order holds in the sources, and the check finds a low family that
// includes a high one.
#include "IncludeOrder.hpp"

#include "tests/support/TempDir.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using structure::checkIncludeOrder;
using structure::readFamilies;

namespace {

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

} // namespace

// Runs the check on the real source tree, with the record whose path is compiled in.
TEST(IncludeOrderTest, EveryFamilyIncludesOnlyWhatItDependsOn) {
    std::ifstream in(POTTLEBROOK_FAMILIES_FILE);
    // A stream that failed to open would read as an empty record, so the test stops here.
    ASSERT_TRUE(in) << POTTLEBROOK_FAMILIES_FILE;
    const auto families = readFamilies(in);

    // The record covers the four layers.
    for (const std::string layer : {"engine_", "qvlibrary_", "qvskeleton_", "game_"}) {
        // A layer with no family would have none of its files scanned, and the check could pass
        // without having looked at them.
        bool seen = false;
        for (const auto& family : families) seen = seen || family.name.rfind(layer, 0) == 0;
        EXPECT_TRUE(seen) << "no family " << layer << "...";
    }

    const auto breaches =
        checkIncludeOrder(families, POTTLEBROOK_SOURCE_DIR, {"engine", "qvlibrary", "qvskeleton", "game"});
    // Prints the breaches one per line, so a failure names each offending include.
    EXPECT_TRUE(breaches.empty()) << joined(breaches);
}

// A small tree of two families, "low" below "high": the check passes while high includes low and
// names the line once low includes high.
TEST(IncludeOrderTest, ALowFamilyIncludingAHighOneFails) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir.path() / "lib/Low.hpp", "#pragma once\nint low();\n");
    testsupport::writeFile(dir.path() / "lib/Low.cpp", "#include \"lib/Low.hpp\"\nint low() { return 1; }\n");
    testsupport::writeFile(dir.path() / "lib/High.hpp", "#pragma once\n#include \"lib/Low.hpp\"\nint high();\n");
    // Includes a header of its own family and a standard one; neither is a breach.
    testsupport::writeFile(dir.path() / "lib/High.cpp", "#include \"lib/High.hpp\"\n#include <vector>\n");
    std::istringstream record("# two families\n"
                              "family lib_low\nfile lib/Low.hpp\nfile lib/Low.cpp\n"
                              "family lib_high\ndep lib_low\nfile lib/High.hpp\nfile lib/High.cpp\n");
    // Parsed once and used for both checks: only the content of a source file changes between
    // them, not the declared order.
    const auto families = readFamilies(record);
    EXPECT_TRUE(checkIncludeOrder(families, dir.path(), {"lib"}).empty());

    // The spaces around "#" show that indented directives are caught too. The first include stays
    // within lib_low, so only the second line is reported.
    testsupport::writeFile(dir.path() / "lib/Low.cpp",
                           "#include \"lib/Low.hpp\"\n  #  include \"lib/High.hpp\"\nint low() { return high(); }\n");
    EXPECT_EQ(checkIncludeOrder(families, dir.path(), {"lib"}),
              std::vector<std::string>{
                  "lib/Low.cpp:2 includes lib/High.hpp of lib_high, which lib_low does not depend on"});
}

// Packs several faults into three small families and expects exactly these breaches, in the order
// the check's passes find them.
TEST(IncludeOrderTest, FindsOrderFaultsAndStrayFiles) {
    testsupport::TempDir dir;
    // One header is named from the root and the other from the file's own folder, so both ways of
    // resolving a name are used.
    testsupport::writeFile(dir.path() / "lib/A.hpp", "#include \"lib/Stray.hpp\"\n#include \"Beside.hpp\"\n");
    testsupport::writeFile(dir.path() / "lib/Stray.hpp", "");
    // Free.hpp belongs to no family but lies outside the checked folder "lib", so this include
    // adds no breach.
    testsupport::writeFile(dir.path() / "lib/Beside.hpp", "#include \"other/Free.hpp\"\n");
    testsupport::writeFile(dir.path() / "other/Free.hpp", "");
    // Family a names b too early and b names itself. Families b and c both list Beside.hpp, which
    // stays with b as the first to claim it.
    std::istringstream record("family a\ndep b\nfile lib/A.hpp\n"
                              "family b\ndep b\nfile lib/Beside.hpp\n"
                              "family c\nfile lib/Beside.hpp\n");
    // The refused dependency gives a no reach into b, so including Beside.hpp is reported as well
    // as the bad declaration.
    EXPECT_EQ(checkIncludeOrder(readFamilies(record), dir.path(), {"lib"}),
              (std::vector<std::string>{
                  "family a depends on b, which is not declared before it",
                  "family b depends on b, which is not declared before it",
                  "lib/Beside.hpp is in two families: b and c",
                  "lib/A.hpp:1 includes lib/Stray.hpp, which belongs to no family",
                  "lib/A.hpp:2 includes lib/Beside.hpp of b, which a does not depend on",
              }));

    // A dependency with no family above it has nothing to attach to, so the reader throws.
    std::istringstream bad("dep a\n");
    EXPECT_THROW(readFamilies(bad), std::runtime_error);
}
