/*
 * Checks buying, refunding and selling through QVProducts, and that charge, grant and count
 * survive a kill at any tested point. A purchase changes the balances in QVCredits and the counts
 * in the products document, then hands both documents to one writer before the signals go out. On
 * a device the two are saved in one database transaction; in the simulator they are two files,
 * credits first. The tests therefore compare memory, through the managers, with what is stored,
 * and call restart() to drop memory and read the stored state back.
 */
#include "qvlibrary/QVProducts.hpp"

#include "engine/data/Database.hpp"
#include "engine/display/Runtime.hpp"
#include "qvlibrary/ExternalLibraries/RecordStore.hpp"
#include "qvlibrary/QVAssert.hpp"
#include "qvlibrary/QVCredits.hpp"
#include "qvlibrary/QVNotification.hpp"
#include "tests/qvlibrary/BusyDatabase.hpp"
#include "tests/qvlibrary/EconomyFixture.hpp"
#include "tests/support/KillSweep.hpp"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

using engine::Args;
using engine::Table;
using engine::TablePtr;
using engine::Value;
using qv::QVCredits;
using qv::QVProducts;

namespace {

// One entry of a credit list; the catalogue below wraps these in lists even when there is a single
// one.
TablePtr credit(const char* name, double quantity) {
    return Table::of({{"name", name}, {"quantity", quantity}});
}

/// A small catalogue in the shape of the game's: a book unlock, a coin pack and the ad removal
/// from the store, a video-offer pack, an upgradable's product (no purchase credits) and a
/// bundle with extra credits.
TablePtr catalogue() {
    // The entries have no name field: the key becomes the name when a record is handed out. Those
    // without "consumable" are one-time products.
    return Table::of({
        {"kProductPack2Unlock",
         Value(Table::of({{"purchaseCredits", Value(Table::list({credit("kCreditPack2Unlock", 100)}))},
                          {"chargeCredits", Value(Table::list({credit("kCreditCoins", 400)}))}}))},
        {"kProductCoinPack1",
         Value(Table::of({{"purchaseCredits", Value(Table::list({credit("kCreditCoins", 1200)}))},
                          {"productId", "com.example.pottlebrook.iap.softcurrency.pack1"},
                          {"consumable", true},
                          {"unitName", "coins"}}))},
        {"kProductRemoveAds",
         Value(Table::of({{"purchaseCredits", Value(Table::list({credit("kCreditNoAds", 100)}))},
                          {"productId", "com.example.pottlebrook.iap.removeads"}}))},
        {"kProductIncentivizedOfferDiamondPack",
         Value(Table::of({{"purchaseCredits", Value(Table::list({credit("kCreditDiamonds", 1)}))},
                          {"chargeCredits", Value(Table::list({credit("kVideoOfferManagerCredit", 1)}))},
                          {"consumable", true},
                          {"unitName", "diamond"}}))},
        {"kProductOvenUpgrade",
         Value(Table::of({{"chargeCredits", Value(Table::list({credit("kCreditCoins", 10)}))}}))},
        {"kProductBundle",
         Value(Table::of({{"purchaseCredits", Value(Table::list({credit("kCreditCoins", 50)}))},
                          {"extraCredits",
                           Value(Table::list({credit("kCreditCoins", 70), credit("kCreditDiamonds", 2)}))},
                          {"chargeCredits", Value(Table::list({credit("kCreditDiamonds", 1)}))},
                          {"consumable", true}}))},
    });
}

class QVProductsTest : public qvtest::EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        // 100 coins do not cover the book unlock's price of 400, so tests that buy it raise the
        // balance to 500 first. The zero entries are credits that mark ownership once granted.
        setConfig("QVCreditsConfig", [] {
            return Table::of({{"kCreditCoins", 100},
                              {"kCreditDiamonds", 3},
                              {"kVideoOfferManagerCredit", 3},
                              {"kCreditPack2Unlock", 0},
                              {"kCreditNoAds", 0}});
        });
        // Passes the function and not its result, so the config can build a fresh catalogue and no
        // test inherits records changed by another.
        setConfig("QVProductsConfig", catalogue);
    }

    // The balance in memory, as the running game sees it; storedBalance reads the saved document
    // instead.
    double balance(const char* name) { return QVCredits().getCredits(name).asNumber(); }

    // Gives nil when the document, the product's entry or the field is missing, so a count never
    // saved differs from a saved 0.
    Value storedCount(const char* product, const char* field) {
        const TablePtr doc = storedDocument(qv::kQVProductsFileName).tableOr();
        const TablePtr counts = doc ? doc->get(product).tableOr() : nullptr;
        return counts ? counts->get(field) : Value();
    }
    Value storedBalance(const char* name) {
        const TablePtr doc = storedDocument(qv::kQVCreditsFileName).tableOr();
        return doc ? doc->get(name) : Value();
    }
};

