#pragma once
// Message digests, HMAC and Base64 on OpenSSL's EVP interfaces.
//
// Digests and MACs come as raw bytes (a std::string holding bytes) or as lower-case hexadecimal
// text. Base64 is the standard alphabet with "=" padding and no line breaks.

#include <optional>
#include <string>
#include <string_view>

namespace engine::data::digest {

enum class Algorithm { Sha1, Sha256, Md5 };

/// The raw digest of `data` (20, 32 or 16 bytes).
std::string digest(Algorithm algorithm, std::string_view data);
/// The digest as lower-case hexadecimal text.
std::string hexDigest(Algorithm algorithm, std::string_view data);

inline std::string sha1Hex(std::string_view data) {
    return hexDigest(Algorithm::Sha1, data);
}
inline std::string sha256Hex(std::string_view data) {
    return hexDigest(Algorithm::Sha256, data);
}
inline std::string md5Hex(std::string_view data) {
    return hexDigest(Algorithm::Md5, data);
}

/// The raw HMAC of `data` under `key`.
std::string hmac(Algorithm algorithm, std::string_view key, std::string_view data);
/// The HMAC as lower-case hexadecimal text.
std::string hmacHex(Algorithm algorithm, std::string_view key, std::string_view data);

/// Bytes as lower-case hexadecimal text.
std::string toHex(std::string_view bytes);

std::string base64Encode(std::string_view bytes);
/// Decodes Base64 text. Line breaks and blanks are skipped; any other character outside the
/// alphabet, a length that is not a multiple of four, or misplaced padding gives nullopt with
/// `error` saying what is wrong and where.
std::optional<std::string> base64Decode(std::string_view text, std::string* error = nullptr);

} // namespace engine::data::digest
