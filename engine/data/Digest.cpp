/*
 * Computes digests and HMACs through OpenSSL's fetched EVP objects and converts bytes to and from
 * hexadecimal and Base64 text. An Algorithm value becomes an OpenSSL name in one place, which both
 * the digest and the HMAC path use, and the hexadecimal variants pass the raw result through
 * toHex. OpenSSL failures in the digest and HMAC paths surface as std::runtime_error, while
 * malformed Base64 is an ordinary result: nullopt plus an optional message. The functions keep no
 * mutable state between calls.
 */
#include "engine/data/Digest.hpp"

#include <memory>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <stdexcept>

namespace engine::data::digest {

namespace {

const char* digestName(Algorithm algorithm) {
    switch (algorithm) {
    case Algorithm::Sha1:
        return "SHA1";
    case Algorithm::Sha256:
        return "SHA256";
    case Algorithm::Md5:
        return "MD5";
    }
    // Reached only by a value outside the enumerators, which is then treated as SHA-256.
    return "SHA256";
}

struct MdDeleter {
    void operator()(EVP_MD* md) const { EVP_MD_free(md); }
};
struct MacDeleter {
    void operator()(EVP_MAC* mac) const { EVP_MAC_free(mac); }
};
struct MacCtxDeleter {
    void operator()(EVP_MAC_CTX* ctx) const { EVP_MAC_CTX_free(ctx); }
};

// Being noreturn, it lets callers use a handle straight after the null check.
[[noreturn]] void fail(const char* what) {
    throw std::runtime_error(std::string("digest: ") + what);
}

} // namespace

std::string digest(Algorithm algorithm, std::string_view data) {
    // The fetch yields null when no loaded provider offers the algorithm.
    std::unique_ptr<EVP_MD, MdDeleter> md(EVP_MD_fetch(nullptr, digestName(algorithm), nullptr));
    if (!md) fail("digest algorithm not available");
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(data.data(), data.size(), out, &size, md.get(), nullptr) != 1) fail("digest failed");
    return std::string(reinterpret_cast<const char*>(out), size);
}

std::string hexDigest(Algorithm algorithm, std::string_view data) {
    return toHex(digest(algorithm, data));
}

std::string hmac(Algorithm algorithm, std::string_view key, std::string_view data) {
    std::unique_ptr<EVP_MAC, MacDeleter> mac(EVP_MAC_fetch(nullptr, "HMAC", nullptr));
    if (!mac) fail("HMAC not available");
    std::unique_ptr<EVP_MAC_CTX, MacCtxDeleter> ctx(EVP_MAC_CTX_new(mac.get()));
    if (!ctx) fail("HMAC context");
    // The array must end with the end marker, as OpenSSL scans until it. A length of 0 makes the
    // constructor measure the name itself.
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, const_cast<char*>(digestName(algorithm)), 0),
        OSSL_PARAM_construct_end(),
    };
    // An empty key is valid for HMAC; hand OpenSSL a real pointer all the same.
    static const unsigned char noKey = 0;
    const auto* keyBytes = key.empty() ? &noKey : reinterpret_cast<const unsigned char*>(key.data());
    if (EVP_MAC_init(ctx.get(), keyBytes, key.size(), params) != 1) fail("HMAC init failed");
    if (EVP_MAC_update(ctx.get(), reinterpret_cast<const unsigned char*>(data.data()), data.size()) != 1)
        fail("HMAC update failed");
    unsigned char out[EVP_MAX_MD_SIZE];
    std::size_t size = 0;
    if (EVP_MAC_final(ctx.get(), out, &size, sizeof out) != 1) fail("HMAC final failed");
    return std::string(reinterpret_cast<const char*>(out), size);
}

std::string hmacHex(Algorithm algorithm, std::string_view key, std::string_view data) {
    return toHex(hmac(algorithm, key, data));
}

std::string toHex(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    // The unsigned type keeps bytes from 0x80 up from becoming negative indexes: 0xAF gives 10 and
    // 15, hence "af".
    for (unsigned char c : bytes) {
        hex.push_back(digits[c >> 4]);
        hex.push_back(digits[c & 0x0f]);
    }
    return hex;
}

std::string base64Encode(std::string_view bytes) {
    // Each started group of three bytes takes four characters: 4 bytes give 4 * (6 / 3) = 8. The
    // block encoder also writes a closing NUL, which lands on the string's own terminator.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    int n =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

namespace {

bool isBase64Char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

std::optional<std::string> decodeError(std::string* error, std::string message) {
    if (error) *error = "invalid Base64: " + std::move(message);
    return std::nullopt;
}

} // namespace

std::optional<std::string> base64Decode(std::string_view text, std::string* error) {
    // Check the text first: OpenSSL's block decoder skips some characters and does not say
    // where padding may stand.
    std::string clean;
    clean.reserve(text.size());
    std::size_t padding = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Blanks go before the other checks, so they may even stand between two padding signs.
        // Offsets in messages still count them.
        if (c == '\n' || c == '\r' || c == ' ' || c == '\t') continue;
        if (c == '=') {
            ++padding;
        } else if (!isBase64Char(c)) {
            return decodeError(error, "character " + std::to_string(static_cast<unsigned char>(c)) +
                                          " at offset " + std::to_string(i) + " is not in the alphabet");
        } else if (padding > 0) {
            return decodeError(error, "data after padding at offset " + std::to_string(i));
        }
        clean.push_back(c);
    }
    // The length is that of the text without blanks.
    if (clean.size() % 4 != 0)
        return decodeError(error, "length " + std::to_string(clean.size()) + " is not a multiple of 4");
    if (padding > 2) return decodeError(error, "too much padding");
    // Empty or all-blank text is valid and decodes to no bytes.
    if (clean.empty()) {
        if (error) error->clear();
        return std::string();
    }
    std::string out(clean.size() / 4 * 3, '\0');
    int n =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(clean.data()), static_cast<int>(clean.size()));
    if (n < 0) return decodeError(error, "undecodable text");
    // The decoder counts padding as zero bytes, so they are cut off here: "QQ==" yields n = 3,
    // less 2 leaves 1 byte. With at least one full group and at most two signs this can't go below
    // zero.
    out.resize(static_cast<std::size_t>(n) - padding);
    if (error) error->clear();
    return out;
}

} // namespace engine::data::digest