TEST_F(QVProductsTest, BuyingABookUnlockChargesGrantsCountsAndSaves) {
    // The same purchase has to give the same result with both ways of storing: files in the
    // simulator, a database on a device.
    for (bool simulator : {false, true}) {
        SCOPED_TRACE(simulator ? "simulator" : "device");
        setSimulator(simulator);
        QVCredits().setCredits("kCreditCoins", 500);
        const TablePtr unlock = QVProducts().getProduct("kProductPack2Unlock");
        ASSERT_TRUE(unlock);
        EXPECT_TRUE(QVProducts().canBuyProductWithCredits(unlock));
        QVProducts().buyProduct(unlock);

        // 500 - 400 in coins, and the unlock's own credit goes from 0 to 100.
        EXPECT_EQ(balance("kCreditCoins"), 100);
        EXPECT_EQ(balance("kCreditPack2Unlock"), 100);
        EXPECT_EQ(QVProducts().getPurchaseCount(unlock), 1);
        EXPECT_TRUE(QVProducts().alreadyBoughtProduct(unlock));
        EXPECT_FALSE(QVProducts().canBuyProductWithCredits(unlock));
        EXPECT_EQ(storedCount("kProductPack2Unlock", "purchaseCount"), Value(1));
        EXPECT_EQ(storedBalance("kCreditCoins"), Value(100));
        EXPECT_EQ(storedBalance("kCreditPack2Unlock"), Value(100));

        // After a restart the counts and balances are read back.
        restart();
        // The record is fetched again because the earlier one belongs to the catalogue from before
        // the restart.
        const TablePtr again = QVProducts().getProduct("kProductPack2Unlock");
        EXPECT_EQ(QVProducts().getPurchaseCount(again), 1);
        EXPECT_TRUE(again->get("alreadyBoughtProduct").call1({Value(again)}).truthy());
        // Start the next mode from a fresh install.
        std::filesystem::remove_all(engine::files::folderPath(engine::files::Folder::Documents));
        // The folder was removed together with its contents and has to exist again before the next
        // mode saves. The restart after it drops the balances still held in memory, which would
        // otherwise carry the ownership over.
        engine::files::makeDirectories(engine::files::folderPath(engine::files::Folder::Documents));
        restart();
    }
}

TEST_F(QVProductsTest, AStorePurchaseChargesNothing) {
    const TablePtr pack = QVProducts().getProduct("kProductCoinPack1");
    // The second argument marks a purchase paid in the store, which skips the charge. The coin
    // pack has no price in credits, so it shows the grant alone: 100 + 1200.
    QVProducts().buyProduct(pack, true);
    EXPECT_EQ(balance("kCreditCoins"), 1300);
    const TablePtr offer = QVProducts().getProduct("kProductIncentivizedOfferDiamondPack");
    QVProducts().buyProduct(offer, true);
    // This product does have a price of 1 video credit, so an unchanged 3 proves that the charge
    // was skipped, while the diamond still arrives: 3 + 1.
    EXPECT_EQ(balance("kVideoOfferManagerCredit"), 3);
    EXPECT_EQ(balance("kCreditDiamonds"), 4);
}

