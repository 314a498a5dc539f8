/*
 * Checks the seal that is put around saved data: a SHA-1 digest over the key and the JSON of the
 * contents, stored as `__hash` beside `contents`. The tests rebuild the sealed text by hand and
 * compare digests, so a change in key order, number format or escaping shows up and would also
 * invalidate records sealed earlier. Most of them use a local object with a fixed key. The last
 * one goes through the shared object, which takes its key from the environment or the build
 * settings when it is reloaded.
 */
#include "qvlibrary/QVDataAuth.hpp"

#include "engine/core/Log.hpp"
#include "engine/data/Digest.hpp"
#include "qvlibrary/QVBuildSettingsInfo.hpp"
#include "tests/qvlibrary/PersistenceFixture.hpp"

#include <cstdlib>
#include <regex>

namespace {

using engine::Table;
using engine::Value;
using qv::QVDataAuth;

const std::string kKey = "Kx7q2LmP9zR4tW8vB3nC6yD1fG5hJ0s"; // a test key: 31 letters and digits

// A new table at each call, with its keys out of alphabetical order, so that equal seals cannot
// come from a shared table or from an order that was already sorted.
engine::TablePtr sample() {
    return Table::of(
        {{"bundleId", "com.example.pottlebrook"}, {"data", Table::list({1, 2.5, "x"})}, {"appName", "P"}});
}

class QVDataAuthTest : public qvtest::PersistenceFixture {
protected:
    // The environment variable belongs to the process and would otherwise reach the tests that
    // follow.
    void TearDown() override {
        ::unsetenv(QVDataAuth::kKeyVariable);
        QVDataAuth::reloadShared();
        qv::QVBuildSettingsInfo::reload();
        PersistenceFixture::TearDown();
    }
    QVDataAuth auth{kKey};
};

TEST_F(QVDataAuthTest, EqualDataGivesTheSameSealOverTheKeyAndTheCanonicalJson) {
    ASSERT_EQ(kKey.size(), 31u);
    Value first = auth.secureData(Value(sample()));
    Value second = auth.secureData(Value(sample()));
    const std::string hash = first.asTable()->get("__hash").asString();
    // SHA-1 gives 160 bits, which are 40 hex digits, here in lower case.
    EXPECT_TRUE(std::regex_match(hash, std::regex("[0-9a-f]{40}")));
    EXPECT_EQ(second.asTable()->get("__hash"), Value(hash));
    // The seal text is the key followed by the compact JSON of the contents, keys sorted.
    EXPECT_EQ(
        hash,
        engine::data::digest::sha1Hex(
            kKey + R"({"data":{"appName":"P","bundleId":"com.example.pottlebrook","data":[1,2.5,"x"]}})"));
    // Numbers in shortest round-trip form, strings escaped minimally.
    EXPECT_EQ(auth.secureData(Value(Table::of({{"n", 0.1 + 0.2}, {"s", "cr\u00e8me/br\"u\"l\u00e9e"}})))
                  .asTable()
                  ->get("__hash"),
              Value(engine::data::digest::sha1Hex(
                  kKey + "{\"data\":{\"n\":0.30000000000000004,\"s\":\"cr\u00e8me/br\\\"u\\\"l\u00e9e\"}}")));
    // A change in a single value has to change the seal.
    EXPECT_NE(auth.secureData(Value(Table::of({{"n", 1}}))).asTable()->get("__hash"),
              auth.secureData(Value(Table::of({{"n", 2}}))).asTable()->get("__hash"));
}

TEST_F(QVDataAuthTest, RecordedOptionsEnterTheSealButTheDeviceIdentifierNever) {
    auto options = Table::of({{"types", Table::of({{"deviceID", true}})}});
    // The flags inside `types` are stored directly under `options`, so deviceID is found there
    // without the `types` level between.
    Value sealed = auth.secureData(Value("payload"), options);
    EXPECT_EQ(sealed.asTable()->get("contents").asTable()->get("options").asTable()->get("deviceID"),
              Value(true));
    // The flag is part of the sealed JSON, but nothing follows the JSON in the digest.
    EXPECT_EQ(
        sealed.asTable()->get("__hash"),
        Value(engine::data::digest::sha1Hex(kKey + R"({"data":"payload","options":{"deviceID":true}})")));
    EXPECT_NE(sealed.asTable()->get("__hash"), auth.secureData(Value("payload")).asTable()->get("__hash"));
    // Checking repeats the sealing over the stored contents, options included.
    EXPECT_TRUE(auth.authenticateData(sealed).first);

    // A record whose contents carry `types` with deviceID is checked with the device identifier.
    auto contents = Table::of({{"data", 1}, {"types", Table::of({{"deviceID", true}})}});
    // Written out by hand with sorted keys, as the digest needs the exact text.
    const std::string json = R"({"data":1,"types":{"deviceID":true}})";
    auto withDevice =
        Table::of({{"contents", contents},
                   {"__hash", engine::data::digest::sha1Hex(kKey + json + engine::device::deviceId())}});
    EXPECT_TRUE(auth.authenticateData(Value(withDevice)).first);
    // The same contents sealed without the identifier are refused, so `types` and `options` lead
    // to different checks.
    withDevice->set("__hash", engine::data::digest::sha1Hex(kKey + json));
    EXPECT_FALSE(auth.authenticateData(Value(withDevice)).first);
}

// The data comes back even when the check fails. A caller must go by the flag and not by whether
// data arrived.
TEST_F(QVDataAuthTest, ABrokenSealFailsAndStillYieldsTheData) {
    Value sealed = auth.secureData(Value(sample()));
    auto [ok, data] = auth.authenticateData(sealed);
    EXPECT_TRUE(ok);
    EXPECT_EQ(data, sealed.asTable()->get("contents").asTable()->get("data"));

    std::string hash = sealed.asTable()->get("__hash").asString();
    // Any digit is replaced by a different one: a 0 becomes 1, anything else becomes 0. The length
    // and alphabet stay valid, so it is the comparison that fails.
    hash[7] = hash[7] == '0' ? '1' : '0';
    sealed.asTable()->set("__hash", hash);
    auto [changedOk, changedData] = auth.authenticateData(sealed);
    EXPECT_FALSE(changedOk);
    EXPECT_TRUE(changedData.isTable());

    // This key has the right form and differs in its first character alone.
    QVDataAuth otherKey{std::string("Zx7q2LmP9zR4tW8vB3nC6yD1fG5hJ0s")};
    EXPECT_FALSE(otherKey.authenticateData(auth.secureData(Value(sample()))).first);
    // Without contents there is nothing to hand back, so the data is nil.
    auto [noContents, nothing] = auth.authenticateData(Value(Table::of({{"__hash", "00"}})));
    EXPECT_FALSE(noContents);
    EXPECT_TRUE(nothing.isNil());
}

TEST_F(QVDataAuthTest, TheKeyIsASettingThatIsNeverPrinted) {
    std::vector<std::string> lines;
    // The sink refers to the local `lines`, so the previous one has to be back before this
    // function returns.
    auto previous =
        engine::log::setSink([&](engine::log::Level, std::string_view l) { lines.emplace_back(l); });
    // From the environment.
    ::setenv(QVDataAuth::kKeyVariable, kKey.c_str(), 1);
    // The environment is read on reload; setting the variable alone would leave the shared object
    // as it was.
    QVDataAuth::reloadShared();
    EXPECT_TRUE(QVDataAuth::shared().hasKey());
    // Equal seals show that the shared object holds the same key, without the key itself being
    // read out.
    EXPECT_EQ(QVDataAuth::shared().secureData(Value(1)).asTable()->get("__hash"),
              auth.secureData(Value(1)).asTable()->get("__hash"));
    // A key that is not 31 letters and digits is refused without being shown.
    const std::string badKey = "short-secret";
    ::setenv(QVDataAuth::kKeyVariable, badKey.c_str(), 1);
    // "short-secret" breaks both rules: it has 12 characters, and one is a hyphen.
    QVDataAuth::reloadShared();
    EXPECT_FALSE(QVDataAuth::shared().hasKey());
    // Without a key nothing is sealed, and the next line shows that even a good seal is not
    // accepted.
    EXPECT_TRUE(QVDataAuth::shared().secureData(Value(1)).isNil());
    EXPECT_FALSE(QVDataAuth::shared().authenticateData(auth.secureData(Value(1))).first);
    // From the build settings when the environment has none.
    ::unsetenv(QVDataAuth::kKeyVariable);
    testsupport::writeFile(engine::files::pathFor("QVBuildSettings.json", engine::files::Folder::Resource),
                           "{\"appName\":\"P\",\"dataAuthKey\":\"" + kKey + "\"}");
    // The settings must be read again before the shared object, which takes the key from them.
    qv::QVBuildSettingsInfo::reload();
    QVDataAuth::reloadShared();
    EXPECT_TRUE(QVDataAuth::shared().hasKey());
    engine::log::setSink(previous);
    for (const auto& text : lines) {
        EXPECT_EQ(text.find(kKey), std::string::npos) << text;
        EXPECT_EQ(text.find(badKey), std::string::npos) << text;
    }
    // Error hits leave by another way than the log, so they are searched as well.
    for (const auto& text : hits) {
        EXPECT_EQ(text.find(kKey), std::string::npos) << text;
        EXPECT_EQ(text.find(badKey), std::string::npos) << text;
    }
    // Something was in fact reported, so the searches above did not pass merely for lack of text.
    EXPECT_TRUE(hitStartingWith("QVDataAuth: "));
}

} // namespace
