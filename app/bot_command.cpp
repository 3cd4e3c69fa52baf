/*
 * Plays a world's quests with the bot on a headless runtime and prints one line a quest, or
 * gathers the results of several seeds into a Markdown table. runBotCommand picks the mode: the
 * report, each quest on its own data folder, or a chain that shares one. In all three a BotRun
 * owns the runtime, and its play() first opens the wanted level in the saved progress, then loads
 * the level list and hands over to the bot. The scene files are also read as plain JSON, apart
 * from the runtime, for quest counts, quest kinds and shop prices. The stop flag is looked at
 * after each quest and ends the command early.
 */
#include "app/bot_command.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>

#include "app/runtime.h"
#include "app/scratch_folder.h"
#include "bot/bot_session.h"
#include "game/quests/saved_keys.h"
#include "platform/formats/level_progress_file.h"
#include "platform/storage/atomic_file.h"

namespace pb::app {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr int kOk = 0;
// Also returned when a run is stopped early or the report cannot be written, so 1 does not by
// itself mean a lost quest.
constexpr int kLost = 1;
constexpr int kUsage = 2;

// Rounds to the given decimals: 12.34 becomes "12.3". snprintf cuts a longer text at 31 characters
// instead of running past the buffer.
std::string fixed(double v, int decimals = 1) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// The QuestManager records of a scene file, by a walk of its objects.
const json* findQuestTable(const json& object) {
    // An object's own components are tried before its children, depth first, so the first table in
    // file order wins. The pointer returned points into the caller's JSON and is good only while
    // that document lives.
    if (!object.is_object()) return nullptr;
    // The type is compared as JSON, not as a string, so a component whose type is a number simply
    // does not match instead of throwing.
    if (auto c = object.find("components"); c != object.end() && c->is_array())
        for (const auto& component : *c)
            if (component.is_object() && component.value("type", json()) == "QuestManager")
                if (auto q = component.find("Quest"); q != component.end() && q->is_array()) return &*q;
    if (auto children = object.find("children"); children != object.end() && children->is_array())
        for (const auto& child : *children)
            if (const json* q = findQuestTable(child)) return q;
    return nullptr;
}

// The world's level list is unlocked up to `level`, as a player who won the levels before it
// has it; a later level already open stays open.
void unlockUpTo(Runtime& rt, const std::string& world, int level) {
    const fs::path file = rt.dataDir().path(world + ".dat");
    LevelDataRecord record;
    // A missing or damaged file leaves the record at its defaults, and the lists below are then
    // built from nothing.
    if (LevelProgressRead read = readLevelProgress(file); read.status == LevelProgressRead::Status::Read)
        record = *read.record;
    // Levels count from 1 and the lists from 0, so level must be at least 1: n - 1 is used as an
    // index below.
    const size_t n = static_cast<size_t>(level);
    std::vector<bool> levels = record.Levels.value_or(std::vector<bool>{});
    std::vector<int32_t> stars = record.Stars.value_or(std::vector<int32_t>{});
    // Nothing needs writing when the level is already open, unless the record is still marked as a
    // first start, which the write below clears.
    if (levels.size() >= n && levels[n - 1] && !record.IsGameStartedFirstTime) return;
    // The level list only grows, so later levels keep their state, and the stars take its length.
    // With two levels open, stars 3 and 2, and level 4 wanted, the result is four open levels with
    // stars 3, 3, 3, 0.
    levels.resize(std::max(levels.size(), n), false);
    stars.resize(levels.size(), 0);
    for (size_t i = 0; i < n; ++i) levels[i] = true;
    // Stops one short of the wanted level: those before it get at least three stars, while the
    // level itself keeps what it had.
    for (size_t i = 0; i + 1 < n; ++i) stars[i] = std::max(stars[i], 3);
    record.Levels = levels;
    record.Stars = stars;
    record.IsGameStartedFirstTime = false;
    saveLevelProgress(file, record);
}

// One run of the game on one data folder, in which the bot plays levels one after another.
class BotRun {
  public:
    // The stop flag and the trace stream are kept as pointers, so both must outlive the run, and
    // so must the folder at dataDir.
    BotRun(const BotCommandOptions& o, const std::string& world, uint64_t seed, const fs::path& dataDir)
        : world_(world), stop_(o.stop), timeLimit_(o.timeLimit), frameStep_(o.frameStep), trace_(o.trace) {
        RuntimeOptions ro;
        ro.contentDir = o.contentDir;
        ro.dataDir = dataDir;
        ro.configFile = o.configFile;
        ro.seed = seed;
        ro.echoLog = false;
        rt_ = std::make_unique<Runtime>(ro);
        // The bot plays quests; the opening and the tutorial are for people, and their scripts.
        rt_->prefs().setInt(game::keys::Tutorial, 1);
        rt_->prefs().setString(game::keys::Mode, world);
        // The game's own timeline goes with the trace, so what the bot did meets what it caused.
        if (trace_)
            rt_->engine().log().setListener([this](const LogEntry& e) {
                // Only events pass. They are indented by six spaces where the bot's own lines have
                // two, so the two can be told apart in one stream.
                if (e.level != LogLevel::Event) return;
                char stamp[32];
                std::snprintf(stamp, sizeof stamp, "%8.2f", e.time);
                *trace_ << stamp << "      " << e.text << "\n";
            });
    }

