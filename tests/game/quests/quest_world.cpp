/*
 * Builds the scene for quest tests in code. The constructor registers the stores and the scene
 * recorder with the engine; start() then creates the objects detached, fills in the manager's
 * fields and hands the collected roots over in one call. A frame runs before start() returns, and
 * from then on tests act on the manager and ask shown() which panels are open.
 */
#include "quest_world.h"

#include "game/combat/player/attack_trigger_c.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace pb::game::test {

// The stores are built on db, so db has to stay declared before them in the class.
QuestWorld::QuestWorld(uint64_t seed)
    : TestWorld(seed), db(dataDir.path() / "prefs.db", engine.log()), prefs(db), wallet(db, {{"coins", 0}}) {
    engine.setService<PrefStore>(&prefs);
    engine.setService<WalletStore>(&wallet);
    engine.setService<SceneControl>(&scenes);
}

// Only roots enter the batch; a child comes along under its parent. A root made after start() just
// waits in the batch, because start() is what hands it over.
GameObject& QuestWorld::object(const std::string& name, GameObject* parent, bool active) {
    GameObject& go = engine.createDetached(name, parent, engine.activeSceneId());
    if (!parent) batch.push_back(&go);
    go.setActive(active);
    return go;
}

QuestManager& QuestWorld::start(int quests, const std::function<void(QuestManager&)>& tweak) {
    GameObject& cams = object("Cameras");
    GameObject& mainCam = object("MainCam", &cams, false);
    GameObject& otherCam = object("OtherCam", &cams, false);
    // Starts hidden, so shown("Player") tells a test whether something has switched it on since.
    player = &object("Player", nullptr, false);
    player->setTag("Player");
    player->addComponent<StatusC>();
    auto& attack = player->addComponent<AttackTriggerC>();
    attack.Maincam = &mainCam;
    attack.OtherCam = &otherCam;

    GameObject& canvas = object("Canvas");
    auto panel = [&](const char* name) { return &object(name, &canvas, false); };
    auto text = [&](GameObject* parent, const char* name) {
        return &object(name, parent).addComponent<Text>();
    };
    GameObject& manager = object("GameManager");
    qm = &manager.addComponent<QuestManager>();
    qm->Player = player;
    qm->mapPnl = panel("MapPanel");
    qm->InstructionPanel = panel("InstructionPanel");
    // The panel must be stored before its text is made. The other way round, get() would give null
    // and object() would make the text a root.
    qm->InstructionalDiscription = text(qm->InstructionPanel.get(), "Objective");
    qm->QuestBtn = panel("QuestBtn");
    qm->TutorialPnl = panel("TutorialPnl");
    qm->TargetPnl = panel("TargetPnl");
    text(qm->TargetPnl.get(), "Label");
    qm->TargetText = text(qm->TargetPnl.get(), "Count");
    qm->SuccessPanel = panel("SuccessPanel");
    qm->scoreOnSuccess = text(qm->SuccessPanel.get(), "Score");
    qm->nextLevelBtn = &object("Next", qm->SuccessPanel.get()).addComponent<Button>();
    qm->QuestEndPanel = panel("QuestEndPanel");
    qm->FailurePanel = panel("FailurePanel");
    qm->scoreOnFail = text(qm->FailurePanel.get(), "Score");
    qm->RevivePanel = panel("RevivePanel");
    qm->pausePanel = panel("PausePanel");
    qm->resumeBtn = &object("Resume", qm->pausePanel.get()).addComponent<Button>();
    qm->GameBtns = panel("GameBtns");
    qm->pauseBtn = &object("Pause", qm->GameBtns.get()).addComponent<Button>();
    qm->CurrentScore = text(&canvas, "CurrentScore");
    GameObject& questRoot = object("Quests");
    for (int i = 0; i < quests; ++i) {
        QuestReqs q;
        q.Quest = &object("Quest" + std::to_string(i), &questRoot, false);
        q.Dog_StartPoint = &object("Start", q.Quest.get());
        // Each quest starts at its own x, quest 3 at (3, 0, 0), so a position tells which quest
        // was set up.
        q.Dog_StartPoint->transform().setLocalPosition({float(i), 0, 0});
        q.QuestObjective = "Objective " + std::to_string(i);
        q.TargetName = "Things";
        q.Targets = 2;
        q.QuestType = LevelType::Fight;
        qm->Quest.push_back(q);
    }
    // Runs after the defaults, so it can override them, and with the table already filled: a world
    // of 10 quests lets it reach Quest[7].
    if (tweak) tweak(*qm);
    // The roots go live together, so no start-up code runs while part of the scene is still
    // missing.
    engine.goLive(batch);
    batch.clear();
    frames(1);
    return *qm;
}

// Takes the manager's field name, not the object's: "mapPnl", not "MapPanel". An unknown name
// gives an empty reference and so false, the same answer as a hidden panel.
bool QuestWorld::shown(const char* field) const {
    const std::string f = field;
    Ref<GameObject> o = f == "InstructionPanel" ? qm->InstructionPanel
                        : f == "TutorialPnl"    ? qm->TutorialPnl
                        : f == "SuccessPanel"   ? qm->SuccessPanel
                        : f == "QuestEndPanel"  ? qm->QuestEndPanel
                        : f == "FailurePanel"   ? qm->FailurePanel
                        : f == "RevivePanel"    ? qm->RevivePanel
                        : f == "TargetPnl"      ? qm->TargetPnl
                        : f == "GameBtns"       ? qm->GameBtns
                        : f == "mapPnl"         ? qm->mapPnl
                        : f == "Player"         ? qm->Player
                                                : Ref<GameObject>();
    return o && o->activeSelf();
}

}  // namespace pb::game::test
