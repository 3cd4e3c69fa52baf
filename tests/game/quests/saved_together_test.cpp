// Values the game saves together are saved whole or not at all, also when the disk fills up in
// the middle of them.
#include <gtest/gtest.h>

#include "game/combat/status_c.h"
#include "game/quests/saved_keys.h"
#include "platform/storage/full_disk.h"
#include "quest_world.h"

namespace pb::game::test {
namespace {

// One save that must not be split. Both functions run again for each disk size, so before has to
// reset every key; otherwise a round that saved would leave the next one nothing to change.
struct Group {
    const char* name;
    std::vector<std::string> keys;            // saved values of the group; "coins" is the fund
    std::function<void(QuestWorld&)> before;  // the values before, none of which the act writes
    std::function<void(QuestWorld&)> act;
};

// Keeps the order of the keys, so two results can be compared place by place. A missing key reads
// as -1, which no group uses as an old value.
std::vector<int64_t> read(QuestWorld& w, const Group& g) {
    std::vector<int64_t> out;
    for (const auto& key : g.keys)
        out.push_back(key == "coins" ? w.wallet.getFunds("coins") : w.prefs.getInt(key, -1));
    return out;
}

TEST(SavedTogether, GroupsOfTheGameAreSavedWholeOnAFillingDisk) {
    auto statistics = [](QuestWorld& w) {
        for (auto [key, value] : {std::pair{"Level", 1}, {"HP", 75}, {"MP", 50}, {"Exp", 0}, {"MaxExp", 50}})
            w.prefs.setInt(key, value);
    };
    const std::vector<Group> groups = {
        {"end-of-quest statistics",
         {"Level", "HP", "MP", "Exp", "MaxExp"},
         statistics,
         [](QuestWorld& w) {
             auto* s = w.player->getComponent<StatusC>();
             // Each number differs from its old value, such as 75 to 100 for HP, so every key that
             // is saved shows as changed.
             s->level = 5, s->maxHealth = 100, s->maxMana = 60, s->exp = 7, s->maxExp = 90;
             w.qm->saveData();
         }},
        {"level-up",
         {"Level", "HP", "MP", "Exp", "MaxExp"},
         statistics,
         [](QuestWorld& w) { w.player->getComponent<StatusC>()->LevelUp(3); }},
        {"completed quest and its pay",
         {"CurrentQuest", "coins"},
         [](QuestWorld& w) {
             w.prefs.setInt("CurrentQuest", 99);
             w.wallet.setFunds("coins", 0);
             w.qm->currentQuest = 0;
             w.qm->currentScore = 50;
         },
         [](QuestWorld& w) { w.qm->QuestCompleted(); }},
        {"reward hat owned and worn",
         {keys::OwnedItem(1, "Hats 9"), keys::ItemId(0, 0)},
         [](QuestWorld& w) {
             w.prefs.setInt(keys::OwnedItem(1, "Hats 9"), 0);
             w.prefs.setInt(keys::ItemId(0, 0), 0);
             // The quest that the tweak in start() marks with CanGetReward.
             w.qm->currentQuest = 7;
             w.qm->character_index = 0;
         },
         [](QuestWorld& w) { w.qm->GetReward(); }},
    };
    for (const auto& g : groups) {
        SCOPED_TRACE(g.name);
        // Declared before the world, so it is in place when the database opens and still there
        // when it closes.
        pb::test::FullDisk disk(-1);
        QuestWorld w;
        w.start(10, [](QuestManager& qm) { qm.Quest[7].CanGetReward = true; });
        int none = 0, whole = 0;
        for (int64_t room = 0; room <= 16000; room += 1000) {
            SCOPED_TRACE("room " + std::to_string(room));
            g.before(w);
            const auto old = read(w, g);
            // The limit covers the act alone; setting up and reading back run without it.
            disk.setRoom(room);
            g.act(w);
            disk.setRoom(-1);
            const auto now = read(w, g);
            size_t changed = 0;
            for (size_t i = 0; i < now.size(); ++i) changed += now[i] != old[i];
            // With five keys, 0 or 5 changes pass and 2 of 5 fails.
            EXPECT_TRUE(changed == 0 || changed == now.size()) << changed << " of " << now.size() << " saved";
            none += changed == 0;
            whole += changed == now.size();
        }
        // Both outcomes must occur. If the disk never filled up, or nothing was ever saved, the
        // check in the loop would pass without showing anything.
        EXPECT_GT(none, 0);
        EXPECT_GT(whole, 0);
    }
}

}  // namespace
}  // namespace pb::game::test