    // May be called many times on one run: the runtime, its wallet and its saved progress carry
    // over from one level to the next.
    bot::QuestOutcome play(int level) {
        unlockUpTo(*rt_, world_, level);
        // The level list is loaded only when another scene is active. A failed load comes back as
        // an outcome that carries the reason, so the caller reports it like any other quest.
        if (rt_->scenes().activeSceneName() != "LevelSelection" && !rt_->scenes().loadNow("LevelSelection")) {
            bot::QuestOutcome o;
            o.why = "the level list does not load";
            return o;
        }
        // The host lends the bot parts of the runtime, which must outlive the call. The two calls
        // at the end let it see that an ad is showing and end it as completed, since no one is
        // there to watch.
        bot::BotHost host{rt_->engine(),
                          rt_->scriptedInput(),
                          rt_->scenes(),
                          rt_->wallet(),
                          &rt_->navigation(),
                          [this] { return rt_->adNetworks().showing(); },
                          [this] { return rt_->adNetworks().finishShowing(AdClose::Completed); }};
        bot::SessionOptions so;
        // Handed over as a call, not a value, so a signal that arrives in the middle of a quest
        // can be seen. The flag may be null, hence the first test.
        so.stop = [this] { return stop_ && *stop_ != 0; };
        so.timeLimit = timeLimit_;
        so.frameStep = frameStep_;
        if (trace_)
            so.onActivity = [this, level](double t, const std::string& what) {
                char stamp[32];
                std::snprintf(stamp, sizeof stamp, "%8.2f", t);
                *trace_ << stamp << "  " << world_ << " quest " << level << ": " << what << "\n";
            };
        return bot::playLevel(host, level, so);
    }

    int64_t coins() { return rt_->wallet().getFunds("coins"); }