TEST_F(QVProductsTest, APurchaseIsSavedAsOneStepBeforeItIsAnnounced) {
    std::vector<std::vector<std::string>> writes;
    const qv::PurchaseDocumentsWriter original = qv::purchaseDocumentsWriter();
    // Notes which documents come in each call, then passes them on to the real writer, so the
    // purchase is really saved and the listener below can read it from disk.
    qv::setPurchaseDocumentsWriter([&](const std::vector<qv::DocumentToWrite>& documents) {
        std::vector<std::string> names;
        for (const auto& d : documents)
            names.push_back(d.fileName);
        writes.push_back(names);
        return original(documents);
    });
    QVCredits().setCredits("kCreditCoins", 500);
    std::vector<std::pair<double, Value>> heard; // (coins on disk, count on disk) at each signal
    Value listener([&](const Args&) {
        // A balance that cannot be read is noted as -1, which cannot pass for the expected 100.
        heard.emplace_back(storedBalance("kCreditCoins").numberOr(-1),
                           storedCount("kProductPack2Unlock", "purchaseCount"));
        return Args{};
    });
    // Kept in a variable because the same definition is needed again to deregister it.
    const Value definition(Table::of({{"QVCredits", listener}}));
    qv::QVNotification::shared().register_(definition);

    QVProducts().buyProduct(QVProducts().getProduct("kProductPack2Unlock"));
    // Taken out before the checks, since a failing ASSERT leaves the test at once and the listener
    // refers to its local variables.
    qv::QVNotification::shared().deregister(definition);

    // A single call with both documents is what lets the writer save them as one step. The credits
    // come first, which the simulator's two separate files depend on.
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0], (std::vector<std::string>{"QVCreditsFile.json", "QVProductsFile.json"}));
    ASSERT_EQ(heard.size(), 2u); // the charge, then the grant
    // At both signals the disk holds the finished purchase, 500 - 400 coins and a count of 1. A
    // signal sent before the save would have found the old values.
    for (const auto& [coins, count] : heard) {
        EXPECT_EQ(coins, 100);
        EXPECT_EQ(count, Value(1));
    }
}

TEST_F(QVProductsTest, InTheSimulatorAPurchaseKilledBetweenItsTwoFilesIsPaidAndGranted) {
    setSimulator(true);
    QVCredits().setCredits("kCreditCoins", 500);
    // Loads the products before the fork, so the child starts with them in memory.
    QVProducts();
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The child dies right after its first document reached the disk.
        qv::setPurchaseDocumentsWriter([](const std::vector<qv::DocumentToWrite>& documents) {
            // The front document is the credits one, so the kill leaves the new balances on disk
            // beside the old counts.
            qv::QVTableToDisk::shared().write(Value(documents.front().content), documents.front().fileName,
                                              engine::files::Folder::Documents);
            kill(getpid(), SIGKILL);
            return false;
        });
        QVProducts().buyProduct(QVProducts().getProduct("kProductPack2Unlock"));
        // Reached if the kill did not happen. _exit ends the child without running the parent's
        // test cleanup a second time, and the WIFSIGNALED check then fails.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    restart();
    EXPECT_EQ(balance("kCreditCoins"), 100);
    EXPECT_EQ(balance("kCreditPack2Unlock"), 100);
    const TablePtr unlock = QVProducts().getProduct("kProductPack2Unlock");
    // The lost count does not cost the player the product: ownership follows the granted credits,
    // which were saved, although the count still reads 0. With the files written in the other
    // order, a kill could leave a count without its grant.
    EXPECT_TRUE(QVProducts().alreadyBoughtProduct(unlock));
    EXPECT_EQ(QVProducts().getPurchaseCount(unlock), 0);
}

