/*
 * Builds paths beside the Documents folder, checks relative names part by part, and turns bytes
 * and times into text, keeping no state between calls.
 */
#include "engine/services/SystemPaths.hpp"

#include "engine/files/Files.hpp"
#include "engine/time/WallClock.hpp"

#include <cmath>
#include <ctime>
#include <filesystem>

namespace fs = std::filesystem;

namespace engine::services {

std::string dataFolder() {
    return fs::path(files::folderPath(files::Folder::Documents)).parent_path().string();
}

std::string pathInDataFolder(std::string_view name, const std::string& folder) {
    fs::path base = folder.empty() ? fs::path(dataFolder()) : fs::path(folder);
    return (base / fs::path(std::string(name))).string();
}

bool isSafeRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    std::size_t start = 0;
    // The bound includes path.size() so that a trailing slash is seen: for "a/" the second round
    // starts at 2, finds an empty part and returns false.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        for (unsigned char c : part) {
            if (c < 0x20 || c == 0x7f || c == '\\') return false;
        }
        start = end + 1;
    }
    return true;
}

std::string base64Encode(std::string_view bytes, bool wrap) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Four characters per started group of three bytes, plus a CRLF for each 57 bytes, since 57 /
    // 3 * 4 = 76.
    out.reserve((bytes.size() + 2) / 3 * 4 + bytes.size() / 57 * 2 + 2);
    std::size_t lineLength = 0;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 2]);
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        // Padding stands for absent bytes: the single byte "M" gives "TQ==".
        out += i + 1 < bytes.size() ? alphabet[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? alphabet[n & 63] : '=';
        lineLength += 4;
        // Breaks only when more bytes follow, so 57 bytes give one line with no CRLF at its end
        // and 58 bytes give two lines.
        if (wrap && lineLength >= 76 && i + 3 < bytes.size()) {
            out += "\r\n";
            lineLength = 0;
        }
    }
    return out;
}

double systemEpochSeconds() {
    return wallclock::socketTime();
}

std::string isoUtc(double epochSeconds) {
    // Rounds down, also before 1970: -0.5 becomes -1, while a plain cast would give 0.
    std::time_t t = static_cast<std::time_t>(std::floor(epochSeconds));
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buffer;
}

} // namespace engine::services
