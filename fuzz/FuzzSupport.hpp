#pragma once
// What the fuzz targets share: a private data folder made once per run, the console kept quiet,
// and a check that stops the run (a finding) when a property the program relies on fails.

#include "engine/core/Log.hpp"
#include "engine/files/Files.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

namespace fuzzsupport {

/// The input as text.
inline std::string_view text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

/// A property failed: print it and abort, which libFuzzer reports with the input.
[[noreturn]] inline void fail(std::string_view what) {
    std::fprintf(stderr, "fuzz check failed: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

/// Silences the engine's console (a corrupt input is expected to be reported, many times over).
inline void quietConsole() {
    engine::log::setConsoleEnabled(false);
}

/// Points the engine's folders at a fresh temporary folder, removed when the run ends.
inline std::string useTemporaryFolders() {
    // Held for the whole run (never freed), so the removal at exit can still read it.
    static const std::string* root = [] {
        // In memory where the system has a tmpfs: the stores sync every write to disk, which on
        // a disk costs milliseconds an input and would make the syncs the whole campaign.
        std::error_code ec;
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0
                ? std::filesystem::path("/dev/shm")
                : std::filesystem::temp_directory_path();
        std::string pattern = (base / "pottlebrook-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) fail("cannot make a temporary folder");
        auto* made = new std::string(pattern);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(*root, ec);
        });
        return made;
    }();
    engine::files::configure({*root + "/resources", *root + "/data"});
    engine::files::makeDirectories(*root + "/resources");
    return *root;
}

} // namespace fuzzsupport
