/*
 * Runs the promotions module against a local HTTP server and watches the alerts, stored show
 * counts and purchases that result. A test sets the server's answer, then loads the module or
 * injects an application resume, both of which fetch the document, and drives the network until no
 * transfer is active. Alerts are read and answered through the shared native dialogs, and a
 * replaced buy function records purchases instead of making them. Configuration and the server's
 * answer must be in place before the fetch that depends on them.
 */
#include "qvlibrary/QVPromo.hpp"

#include "engine/data/Network.hpp"
#include "engine/display/Runtime.hpp"
#include "engine/services/NativeDialogs.hpp"
#include "qvlibrary/QVShopLink.hpp"
#include "tests/qvlibrary/EconomyFixture.hpp"
#include "tests/support/LocalHttpServer.hpp"

#include <gtest/gtest.h>

using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVPromo;

namespace {

/// The local HTTP server answering every request with the status and body set last, as a JSON
/// document at the promotions address.
class PromoServer {
public:
    std::string url() const { return server_.url("/promotions/promo-iap-pottlebrook.json"); }
    void answer(int status, std::string body) {
        server_.answer(status, std::move(body), "Content-Type: application/json\r\n");
    }
    // Counts the requests since the server started, not since the last answer was set, so expected
    // numbers add up over a whole test.
    int requests() { return static_cast<int>(server_.requests().size()); }

private:
    testsupport::LocalHttpServer server_;
};

// Joins JSON text without checking or escaping it. The second argument must already be complete
// pairs, so document("1", "\"Kit\": 2") gives {"InitPromotion": 1, "Kit": 2}.
std::string document(const std::string& initEntry, const std::string& more = "") {
    return "{\"InitPromotion\": " + initEntry + (more.empty() ? "" : ", " + more) + "}";
}

const std::string kChefKit =
    R"({"product": "kProductChefKit", "alertText": "Half-price chef kit!", "id": "chefkit-2026", "limit": 3})";

class QVPromoTest : public qvtest::EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        runtime = std::make_unique<engine::Runtime>();
        engine::NativeDialogs::shared().reset();
        // The local server speaks plain HTTP, which the module refuses unless this switch is on.
        QVPromo::setPlainHttpAllowedForTesting(true);
        setConfig("QVCreditsConfig", [] { return Table::of({{"kCreditCoins", 1000}}); });
        setConfig("QVProductsConfig", [] {
            return Table::of(
                {{"kProductChefKit",
                  Value(Table::of({{"chargeCredits", Value(Table::list({Value(Table::of(
                                                         {{"name", "kCreditCoins"}, {"quantity", 300}}))}))},
                                   {"consumable", true}}))}});
        });
        useAddress(server.url());
        // The replaced function is kept so that TearDown can put it back. The recording one
        // captures this fixture and must not outlive it.
        previousShop_ = qv::QVShopLink::setBuyFunction(
            [this](const qv::ShopBuyRequest& request) { purchases.push_back(request); });
    }
    void TearDown() override {
        // The module goes first, while the network and runtime it works with still exist. The
        // switch, the dialogs and the buy function are shared between tests, so each is put back
        // as well.
        promo.reset();
        qv::QVShopLink::setBuyFunction(previousShop_);
        QVPromo::setPlainHttpAllowedForTesting(false);
        engine::NativeDialogs::shared().reset();
        EconomyFixture::TearDown();
        runtime.reset();
    }

    void useAddress(const std::string& url) {
        // The address is captured by value, because the configuration function can run after the
        // caller's string has gone.
        setConfig("QVPromoConfig", [url] { return Table::of({{"url", url}}); });
    }
    /// Loads the module and lets its fetch complete.
    void load() {
        promo = std::make_unique<QVPromo>(&network);
        settle();
    }
    void resume() {
        // Coming back to the foreground makes the module fetch again, so each call here stands for
        // one more fetch.
        runtime->injectSystem("applicationResume");
        settle();
    }
    /// Lets the transfers run to their end (waiting on the sockets, never sleeping).
    void settle() {
        // The bound turns a transfer that never ends into a failed assertion instead of a hang. A
        // failure here leaves only this helper, and the calling test goes on.
        for (int i = 0; i < 2000 && network.activeCount() > 0; ++i)
            network.update(10);
        ASSERT_EQ(network.activeCount(), 0u);
    }
    std::vector<engine::AlertHandlePtr> alerts() const {
        return engine::NativeDialogs::shared().pendingAlerts();
    }
    void closeAlerts() {
        while (engine::NativeDialogs::shared().answer(1)) {
        }
    }
    // Reads the count from the stored document rather than from the module, which proves it was
    // saved. The key is the promotion's id, not its tag.
    Value showCount(const std::string& id) {
        return storedDocument(qv::kQVPromoFileName)[Value(id)]["showCount"];
    }

    PromoServer server;
    engine::data::Network network;
    std::unique_ptr<engine::Runtime> runtime;
    // Declared after the network and the runtime, so it is destroyed before them even if TearDown
    // did not reset it.
    std::unique_ptr<QVPromo> promo;
    std::vector<qv::ShopBuyRequest> purchases;

