/*
 * Turns what the world shows into one frame's input. beforeFrame deals with the time limit, ads
 * and the level list, playGameScene with whatever panel covers the game, and play picks an errand
 * for the dog. These stages return as soon as something has used the frame, so the order of the
 * checks is the order of priority. Errands walk by calling goTo again each frame until it reports
 * arrival. The attack key is held across frames, so branches that turn to something else have to
 * let it go, mostly through releaseAll.
 */
#include "bot/quest_bot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/combat/creatures/ai_set_c.h"
#include "game/combat/player/arpg_camera_c.h"
#include "game/combat/player/run_toggle.h"
#include "game/combat/status_c.h"
#include "game/mechanics/activate_on_collision.h"
#include "game/mechanics/enemy_spawner.h"
#include "game/mechanics/herding_animal.h"
#include "game/mechanics/kid_care_system.h"
#include "game/mechanics/spawn_system.h"
#include "game/quests/game_play.h"
#include "game/quests/player_status.h"
#include "game/quests/quest_manager.h"
#include "game/quests/quest_reqs.h"
#include "platform/core/engine.h"
#include "platform/input/key_code.h"
#include "platform/input/scripted_input_source.h"
#include "platform/navigation/navigation_world.h"
#include "platform/physics/collider.h"
#include "platform/scene/scene_manager.h"
#include "platform/storage/wallet_store.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace pb::bot {

using game::LevelType;
using game::QuestManager;