TEST_F(QVProductsTest, OnADeviceAPurchaseWhoseCountsAreRefusedSavesNoCreditsEither) {
    const TablePtr offer = QVProducts().getProduct("kProductIncentivizedOfferDiamondPack");
    // Leaves 2 video credits, 4 diamonds and a count of 1 in the database, the state that must
    // survive the refused purchase.
    QVProducts().buyProduct(offer); // both documents now live in the database
    restart();
    // The credits are loaded while the database can still be read, so that the products document
    // alone fails to load.
    QVCredits();
    {
        // The counts cannot be read when the module loads, so the store refuses to write them.
        qvtest::BusyDatabase busy(engine::files::pathFor("tables.db", engine::files::Folder::Documents));
        // Calling QVProducts() loads the module while the database is busy. The database is free
        // again after this block, so the refusal below comes from the failed load and not from a
        // lock at the time of saving.
        QVProducts();
    }
    QVProducts().buyProduct(QVProducts().getProduct("kProductIncentivizedOfferDiamondPack"));
    // Memory stays what is stored, so no later save of the credits alone makes the purchase.
    EXPECT_EQ(balance("kVideoOfferManagerCredit"), 2);
    // A second purchase would have given 1 video credit, 5 diamonds and a count of 2. All three
    // stay at the values of the first one, because the credits may not be saved without the
    // counts.
    EXPECT_EQ(storedBalance("kVideoOfferManagerCredit"), Value(2));
    EXPECT_EQ(storedBalance("kCreditDiamonds"), Value(4));
    EXPECT_EQ(storedCount("kProductIncentivizedOfferDiamondPack", "purchaseCount"), Value(1));
    // The refusal is also reported, with the name of the document concerned.
    EXPECT_NE(std::find(hits.begin(), hits.end(),
                        "QVTableToDisk: Write for 'QVProductsFile.json' refused: the stored document could "
                        "not be read"),
              hits.end());
}

// Killed before each statement that a purchase sends to its databases in turn, the program keeps
// the charge, the grant and the count together: all saved or none.
TEST_F(QVProductsTest, OnADeviceAPurchaseKilledBeforeAnyOfItsStatementsIsSavedWholeOrNotAtAll) {
    auto& trace = qv::recordstore::PersistentClass::trace();
    // A first purchase puts both documents into the database, so the one counted next updates
    // existing documents, just as those in the loop do.
    QVProducts().buyProduct(QVProducts().getProduct("kProductIncentivizedOfferDiamondPack"));
    int statements = 0;
    trace = [&](const std::string&, const std::string&) { ++statements; };
    QVProducts().buyProduct(QVProducts().getProduct("kProductIncentivizedOfferDiamondPack"));
    trace = nullptr;
    // With more than two statements, the loop also kills the program in the middle of a purchase
    // and not just at its edges.
    ASSERT_GT(statements, 2);
    for (int killAt = 1; killAt <= statements; ++killAt) {
        SCOPED_TRACE("killed before statement " + std::to_string(killAt));
        // Restarts and loads both modules in the parent, so the child's count starts with the
        // purchase itself, as the first count did.
        restart();
        QVCredits();
        QVProducts();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int seen = 0;
            // Set after the fork, so it acts in the child alone. The hook runs before a statement
            // is sent: with killAt 1, nothing of the purchase reaches the database.
            trace = [&](const std::string&, const std::string&) {
                if (++seen == killAt) ::kill(::getpid(), SIGKILL);
            };
            QVProducts().buyProduct(QVProducts().getProduct("kProductIncentivizedOfferDiamondPack"));
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child that ended normally would have sent fewer statements than killAt, and the kill
        // point would not have been tested.
        ASSERT_TRUE(WIFSIGNALED(status));
        restart();
        // Counted from the starting allowance of 3, so it covers all purchases so far. After the
        // two above, the allowance is 1: spent is 2, the diamonds must be 5 and the count 2. A
        // kill that loses the whole purchase keeps these values.
        const double spent = 3 - balance("kVideoOfferManagerCredit");
        EXPECT_EQ(balance("kCreditDiamonds"), 3 + spent);
        EXPECT_EQ(
            QVProducts().getPurchaseCount(QVProducts().getProduct("kProductIncentivizedOfferDiamondPack")),
            spent);
    }
}