private:
    qv::ShopBuyFunction previousShop_;
};

TEST_F(QVPromoTest, LimitThreeShowsTheOfferOnTheFirstThreeSuccessfulFetchesOnly) {
    server.answer(200, document(kChefKit));
    load();
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0]->title, "Special Offer");
    EXPECT_EQ(alerts()[0]->message, "Half-price chef kit!");
    EXPECT_EQ(alerts()[0]->buttons, (std::vector<std::string>{"No, thanks.", "Yes!"}));
    closeAlerts();
    // A failed fetch in between counts for nothing.
    server.answer(500, document(kChefKit));
    // This is the second request but not a second successful fetch, so the count stays at 1.
    resume();
    EXPECT_TRUE(alerts().empty());
    EXPECT_EQ(showCount("chefkit-2026"), Value(1));
    server.answer(200, document(kChefKit));
    // The loop variable counts successful fetches, the load being the first. Fetches 2 and 3 still
    // show the offer and bring the count to 3, and fetch 4 shows nothing.
    for (int fetch = 2; fetch <= 4; ++fetch) {
        resume();
        EXPECT_EQ(alerts().size(), fetch <= 3 ? 1u : 0u) << "fetch " << fetch;
        closeAlerts();
    }
    EXPECT_EQ(showCount("chefkit-2026"), Value(3));
    // One load, one failed resume and three good ones make five. The module keeps fetching even
    // when the limit leaves nothing to show.
    EXPECT_EQ(server.requests(), 5);
}

// Tries three unusable answers in turn: a body that is not JSON, JSON that is not an object, and a
// valid document with an error status. After each one the promotion taken first must still be in
// place.
TEST_F(QVPromoTest, AFailedFetchOrABodyThatIsNotJsonTakesNoNewPromotion) {
    server.answer(200, document(kChefKit));
    load();
    closeAlerts();
    const TablePtr first = promo->promotions()->get("InitPromotion").tableOr();
    // A null pointer here would let the later comparisons succeed on null alone.
    ASSERT_TRUE(first);

    server.answer(200, "<html>maintenance</html>");
    resume();
    EXPECT_EQ(promo->promotions()->get("InitPromotion").tableOr(), first);
    // The earlier promotion is offered again within its limit.
    EXPECT_EQ(alerts().size(), 1u);
    EXPECT_EQ(showCount("chefkit-2026"), Value(2));
    closeAlerts();

    // This parses as JSON but is a list, so it holds no tags. The earlier promotion is offered
    // once more, which brings the count from 2 to 3.
    server.answer(200, "[1, 2]");
    resume();
    EXPECT_EQ(promo->promotions()->get("InitPromotion").tableOr(), first);
    closeAlerts();

    server.answer(404, document(R"({"product": "kProductChefKit", "alertText": "other", "id": "x"})"));
    resume();
    EXPECT_EQ(promo->promotions()->get("InitPromotion").tableOr(), first);
    EXPECT_TRUE(alerts().empty());
    EXPECT_EQ(showCount("chefkit-2026"), Value(3));
}

TEST_F(QVPromoTest, AnUnreachableServerIsSilent) {
    // Nothing is expected to listen on port 1 of the local machine, so the connection fails
    // without any HTTP status.
    useAddress("http://127.0.0.1:1/promotions/promo-iap-pottlebrook.json");
    load();
    EXPECT_TRUE(alerts().empty());
    EXPECT_TRUE(promo->promotions()->empty());
    // With no offer shown, no show count is written, so the stored document does not come into
    // being.
    EXPECT_TRUE(storedDocument(qv::kQVPromoFileName).isNil());
}

