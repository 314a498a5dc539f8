/*
 * Checks digests, HMACs and Base64 against tables of published or hand-checkable values. Each test
 * walks its table and compares the hex form with the raw bytes or the decoded text with the input,
 * so that paired functions confirm each other. The tests share no state and can run in any order.
 */
#include "engine/data/Digest.hpp"

#include <gtest/gtest.h>

using namespace engine::data::digest;

namespace {

TEST(DigestTest, KnownDigests) {
    struct Case {
        Algorithm algorithm;
        std::string input;
        std::string hex;
    };
    const std::string fox = "The quick brown fox jumps over the lazy dog";
    const Case cases[] = {
        {Algorithm::Sha1, "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {Algorithm::Sha1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {Algorithm::Sha1, fox, "2fd4e1c67a2d28fced849ee1bb76e7391b93eb12"},
        {Algorithm::Sha256, "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {Algorithm::Sha256, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {Algorithm::Md5, "", "d41d8cd98f00b204e9800998ecf8427e"},
        {Algorithm::Md5, "abc", "900150983cd24fb0d6963f7d28e17f72"},
        {Algorithm::Md5, fox, "9e107d9d372bb6826bd81d3542a419d6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input + " -> " + c.hex);
        EXPECT_EQ(hexDigest(c.algorithm, c.input), c.hex);
        // The raw digest is half as long as its hex form, two digits to a byte: 40 digits of SHA-1
        // stand for 20 bytes.
        std::string raw = digest(c.algorithm, c.input);
        EXPECT_EQ(raw.size(), c.hex.size() / 2);
        EXPECT_EQ(toHex(raw), c.hex);
    }
    EXPECT_EQ(sha1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(sha1Hex(std::string("a\0b", 3)), sha1Hex(std::string("a\0b", 3)));
    // The length of 3 keeps the NUL and the "b" in the string. Code that treated the input as a C
    // string would hash just "a" and make the two equal.
    EXPECT_NE(sha1Hex(std::string("a\0b", 3)), sha1Hex("a")) << "bytes after a NUL count";
}

TEST(DigestTest, HmacVectors) {
    struct Case {
        Algorithm algorithm;
        std::string key;
        std::string data;
        std::string hex;
    };
    // Most keys are shorter than the 64-byte block of these hashes and get padded with zeros. The
    // 80-byte key is longer, so HMAC must hash it first, a branch that the other cases do not
    // reach.
    const Case cases[] = {
        // RFC 2202, HMAC-SHA1
        {Algorithm::Sha1, std::string(20, '\x0b'), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
        {Algorithm::Sha1, "Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {Algorithm::Sha1, std::string(20, '\xaa'), std::string(50, '\xdd'),
         "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
        {Algorithm::Sha1, std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
        // RFC 2202, HMAC-MD5
        {Algorithm::Md5, std::string(16, '\x0b'), "Hi There", "9294727a3638bb1c13f48ef8158bfc9d"},
        {Algorithm::Md5, "Jefe", "what do ya want for nothing?", "750c783e6ab0b503eaa86e310a5db738"},
        // RFC 4231, HMAC-SHA256
        {Algorithm::Sha256, std::string(20, '\x0b'), "Hi There",
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {Algorithm::Sha256, "Jefe", "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(hmacHex(c.algorithm, c.key, c.data), c.hex);
        EXPECT_EQ(toHex(hmac(c.algorithm, c.key, c.data)), c.hex);
    }
    // An empty key is allowed (OAuth signs with "consumer secret&" and may have empty parts).
    EXPECT_EQ(hmacHex(Algorithm::Sha1, "", ""), "fbdb1d1b18aa6c08324b7d64b71fb76370690e1d");
}

TEST(DigestTest, Base64RoundTrip) {
    // Three bytes become four characters; one byte left over gives two characters and "==", two
    // give three and "=". In the last case 00 FF FE splits into the six-bit values 0, 15, 63 and
    // 62, or "AP/+", which pins the standard alphabet rather than the URL one.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\0\xff\xfe", 3), "AP/+"},
    };
    for (const auto& [plain, encoded] : cases) {
        SCOPED_TRACE(encoded);
        EXPECT_EQ(base64Encode(plain), encoded);
        // Filled beforehand so that the empty check below shows that a successful decode clears an
        // old message.
        std::string error = "stale";
        auto decoded = base64Decode(encoded, &error);
        ASSERT_TRUE(decoded.has_value()) << error;
        EXPECT_EQ(*decoded, plain);
        EXPECT_TRUE(error.empty());
    }
    std::string bytes;
    // The cast keeps the low eight bits. As 7 shares no factor with 256, the first 256 steps
    // already pass through all byte values, and 1000 = 3 × 333 + 1 makes the text end in padding.
    for (int i = 0; i < 1000; ++i)
        bytes.push_back(static_cast<char>(i * 7));
    EXPECT_EQ(base64Decode(base64Encode(bytes)), bytes);
    EXPECT_EQ(base64Decode("Zm9v\r\nYmFy\n"), "foobar") << "line breaks are skipped";
}

TEST(DigestTest, Base64RejectsBadInput) {
    // Each text fails for the reason beside it. "Zm9v!" also has a length of 5, yet the bad
    // character is what gets reported. "Zg==Zg==" is two valid encodings joined, refused because
    // data follows the padding. The NUL case is given its length, so it has four characters and
    // only the NUL is wrong.
    const std::pair<std::string, std::string> cases[] = {
        {"Zm9v!", "not in the alphabet"}, {"Zm9vY", "not a multiple of 4"},
        {"Zg=a", "after padding"},        {"Z===", "too much padding"},
        {"Zg==Zg==", "after padding"},    {std::string("Zm\0v", 4), "not in the alphabet"},
    };
    for (const auto& [text, reason] : cases) {
        SCOPED_TRACE(text);
        std::string error;
        EXPECT_EQ(base64Decode(text, &error), std::nullopt);
        EXPECT_NE(error.find("invalid Base64"), std::string::npos) << error;
        // Matching just a part of the message leaves its wording free to change, as long as it
        // keeps the common prefix and the reason.
        EXPECT_NE(error.find(reason), std::string::npos) << error;
    }
}

} // namespace
