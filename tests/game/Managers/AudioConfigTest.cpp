/*
 * Checks the sound configuration as data and then through a real sound manager. The first test
 * walks the sounds and verifies how records, variant lists and the two groups relate. The second
 * writes short silent files for two variant lists and plays the lists repeatedly, asking the
 * manager which record owns the channel. It works in its own temporary folders and resets the
 * shared settings before and after.
 */
#include "game/QVConfig/QVAudioConfig.hpp"

#include "engine/services/Audio.hpp"
#include "qvlibrary/QVAudio/QVAudio.hpp"
#include "qvlibrary/QVGlobals.hpp"
#include "qvlibrary/QVSettingsFile.hpp"
#include "tests/qvlibrary/LogCapture.hpp"
#include "tests/engine/services/ToneWav.hpp"
#include "tests/support/TempDir.hpp"
#include "engine/files/Files.hpp"

#include <gtest/gtest.h>
#include <set>

using engine::TablePtr;
using engine::Value;

namespace {

TEST(AudioConfigTest, EveryKeyBelongsToOneGroupAndVariantListsOnlyThroughTheirEntries) {
    const TablePtr config = game::makeQVAudioConfig();
    const TablePtr sounds = config->get("sounds").asTable();
    const TablePtr general = config->get("groups")[game::kGeneralSoundGroup].asTable();
    const TablePtr gameGroup = config->get("groups")[game::kGameSoundGroup].asTable();
    // The numbers fit together: 59 keys, two of them lists of three variants, give 57 + 2 x 3 = 63
    // records, which is 33 + 30.
    EXPECT_EQ(general->size(), 33u);
    EXPECT_EQ(gameGroup->size(), 30u);
    EXPECT_EQ(sounds->size(), 59u);
    for (const auto& [key, entry] : *sounds) {
        SCOPED_TRACE(key.toString());
        const TablePtr record = entry.asTable();
        // A length of 3 marks a variant list. The list itself is in no group; its variants are,
        // and they are checked instead.
        if (record->length() == 3) {
            EXPECT_FALSE(general->has(entry) || gameGroup->has(entry));
            for (const Value& variant : record->listValues()) {
                EXPECT_TRUE(gameGroup->has(variant));
                EXPECT_EQ(variant["mediaAPIType"], Value("sfx"));
            }
            continue;
        }
        // Two unequal booleans mean exactly one group: a record in both groups fails just like a
        // record in neither.
        EXPECT_NE(general->has(entry), gameGroup->has(entry));
        EXPECT_EQ(record->get("file").asString().rfind("assets/Sounds/", 0), 0u);
    }
    const TablePtr blender = sounds->get("kSFXBlenderLoop").asTable();
    EXPECT_FALSE(blender->has("loops"));
    EXPECT_EQ(sounds->get("kSFXFryLoop")["loops"], Value(-1));
    EXPECT_FALSE(sounds->get("kSFXFryLoop")["mediaAPIType"].truthy());
    for (const char* music : {"kBGMMenu", "kBGMGame"}) {
        const TablePtr record = sounds->get(music).asTable();
        EXPECT_EQ(record->get("isBackground"), Value(true));
        EXPECT_EQ(record->get("fadein"), Value(500));
        EXPECT_EQ(record->get("loops"), Value(-1));
        EXPECT_TRUE(general->has(Value(record)));
    }
}

TEST(AudioConfigTest, TheVariantListsNeverPlayTheSameEntryTwiceInARow) {
    testsupport::TempDir temp;
    qvtest::LogCapture log;
    engine::files::configure({temp.path().string() + "/res", temp.path().string() + "/data"});
    qv::QVSettingsFile::resetShared();
    const TablePtr config = game::makeQVAudioConfig();
    // The manager needs files it can open, so each variant gets a silent one at the path its
    // record names.
    for (const char* key : {"kSFXMinigameDip", "kSFXMinigameTurnOffFry"})
        for (const Value& entry : config->get("sounds")[key].asTable()->listValues())
            testsupport::writeFile(temp.path() / "res" / entry["file"].asString(), silentWav(100));
    {
        // The inner block destroys the manager before the audio it was built on, and both before
        // the shared settings are reset.
        engine::Audio audio{engine::AudioOptions{false}};
        qv::QVAudio manager(audio);
        qv::seedSharedRandom(11);
        for (const char* key : {"kSFXMinigameDip", "kSFXMinigameTurnOffFry"}) {
            SCOPED_TRACE(key);
            const TablePtr list = config->get("sounds")[key].asTable();
            std::set<TablePtr> chosen;
            TablePtr last;
            for (int i = 0; i < 40; ++i) {
                // Stopping everything first frees the channels, so forty plays in a row do not run
                // out of them.
                manager.stopAll();
                auto started = manager.playSound(list);
                ASSERT_TRUE(started && started->channel != 0);
                // The owner of the channel is the variant record that was picked, not the list
                // passed in, so two picks can be compared.
                const TablePtr owner = manager.channelOwner(started->channel);
                ASSERT_TRUE(owner);
                EXPECT_NE(owner, last);
                chosen.insert(owner);
                last = owner;
            }
            // Avoiding a repeat could be met by switching between two variants; this requires that
            // all three get their turn.
            EXPECT_EQ(chosen.size(), 3u);
        }
    }
    qv::QVSettingsFile::resetShared();
}

} // namespace
