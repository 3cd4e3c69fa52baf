#pragma once
// A player program: it plays one quest of a world by itself, from the level button of the level
// list to the success panel, through the input a person has (the stick and mouse axes, keys,
// presses of the buttons on screen). It looks at the world as a player looks at the screen: where
// the dog, the animals and the marked places are, the briefing's quest kind, the bars and panels.
//
// Contract:
// - `beforeFrame` runs once before each engine frame and only feeds input: it changes the world
//   through nothing but the input source and presses of buttons that are shown and usable, as a
//   finger would. A tapped key is down for one frame; the input source lifts it by itself.
// - The quest is over once the success panel (or the chain's end panel) or the failure panel
//   shows, or when the time limit passes; `outcome` then holds the result.
// - Deaths are counted each time the revive offer shows; the bot watches the video for the revive,
//   and pays with coins when no video comes and it has them.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace pb {
class Engine;
class GameObject;
class NavigationWorld;
class ScriptedInputSource;
class SceneManager;
class WalletStore;
}  // namespace pb

namespace pb::game {
class QuestManager;
}

namespace pb::bot {

// What the bot reaches of the game: the input a person feeds and what a person sees.
struct BotHost {
    Engine& engine;
    ScriptedInputSource& input;
    SceneManager& scenes;
    WalletStore& wallet;
    NavigationWorld* navigation = nullptr;  // without one the bot walks straight at its goals
    // True while an ad covers the screen; `closeAd` ends it as watched to the end.
    std::function<bool()> adShowing;
    std::function<bool()> closeAd;
};

struct QuestOutcome {
    bool won = false;
    std::string why;         // for a loss: what ended it
    double gameSeconds = 0;  // from the level list to the success panel (or to the loss)
    int deaths = 0;
    int64_t coinsBefore = 0;
    int64_t coinsAfter = 0;
};

class QuestBot {
  public:
    // Plays level `level` (1-based, the level list's numbering) of the world the level list shows.
    QuestBot(BotHost host, int level, double timeLimitSeconds = 600);

    void beforeFrame();
    bool done() const { return outcome_.has_value(); }
    const std::optional<QuestOutcome>& outcome() const { return outcome_; }

    // What the bot does just now, for a reader following it (and the tests).
    const std::string& activity() const { return activity_; }

  private:
    void finish(bool won, const std::string& why);
    bool pressPath(const std::string& path);
    bool pressObject(GameObject* button);
    bool shown(const GameObject* g) const;
    void releaseAll();

    // --- in the game scene ---
    void playGameScene(game::QuestManager& qm);
    void play(game::QuestManager& qm);
    bool tendNeeds(game::QuestManager& qm, const Vec3& at);
    bool herd(game::QuestManager& qm, const Vec3& at);
    bool scare(game::QuestManager& qm, const Vec3& at);
    // `seek`: look for enemies where the quest has them; otherwise only fend off one at hand.
    bool fight(game::QuestManager& qm, const Vec3& at, bool seek);
    void howl(game::QuestManager& qm);
    bool reachCheckPoints(game::QuestManager& qm, const Vec3& at);
    bool collectReward(game::QuestManager& qm);
    bool openCare(game::QuestManager& qm);
    void wander(game::QuestManager& qm, const Vec3& at);

    // --- moving ---
    // Walks towards `goal` along a nav-mesh path; true once within `within` metres.
    bool goTo(const Vec3& goal, float within, bool run = true);
    void face(const Vec3& point);
    void turnTowards(float yaw);
    void setRunning(bool run);
    float cameraYaw() const;
    GameObject* player() const;

    BotHost host_;
    int level_;
    double timeLimit_;
    double start_ = -1;
    std::optional<QuestOutcome> outcome_;
    std::string activity_;
    std::string lastScene_;
    double sceneSince_ = 0;
    double instructionSeen_ = -1;
    bool pressedLevel_ = false;
    bool revivePending_ = false;
    double reviveShownAt_ = 0;
    bool videoAsked_ = false;
    double careStepAt_ = 0, nextCare_ = 0;
    double nextAtkVideo_ = 0;
    double adSince_ = -1;
    int deaths_ = 0;
    int64_t coinsBefore_ = 0;
    bool companionsCalled_ = false;

    // Path following: replanned when the goal moves or the dog strays.
    Vec3 pathGoal_;
    std::vector<Vec3> corners_;
    size_t corner_ = 0;
    double plannedAt_ = -100;
    Vec3 lastPos_;
    double stuckSince_ = -1;
    double unstickUntil_ = -1;
    float unstickYaw_ = 0;
    Vec3 stuckAt_;
    int stuckCount_ = 0;
    int wanderIndex_ = 0;
    double nextHowl_ = 0;
    bool attacking_ = false;
    // The fire and energy balls: the one pressed last, when, its count then; those found locked.
    int special_ = -1;
    double specialAt_ = 0, nextSpecial_ = 0;
    std::string specialLeft_;
    bool specialLocked_[2] = {false, false};
    double nextRunToggle_ = 0;
    std::string tending_;                 // "eat" or "drink" while on the way to the bar's place
    double tendingAt_ = -1;               // when the dog reached that place
    double tendingSince_ = 0;             // when it set out
    double nextEat_ = 0, nextDrink_ = 0;  // the need is let be until then
    bool pendingWin_ = false;
    double winAt_ = 0;
    std::string gameScene_;
    Vec3 wanderCentre_;
    bool wanderCentreSet_ = false;
};

}  // namespace pb::bot
