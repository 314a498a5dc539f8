#include "qvlibrary/old/QVLegacyNetwork.hpp"

#include "engine/data/Digest.hpp"

#include <gtest/gtest.h>

using engine::Table;
using engine::Value;
using qv::QueryBuilder;
using qv::QVLegacyNetwork;

namespace {

TEST(QVLegacyNetworkTest, TheQueryBuilderEncodesNamesAndValuesAndKeepsFieldCommas) {
    EXPECT_EQ(QueryBuilder("me/friends").addList("fields", {"name", "installed"}).add("access_token", "AB12.x-_~").str(),
              "me/friends?fields=name,installed&access_token=AB12.x-_~");
    EXPECT_EQ(QueryBuilder("me/scores").add("score", "120").withTrailingAmpersand(), "me/scores?score=120&");
    EXPECT_EQ(QueryBuilder("p").add("a b&c=d", "x/y?z,é").str(), "p?a%20b%26c%3Dd=x%2Fy%3Fz%2C%C3%A9");
    EXPECT_EQ(QueryBuilder("p").str(), "p");
}

TEST(QVLegacyNetworkTest, AnswerPairsArePercentDecoded) {
    const auto pairs = QVLegacyNetwork::parsePairs("oauth_token=a%2Bb&screen_name=Ann%20B&flag&x=%zz&=v");
    ASSERT_EQ(pairs.size(), 5u);
    EXPECT_EQ(pairs[0], (std::pair<std::string, std::string>{"oauth_token", "a+b"}));
    EXPECT_EQ(pairs[1].second, "Ann B");
    EXPECT_EQ(pairs[2], (std::pair<std::string, std::string>{"flag", ""}));
    EXPECT_EQ(pairs[3].second, "%zz");
    EXPECT_EQ(pairs[4].first, "");
}

TEST(QVLegacyNetworkTest, OnlyMeOrDigitsAndUnderscoresGoIntoAPath) {
    for (const char* id : {"me", "1234", "12_34"})
        EXPECT_TRUE(QVLegacyNetwork::isSafePathId(id)) << id;
    for (const char* id : {"", "..", "1/2", "me2", "12?x", "1%2F"})
        EXPECT_FALSE(QVLegacyNetwork::isSafePathId(id)) << id;
    EXPECT_EQ(QVLegacyNetwork::idText(Value(1234)), "1234");
    EXPECT_EQ(QVLegacyNetwork::idText(Value(1.5)), "");
}

TEST(QVLegacyNetworkTest, APictureIsNamedByTheHashOfItsAddressWithAKnownExtension) {
    struct Case {
        const char* url;
        const char* extension;
    };
    const Case cases[] = {
        {"https://cdn.example/a/b/face.png", ".png"},  {"https://cdn.example/face.JPG?size=50", ".jpg"},
        {"https://cdn.example/face.jpeg#x", ".jpeg"}, {"https://cdn.example/../../x.png", ".png"},
        {"https://cdn.example/face.gif", ""},         {"https://cdn.example/face", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QVLegacyNetwork::pictureFileName(c.url), engine::data::digest::sha256Hex(c.url) + c.extension)
            << c.url;
}

TEST(QVLegacyNetworkTest, RedactedCopiesHideEveryTokenAndSecret) {
    const auto record = Table::of({{"token", "t1"},
                                   {"access_token", "t2"},
                                   {"oauth_verifier", "t3"},
                                   {"consumerSecret", "t4"},
                                   {"path", "me/friends?access_token=t5&x=1"},
                                   {"response", R"({"id":"1","access_token" : "t6","name":"Ann"})"},
                                   {"nested", Value(Table::of({{"secret", "t7"}, {"name", "Ann"}}))}});
    const auto copy = QVLegacyNetwork::redacted(Value(record)).tableOr();
    ASSERT_TRUE(copy);
    for (const char* key : {"token", "access_token", "oauth_verifier", "consumerSecret"})
        EXPECT_EQ(copy->get(key), Value("***")) << key;
    EXPECT_EQ(copy->get("path"), Value("me/friends?access_token=***&x=1"));
    EXPECT_EQ(copy->get("response"), Value(R"({"id":"1","access_token" : "***","name":"Ann"})"));
    EXPECT_EQ(copy->get("nested").tableOr()->get("secret"), Value("***"));
    EXPECT_EQ(copy->get("nested").tableOr()->get("name"), Value("Ann"));
    EXPECT_EQ(record->get("token"), Value("t1")); // the original is left alone
}

} // namespace
