/*
 * Runs JSON documents through RAZozAdsInfo::validate and compares the checked document and the
 * list of problems with what is expected. The first test is a table of cases in which one bad part
 * drops out while its neighbours stay. The second covers documents whose top level is no object,
 * where the result is null, and the exact wording of a problem. Both feed validate through the
 * decode helper.
 */
#include "qvlibrary/RAZoz/RAZozAdsInfo.hpp"

#include "engine/core/Json.hpp"

#include <gtest/gtest.h>

using engine::TablePtr;
using engine::Value;
using qv::RAZozAdsInfo;

namespace {

// EXPECT_TRUE does not stop the test, so a text that fails to decode is reported with its content
// and whatever value the decoder left is still returned.
Value decode(const std::string& text) {
    const auto decoded = engine::json::decode(text);
    EXPECT_TRUE(decoded.ok()) << text;
    return decoded.value;
}

std::string encode(const Value& value) {
    return engine::json::encode(value).value_or("<none>");
}

TEST(RAZozAdsInfoTest, APartThatFailsIsLeftOutAndReportedWhileTheRestIsKept) {
    struct Case {
        const char* what;
        const char* document;
        const char* kept; // the checked document, as JSON
        // Counts the parts left out, not the documents: "yes", "30", -5 and 3 in the settings case
        // make 4.
        std::size_t problems;
    };
    const Case cases[] = {
        {"a sound document",
         R"({"configs":{"interstitial":{"cutOffTimer":-1,"showAfterCalls":2}},"networks":[{"name":"mopub","type":["interstitial"],"weight":1,"interstitialBackfillPriority":-3}],"types":{"interstitials":{"Lobby":{"prob":0.5,"initialLoadPriority":-1}}}})",
         R"({"configs":{"interstitial":{"cutOffTimer":-1,"showAfterCalls":2}},"networks":[{"name":"mopub","type":["interstitial"],"weight":1,"interstitialBackfillPriority":-3}],"types":{"interstitials":{"Lobby":{"prob":0.5,"initialLoadPriority":-1}}}})",
         0},
        {"a negative weight",
         R"({"networks":[{"name":"mopub","type":["banner"],"weight":-1},{"name":"inmobi","type":["banner"]}]})",
         R"({"networks":[{"name":"inmobi","type":["banner"]}]})", 1},
        {"a type that is no list", R"({"networks":{"a":{"name":"mopub","type":"banner"}}})",
         R"({"networks":[]})", 1},
        {"a nameless entry and one that is no object", R"({"networks":[{"type":["banner"]},7]})",
         R"({"networks":[]})", 2},
        {"a chance of 7", R"({"types":{"interstitials":{"Lobby":{"prob":7},"Home":{"prob":1}}}})",
         R"({"types":{"interstitials":{"Home":{"prob":1}}}})", 1},
        {"a screen's bad network member",
         R"({"types":{"native":{"Lobby":{"networks":["pubnative",{"name":"pubnative","nativeWeight":-2},3]}}}})",
         R"({"types":{"native":{"Lobby":{"networks":["pubnative"]}}}})", 2},
        {"a screen list that is no list",
         R"({"types":{"interstitials":{"Lobby":{"networks":{"a":"mopub"}}}}})",
         R"({"types":{"interstitials":{}}})", 1},
        {"bad settings keep their defaults",
         R"({"configs":{"debug":"yes","banner":{"cyclingPeriod":"30"},"moreGames":{"delayCacheFor":-5,"cache":true},"native":3}})",
         R"({"configs":{"banner":{},"moreGames":{"cache":true}}})", 4},
        {"members that are no objects", R"({"configs":[1],"types":"x","networks":5})", R"({})", 3},
    };
    for (const Case& c : cases) {
        std::vector<std::string> problems;
        const TablePtr checked = RAZozAdsInfo::validate(decode(c.document), problems);
        // Even a document whose members are all bad gives a table, an empty one; null is kept for
        // a top level that is no object.
        ASSERT_TRUE(checked) << c.what;
        // The expected text is decoded and encoded again, so both sides pass through the same
        // encoder and spacing or number format cannot make them differ.
        EXPECT_EQ(encode(Value(checked)), encode(decode(c.kept))) << c.what;
        EXPECT_EQ(problems.size(), c.problems) << c.what;
    }
}

TEST(RAZozAdsInfoTest, ADocumentThatIsNoObjectFailsAsAWhole) {
    for (const char* text : {"[1, 2]", "\"ads\"", "12", "null"}) {
        std::vector<std::string> problems;
        EXPECT_EQ(RAZozAdsInfo::validate(decode(text), problems), nullptr) << text;
    }
    std::vector<std::string> problems;
    // Only the message matters here, so the result is dropped. The first entry of the JSON list is
    // reported as networks[1]: positions in messages count from 1.
    RAZozAdsInfo::validate(decode(R"({"networks":[{"name":"mopub","type":["banner"],"bannerWeight":-1}]})"),
                           problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0],
              "RAZoz :: Error :: Ad info: networks[1] 'mopub'.bannerWeight is not a finite number of 0 "
              "or more; left out.");
}

} // namespace
