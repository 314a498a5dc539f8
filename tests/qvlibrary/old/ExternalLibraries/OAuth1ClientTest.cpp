/*
 * Checks how OAuth1Client builds a signature base string, signs it and puts together the
 * parameters of a signed request. The first two tests give the static functions fixed input and
 * compare the results with literals. The last one fixes the client's time and nonce, then
 * recomputes the signature from the returned parameters with those same functions. It therefore
 * shows what is signed, while the literals vouch for the calculation itself.
 */
#include "qvlibrary/old/ExternalLibraries/OAuth1Client.hpp"

#include <gtest/gtest.h>

using qv::OAuth1Client;

namespace {

TEST(OAuth1ClientTest, TheBaseStringNormalisesQueryBodyAndProtocolParameters) {
    // The request of RFC 5849 3.4.1.1: query pairs, form-body pairs (c2 empty, a3 "2 q") and the
    // protocol parameters, sorted by encoded name then value.
    const OAuth1Client::Params params = {{"c2", ""},
                                         {"a3", "2 q"},
                                         {"oauth_consumer_key", "9djdj82h48djs9d2"},
                                         {"oauth_token", "kkg2d1bg8f75shh5"},
                                         {"oauth_signature_method", "HMAC-SHA1"},
                                         {"oauth_timestamp", "137131201"},
                                         {"oauth_nonce", "7d8f3e4a"}};
    // The method is put in upper case, the host in lower case, and the query moves from the URL
    // into the parameters. Query values are decoded before they are encoded again: %3D%253D stands
    // for "=%3D", is encoded to %3D%253D and, as part of the base string, once more to
    // %253D%25253D. Both a3 pairs survive, "2 q" ahead of "a" because equal names are ordered by
    // value.
    EXPECT_EQ(OAuth1Client::signatureBaseString("post", "http://EXAMPLE.com/request?b5=%3D%253D&a3=a&c%40=&a2=r%20b",
                                                params),
              "POST&http%3A%2F%2Fexample.com%2Frequest&a2%3Dr%2520b%26a3%3D2%2520q%26a3%3Da%26b5%3D%253D%25253D%26c%2540%3D"
              "%26c2%3D%26oauth_consumer_key%3D9djdj82h48djs9d2%26oauth_nonce%3D7d8f3e4a%26oauth_signature_method%3DHMAC-"
              "SHA1%26oauth_timestamp%3D137131201%26oauth_token%3Dkkg2d1bg8f75shh5");
}

TEST(OAuth1ClientTest, TheSignaturesOfTheRfcExamplesAreReproduced) {
    struct Case {
        const char* what;
        const char* method;
        const char* url;
        OAuth1Client::Params params;
        const char* tokenSecret;
        const char* signature;
    };
    const OAuth1Client::Params common = {{"oauth_consumer_key", "dpf43f3p2l4k3l03"},
                                         {"oauth_signature_method", "HMAC-SHA1"}};
    // Appends to a copy of the common parameters, so no case affects another. The order of
    // appending does not matter, as the base string sorts them.
    auto with = [&](OAuth1Client::Params more) {
        OAuth1Client::Params all = common;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    // The first case has no token yet, so its token secret is empty and the signing key is the
    // client secret followed by a bare "&". The third keeps its query in the URL, so those pairs
    // must be signed too.
    const Case cases[] = {
        {"temporary credentials", "POST", "https://photos.example.net/initiate",
         with({{"oauth_timestamp", "137131200"}, {"oauth_nonce", "wIjqoS"},
               {"oauth_callback", "http://printer.example.com/ready"}}),
         "", "74KNZJeDHnMBp0EMJ9ZHt/XKycU="},
        {"token credentials", "POST", "https://photos.example.net/token",
         with({{"oauth_token", "hh8y41x9cueuliin"}, {"oauth_timestamp", "137131201"}, {"oauth_nonce", "walatlh"},
               {"oauth_verifier", "hfdp7dh39dks9884"}}),
         "hdhd0244k9j7ao03", "gKgrFCywp7rO0OXSjdot/IHF7IU="},
        {"protected resource", "GET", "http://photos.example.net/photos?file=vacation.jpg&size=original",
         with({{"oauth_token", "nnpp935s01sl7vtp"}, {"oauth_timestamp", "137131202"}, {"oauth_nonce", "chapoH"}}),
         "pfkkdhi9sl3r4s00", "MdpQcU8iPSUjWoN/UDMsK2sui9I="},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OAuth1Client::signature(OAuth1Client::signatureBaseString(c.method, c.url, c.params),
                                          "kd24iq12o263ja94", c.tokenSecret),
                  c.signature)
            << c.what;
}

TEST(OAuth1ClientTest, SignedParametersCarryTheProtocolFieldsAndASignatureOverThem) {
    OAuth1Client client;
    // With both sources fixed the parameters can be compared exactly; real ones would differ from
    // run to run.
    client.timestamp = [] { return std::string("137131202"); };
    client.nonce = [] { return std::string("chapoH"); };
    const auto params = client.signedParams("POST", "https://api.example.test/1.1/statuses/update.json",
                                            {{"status", "Hello Ann!"}}, "ck", "cs", "tok", "ts");
    // A signature cannot cover itself, so it is separated from the rest before it is recomputed.
    // If it were absent, the string would stay empty and the last comparison would fail.
    OAuth1Client::Params unsigned_;
    std::string signature;
    for (const auto& p : params)
        if (p.first == "oauth_signature")
            signature = p.second;
        else
            unsigned_.push_back(p);
    // Comparing vectors checks the order as well: the caller's parameter first, then the protocol
    // fields by name. It also shows that neither secret, "cs" or "ts", is among them.
    EXPECT_EQ(unsigned_, (OAuth1Client::Params{{"status", "Hello Ann!"},
                                               {"oauth_consumer_key", "ck"},
                                               {"oauth_nonce", "chapoH"},
                                               {"oauth_signature_method", "HMAC-SHA1"},
                                               {"oauth_timestamp", "137131202"},
                                               {"oauth_token", "tok"},
                                               {"oauth_version", "1.0"}}));
    EXPECT_EQ(signature, OAuth1Client::signature(OAuth1Client::signatureBaseString(
                                                     "POST", "https://api.example.test/1.1/statuses/update.json", unsigned_),
                                                 "cs", "ts"));
}

} // namespace