TEST_F(QVPromoTest, APlainHttpAddressIsRefusedOutsideTests) {
    QVPromo::setPlainHttpAllowedForTesting(false);
    server.answer(200, document(kChefKit));
    load();
    // The server was ready to answer, so a count of zero shows that the address is refused before
    // anything is sent.
    EXPECT_EQ(server.requests(), 0);
    EXPECT_TRUE(alerts().empty());
    EXPECT_TRUE(log.contains("WARNING : QVPromo : fetch - refusing the address '" + server.url() +
                             "': the promotions document is fetched over https only"));
    // Other schemes are refused even by the test switch.
    QVPromo::setPlainHttpAllowedForTesting(true);
    useAddress("file:///etc/passwd");
    promo->fetch();
    // Checked straight after the call, without settling, so it shows that no transfer was even
    // started.
    EXPECT_EQ(network.activeCount(), 0u);
}

TEST_F(QVPromoTest, MalformedEntriesAreDroppedWithAnErrorHit) {
    struct Case {
        const char* tag;
        const char* entry;
    };
    // Each entry breaks one rule and is otherwise plausible. The tag serves both as the key in the
    // document and as the name expected in the error message.
    const Case cases[] = {
        {"NoId", R"({"product": "kProductChefKit", "alertText": "a"})"},
        {"EmptyId", R"({"product": "kProductChefKit", "alertText": "a", "id": ""})"},
        {"TextNumber", R"({"product": "kProductChefKit", "alertText": 5, "id": "a"})"},
        {"LimitText", R"({"product": "kProductChefKit", "alertText": "a", "id": "a", "limit": "3"})"},
        {"LimitFraction", R"({"product": "kProductChefKit", "alertText": "a", "id": "a", "limit": 1.5})"},
        {"ButtonList", R"({"product": "kProductChefKit", "alertText": "a", "id": "a", "acceptButton": []})"},
        {"ProductNumber", R"({"product": 7, "alertText": "a", "id": "a"})"},
        {"NegativeCharge",
         R"({"product": {"name": "kFree", "chargeCredits": [{"name": "kCreditCoins", "quantity": -500}]}, "alertText": "a", "id": "a"})"},
        {"HugeGrant",
         R"({"product": {"name": "kRich", "purchaseCredits": [{"name": "kCreditCoins", "quantity": 1e12}]}, "alertText": "a", "id": "a"})"},
        {"GrantNoName",
         R"({"product": {"name": "kOdd", "purchaseCredits": [{"quantity": 1}]}, "alertText": "a", "id": "a"})"},
        {"GrantNotList",
         R"({"product": {"name": "kOdd", "purchaseCredits": {"name": "kCreditCoins"}}, "alertText": "a", "id": "a"})"},
        {"EmptyStoreId", R"({"product": {"name": "kOdd", "productId": ""}, "alertText": "a", "id": "a"})"},
        {"ConsumableText",
         R"({"product": {"name": "kOdd", "consumable": "yes"}, "alertText": "a", "id": "a"})"},
        {"NoProductName", R"({"product": {"consumable": true}, "alertText": "a", "id": "a"})"},
        {"NotAnObject", R"("free coins")"},
    };
    // Gathers the cases into one run of pairs such as "NoId": {...}, "EmptyId": {...}, with a
    // comma before each pair but the first. All of them arrive in a single document beside a good
    // entry.
    std::string more;
    for (const auto& c : cases)
        more += std::string(more.empty() ? "" : ", ") + "\"" + c.tag + "\": " + c.entry;
    server.answer(200, document(kChefKit, more));
    load();
    // Bad neighbours do not cost the good entry its place: one promotion out of sixteen remains.
    EXPECT_EQ(promo->promotions()->size(), 1u);
    EXPECT_TRUE(promo->promotions()->has("InitPromotion"));
    for (const auto& c : cases) {
        EXPECT_FALSE(promo->promotions()->has(c.tag)) << c.tag;
        bool hit = false;
        // Searching backwards from position 0 tests for a prefix, so the reason that follows the
        // tag in the message is left open.
        for (const auto& h : hits)
            hit = hit ||
                  h.rfind(std::string("ERROR : QVPromo : fetch - dropping the promotion '") + c.tag + "'",
                          0) == 0;
        EXPECT_TRUE(hit) << c.tag;
    }
    // No dropped inline product reached the catalogue.
    for (const char* name : {"kFree", "kRich", "kOdd"})
        EXPECT_EQ(qv::QVProducts().getProduct(name), nullptr) << name;
}

