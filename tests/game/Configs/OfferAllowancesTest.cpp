// The offer allowances as the library's trials manager runs them, and the dish-photo mail.

#include "game/Configs/OfferAllowances.hpp"

#include "engine/time/WallClock.hpp"
#include "game/BuildSettings.hpp"
#include "game/Configs/PhotoShareEmailConfig.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "qvlibrary/QVTrialsManager/QVTrialsManager.hpp"
#include "tests/game/GameConfigFixture.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Table;
using engine::Value;

// Runs the share and video offer allowances through the trials manager, the product purchases and
// an overridden clock, and checks the text of the dish-photo mail. A test opens an offer, buys its
// reward products, which spends the allowance credit and pays coins or diamonds, then moves the
// clock and opens the offer again to see the refill. The credits outlive the single manager
// object, so each opening continues from what the last one left.
class OfferAllowancesTest : public gametest::GameConfigFixture {
protected:
    void SetUp() override {
        GameConfigFixture::SetUp();
        game::registerOfferAllowanceModules(registry());
        game::registerPhotoShareEmailConfigModule(registry());
    }
    void TearDown() override {
        // The registry is shared by the whole test program, so both the loaded module and its
        // loader are removed; otherwise a later test would get them.
        for (const char* name : {game::kFacebookOfferManagerConfigModule,
                                 game::kVideoOfferManagerConfigModule, game::kPhotoShareEmailConfigModule}) {
            qv::unrequire(name);
            registry().unregisterModule(name);
        }
        GameConfigFixture::TearDown();
    }
    // The clock counts seconds, 86400 to a day, so advanceDays(6) moves it by 518400.
    static void advanceDays(double days) { engine::wallclock::advanceOverride(days * 86400); }
    /// What an offer popup does when it opens: a manager over the module, init, check.
    static std::shared_ptr<qv::QVTrialsManager> openOffer(const char* module) {
        // The manager gets a copy of its own, so a key set on it does not change the loaded module
        // that the next opening reads.
        auto trials = qv::QVTrialsManager::new_(qv::require(module).asTable()->shallowCopy());
        trials->init();
        trials->check();
        return trials;
    }
    static double credits(const char* name) { return qv::QVCredits().getCredits(name).asNumber(); }
};

TEST_F(OfferAllowancesTest, TheTwoAllowances) {
    struct Case {
        const char* module;
        const char* key;
        const char* credit;
        double forUpdate, maxTrials, updateTime;
    };
    // The numbers are the trials given per refill, the most that can be held, and the wait in
    // seconds: 604800 is 7 days and 86400 is one day.
    const Case cases[] = {
        {game::kFacebookOfferManagerConfigModule, "kFacebookShareManagerTrials",
         "kFacebookShareManagerCredit", 1, 1, 604800},
        {game::kVideoOfferManagerConfigModule, "kVideoOfferManagerTrials", "kVideoOfferManagerCredit", 3, 3,
         86400},
    };
    for (const Case& c : cases) {
        Value config = qv::require(c.module);
        ASSERT_TRUE(config.isTable()) << c.module;
        EXPECT_EQ(config["key"], Value(c.key));
        EXPECT_EQ(config["trialsCredit"], Value(c.credit));
        EXPECT_EQ(config["trialsForUpdate"], Value(c.forUpdate));
        EXPECT_EQ(config["maxTrials"], Value(c.maxTrials));
        EXPECT_EQ(config["updateTime"], Value(c.updateTime));
        auto trials = qv::QVTrialsManager::new_(config.asTable()->shallowCopy());
        // The module rows above name no minimum, so the manager's own value of 0 is what counts.
        EXPECT_EQ(trials->getMinTrials(), 0);
    }
}

TEST_F(OfferAllowancesTest, AVideoAllowanceOfOneRefillsToThreeNotFour) {
    openOffer(game::kVideoOfferManagerConfigModule); // full: the refill time is now
    qv::QVProducts().buyProduct(qv::QVProducts().getProduct("kProductIncentivizedOfferCoinPack"));
    qv::QVProducts().buyProduct(qv::QVProducts().getProduct("kProductIncentivizedOfferDiamondPack"));
    // Each of the two purchases takes one trial: 3 - 2 = 1.
    EXPECT_EQ(credits("kVideoOfferManagerCredit"), 1);
    // These are whole balances, with whatever the player started with included, not the amounts
    // the products add.
    EXPECT_EQ(credits("kCreditCoins"), 170);
    EXPECT_EQ(credits("kCreditDiamonds"), 4);
    // One day is exactly one refill of 3, and 1 + 3 = 4 is cut to the maximum of 3.
    advanceDays(1);
    auto trials = openOffer(game::kVideoOfferManagerConfigModule);
    EXPECT_EQ(trials->getCurrentTrials(), 3);
}

TEST_F(OfferAllowancesTest, AShareOfferTakenOnceIsBackOnlyAfterAWeek) {
    openOffer(game::kFacebookOfferManagerConfigModule);
    qv::QVProducts().buyProduct(qv::QVProducts().getProduct("kProductFacebookShareCoinPack"));
    EXPECT_EQ(credits("kFacebookShareManagerCredit"), 0);
    EXPECT_EQ(credits("kCreditCoins"), 200);
    advanceDays(6);
    // Restarting before the check shows that the time of the last refill is read back from saved
    // data.
    restart();
    EXPECT_EQ(openOffer(game::kFacebookOfferManagerConfigModule)->getCurrentTrials(), 0);
    // The total is now 7 * 86400 = 604800 seconds, which already counts as due. It also shows that
    // opening the offer on day 6 did not start the wait anew.
    advanceDays(1);
    EXPECT_EQ(openOffer(game::kFacebookOfferManagerConfigModule)->getCurrentTrials(), 1);
}

TEST_F(OfferAllowancesTest, ThePhotoMailLinksToTheDownloadAddress) {
    Value mail = qv::require(game::kPhotoShareEmailConfigModule);
    EXPECT_EQ(mail["subject"], Value("LadleWick"));
    EXPECT_EQ(mail["isBodyHtml"], Value(true));
    const std::string body = mail["body"].asString();
    // The address is expected here exactly as the build settings hold it, which matches only while
    // it contains no character that the escaping changes, such as a quote.
    EXPECT_NE(
        body.find("Check out this delicious dish I made with Pottlebrook for iOS (iPod, iPhone and iPad) "
                  "and Android!!<br/><br/><a href=\"" +
                  game::buildSettings().downloadUrl + "\">Download Now!</a>"),
        std::string::npos)
        << body;
    EXPECT_NE(game::buildSettings().downloadUrl.find("/redirect-ladlewick"), std::string::npos);
    // An address with quotes or markup cannot leave its attribute.
    EXPECT_NE(game::photoShareEmailBody("https://x.example/?a=\"><b>")
                  .find("href=\"https://x.example/?a=&quot;&gt;&lt;b&gt;\""),
              std::string::npos);
}

} // namespace
