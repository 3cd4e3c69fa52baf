// The seeded village fight of the benchmark, replayed briefly and compared line by line with a
// recording: where every wolf and fighter stands, its health and its state, and every log line.
// Work on the frame's speed must leave the fight exactly as it was. A deliberate change of
// behaviour re-records it: PB_RECORD_GOLDEN=1 build/test/pawbound_tests
// --gtest_filter=VillageFightTimeline.*
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/village_fight_world.h"
#include "test_world.h"

namespace pb {
namespace {

using bench::VillageFight;

// Plays a scripted fight, turns the state of the world into text at fixed points, and either
// writes that text out as the new recording or compares it with the stored one. Recorder reads
// everything through VillageFight and appends to a single list, so the order of the snapshots is
// part of the recording. The check that the quest goes on stands before the recording branch,
// which keeps a run that fails it from becoming the reference.
const std::filesystem::path kGolden =
    std::filesystem::path(PB_TESTS_DIR) / "app" / "golden" / "village_fight_timeline.txt";

// Three decimals hide smaller drift, but the sign of a tiny value survives: -0.0001 gives -0.000,
// which does not equal 0.000. snprintf cuts a text longer than 31 characters short.
std::string fixed(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(v));
    return buf;
}

std::string pose(const GameObject& go) {
    const Vec3 p = go.transform().position();
    return fixed(p.x) + " " + fixed(p.y) + " " + fixed(p.z);
}

class Recorder {
  public:
    explicit Recorder(VillageFight& fight) : fight_(fight) {}

    void snapshot(const std::string& label) {
        Engine& e = fight_.engine();
        lines.push_back("# " + label + " frame " + std::to_string(e.time().frameCount) + ": enemies " +
                        std::to_string(fight_.liveWolves().size()) + ", wounded " +
                        std::to_string(fight_.wounded()) + ", chasing " + std::to_string(fight_.chasing()));
        for (const LogEntry& entry : e.log().entries())
            lines.push_back("log " + std::to_string(static_cast<int>(entry.level)) + " " +
                            fixed(static_cast<float>(entry.time)) + " " + entry.text);
        // Emptied after copying, so each snapshot holds just the entries logged since the one
        // before.
        e.log().clear();
        // A fighter that is not found gets no line, so its absence shows as a shift in the lines
        // that follow.
        for (const char* path : {"Clan/Bruno", "Clan/Duke", "Clan/Pet"})
            if (GameObject* go = e.find(path)) lines.push_back(describe(path, *go));
        if (auto* qm = game::QuestManager::ins; qm && qm->Player)
            lines.push_back(describe("dog", *qm->Player));
        // The number is the place in this snapshot's list, not a lasting identity; the same wolf
        // may have another number later.
        int i = 0;
        for (GameObject* wolf : fight_.liveWolves())
            lines.push_back(describe("wolf " + std::to_string(i++), *wolf));
    }

    std::vector<std::string> lines;

  private:
    std::string describe(const std::string& who, GameObject& go) {
        std::string line = who + " " + pose(go);
        if (auto* s = go.getComponent<game::StatusC>()) line += " hp " + std::to_string(s->health);
        // The state is written as the enumerator's number, so reordering that enum changes the
        // recording even if the fight stays the same.
        if (auto* ai = go.getComponent<game::AIsetC>())
            line += " state " + std::to_string(static_cast<int>(ai->followState)) +
                    (ai->followTarget ? " at " + ai->followTarget->name() : std::string(" idle"));
        return line;
    }

    VillageFight& fight_;
};

std::vector<std::string> readLines(const std::filesystem::path& file) {
    std::vector<std::string> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST(VillageFightTimeline, SeededFightPlaysAsRecorded) {
    test::TempDir dir;
    VillageFight fight(dir.path() / "data");
    ASSERT_TRUE(fight.ready()) << fight.error();
    Recorder rec(fight);
    rec.snapshot("start");

    // Up to a crowd, a fight of a few seconds, then some wolves parked and the rest fighting on.
    ASSERT_TRUE(fight.setPopulation(24));
    rec.snapshot("24 wolves");
    // With sixteen blocks here and six below, a difference can be placed within one settle(15)
    // step. The whole run makes 25 snapshots.
    for (int block = 0; block < 16; ++block) {
        fight.settle(15);
        rec.snapshot("fight");
    }
    ASSERT_TRUE(fight.setPopulation(10));
    rec.snapshot("10 wolves");
    for (int block = 0; block < 6; ++block) {
        fight.settle(15);
        rec.snapshot("fight");
    }
    ASSERT_TRUE(fight.questGoesOn());

    // Only the presence of the variable counts: set to 0 or to nothing, it still records.
    if (std::getenv("PB_RECORD_GOLDEN")) {
        std::filesystem::create_directories(kGolden.parent_path());
        std::ofstream out(kGolden);
        for (const std::string& line : rec.lines) out << line << '\n';
        GTEST_SKIP() << "recorded " << kGolden;
    }
    const std::vector<std::string> golden = readLines(kGolden);
    // A file that cannot be opened also reads as no lines, and the loop below would then compare
    // nothing.
    ASSERT_FALSE(golden.empty()) << "no recording at " << kGolden;
    // Stops at the first difference, as later ones mostly follow from it. Only the shared length
    // is walked; the size check below catches a timeline that merely ends early or runs on.
    for (size_t i = 0; i < std::min(golden.size(), rec.lines.size()); ++i)
        ASSERT_EQ(rec.lines[i], golden[i]) << "first difference at line " << i + 1 << " of " << kGolden;
    EXPECT_EQ(rec.lines.size(), golden.size()) << "the fight's timeline has another length than " << kGolden;
}

}  // namespace
}  // namespace pb