// A program killed after any step of a purchase never keeps a charge without its grant, and
// each of its documents reads back whole.
class QVProductsKillTest : public QVProductsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(QVProductsKillTest, APurchaseKilledAfterAnyStepIsChargedAndGrantedTogether) {
    // The parameter picks the way of storing: true for the simulator's files, false for the
    // device's database.
    setSimulator(GetParam());
    const char* offer = "kProductIncentivizedOfferDiamondPack";
    bool sawOld = false, sawNew = false;
    const int steps = testsupport::sweepKills(
        [&] {
            // A fresh install with the starting balances on disk: video allowance 3, diamonds 3.
            std::filesystem::remove_all(engine::files::folderPath(engine::files::Folder::Documents));
            engine::files::makeDirectories(engine::files::folderPath(engine::files::Folder::Documents));
            restart();
            QVCredits();
            QVProducts();
            // Forgets what loading left in memory, so the purchase under test begins from the
            // saved documents.
            restart();
        },
        [&] { QVProducts().buyProduct(QVProducts().getProduct(offer)); },
        [&](int, bool killed) {
            // Drops what is in memory, so the values below are those a player would find at the
            // next start.
            restart();
            ASSERT_TRUE(storedDocument(qv::kQVCreditsFileName).isTable());
            const double spent = 3 - balance("kVideoOfferManagerCredit");
            ASSERT_TRUE(spent == 0 || spent == 1) << spent;
            EXPECT_EQ(balance("kCreditDiamonds"), 3 + spent); // the charge came with its grant
            // The count lives in the other document, so in the simulator it is judged apart from
            // the balances.
            const double count = QVProducts().getPurchaseCount(QVProducts().getProduct(offer));
            if (GetParam()) {
                // Two files, the balances first: the count is at most that one purchase behind.
                EXPECT_TRUE(count == spent || (count == 0 && spent == 1)) << "count " << count;
            } else {
                // One database transaction holds the balances and the count.
                EXPECT_EQ(count, spent);
            }
            // A finished purchase must be counted. In both modes a count of 1 passes the check
            // above only with spent 1, so this also demands the charge and the grant.
            if (!killed) {
                EXPECT_EQ(count, 1);
            }
            // The flags last through the whole sweep: once a kill point left the new balances, a
            // later one may not bring back the old.
            EXPECT_FALSE(sawNew && spent == 0) << "the old balances came back after the new ones";
            (spent == 0 ? sawOld : sawNew) = true;
            restart();
        });
    EXPECT_GE(steps, 3);
    // At least one kill has to come before the balances are saved, or the sweep would have missed
    // the early part of the purchase.
    EXPECT_TRUE(sawOld);
}