namespace {

constexpr float kPi = 3.14159265f;
// Bars below this send the dog to the trough or the meal before anything else.
constexpr float kLowBar = 0.3f;
// A melee bite reaches about this far in front of the dog.
constexpr float kBiteRange = 2.2f;
// Herdable animals notice the dog well inside their detector; staying nearer keeps them driven.
constexpr float kHerdDistance = 6;

// Height is left out, so a goal straight above or below the dog counts as reached.
float flatDistance(const Vec3& a, const Vec3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// Brings an angle into -180..180 so that a turn goes the short way round: 350 becomes -10 and -270
// becomes 90. fmod keeps the sign of its input, hence a correction on both sides.
float wrapDegrees(float a) {
    a = std::fmod(a, 360.f);
    if (a > 180.f) a -= 360.f;
    if (a < -180.f) a += 360.f;
    return a;
}

// Heading in degrees, 0 along +z and 90 along +x, which is why x goes first into atan2. Callers
// subtract cameraYaw from it, so both need the same zero and direction.
float yawTo(const Vec3& from, const Vec3& to) {
    return std::atan2(to.x - from.x, to.z - from.z) * 180.f / kPi;
}

// Returns the root itself and everything below it, or an empty list for a null root. There is no
// test for being active here; reachCheckPoints makes its own.
std::vector<GameObject*> descendants(GameObject* root) {
    std::vector<GameObject*> out;
    if (!root) return out;
    std::vector<Transform*> open{&root->transform()};
    while (!open.empty()) {
        Transform* t = open.back();
        open.pop_back();
        out.push_back(&t->gameObject());
        for (size_t i = 0; i < t->childCount(); ++i) open.push_back(t->child(i));
    }
    return out;
}

// Closest accepted object over the ground, or null when none passes. On a tie the earlier one in
// the list stays.
template <class F>
GameObject* nearest(const std::vector<GameObject*>& things, const Vec3& at, F accept) {
    GameObject* best = nullptr;
    float bestD = std::numeric_limits<float>::infinity();
    for (GameObject* g : things) {
        if (!accept(*g)) continue;
        const float d = flatDistance(g->transform().position(), at);
        if (d < bestD) {
            bestD = d;
            best = g;
        }
    }
    return best;
}

// A null panel or a missing child gives null, which pressObject refuses, so the two can be chained
// without checks.
GameObject* childNamed(GameObject* panel, const std::string& name) {
    if (!panel) return nullptr;
    Transform* t = panel->transform().find(name);
    return t ? &t->gameObject() : nullptr;
}

}  // namespace

QuestBot::QuestBot(BotHost host, int level, double timeLimitSeconds)
    : host_(std::move(host)), level_(level), timeLimit_(timeLimitSeconds) {}

bool QuestBot::shown(const GameObject* g) const {
    return g && g->activeInHierarchy();
}

// True only when the object is shown, has a Button and that button took the press. Callers start
// their timers on this result, so a refused press is simply tried again later.
bool QuestBot::pressObject(GameObject* go) {
    if (!shown(go)) return false;
    auto* b = go->getComponent<Button>();
    return b && b->press();
}

bool QuestBot::pressPath(const std::string& path) {
    return pressObject(host_.engine.find(path));
}

// The key is lifted only if fight pressed it; attacking_ has to mirror the key's real state, or
// the next fight would not press it again.
void QuestBot::releaseAll() {
    host_.input.setAxis("Vertical", 0);
    host_.input.setAxis("Horizontal", 0);
    host_.input.setAxis("Mouse X", 0);
    if (attacking_) host_.input.releaseKey(KeyCode::A);
    attacking_ = false;
}

// A win is timed to the moment its panel first showed, not to the scene change that settles it:
// start at 2, panel at 50, new scene at 53 gives 48 seconds. The coins are read now, after that
// change.
void QuestBot::finish(bool won, const std::string& why) {
    releaseAll();
    QuestOutcome o;
    o.won = won;
    o.why = why;
    o.gameSeconds = (won ? winAt_ : host_.engine.time().unscaledTime) - start_;
    o.deaths = deaths_;
    o.coinsBefore = coinsBefore_;
    o.coinsAfter = host_.wallet.getFunds("coins");
    outcome_ = o;
}

GameObject* QuestBot::player() const {
    QuestManager* qm = QuestManager::ins;
    return qm ? qm->Player.get() : nullptr;
}

// ---------------------------------------------------------------- the screens

void QuestBot::beforeFrame() {
    if (done()) return;
    const double now = host_.engine.time().unscaledTime;
    if (start_ < 0) {
        start_ = now;
        coinsBefore_ = host_.wallet.getFunds("coins");
    }
    // Checked ahead of ads and panels, so time spent on those counts towards the limit too.
    if (now - start_ > timeLimit_) {
        finish(false,
               "no end after " + std::to_string(static_cast<int>(timeLimit_)) + " s (" + activity_ + ")");
        return;
    }
    const std::string scene = host_.scenes.activeSceneName();
    // Keys and axes from the old scene must not carry over, and the waits on the level list count
    // from this moment.
    if (scene != lastScene_) {
        lastScene_ = scene;
        sceneSince_ = now;
        releaseAll();
    }
    // An ad over the screen is watched to its end: nothing below it can be pressed meanwhile.
    if (host_.adShowing && host_.adShowing()) {
        activity_ = "watching an ad";
        // The first frame of an ad starts its clock. After more than a second closeAd is called,
        // and again each frame while the ad stays up.
        if (adSince_ < 0) adSince_ = now;
        if (now - adSince_ > 1 && host_.closeAd) host_.closeAd();
        return;
    }
    adSince_ = -1;
    // Pressing a button on the end panel only asks to leave. The win is settled once the active
    // scene differs from the one the panel showed in.
    if (pendingWin_ && scene != gameScene_) {
        finish(true, "");
        return;
    }
    if (scene == "LevelSelection") {
        activity_ = "choosing level " + std::to_string(level_);
        // The list gets half a second to settle, then the button is tried each frame until it
        // takes the press. After five seconds without success the level is reported as lost.
        if (!pressedLevel_ && now - sceneSince_ > 0.5)
            pressedLevel_ = pressPath("Canvas/Scroll/Content/" + std::to_string(level_));
        if (!pressedLevel_ && now - sceneSince_ > 5)
            finish(false, "level " + std::to_string(level_) + "'s button cannot be pressed");
        return;
    }
    QuestManager* qm = QuestManager::ins;
    // Having a quest manager is not enough: until the bot has pressed its level button, it plays
    // nothing.
    if (!qm || !pressedLevel_) {
        activity_ = "waiting on " + scene;
        return;
    }
    gameScene_ = scene;
    playGameScene(*qm);
}

void QuestBot::playGameScene(QuestManager& qm) {
    const double now = host_.engine.time().unscaledTime;
    if (shown(qm.SuccessPanel.get())) {
        activity_ = "pressing on from the success panel";
        releaseAll();
        // The panel is seen over many frames, but only the first sets the winning time. The press
        // below is repeated until the scene changes.
        if (!pendingWin_) {
            pendingWin_ = true;
            winAt_ = now;
        }
        pressObject(childNamed(qm.SuccessPanel.get(), "NextButton"));
        return;
    }
    if (shown(qm.QuestEndPanel.get())) {
        activity_ = "leaving the chain's end panel";
        releaseAll();
        if (!pendingWin_) {
            pendingWin_ = true;
            winAt_ = now;
        }
        pressObject(childNamed(qm.QuestEndPanel.get(), "HomeButton"));
        return;
    }
    if (shown(qm.FailurePanel.get())) {
        finish(false, "the failure panel showed (" + activity_ + ")");
        return;
    }
    if (shown(qm.RevivePanel.get())) {
        activity_ = "taking the revive";
        releaseAll();
        // revivePending_ marks one showing of the offer, so a death is counted once however many
        // frames the panel stays. It is cleared further down, when a frame gets past this panel.
        if (!revivePending_) {
            revivePending_ = true;
            reviveShownAt_ = now;
            videoAsked_ = false;
            ++deaths_;
        }
        // The video costs nothing; coins pay when no video came, and with neither the dog gives up.
        GameObject* panel = qm.RevivePanel.get();
        // The video is asked for once per offer. Coins are tried only after 4 seconds and giving
        // up after 10, which leaves time for the video to start; a refused coin press falls
        // through to the last step.
        if (!videoAsked_) {
            videoAsked_ = pressObject(childNamed(panel, "ReviveVideoButton"));
            if (videoAsked_) return;
        }
        if (now - reviveShownAt_ > 4 && host_.wallet.getFunds("coins") >= QuestManager::kRevivePrice &&
            pressObject(childNamed(panel, "ReviveCoinsButton")))
            return;
        if (now - reviveShownAt_ > 10) pressObject(childNamed(panel, "GiveUpButton"));
        return;
    }
    revivePending_ = false;
    if (GameObject* cut = host_.engine.find("Canvas/CutScenePanel"); shown(cut)) {
        activity_ = "skipping a cut scene";
        releaseAll();
        // Skips the whole scene where that is offered, otherwise pages through it.
        if (!pressObject(childNamed(cut, "SkipButton"))) pressObject(childNamed(cut, "NextButton"));
        return;
    }
    if (GameObject* hint = host_.engine.find("Canvas/HintPanel"); shown(hint))
        pressObject(childNamed(hint, "CloseButton"));
    if (shown(qm.careCanvas.get())) {
        // The care screen: through its guide, then back to the village.
        activity_ = "looking after the pup";
        releaseAll();
        GameObject* guide = game::KidCareSystem::ins ? game::KidCareSystem::ins->GuidePnl.get() : nullptr;
        if (shown(guide)) {
            // At most one page of the guide every 0.3 seconds; the clock moves only when a press
            // was taken.
            if (now - careStepAt_ > 0.3 && pressObject(childNamed(guide, "NextButton"))) careStepAt_ = now;
            return;
        }
        pressObject(childNamed(qm.careCanvas.get(), "CloseBtn"));
        return;
    }
    if (shown(qm.AtkWatchVideoPnl.get())) {
        // A special out of charges offers a video for more; it is the panel's only way out.
        activity_ = "watching a video for more specials";
        releaseAll();
        if (now > nextAtkVideo_ && pressObject(childNamed(qm.AtkWatchVideoPnl.get(), "WatchButton")))
            nextAtkVideo_ = now + 3;
        return;
    }
    if (shown(qm.pausePanel.get())) {
        if (Button* b = qm.resumeBtn.get()) pressObject(&b->gameObject());
        return;
    }
    if (shown(qm.InstructionPanel.get())) {
        activity_ = "reading the briefing";
        releaseAll();
        if (instructionSeen_ < 0) instructionSeen_ = now;
        // A player reads the briefing a moment before confirming it.
        if (now - instructionSeen_ > 0.3) pressObject(childNamed(qm.InstructionPanel.get(), "OkButton"));
        return;
    }
    // Back to unset, so the next briefing gets its own reading moment.
    instructionSeen_ = -1;
    if (shown(qm.TutorialPnl.get())) {
        finish(false, "the tutorial panel showed; the bot plays quests after the tutorial");
        return;
    }
    GameObject* dog = player();
    // The dog must carry the Player tag besides existing. While it does not, or while the game
    // buttons are hidden, nothing steers it.
    if (!shown(qm.GameBtns.get()) || !dog || !dog->compareTag("Player")) {
        activity_ = "waiting while the dog is out of play";
        releaseAll();
        return;
    }
    play(qm);
}

// ---------------------------------------------------------------- playing

void QuestBot::play(QuestManager& qm) {
    // Chooses one errand for this frame: getting free, the reward, food and drink, defence, the
    // quest, and walking about last. A helper returning true has used the frame, so later ones
    // must not run and overwrite its axes. playGameScene has already made sure that the dog
    // exists.
    GameObject* dog = player();
    const Vec3 at = dog->transform().position();
    const double now = host_.engine.time().unscaledTime;
    // Stuck against something: a jump and a walk off to one side get most dogs free.
    if (now < unstickUntil_) {
        // goTo sets this time and heading when the dog makes no headway. Until the time is up no
        // errand is considered, or its steering would pull the dog straight back.
        turnTowards(unstickYaw_);
        host_.input.setAxis("Vertical", 1);
        return;
    }
    if (collectReward(qm)) return;
    if (tendNeeds(qm, at)) return;
    const game::QuestReqs* q = qm.currentQuestReqs();
    // A missing quest is treated like kind None, which tries check points, then the care screen,
    // then walking about.
    const LevelType kind = q ? q->QuestType : LevelType::None;
    // Whatever the quest, a wolf at the dog's throat is fought off first.
    if (kind != LevelType::Fight && fight(qm, at, false)) return;
    bool busy = false;
    switch (kind) {
        case LevelType::Herding:
            busy = herd(qm, at);
            break;
        case LevelType::Scare:
            // The short circuit matters: both helpers steer, so check points get their turn only
            // when no animal is left to scare.
            busy = scare(qm, at) || reachCheckPoints(qm, at);
            break;
        case LevelType::Fight:
            busy = fight(qm, at, true);
            break;
        case LevelType::Find:
            busy = reachCheckPoints(qm, at);
            break;
        case LevelType::None:
            busy = reachCheckPoints(qm, at) || openCare(qm);
            break;
    }
    if (!busy) wander(qm, at);
}

// Walks to the reward once the quest allows it, the item is shown and its collider, if it has one,
// is enabled. The small radius makes the dog walk onto the item, not merely up to it.
bool QuestBot::collectReward(QuestManager& qm) {
    const game::QuestReqs* q = qm.currentQuestReqs();
    GameObject* reward = q ? q->RewardItem.get() : nullptr;
    if (!q || !q->CanGetReward || !shown(reward)) return false;
    if (auto* c = reward->getComponent<Collider>(); c && !c->enabled()) return false;
    activity_ = "fetching the reward " + reward->name();
    goTo(reward->transform().position(), 0.3f);
    return true;
}

bool QuestBot::tendNeeds(QuestManager&, const Vec3& at) {
    game::PlayerStatus* status = game::PlayerStatus::ins;
    game::GamePlay* gp = game::GamePlay::ins;
    if (!status || !gp) return false;
    const double now = host_.engine.time().unscaledTime;
    // One trip for one need; true means it used the frame. The reference picks that need's own
    // pause, so giving up on drinking at 100 blocks it until 130 while eating can still start. A
    // trip begins at a fill of 0.28, say, and carries on at 0.35, because tending_ already names
    // it.
    auto tend = [&](float fill, const Ref<GameObject>& button, const std::string& what) {
        double& after = what == "eat" ? nextEat_ : nextDrink_;
        if (now < after) return false;
        // Low starts the trip; it goes on until the button is pressed, even as the bar edges up.
        if (fill >= kLowBar && tending_ != what) return false;
        if (pressObject(button.get())) {
            tending_.clear();
            // The bar eases up after the meal; it reads low for a while yet.
            after = now + 10;
            return true;
        }
        // The places that show the button are where a player learns to go.
        GameObject* best = nullptr;
        float reach = 2;
        // Finds the zones whose list holds this very button and keeps the nearest, together with
        // that zone's own distance.
        for (auto* zone : host_.engine.findObjectsOfType<game::ActivateOnCollision>())
            for (auto& o : zone->Objects)
                if (o && o.get() == button.get()) {
                    GameObject& g = zone->gameObject();
                    if (!best || flatDistance(g.transform().position(), at) <
                                     flatDistance(best->transform().position(), at)) {
                        best = &g;
                        reach = zone->activeDistance;
                    }
                }
        if (!best) return false;
        // Changing the need restarts both clocks. A dog on its way to eat turns round here when
        // the drink bar falls low, since drink is asked first.
        if (tending_ != what) {
            tending_ = what;
            tendingAt_ = -1;
            tendingSince_ = now;
        }
        // A place the dog cannot get to: the quest first, another try later.
        if (now - tendingSince_ > 45) {
            tending_.clear();
            after = now + 30;
            return false;
        }
        activity_ = "going to " + what;
        // Stops at half the zone's distance, 2 for a zone of 4, so the dog stands well inside and
        // not on the edge. The button is then tried at the top of tend in the following frames.
        if (goTo(best->transform().position(), reach * 0.5f)) {
            if (tendingAt_ < 0) tendingAt_ = now;
            // Nothing left there (the meal eaten): the quest comes first, the place later again.
            if (now - tendingAt_ > 3) {
                tending_.clear();
                after = now + 30;
                return false;
            }
        }
        return true;
    };
    return tend(status->drinkFill(), gp->DrinkBtn, "drink") || tend(status->eatFill(), gp->EatBtn, "eat");
}

// Drives one animal to its TargetPoint by keeping the dog on the far side of it. False when no
// enabled, living, unfrozen animal with a target is left.
bool QuestBot::herd(QuestManager& qm, const Vec3& at) {
    std::vector<game::HerdingAnimal*> herd;
    for (auto* h : host_.engine.findObjectsOfType<game::HerdingAnimal>())
        if (h->enabled() && h->TargetPoint && !h->FreezeAll && !h->isDead &&
            h->gameObject().name().ends_with("_Herdable"))
            herd.push_back(h);
    if (herd.empty()) return false;
    // One that is already on its way first, so it is not left behind.
    game::HerdingAnimal* pick = nullptr;
    for (auto* h : herd)
        if (h->isFollowing) pick = h;
    if (!pick) {
        float best = std::numeric_limits<float>::infinity();
        for (auto* h : herd)
            if (float d = flatDistance(h->transform().position(), at); d < best) {
                best = d;
                pick = h;
            }
    }
    const Vec3 animal = pick->transform().position();
    const Vec3 goal = pick->TargetPoint->transform().position();
    // Direction from the goal through the animal, scaled to length 1. With the goal at x 0 and the
    // animal at x 10, the dog heads for x 16, so the animal stands between the two. An animal on
    // its goal has almost no direction, and the length test avoids dividing by zero.
    Vec3 away{animal.x - goal.x, 0, animal.z - goal.z};
    const float len = std::hypot(away.x, away.z);
    if (len > 0.01f) away = away * (1.f / len);
    const Vec3 behind = animal + away * kHerdDistance;
    const float d = flatDistance(animal, at);
    activity_ = "herding " + pick->gameObject().name();
    // An animal that already follows needs no howl. The dog only keeps its place behind and walks,
    // running when it has fallen more than 20 behind.
    if (pick->isFollowing) {
        goTo(behind, 2, d > 20);
        return true;
    }
    // It has noticed the dog but does not follow yet: stand still, face it and howl. Anything
    // farther away or unaware is approached from behind first.
    if (pick->isEnemyDetected && d < 25) {
        releaseAll();
        face(animal);
        howl(qm);
        return true;
    }
    goTo(behind, 2);
    return true;
}

bool QuestBot::scare(QuestManager& qm, const Vec3& at) {
    // Left out are animals that are running, dead, frozen or about to bolt, as another howl would
    // be wasted on them.
    std::vector<GameObject*> animals;
    // Those standing about, and those walking to a point the dog guards.
    for (auto* h : host_.engine.findObjectsOfType<game::HerdingAnimal>())
        if (h->enabled() && (!h->TargetPoint || h->MoveToTarget) && !h->RunningAway && !h->isDead &&
            !h->boltPending() && !h->FreezeAll)
            animals.push_back(&h->gameObject());
    GameObject* pick = nearest(animals, at, [](GameObject&) { return true; });
    if (!pick) return false;
    activity_ = "scaring " + pick->name();
    const auto* h = pick->getComponent<game::HerdingAnimal>();
    const Vec3 p = pick->transform().position();
    const float d = flatDistance(p, at);
    // One that has noticed the dog bolts from a howl on its way to the point; one idling only from
    // a howl at close range.
    const bool inReach =
        h->TargetPoint ? h->isEnemyDetected && d < 20 : d < game::HerdingAnimal::kPointRange - 1.5f;
    // An animal with a target is howled at on the move: goTo below sets the axes again after this
    // release. For an idle one the dog stays put and howls from where it stands.
    if (inReach) {
        releaseAll();
        face(p);
        howl(qm);
        if (!h->TargetPoint) return true;
    }
    goTo(p, 1.5f, d > 8);
    return true;
}

// The pause of half a second starts only with a press that was taken, so a button that refuses is
// tried again on the next call.
void QuestBot::howl(QuestManager& qm) {
    const double now = host_.engine.time().unscaledTime;
    if (now < nextHowl_) return;
    if (pressObject(qm.HowlButton.get())) nextHowl_ = now + 0.5;
}

// True when it steered the dog. Without seek it reacts only to an enemy within 4 and otherwise
// hands the frame back, so the quest goes on.
bool QuestBot::fight(QuestManager& qm, const Vec3& at, bool seek) {
    // Whatever comes at the dog with a health bar over it: wolves and bears, and insects that
    // carry a tag of their own.
    std::vector<GameObject*> enemies;
    auto alive = [](GameObject& g) {
        auto* s = g.getComponent<game::StatusC>();
        return g.activeInHierarchy() && s && !s->dead && s->health > 0;
    };
    for (GameObject* g : host_.engine.findGameObjectsWithTag("Enemy"))
        if (alive(*g)) enemies.push_back(g);
    // Second pass for creatures not tagged Enemy. The tag test keeps those of the first pass from
    // being listed twice and leaves out allies and the dog.
    for (auto* ai : host_.engine.findObjectsOfType<game::AIsetC>()) {
        GameObject& g = ai->gameObject();
        if (!g.compareTag("Enemy") && !g.compareTag("Ally") && !g.compareTag("Player") && alive(g))
            enemies.push_back(&g);
    }
    GameObject* enemy = nearest(enemies, at, [](GameObject&) { return true; });
    const float d = enemy ? flatDistance(enemy->transform().position(), at) : 0;
    if (!enemy || (!seek && d > 4)) {
        // The key must be lifted before leaving, because the errands that follow know nothing of
        // it.
        if (attacking_) {
            host_.input.releaseKey(KeyCode::A);
            attacking_ = false;
        }
        if (!seek) return false;
        // Nobody in sight: where the quest's animals come from, as the map marks it.
        const game::QuestReqs* q = qm.currentQuestReqs();
        std::vector<GameObject*> places;
        for (GameObject* g : descendants(q ? q->Quest.get() : nullptr))
            if (g->getComponent<game::SpawnSystem>() || g->getComponent<game::ActivateOnCollision>() ||
                g->getComponent<game::EnemySpawner>())
                places.push_back(g);
        GameObject* place = nearest(places, at, [](GameObject&) { return true; });
        if (!place) return false;
        activity_ = "looking for the quest's animals at " + place->name();
        if (flatDistance(place->transform().position(), at) > 4) {
            goTo(place->transform().position(), 3);
            return true;
        }
        return false;  // there: walk about until something comes
    }
    activity_ = "fighting " + enemy->name();
    if (!companionsCalled_) {
        // The clan and the pet fight beside the dog; their buttons may not be usable yet.
        const bool clan = pressObject(qm.ClanBtn.get());
        const bool pet = pressObject(qm.PetBtn.get());
        companionsCalled_ = clan || pet;
    }
    const Vec3 p = enemy->transform().position();
    const float turn = std::abs(wrapDegrees(yawTo(at, p) - cameraYaw()));
    // A special from a little way off, while it is aimed.
    const double now = host_.engine.time().unscaledTime;
    const Ref<GameObject> specials[2] = {qm.FireBallAttackBtn, qm.EnergyBallAttackBtn};
    // The charges left, read from the button's label as a player would. Without a label the text
    // is empty, and the loop below passes that special over.
    auto leftOf = [&](int i) -> std::string {
        GameObject* left = childNamed(specials[i].get(), "Left");
        auto* text = left ? left->getComponent<Text>() : nullptr;
        return text ? text->text : std::string();
    };
    // A press that left the count as it was met a lock ("unlocks at level ..."): not again here.
    if (special_ >= 0 && now - specialAt_ > 1) {
        // A press at "3" that still reads "3" more than a second later did nothing, so that
        // special is not tried again by this bot. A changed count means it went off.
        if (leftOf(special_) == specialLeft_) specialLocked_[special_] = true;
        special_ = -1;
    }
    // Needs a middle distance, an aim within 8 degrees and no earlier press still waiting for its
    // verdict above. The first special that takes the press ends the loop.
    if (d > 3 && d < 15 && turn < 8 && special_ < 0 && now > nextSpecial_)
        for (int i = 0; i < 2; ++i) {
            const std::string left = leftOf(i);
            if (specialLocked_[i] || left.empty() || left == "0") continue;
            if (!pressObject(specials[i].get())) continue;
            special_ = i;
            specialAt_ = now;
            specialLeft_ = left;
            nextSpecial_ = now + 2;
            break;
        }
    if (d > kBiteRange) {
        // Biting starts at 2.2 but the key is let go only beyond 3.2, so an enemy stepping back a
        // little does not break off the attack.
        if (attacking_ && d > kBiteRange + 1) {
            host_.input.releaseKey(KeyCode::A);
            attacking_ = false;
        }
        // Aims for about 1.54, inside the bite range, so arriving leads on to the attack below.
        goTo(p, kBiteRange * 0.7f, d > 6);
        return true;
    }
    host_.input.setAxis("Vertical", 0);
    face(p);
    if (!attacking_) {
        host_.input.pressKey(KeyCode::A);
        attacking_ = true;
    }
    return true;
}

// Goes to the nearest active check point of the current quest whose collider is enabled. Without a
// quest the list is empty and the result false.
bool QuestBot::reachCheckPoints(QuestManager& qm, const Vec3& at) {
    const game::QuestReqs* q = qm.currentQuestReqs();
    GameObject* spot = nearest(descendants(q ? q->Quest.get() : nullptr), at, [](GameObject& g) {
        if (!g.compareTag("CheckPoint") || !g.activeInHierarchy()) return false;
        auto* c = g.getComponent<Collider>();
        return c && c->enabled();
    });
    if (!spot) return false;
    activity_ = "going to " + spot->name();
    goTo(spot->transform().position(), 0.2f);
    return true;
}

bool QuestBot::openCare(QuestManager& qm) {
    // The care quests are the ones whose briefing sends the dog to its pup.
    if (qm.currentQuest != game::quests::kFirstCare && qm.currentQuest != game::quests::kSecondCare)
        return false;
    const double now = host_.engine.time().unscaledTime;
    // Waiting still counts as busy; otherwise the dog would wander off between two presses.
    if (now < nextCare_) return true;
    activity_ = "opening the care screen";
    if (pressObject(qm.CareBtn.get())) nextCare_ = now + 2;
    return true;
}

void QuestBot::wander(QuestManager&, const Vec3& at) {
    // A slow square round where the dog stands: new ground comes into sight, spawners wake.
    if (wanderCentreSet_ == false) {
        // The centre is fixed on the first call and kept, so later walks come back to the same
        // ground.
        wanderCentre_ = at;
        wanderCentreSet_ = true;
    }
    static constexpr float kSide = 8;
    const Vec3 corners[4] = {{kSide, 0, 0}, {0, 0, kSide}, {-kSide, 0, 0}, {0, 0, -kSide}};
    activity_ = "walking about";
    // The next corner is due only once this one is reached; the remainder by 4 starts the round
    // again.
    if (goTo(wanderCentre_ + corners[wanderIndex_ % 4], 1.5f, false)) ++wanderIndex_;
}

// ---------------------------------------------------------------- moving

float QuestBot::cameraYaw() const {
    // The dog's heading stands in when there is no camera component to read.
    QuestManager* qm = QuestManager::ins;
    if (qm && qm->MainCam)
        if (auto* cam = qm->MainCam->getComponent<game::ARPGcameraC>()) return cam->x;
    GameObject* dog = player();
    return dog ? dog->transform().eulerAngles().y : 0.f;
}

void QuestBot::turnTowards(float yaw) {
    float xSpeed = 20;
    QuestManager* qm = QuestManager::ins;
    if (qm && qm->MainCam)
        if (auto* cam = qm->MainCam->getComponent<game::ARPGcameraC>()) xSpeed = cam->xSpeed;
    // Degrees turned per unit of the mouse axis. At speed 20 it is 0.8, so a turn of 24 feeds 30,
    // while a turn of 90 is first cut to 30 degrees and feeds 37.5. A speed of zero or less would
    // make the division meaningless, hence the early return.
    const float perUnit = xSpeed * 0.04f;
    if (perUnit <= 0) return;
    // A flick of the mouse turns at most this much in a frame, as a hand would.
    const float delta = std::clamp(wrapDegrees(yaw - cameraYaw()), -30.f, 30.f);
    host_.input.setAxis("Mouse X", delta / perUnit);
}

void QuestBot::face(const Vec3& point) {
    if (GameObject* dog = player()) turnTowards(yawTo(dog->transform().position(), point));
}

// R flips the running state, so it is tapped only when the state is the wrong one. The 0.3 second
// pause keeps a second tap from undoing the first before it shows.
void QuestBot::setRunning(bool run) {
    const double now = host_.engine.time().unscaledTime;
    if (game::RunToggle::isRunning == run || now < nextRunToggle_) return;
    host_.input.tapKey(KeyCode::R);
    nextRunToggle_ = now + 0.3;
}

bool QuestBot::goTo(const Vec3& goal, float within, bool run) {
    GameObject* dog = player();
    if (!dog) return false;
    const Vec3 at = dog->transform().position();
    const double now = host_.engine.time().unscaledTime;
    // Arrival stops the walk and clears the stuck clock, so standing at a goal is not later taken
    // for being stuck.
    if (flatDistance(at, goal) <= within) {
        host_.input.setAxis("Vertical", 0);
        host_.input.setAxis("Mouse X", 0);
        stuckSince_ = -1;
        return true;
    }
    // Plans again when there is no path, when the goal has moved more than 1.5, as a walking
    // animal's does, or when the plan is over 1.5 seconds old.
    if (corners_.empty() || flatDistance(goal, pathGoal_) > 1.5f || now - plannedAt_ > 1.5) {
        corners_.clear();
        pathGoal_ = goal;
        plannedAt_ = now;
        if (NavigationWorld* nav = host_.navigation; nav && nav->hasMesh()) {
            auto from = nav->samplePosition(at, 3);
            auto to = nav->samplePosition(goal, 6);
            if (from && to) {
                NavPath path = nav->calculatePath(from->position, to->position);
                if (path.status != NavPathStatus::Invalid && path.corners.size() >= 2)
                    corners_ = path.corners;
            }
        }
        // Off the mesh or no way found: straight at it, as a player would try.
        if (corners_.empty()) corners_ = {at, goal};
        // The mesh path ends at the point sampled near the goal, so its last corner is replaced by
        // the goal itself, which the arrival test measures. Corner 0 is where the path starts, so
        // walking begins with corner 1.
        corners_.back() = goal;
        corner_ = 1;
    }
    while (corner_ + 1 < corners_.size() && flatDistance(at, corners_[corner_]) < 1.2f) ++corner_;
    // The loop above never steps past the last corner; only the arrival test ends the walk.
    const Vec3 next = corners_[std::min(corner_, corners_.size() - 1)];
    const float turn = wrapDegrees(yawTo(at, next) - cameraYaw());
    turnTowards(yawTo(at, next));
    // Slow down through a sharp turn so the dog does not circle its goal.
    host_.input.setAxis("Vertical", std::abs(turn) > 60 ? 0.3f : 1.f);
    // The last stretch of 5 is walked, whatever the caller asked for.
    setRunning(run && flatDistance(at, goal) > 5);

    // Headway means moving more than 0.6 from the last noted spot, which restarts the clock. Less
    // than that for over 1.5 seconds counts as stuck.
    if (stuckSince_ < 0 || flatDistance(at, lastPos_) > 0.6f) {
        lastPos_ = at;
        stuckSince_ = now;
    } else if (now - stuckSince_ > 1.5) {
        // Stuck again at the same place: a longer way off, to the other side each time.
        stuckCount_ = flatDistance(at, stuckAt_) < 5 ? stuckCount_ + 1 : 0;
        stuckAt_ = at;
        host_.input.tapButton("Jump");
        // With a count of 0 the dog goes off at -90 degrees for 0.6 seconds, with 1 at +90 for
        // 1.2. From a count of 5 on the time stays at 3.6.
        unstickYaw_ = cameraYaw() + (stuckCount_ % 2 ? 90.f : -90.f);
        unstickUntil_ = now + 0.6 + 0.6 * std::min(stuckCount_, 5);
        stuckSince_ = -1;
        // Makes the plan look outdated, so the next walk after the sidestep is planned from the
        // new position.
        plannedAt_ = -100;
    }
    return false;
}

}  // namespace pb::bot