TEST_F(QVPromoTest, AcceptingBuysInTheStoreOrWithCreditsWithoutBlocking) {
    server.answer(
        200,
        document(
            R"({"product": {"name": "kPromoCoins", "purchaseCredits": [{"name": "kCreditCoins", "quantity": 500}], "productId": "com.pottlebrook.iap.promo", "consumable": true}, "alertText": "Coins!", "id": "coins", "acceptButton": "Take it", "refuseButton": "Later"})",
            R"("Kit": )" + kChefKit));
    load();
    // The document holds two promotions, but a load offers only the one tagged InitPromotion. The
    // other waits for displayPromo.
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0]->buttons, (std::vector<std::string>{"Later", "Take it"}));
    ASSERT_TRUE(engine::NativeDialogs::shared().answerByLabel("Take it"));
    ASSERT_EQ(purchases.size(), 1u);
    // The product described inside the promotion was added to the catalogue, and the purchase
    // refers to that same entry. Its productId makes this a store purchase.
    EXPECT_EQ(purchases[0].product, qv::QVProducts().getProduct("kPromoCoins"));
    EXPECT_TRUE(purchases[0].isIAP);
    EXPECT_TRUE(purchases[0].dontBlockInterface);
    EXPECT_EQ(purchases[0].offerIAP, Value(false));

    promo->displayPromo("Kit");
    ASSERT_TRUE(engine::NativeDialogs::shared().answerByLabel("No, thanks."));
    // Refusing buys nothing, so the count of purchases stays at one. The offer can be shown again
    // below because its limit is 3.
    EXPECT_EQ(purchases.size(), 1u);
    promo->displayPromo("Kit");
    ASSERT_TRUE(engine::NativeDialogs::shared().answerByLabel("Yes!"));
    ASSERT_EQ(purchases.size(), 2u);
    EXPECT_EQ(purchases[1].product, qv::QVProducts().getProduct("kProductChefKit"));
    // This product is priced at 300 kCreditCoins and has no store id, so it is bought with
    // credits.
    EXPECT_FALSE(purchases[1].isIAP);
}

TEST_F(QVPromoTest, LimitsBoundTheShowsAcrossRestartsAndSharedIds) {
    struct Case {
        const char* id;
        // Raw JSON text placed right after the id, so the leading comma belongs to it. Empty text
        // leaves the limit out, which allows a single show.
        const char* limit;
        int shownOfFourFetches;
    };
    for (const Case c : {Case{"default", "", 1}, Case{"unlimited", ", \"limit\": -1", 4},
                         Case{"never", ", \"limit\": 0", 0}}) {
        SCOPED_TRACE(c.id);
        server.answer(200,
                      document(std::string(R"({"product": "kProductChefKit", "alertText": "a", "id": ")") +
                               c.id + "\"" + c.limit + "}"));
        int shown = 0;
        for (int fetch = 0; fetch < 4; ++fetch) {
            // A restart between the second and the third fetch.
            if (fetch == 2) {
                // Dropping the module makes the branch below load a new one, which can know the
                // earlier shows only from storage. With the default limit the offer must therefore
                // stay hidden on fetches three and four.
                promo.reset();
                restart();
            }
            if (!promo)
                load();
            else
                resume();
            shown += static_cast<int>(alerts().size());
            closeAlerts();
        }
        EXPECT_EQ(shown, c.shownOfFourFetches);
        // Makes the next case begin with a load instead of a resume.
        promo.reset();
    }
    // Two tags of one id share one count.
    server.answer(200,
                  document(R"({"product": "kProductChefKit", "alertText": "a", "id": "shared"})",
                           R"("Again": {"product": "kProductChefKit", "alertText": "b", "id": "shared"})"));
    load();
    closeAlerts();
    // The load has already used the single show allowed to the id "shared", so the second tag has
    // none left although it was never displayed itself.
    promo->displayPromo("Again");
    EXPECT_TRUE(alerts().empty());
}

} // namespace