INSTANTIATE_TEST_SUITE_P(BothModes, QVProductsKillTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Simulator" : "Device"; });

TEST_F(QVProductsTest, OwnershipFollowsTheGrantedCreditsOrElseTheCount) {
    const TablePtr unlock = QVProducts().getProduct("kProductPack2Unlock");
    EXPECT_FALSE(QVProducts().alreadyBoughtProduct(unlock));
    QVCredits().setCredits("kCreditPack2Unlock", -5);
    // Any balance other than zero tested here counts as owned, even -5; going back to 0 takes the
    // ownership away.
    EXPECT_TRUE(QVProducts().alreadyBoughtProduct(unlock));
    QVCredits().setCredits("kCreditPack2Unlock", 0);
    EXPECT_FALSE(QVProducts().alreadyBoughtProduct(unlock));

    // Without purchase credits the count decides.
    const TablePtr upgrade = QVProducts().getProduct("kProductOvenUpgrade");
    EXPECT_FALSE(QVProducts().alreadyBoughtProduct(upgrade));
    QVProducts().buyProduct(upgrade);
    EXPECT_TRUE(QVProducts().alreadyBoughtProduct(upgrade));
    EXPECT_EQ(balance("kCreditCoins"), 90);
    // Saved at once, without waiting for a suspend. The product has no purchase credits, so a
    // count of 0 makes it unowned again; the 10 coins are not at issue here.
    QVProducts().resetPurchaseCount(upgrade);
    EXPECT_FALSE(QVProducts().alreadyBoughtProduct(upgrade));
    EXPECT_EQ(storedCount("kProductOvenUpgrade", "purchaseCount"), Value(0));
}

TEST_F(QVProductsTest, AffordabilityOfConsumablesAndOneTimeProducts) {
    // One row sets the coin balance, then gives the expected answers: whether the price is
    // covered, and whether the product may be bought at all.
    struct Case {
        const char* product;
        double coins;
        bool enough;
        bool canBuy;
    };
    const std::vector<Case> cases = {
        {"kProductPack2Unlock", 399, false, false},
        {"kProductPack2Unlock", 400, true, true},
        {"kProductCoinPack1", 10000, false, false}, // no charge credits: not for credits
        {"kProductOvenUpgrade", 10, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.product);
        // Set for each row, so the rows do not depend on each other. 399 and 400 lie on both sides
        // of the unlock's price, and 10 is exactly the upgrade's.
        QVCredits().setCredits("kCreditCoins", c.coins);
        const TablePtr product = QVProducts().getProduct(c.product);
        EXPECT_EQ(QVProducts().hasEnoughChargedCredits(product), c.enough);
        EXPECT_EQ(QVProducts().canBuyProductWithCredits(product), c.canBuy);
    }
    // A consumable stays buyable after it was bought.
    const TablePtr offer = QVProducts().getProduct("kProductIncentivizedOfferDiamondPack");
    QVProducts().buyProduct(offer);
    // The allowance went from 3 to 2, which still covers the price of 1.
    EXPECT_TRUE(QVProducts().canBuyProductWithCredits(offer));
    EXPECT_TRUE(QVProducts().hasPurchasedCredits(offer));
    // True although this product lists no extra credits: a missing list does not count as
    // something the player lacks.
    EXPECT_TRUE(QVProducts().hasExtraCredits(offer));
}

TEST_F(QVProductsTest, QuantitiesOfChargedAndGrantedCredits) {
    const TablePtr bundle = QVProducts().getProduct("kProductBundle");
    // Coins stand in both lists, 50 and 70. The first match wins, so the answer is 50 and not the
    // sum of 120.
    EXPECT_EQ(QVProducts().purchasedCreditsOfType(bundle, "kCreditCoins"), 50);   // the purchase list first
    EXPECT_EQ(QVProducts().purchasedCreditsOfType(bundle, "kCreditDiamonds"), 2); // then the extra list
    EXPECT_EQ(QVProducts().purchasedCreditsOfType(bundle, "kCreditNoAds"), 0);
    EXPECT_EQ(QVProducts().chargedCreditsOfType(bundle, "kCreditDiamonds"), 1);
    EXPECT_EQ(QVProducts().chargedCreditsOfType(bundle, "kCreditCoins"), 0);
    EXPECT_EQ(QVProducts().quantityChargeCredit(bundle, "kCreditDiamonds"), Value(1));
    // For a credit that is not part of the price, this method answers false where
    // chargedCreditsOfType answers 0. A product with no price list at all gives false too.
    EXPECT_EQ(QVProducts().quantityChargeCredit(bundle, "kCreditCoins"), Value(false));
    EXPECT_EQ(QVProducts().quantityChargeCredit(QVProducts().getProduct("kProductCoinPack1"), "kCreditCoins"),
              Value(false));

    const TablePtr broken = QVProducts().getProduct("kProductOvenUpgrade");
    // The entry without a quantity stands before the coins one. The search for coins passes it and
    // stops with an error, although the coins entry itself is complete.
    broken->set("chargeCredits", Value(Table::list({Value(Table::of({{"name", "kCreditDiamonds"}})),
                                                    Value(credit("kCreditCoins", 10))})));
    try {
        QVProducts().quantityChargeCredit(broken, "kCreditCoins");
        ADD_FAILURE() << "no error";
    } catch (const qv::AssertionError& e) {
        EXPECT_STREQ(e.what(),
                     "ERROR : QVProduct : quantityChargeCredits - no quantity found for a chargeCredit "
                     "already defined");
    }
}

TEST_F(QVProductsTest, RefundAndSaleShareTheSellingCount) {
    const TablePtr bundle = QVProducts().getProduct("kProductBundle");
    QVProducts().buyProduct(bundle); // diamonds 3 - 1 + 2 = 4, coins 100 + 50 + 70 = 220
    EXPECT_EQ(balance("kCreditCoins"), 220);
    EXPECT_EQ(balance("kCreditDiamonds"), 4);
    // Coins 220 - 50 - 70 = 100 and diamonds 4 + 1 - 2 = 3, the balances from before the purchase.
    QVProducts().refundProduct(bundle); // price back, purchase and extra credits taken back
    EXPECT_EQ(balance("kCreditCoins"), 100);
    EXPECT_EQ(balance("kCreditDiamonds"), 3);
    // Coins 100 - 50 = 50 and diamonds 3 + 1 = 4. The sale goes through although the refund has
    // already undone the purchase.
    QVProducts().sellProduct(bundle); // price back, purchase credits taken back, extras stay
    EXPECT_EQ(balance("kCreditCoins"), 50);
    EXPECT_EQ(balance("kCreditDiamonds"), 4);
    EXPECT_EQ(storedCount("kProductBundle", "sellingCount"), Value(2));
    // Neither a refund nor a sale lowers the purchase count; both raise the selling count instead.
    EXPECT_EQ(storedCount("kProductBundle", "purchaseCount"), Value(1));
    EXPECT_EQ(storedBalance("kCreditCoins"), Value(50));
}

TEST_F(QVProductsTest, TheCatalogueHandsOutOneDecoratedRecordPerName) {
    const TablePtr first = QVProducts().getProduct("kProductCoinPack1");
    const TablePtr second = QVProducts().getProduct("kProductCoinPack1");
    // The very same table, so a change made through one lookup shows in the next.
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->get("name"), Value("kProductCoinPack1"));
    const Value operation = first->get("purchasedCreditsOfType");
    ASSERT_TRUE(operation.isFunction());
    // The operations are function fields of the record and take the record as their first
    // argument.
    EXPECT_EQ(operation.call1({Value(first), Value("kCreditCoins")}), Value(1200));
    EXPECT_EQ(first->get("productIsIAP").call1({Value(first)}), Value(true));
    EXPECT_EQ(first->get("productIsCreditPurchaseable").call1({Value(first)}), Value(false));
    EXPECT_FALSE(QVProducts().getProduct("kProductNone"));

    EXPECT_EQ(QVProducts().getProductForId("com.example.pottlebrook.iap.removeads"),
              QVProducts().getProduct("kProductRemoveAds"));
    EXPECT_FALSE(QVProducts().getProductForId("com.example.unknown"));
    auto ids = QVProducts().getIAPProductsList();
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::string>{"com.example.pottlebrook.iap.removeads",
                                             "com.example.pottlebrook.iap.softcurrency.pack1"}));
    // The ad removal makes this true: it has a store id and is not marked consumable.
    EXPECT_TRUE(QVProducts().hasNonConsumableIAP());
    EXPECT_EQ(&qv::QVProductManager(), &QVProducts());

    const TablePtr promo = Table::of({{"name", "kProductPromo"}, {"productId", "com.example.promo"}});
    QVProducts().addNewProduct(promo);
    // The table itself is kept and given its operations in place; QVProductsDB::addNewProduct
    // hands out a copy instead.
    EXPECT_EQ(QVProducts().getProduct("kProductPromo"), promo);
    EXPECT_TRUE(promo->get("getPurchaseCount").isFunction());
}

