/*
 * Checks the quest table checker by giving it content folders and comparing the error strings it
 * returns. SmallWorld writes a small world from a list of quests, and app::checkQuestTables reads
 * that folder back. One test plants a fault in each of several quests, one expects no errors from
 * the shipped content, and one makes the level list shorter than the quest list. Messages are
 * matched by their text, so rewording one in the checker means changing it here too.
 */
#include "app/quest_check.h"

#include <gtest/gtest.h>

#include "../bot/small_world.h"

namespace pb::test {
namespace {

using nlohmann::json;
using W = SmallWorld;

// Quests each with one fault, and two sound quests; every fault names the file, the quest index and
// the object, and the sound quests name nothing.
TEST(QuestCheck, EachFaultNamesFileQuestAndObject) {
    // Shared by quests 5 and 6, which differ only in Targets: with this single goat, 2 targets are
    // a fault and 1 is fine.
    const json goat = {{"template", "Goat"}, {"name", "Goat"}, {"active", false}};
    // A quest's place in this list is its index in the messages and in its object paths, such as
    // Quests/Small5/Goat. Add new quests at the end, or renumber the paths, the expected table and
    // the checks for quests 6 and 7.
    std::vector<SmallQuest> quests = {
        {{{"QuestType", "Herding"}, {"Targets", 1}, {"TargetPosition", "Quests/Small0/Fold"}},
         {W::object("Fold", {-8, 0, 0})}},
        {{{"QuestType", "Find"}, {"Targets", 1}},
         {W::object("Buried", {-30, -30, 10}, {W::trigger(1.5f)}, "CheckPoint")}},
        {{{"QuestType", "Fight"}, {"Targets", 1}},
         {W::object("Den", {120, 0, 120},
                    {W::trigger(20),
                     {{"type", "SpawnSystem"}, {"enemyPrefab", {"Wolf"}}, {"spawnRadiusMax", 18}}})}},
        {{{"QuestType", "Find"}, {"Targets", 1}, {"CanGetReward", true}},
         {W::object("Bone", {-10, 0, 24}, {W::trigger(1.5f)}, "CheckPoint")}},
        {{{"QuestType", "None"}, {"Targets", 0}},
         {{{"template", "Racer"}, {"name", "Racer"}, {"position", {-25, 0, 10}}}}},
        {{{"QuestType", "Scare"},
          {"Targets", 2},
          {"AnimalsInLevel", {"Quests/Small5/Goat"}},
          {"AnimalPositions", {"Quests/Small5/Spot"}}},
         {W::object("Spot", {-20, 0, 12}), goat}},
        {{{"QuestType", "Scare"},
          {"Targets", 1},
          {"AnimalsInLevel", {"Quests/Small6/Goat"}},
          {"AnimalPositions", {"Quests/Small6/Spot"}}},
         {W::object("Spot", {-20, 0, 12}), goat}},
        // Goats hidden in the cabbages, flushed out by touching them: each counts twice.
        {{{"QuestType", "Scare"}, {"Targets", 2}}, {[] {
             // One goat is enough for 2 targets here, while quest 5 with the same numbers is
             // reported, because this goat sits under a patch with a trigger.
             json patch = W::object("Cabbages", {-20, 0, 12}, {W::trigger(1.5f)}, "CheckPoint");
             patch["children"] = {{{"template", "Goat"}, {"name", "Goat"}}};
             return patch;
         }()}},
    };
    SmallWorld world(quests);
    const auto errors = app::checkQuestTables(world.content());
    const struct {
        int quest;
        const char* says;
    } expected[] = {
        {0, "AnimalsInLevel: a Herding quest with no herdable animal"},
        {1, "Quests/Small1/Buried: not on the nav mesh"},
        {2, "Quests/Small2/Den: spawns off the terrain"},
        {3, "RewardItem: the quest gives a reward but has no RewardItem"},
        {4, "Quests/Small4: a race with no targets and no \"CheckPoint\" to reach can never be won"},
        {5, "Targets: 2 targets but only 1 animals to scare"},
    };
    // Joins the errors for the failure message; gtest evaluates the streamed text only when the
    // check fails.
    auto all = [&] {
        std::string s;
        for (auto& e : errors) s += e + "\n";
        return s;
    };
    for (const auto& e : expected) {
        // For quest 1 this gives "scenes/GamePlay.json: quest 1: Quests/Small1/Buried: not on the
        // nav mesh". It is searched for inside each error, so a message may go on after it.
        const std::string want = "scenes/GamePlay.json: quest " + std::to_string(e.quest) + ": " + e.says;
        bool found = false;
        for (auto& got : errors) found = found || got.find(want) != std::string::npos;
        EXPECT_TRUE(found) << "missing: " << want << "\nall:\n" << all();
    }
    // Further errors about quests 0 to 5 are tolerated, but the two sound quests must not appear
    // at all.
    for (auto& got : errors) {
        EXPECT_EQ(got.find("quest 6:"), std::string::npos) << got;
        EXPECT_EQ(got.find("quest 7:"), std::string::npos) << got;
    }
}

TEST(QuestCheck, ShippedQuestTablesAreSound) {
    // Comparing with an empty list, instead of testing for emptiness, makes gtest print the errors
    // themselves on failure.
    EXPECT_EQ(app::checkQuestTables(PB_CONTENT_DIR), std::vector<std::string>{});
}

}  // namespace
}  // namespace pb::test

namespace pb::test {
namespace {

using nlohmann::json;

TEST(QuestCheck, QuestsPastTheLevelListAreNamed) {
    // Twelve copies of one sound quest, so the level list is the only thing left to report.
    std::vector<SmallQuest> quests(
        12,
        SmallQuest{{{"QuestType", "Find"}, {"Targets", 1}},
                   {SmallWorld::object("Spot", {-25, 0, 10}, {SmallWorld::trigger(1.5f)}, "CheckPoint")}});
    SmallWorld world(quests);
    const auto list = world.content() / "scenes" / "LevelSelection.json";
    // The reading stream is a temporary that closes with this statement, before the same file is
    // opened for writing.
    json l = json::parse(std::ifstream(list));
    for (auto& o : l["objects"])
        if (o.value("name", "") == "LevelManager") o["components"][0]["villagelevels"] = 10;
    // Closes at the end of the statement too, so the checker reads the complete file.
    std::ofstream(list) << l.dump(1) << "\n";
    const auto errors = app::checkQuestTables(world.content());
    // An assertion that stops the test, since errors[0] is read next. With 10 levels for 12
    // quests, a single error covers levels 11 to 12 together.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(
        errors[0].find("scenes/LevelSelection.json: LevelManager: LevelManger.villagelevels is 10 but the "
                       "village has 12 quests: levels 11 to 12 have no button"),
        std::string::npos)
        << errors[0];
}

}  // namespace
}  // namespace pb::test