  private:
    std::string world_;
    // Written by a signal handler while the run reads it, hence the type. Not owned; null means
    // the run cannot be stopped this way.
    const volatile std::sig_atomic_t* stop_;
    double timeLimit_;
    double frameStep_;
    // Not owned; null means no trace, and then no log listener is set either.
    std::ostream* trace_;
    // Declared last, so it is destroyed first, while the members its log listener reads still
    // exist. That listener holds this object's address, so a BotRun must stay where it was built.
    std::unique_ptr<Runtime> rt_;
};

// With 100 coins before and 120 after, a win reads "Village quest 3: won in 42.5 game s, coins +20
// (120), deaths 0". The plus is added by hand, a loss of coins brings its own minus, and the
// reason follows only a lost quest.
std::string outcomeLine(const std::string& world, int level, const bot::QuestOutcome& o) {
    std::ostringstream s;
    s << world << " quest " << level << ": " << (o.won ? "won" : "lost") << " in " << fixed(o.gameSeconds)
      << " game s, coins " << (o.coinsAfter - o.coinsBefore >= 0 ? "+" : "") << o.coinsAfter - o.coinsBefore
      << " (" << o.coinsAfter << "), deaths " << o.deaths;
    if (!o.won) s << ": " << o.why;
    return s.str();
}

// A price of the shop: a dog, or a look of the shop or the hub, for coins.
struct Price {
    // The label shown in the report, such as "hub hat 2"; the number is the item's place in its
    // list, from 0.
    std::string what;
    int64_t coins = 0;
};

// Gathers the prices above zero from the main menu's scene, cheapest first. A scene that cannot be
// read gives an empty list, and the report goes on without prices.
std::vector<Price> shopPrices(const fs::path& contentDir) {
    std::vector<Price> out;
    ContentLibrary content(contentDir);
    std::string error;
    auto j = content.readJson(content.scenePath("MainMenu"), error);
    if (!j || !j->contains("objects")) return out;
    // A price that is absent or not a whole number counts as 0, and entries of 0 are left out
    // below.
    auto number = [](const json& v) { return v.is_number_integer() ? v.get<int64_t>() : int64_t{0}; };
    // Keeps what follows the last slash. Without a slash, rfind gives npos, npos + 1 wraps to 0,
    // and the whole text stays.
    auto lastName = [](const std::string& path) { return path.substr(path.rfind('/') + 1); };
    // The objects still to visit, as a stack in place of recursion. The pointers lead into *j,
    // which must not change during the walk.
    std::vector<const json*> open;
    for (const auto& o : (*j)["objects"]) open.push_back(&o);
    while (!open.empty()) {
        const json& o = *open.back();
        open.pop_back();
        if (!o.is_object()) continue;
        for (const auto& c : o.value("components", json::array())) {
            if (!c.is_object()) continue;
            const std::string type = c.value("type", "");
            if (type == "Charactercustomization") {
                bool firstDog = true;
                for (const auto& dog : c.value("Character", json::array())) {
                    if (!dog.is_object()) continue;
                    const std::string name = lastName(dog.value("Character", std::string("dog")));
                    // Indexing a const object needs the key to be there; a number above 0 has just
                    // shown that it is.
                    if (number(dog.value("Price", json())) > 0)
                        out.push_back({"dog " + name, number(dog["Price"])});
                    // Every dog's looks cost the same in the shop: the first dog's stand for all.
                    if (!firstDog) continue;
                    firstDog = false;
                    for (const auto& cat : dog.value("Category", json::array())) {
                        if (!cat.is_object()) continue;
                        // Counts free items too, so the label keeps the item's real place: if item
                        // 0 is free and item 1 costs 50, the one entry ends in "1".
                        int k = 0;
                        for (const auto& item : cat.value("Item", json::array())) {
                            const int64_t p = item.is_object() ? number(item.value("Coin_price", json())) : 0;
                            if (p > 0)
                                out.push_back({"shop " + cat.value("Name", std::string("item")) + " " +
                                                   std::to_string(k),
                                               p});
                            ++k;
                        }
                    }
                }
            }
            if (type == "inappurchase")
                for (const auto& data : c.value("playerData", json::array())) {
                    if (!data.is_object()) continue;
                    // A map is walked in key order, so glasses come first, then hats, then fur. At
                    // equal prices that order survives the stable sort.
                    for (const auto& [field, label] :
                         std::map<std::string, std::string>{{"HatsPrices", "hub hat"},
                                                            {"GlassesPrices", "hub glasses"},
                                                            {"texturePrices", "hub fur"}}) {
                        int k = 0;
                        for (const auto& p : data.value(field, json::array())) {
                            if (number(p) > 0) out.push_back({label + " " + std::to_string(k), number(p)});
                            ++k;
                        }
                    }
                }
        }
        // Pushing may move the stack's storage, but o refers to the JSON object itself, so it
        // stays valid here.
        if (auto children = o.find("children"); children != o.end() && children->is_array())
            for (const auto& child : *children) open.push_back(&child);
    }
    // Stable, so items of equal price keep the order of the walk and the same content gives the
    // same list.
    std::stable_sort(out.begin(), out.end(),
                     [](const Price& a, const Price& b) { return a.coins < b.coins; });
    return out;
}

// Sorts its own copy. An even count gives the upper of the two middle values: 10, 20, 30, 40 has
// index 4 / 2 = 2, so 30. An empty list gives zero.
template <class T>
T median(std::vector<T> v) {
    if (v.empty()) return T{};
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Reads the scene anew on each call, which is once a table row. "?" means the scene or the quest
// was not found; "None" means the quest's record names no type.
std::string kindOf(const fs::path& contentDir, const std::string& world, int level) {
    ContentLibrary content(contentDir);
    std::string error;
    auto j = content.readJson(content.scenePath(worldScene(world)), error);
    if (!j || !j->contains("objects")) return "?";
    for (const auto& o : (*j)["objects"])
        if (const json* table = findQuestTable(o);
            table && level >= 1 && static_cast<size_t>(level) <= table->size()) {
            const json& q = (*table)[static_cast<size_t>(level - 1)];
            return q.value("QuestType", std::string("None"));
        }
    return "?";
}

// Plays everything first and builds the whole text in memory, so a run that is stopped writes no
// partial report.
int writeReport(const BotCommandOptions& o, std::ostream& out, std::ostream& err) {
    std::vector<std::string> worlds =
        o.world.empty() ? std::vector<std::string>{"Village", "City"} : std::vector<std::string>{o.world};
    const auto prices = shopPrices(o.contentDir);
    std::ostringstream r;
    r << "# Quest balance: each world's chain played in order by the bot on " << o.seeds
      << (o.seeds == 1 ? " seed" : " seeds") << " (a data folder each, seeds 1.." << o.seeds << ")\n\n";
    r << "Shop prices in coins:";
    for (size_t i = 0; i < prices.size(); ++i)
        r << (i ? ", " : " ") << prices[i].what << " " << prices[i].coins;
    r << "\n\n";
    bool allWon = true;
    for (const auto& world : worlds) {
        const int n = questCount(o.contentDir, world);
        struct Row {
            // One quest's results over the seeds. Seconds are kept for won runs only, so losses do
            // not shift the median time; coins are kept for won and lost runs alike.
            int won = 0, played = 0, deaths = 0;
            std::vector<double> seconds;
            std::vector<int64_t> earned, after;
        };
        std::vector<Row> rows(static_cast<size_t>(n));
        for (int s = 1; s <= o.seeds; ++s) {
            // Declared before the run, so it is destroyed after it: the runtime must be gone
            // before its folder is.
            ScratchFolder data("pawbound-bot-");
            BotRun run(o, world, static_cast<uint64_t>(s), data.path());
            for (int level = 1; level <= n; ++level) {
                bot::QuestOutcome q = run.play(level);
                Row& row = rows[static_cast<size_t>(level - 1)];
                ++row.played;
                row.deaths += q.deaths;
                row.earned.push_back(q.coinsAfter - q.coinsBefore);
                row.after.push_back(q.coinsAfter);
                if (q.won) {
                    ++row.won;
                    row.seconds.push_back(q.gameSeconds);
                } else {
                    // The chain goes on from the next level, as if the player had got past it.
                    allWon = false;
                    err << "pawbound: " << outcomeLine(world, level, q) << " (seed " << s << ")\n";
                }
                if (o.stop && *o.stop) return kLost;
            }
        }
        r << "## " << world << " (" << n << (n == 1 ? " quest" : " quests") << ")\n\n";
        r << "| quest | kind | won | median game s | deaths | coins earned (median) | coins after (median) | "
             "newly "
             "affordable |\n";
        r << "|---|---|---|---|---|---|---|---|\n";
        // The highest median balance so far, which lets a price show up only once. With medians
        // 100, 80 and 150, a price of 90 is listed at quest 1, one of 120 at quest 3, and quest 2
        // lists nothing.
        int64_t before = 0;
        for (int level = 1; level <= n; ++level) {
            const Row& row = rows[static_cast<size_t>(level - 1)];
            const int64_t after = median(row.after);
            std::string newly;
            for (const Price& p : prices)
                if (p.coins > before && p.coins <= after) newly += (newly.empty() ? "" : ", ") + p.what;
            r << "| " << level << " | " << kindOf(o.contentDir, world, level) << " | " << row.won << "/"
              << o.seeds << " | " << (row.seconds.empty() ? std::string("-") : fixed(median(row.seconds)))
              << " | " << row.deaths << " | " << median(row.earned) << " | " << after << " | "
              << (newly.empty() ? "-" : newly) << " |\n";
            before = std::max(before, after);
        }
        r << "\n";
    }
    if (o.out.empty()) {
        out << r.str();
    } else {
        try {
            atomicWriteFile(o.out, r.str());
        } catch (const std::exception& e) {
            err << "pawbound: " << e.what() << "\n";
            return kLost;
        }
        out << "report written to " << o.out << "\n";
    }
    // One loss on one seed is enough for kLost, though the report has been written by then.
    return allWon ? kOk : kLost;
}

}  // namespace

// A name other than "City" gives the village's scene; unknown names are not refused here.
std::string worldScene(const std::string& world) {
    return world == "City" ? "CityMode" : "GamePlay";
}

// Only the first table found counts. 0 stands for an empty table too; runBotCommand turns it into
// a usage fault, while the report writes a heading with no quest rows.
int questCount(const fs::path& contentDir, const std::string& world) {
    ContentLibrary content(contentDir);
    std::string error;
    auto j = content.readJson(content.scenePath(worldScene(world)), error);
    if (!j || !j->contains("objects") || !(*j)["objects"].is_array()) return 0;
    for (const auto& o : (*j)["objects"])
        if (const json* table = findQuestTable(o)) return static_cast<int>(table->size());
    return 0;
}

int runBotCommand(const BotCommandOptions& o, std::ostream& out, std::ostream& err) {
    if (o.report) return writeReport(o, out, err);
    const int n = questCount(o.contentDir, o.world);
    if (n == 0) {
        err << "pawbound: the " << o.world << " has no quest table in " << worldScene(o.world) << "\n";
        return kUsage;
    }
    // The upper bound is known only now that the table has been read, so the check cannot be left
    // to the option parser.
    if (o.quest && (*o.quest < 1 || *o.quest > n)) {
        err << "pawbound: --quest " << *o.quest << ": the " << o.world << " has quests 1 to " << n << "\n";
        return kUsage;
    }
    if (o.each) {
        // Each quest as a player who reached it fresh: a chain's leftovers (a level-up mid-quest,
        // coins spent) are the chain's to show.
        int lost = 0;
        for (int level = 1; level <= n; ++level) {
            ScratchFolder data("pawbound-bot-");
            // The same seed serves each quest. play() fills in the progress, so quest 5 starts on
            // an empty folder with quests 1 to 4 counted as won.
            BotRun run(o, o.world, o.seed, data.path());
            bot::QuestOutcome q = run.play(level);
            // Flushed so that each result shows as soon as its quest ends, even when the output
            // goes to a pipe.
            out << outcomeLine(o.world, level, q) << "\n" << std::flush;
            if (!q.won) ++lost;
            if (o.stop && *o.stop) return kLost;
        }
        if (lost > 0) out << lost << " of " << n << " quests lost\n";
        return lost ? kLost : kOk;
    }
    // Filled only when no folder was named. It stands before the run so that it outlives the
    // runtime working in it.
    std::optional<ScratchFolder> scratch;
    fs::path dataDir = o.dataDir;
    if (dataDir.empty()) {
        scratch.emplace("pawbound-bot-");
        dataDir = scratch->path();
    }
    BotRun run(o, o.world, o.seed, dataDir);
    // A single quest is a chain of length one: both ends are that quest. Otherwise the chain runs
    // from 1 to n.
    const int first = o.quest.value_or(1), last = o.quest.value_or(n);
    int lost = 0;
    // A lost quest does not end the chain: the next is unlocked and played, so one run tells
    // every quest that cannot be won.
    for (int level = first; level <= last; ++level) {
        bot::QuestOutcome q = run.play(level);
        out << outcomeLine(o.world, level, q) << "\n" << std::flush;
        if (!q.won) ++lost;
        // A stop gives kLost even if all quests so far were won; when a signal caused it,
        // runCommands replaces this code with one made from the signal's number.
        if (o.stop && *o.stop) return kLost;
    }
    if (lost > 0 && first != last) out << lost << " of " << last - first + 1 << " quests lost\n";
    return lost ? kLost : kOk;
}

}  // namespace pb::app
