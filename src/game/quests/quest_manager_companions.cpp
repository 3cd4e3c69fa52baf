// The quest manager's control-panel buttons: calling the clan and the pet, the howl, the refused
// special attack, the emotes and the young-care screen. A refused press puts a short message on
// its button.
#include "game/combat/creatures/ai_friend_c.h"
#include "game/combat/player/attack_trigger_c.h"
#include "game/quests/game_play.h"
#include "game/quests/player_emotes.h"
#include "game/quests/quest_manager.h"
#include "platform/core/show_hide.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace pb::game {

namespace {
constexpr float kMessageSeconds = 1.5f;

void setActive(GameObject* o, bool on) {
    if (o) o->setActive(on);
}
// Only takes the press away, the button stays on screen. No function here sets interactable back
// to true.
void makeUnusable(const Ref<GameObject>& button) {
    if (!button) return;
    if (auto* b = button->getComponent<Button>()) b->interactable = false;
}
GameObject* firstChild(GameObject* o) {
    Transform* t = o ? o->transform().child(0) : nullptr;
    return t ? &t->gameObject() : nullptr;
}
}  // namespace

// The message child's own active flag is the guard: while it is on, a further press returns before
// a second TextInfo sequence is started on the same object.
void QuestManager::buttonMessage(const Ref<GameObject>& button, const std::string& text, bool nested) {
    GameObject* msg = firstChild(button.get());
    if (!msg || msg->activeSelf()) return;
    msg->setActive(true);
    // With nested set, the text sits one level deeper, on the message's first child, as for the
    // care button. A label without a Text still gets the message object shown.
    if (GameObject* label = nested ? firstChild(msg) : msg)
        if (auto* t = label->getComponent<Text>()) t->text = text;
    startSequence(TextInfo(msg, kMessageSeconds));
}

// Refused only when there is neither a Player nor a companion; with companions alone, the GamePlay
// comes from the shared instance.
void QuestManager::CallyourClan() {
    if (!Player && companions.empty()) {
        buttonMessage(ClanBtn, "You can't Call the Clan.");
        return;
    }
    GamePlay* gp = Player ? Player->getComponentInChildren<GamePlay>(true) : nullptr;
    if (!gp) gp = GamePlay::ins;
    for (auto& member : companions) {
        // The master is set before the shown test, so a member that is already out also gets the
        // current one.
        if (member && gp)
            if (auto* ai = member->getComponent<AIfriendC>()) ai->master = gp->Master;
        if (shown(member))
            makeUnusable(ClanBtn);
        else if (gp)
            gp->CallYourClan();
    }
}

void QuestManager::CallyourPet() {
    if (!Player) {
        buttonMessage(PetBtn, "Unlocks at Level 35");
        return;
    }
    // Tested before any GamePlay is looked up: a pet already out just makes the button unusable.
    if (shown(Pet)) {
        makeUnusable(PetBtn);
        return;
    }
    GamePlay* gp = Player->getComponentInChildren<GamePlay>(true);
    if (!gp) gp = GamePlay::ins;
    if (gp) gp->CallYourPet();
}

void QuestManager::Howl() {
    if (AttackTriggerC::ins) AttackTriggerC::ins->Howl();
}

void QuestManager::MagicAttack(int id) {
    if (id == 0) buttonMessage(FireBallAttackBtn, "You have No Power.");
    if (id == 1) buttonMessage(EnergyBallAttackBtn, "You have No Power.");
}

// Emotes are dropped while the tutorial panel is up. The search passes true, as in the calls
// above.
void QuestManager::CallEmote(int val) {
    if (shown(TutorialPnl) || !Player) return;
    if (auto* emotes = Player->getComponentInChildren<PlayerEmotes>(true)) emotes->PlayEmote(val);
}

// Only opening is tied to the quest; closing skips the tests, so the game view can be restored
// whatever currentQuest has become. Indexes 0 to 4 answer "12", 6 to 14 answer "25", 16 and up
// make the button unusable, and 5 and 15 open the screen.
void QuestManager::OpenCloseCare(bool val) {
    if (val) {
        const int q = currentQuest;
        if (q >= 0 && q < quests::kFirstCare) {
            buttonMessage(CareBtn, "12", true);
            return;
        }
        if (q > quests::kFirstCare && q < quests::kSecondCare) {
            buttonMessage(CareBtn, "25", true);
            return;
        }
        if (q >= quests::kCareClosed) {
            makeUnusable(CareBtn);
            return;
        }
        // The branches above have taken the other indexes from 0 up, so this turns away negative
        // ones.
        if (q != quests::kFirstCare && q != quests::kSecondCare) return;
    }
    // The game view and the care screen take turns: what one shows the other hides.
    const bool closing = !val;
    setActive(mapPnl.get(), closing);
    setActive(Player.get(), closing);
    if (GameBtns)
        if (Transform* parent = GameBtns->transform().parent()) parent->gameObject().setActive(closing);
    setActive(MainCam.get(), closing);
    // The eat and drink buttons are hidden in both directions; closing the screen does not bring
    // them back.
    if (GamePlay* gp = GamePlay::ins) {
        if (shown(gp->EatBtn)) hide(gp->EatBtn);
        if (shown(gp->DrinkBtn)) hide(gp->DrinkBtn);
    }
    setActive(CareSystem.get(), val);
    setActive(careCanvas.get(), val);
}

}  // namespace pb::game