TEST_F(QVProductsTest, AMissingCatalogueIsAProgrammingError) {
    // Without the config, each lookup must stop with its own message and not answer as if the
    // product were unknown, which gives an empty pointer.
    removeConfig("QVProductsConfig");
    struct Case {
        const char* message;
        std::function<void()> call;
    };
    const std::vector<Case> cases = {
        {"ERROR : QVProduct : getProduct - QVProductsConfig not found!",
         [] { QVProducts().getProduct("x"); }},
        {"ERROR : QVProduct : getProductForId - QVProductsConfig not found!",
         [] { QVProducts().getProductForId("x"); }},
        {"ERROR : QVProduct : getIAPProductsList - QVProductsConfig not found!",
         [] { QVProducts().getIAPProductsList(); }},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << "no assertion for " << c.message;
        } catch (const qv::AssertionError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST_F(QVProductsTest, CountsAreSavedOnSuspend) {
    engine::Runtime runtime;
    // Reset once the runtime exists, so the module created by the next call is the one that hears
    // this runtime's suspend event.
    qv::QVProductsModule::resetShared();
    const TablePtr pack = QVProducts().getProduct("kProductCoinPack1");
    // Changes the document directly, past the operations that save, so the 7 can reach the disk
    // through the suspend alone.
    QVProducts().document()->set("kProductCoinPack1", Value(Table::of({{"purchaseCount", 7}})));
    runtime.injectSystem("applicationSuspend");
    EXPECT_EQ(storedCount("kProductCoinPack1", "purchaseCount"), Value(7));
    // Both modules are dropped while the runtime is still alive, since it ends with this test.
    qv::QVProductsModule::resetShared();
    qv::QVCreditsModule::resetShared();
}

} // namespace
