// The bot on small worlds of one task each, so that a quest it loses in the game's worlds is
// told apart from a skill it lacks.
#include <gtest/gtest.h>

#include <sstream>

#include "app/bot_command.h"
#include "app/saved_state.h"
#include "game/quests/quest_reqs.h"
#include "small_world.h"

namespace pb::test {
namespace {

using nlohmann::json;
using W = SmallWorld;

// Builds small worlds, lets the bot command play one quest in them within this process, and checks
// its return code and the line it prints: 0 for a win, 1 for a loss, 2 for a quest number the
// table lacks. Functions returning SmallQuest describe one task as JSON, which SmallWorld writes
// into its own copy of the content, and the options point the command at that copy. The world must
// outlive the run because it holds the temporary folder. Object paths count quests from 0, as in
// Quests/Small0, while the command counts from 1.
struct Played {
    int rc = 0;
    std::string line;
};

Played playSmall(const SmallQuest& quest, uint64_t seed, double frameStep = 1.0 / 60) {
    SmallWorld world({quest});
    app::BotCommandOptions o;
    o.contentDir = world.content();
    o.world = "Village";
    o.quest = 1;
    o.seed = seed;
    o.frameStep = frameStep;
    std::ostringstream out, err;
    Played p;
    p.rc = app::runBotCommand(o, out, err);
    // Both streams are joined, so a failed expectation also prints what the command said on
    // stderr.
    p.line = out.str() + err.str();
    return p;
}

// The sheep starts inactive and has no position of its own; the record names the animal in one
// list and its place in another. From SheepSpot to Fold is about 19 units: 10 along x and 16 along
// z.
SmallQuest herdOfOne() {
    return {{{"QuestType", "Herding"},
             {"TargetName", "Sheep"},
             {"Targets", 1},
             {"AnimalsInLevel", {"Quests/Small0/Sheep"}},
             {"AnimalPositions", {"Quests/Small0/SheepSpot"}},
             {"TargetPosition", "Quests/Small0/Fold"}},
            {W::object("SheepSpot", {-18, 0, 16}),
             W::object("Fold", {-8, 0, 0}),
             {{"template", "Sheep"}, {"name", "Sheep"}, {"active", false}}}};
}

// The trigger of 45 units is centred on the default start point of a SmallQuest, so the dog begins
// inside it. maxEnemies equals Targets: one wolf is all there is and all that is asked for.
SmallQuest oneWolf() {
    return {{{"QuestType", "Fight"}, {"TargetName", "Wolf"}, {"Targets", 1}},
            {W::object("Den", {-30, 0, 10},
                       {W::trigger(45),
                        {{"type", "SpawnSystem"},
                         {"enemyPrefab", {"Wolf"}},
                         {"spawnRadiusMin", 8},
                         {"spawnRadiusMax", 10},
                         {"spawnDelay", 0.5},
                         {"maxEnemies", 1},
                         {"SpawnerTag", "Enemy"},
                         {"useTerrain", true}}})}};
}

// Dog and racer start level at x -60 in lanes 3 units apart, z 90 and z 93. The finish trigger
// lies in the dog's lane with a radius of 2.5, so the racer's lane passes outside it. The template
// must stay named Racer, because SmallWorld looks for that name to add the StartRacing call to the
// OK button.
SmallQuest oneRacer(float speed) {
    SmallQuest q{
        {{"QuestType", "None"}, {"Targets", 0}},
        {W::object("Track", {-60, 0, 93}, {{{"type", "WaypointPath"}, {"points", {{0, 0, 0}, {60, 0, 0}}}}}),
         {{"template", "Racer"},
          {"name", "Racer"},
          {"position", {-60, 0, 93}},
          {"rotation", {0, 90, 0}},
          {"overrides", {{"PathMover", {{"path", "Quests/Small0/Track"}, {"speed", speed}}}}}},
         W::object("Finish", {0, 0, 90}, {W::trigger(2.5f)}, "CheckPoint")}};
    q.start = {-60, 0.05f, 90};
    q.startYaw = 90;
    return q;
}

SmallQuest aFindWithReward() {
    json hat = W::object("Hat", {-14, 0, 28}, {W::trigger(1.5f)}, "Reward");
    // The hat is in the scene from the start but inactive; the record ties it to the quest through
    // RewardItem.
    hat["active"] = false;
    return {{{"QuestType", "Find"},
             {"TargetName", "Bone"},
             {"Targets", 1},
             {"CanGetReward", true},
             {"RewardItem", "Quests/Small0/Hat"}},
            {W::object("Bone", {-10, 0, 24}, {W::trigger(1.5f)}, "CheckPoint"), hat}};
}

// Laid out like the herding quest, but with no TargetPosition: the goat only has to be scared, not
// brought anywhere.
SmallQuest oneGoat() {
    return {
        {{"QuestType", "Scare"},
         {"TargetName", "Goat"},
         {"Targets", 1},
         {"AnimalsInLevel", {"Quests/Small0/Goat"}},
         {"AnimalPositions", {"Quests/Small0/GoatSpot"}}},
        {W::object("GoatSpot", {-16, 0, 20}), {{"template", "Goat"}, {"name", "Goat"}, {"active", false}}}};
}

// Holds a function rather than a finished quest, so the JSON is built when the test runs and not
// while the tests are being registered.
struct Case {
    const char* name;
    SmallQuest (*make)();
};

class BotWinsSmallWorld : public ::testing::TestWithParam<Case> {};

TEST_P(BotWinsSmallWorld, OnEverySeedAndFrameStepTried) {
    // Seed and step change together, so two runs cover both; a loss in the second alone does not
    // tell which of them caused it.
    const struct {
        uint64_t seed;
        double step;
    } runs[] = {{1, 1.0 / 60}, {2, 0.02}};
    for (const auto& run : runs) {
        Played p = playSmall(GetParam().make(), run.seed, run.step);
        EXPECT_EQ(p.rc, 0) << "seed " << run.seed << ", step " << run.step << ": " << p.line;
        EXPECT_NE(p.line.find("Village quest 1: won"), std::string::npos) << p.line;
    }
}

// oneRacer takes a speed and does not fit the function pointer, so a lambda without captures fixes
// it at 8. The names become part of the test names, where only letters, digits and underscores are
// allowed.
INSTANTIATE_TEST_SUITE_P(Skills, BotWinsSmallWorld,
                         ::testing::Values(Case{"HerdOfOne", herdOfOne}, Case{"OneWolf", oneWolf},
                                           Case{"OneRacer", [] { return oneRacer(8); }},
                                           Case{"FindThenReward", aFindWithReward}, Case{"OneGoat", oneGoat}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(QuestBot, LostRaceIsReportedWithWhatEndedIt) {
    // An opponent no dog can outrun: the quest, not the bot, is at fault, and the line says so.
    Played p = playSmall(oneRacer(60), 1);
    EXPECT_EQ(p.rc, 1);
    EXPECT_NE(p.line.find("Village quest 1: lost"), std::string::npos) << p.line;
    EXPECT_NE(p.line.find("failure panel"), std::string::npos) << p.line;
}

TEST(QuestBot, QuestWithNothingToDoRunsOutOfTimeInsteadOfHanging) {
    // A find with no find: check-content refuses such a quest; the bot still ends.
    SmallQuest q{{{"QuestType", "Find"}, {"Targets", 1}}, json::array()};
    SmallWorld world({q});
    app::BotCommandOptions o;
    o.contentDir = world.content();
    o.world = "Village";
    o.quest = 1;
    // The limit comes back in the message checked below, as 40 s.
    o.timeLimit = 40;
    std::ostringstream out, err;
    EXPECT_EQ(app::runBotCommand(o, out, err), 1);
    EXPECT_NE(out.str().find("lost"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("no end after 40 s"), std::string::npos) << out.str();
}

TEST(QuestBot, EatsAndDrinksWhenBarsRunLow) {
    // Small bars (4 units each) empty in 33 and 57 seconds; the bone shows only after 45, so a
    // dog that did not eat would starve first and take the revive.
    json bone = W::object("Bone", {-2, 0, -12}, {W::trigger(1.5f)}, "CheckPoint");
    bone["active"] = false;
    SmallQuest q{
        {{"QuestType", "Find"}, {"TargetName", "Bone"}, {"Targets", 1}},
        {bone,
         W::object(
             "Clock", {0, 0, 0},
             {{{"type", "ActiveEnemyAfterTime"}, {"Activetime", 45}, {"Enemy", {"Quests/Small0/Bone"}}}})}};
    // About 15 units from the bone, 14 along x and 6 along z, so the dog is not standing on it
    // when it appears.
    q.start = {12, 0.05f, -6};
    SmallWorld world({q});
    TempDir data;
    {
        // The block closes the saved state before the command opens the same folder. Echo is off
        // to keep its log out of the test output.
        Log log;
        log.setEcho(false);
        app::SavedState saved(data.path(), {{"coins", 0}}, log);
        saved.prefs().setInt("EatStat", 4);
        saved.prefs().setInt("DrinkStat", 4);
    }
    app::BotCommandOptions o;
    o.contentDir = world.content();
    o.world = "Village";
    o.quest = 1;
    o.dataDir = data.path().string();
    std::ostringstream out, err;
    EXPECT_EQ(app::runBotCommand(o, out, err), 0) << out.str() << err.str();
    EXPECT_NE(out.str().find("won"), std::string::npos) << out.str();
    // A win alone would not prove that the dog ate, since it could also come after a revive.
    EXPECT_NE(out.str().find("deaths 0"), std::string::npos) << out.str();
}

// Quests the game singles out by their place in the table, played alone after easy ones.
Played playAt(size_t index, const SmallQuest& quest, uint64_t seed = 1) {
    std::vector<SmallQuest> table;
    // Fills places 0 to index - 1, so the quest under test lands at place index, gets the root
    // Quests/Small followed by index, and is number index + 1 for the command. With index 3 that
    // is Small3 and quest 4.
    for (size_t i = 0; i < index; ++i)
        table.push_back({{{"QuestType", "Find"}, {"Targets", 1}},
                         {W::object("Spot", {-25, 0, 10}, {W::trigger(1.5f)}, "CheckPoint")}});
    table.push_back(quest);
    SmallWorld world(table);
    app::BotCommandOptions o;
    o.contentDir = world.content();
    o.world = "Village";
    o.quest = static_cast<int>(index) + 1;
    o.seed = seed;
    std::ostringstream out, err;
    Played p;
    p.rc = app::runBotCommand(o, out, err);
    p.line = out.str() + err.str();
    return p;
}

TEST(QuestBot, CareQuestIsWonOnTheCareScreen) {
    // A care quest has no targets: opening the pup's screen ends it, through the screen's guide.
    Played p = playAt(game::quests::kFirstCare, {{{"QuestType", "None"}, {"Targets", 0}}, json::array()});
    EXPECT_EQ(p.rc, 0) << p.line;
    EXPECT_NE(p.line.find("won"), std::string::npos) << p.line;
}

TEST(QuestBot, GuardedPointIsKeptByHowlingTheGoatAway) {
    // The goat walks to the gate by itself; reaching it fails the quest, a howl sends it off.
    const std::string root = "Quests/Small" + std::to_string(game::quests::kGuardedPoint);
    // The paths use the same constant that is passed to playAt; with any other index they would
    // name objects under another quest's root. GoatSpot and Gate share x -10, so the goat has 25
    // units to walk along z.
    SmallQuest q{
        {{"QuestType", "Scare"},
         {"TargetName", "Goat"},
         {"Targets", 1},
         {"AnimalsInLevel", {root + "/Goat"}},
         {"AnimalPositions", {root + "/GoatSpot"}}},
        {W::object("GoatSpot", {-10, 0, 30}),
         W::object("Gate", {-10, 0, 5}),
         {{"template", "Goat"},
          {"name", "Goat"},
          {"active", false},
          {"overrides", {{"HerdingAnimal", {{"MoveToTarget", true}, {"TargetPoint", root + "/Gate"}}}}}}}};
    for (uint64_t seed : {1u, 2u}) {
        Played p = playAt(game::quests::kGuardedPoint, q, seed);
        EXPECT_EQ(p.rc, 0) << p.line;
        EXPECT_NE(p.line.find("won"), std::string::npos) << p.line;
    }
}

TEST(QuestBot, QuestOutsideTheTableIsAUsageFault) {
    SmallWorld world({herdOfOne()});
    app::BotCommandOptions o;
    o.contentDir = world.content();
    o.world = "Village";
    o.quest = 2;
    std::ostringstream out, err;
    // 2 keeps a wrong request apart from a lost quest, which returns 1; the valid range is told on
    // stderr.
    EXPECT_EQ(app::runBotCommand(o, out, err), 2);
    EXPECT_NE(err.str().find("quests 1 to 1"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace pb::test
