#pragma once
// The opening cinematic and the guided first herding for a new player. The cinematic is a list
// of shots: a character walks along its points with the camera switching at every point (or
// stands still), an end camera then shows the shot's line, and "next" moves to the following
// shot. After the shot marked Guide the player takes over: the cinematic's sheep gives way to
// the guide's sheep, the game's panels come back, and two pointing hands with texts lead to
// the sheep and to herding it. Herded (bound by the scene to the sheep's delivery) stores
// "Tutorial" as 1.
//
// Contract:
// - It sits on the tutorial panel the quest manager shows to a player who has not had the
//   tutorial, so Start runs when that panel is first shown; with "Guide" stored as 1 it plays
//   nothing and hands the panel back to the quest manager, which goes on to the briefing.
// - NextScene is ignored once the guided part has started, and once the shots are over: a
//   "next" after the last shot changes nothing, however often it comes.
// - A shot without a character is not played; Cams, TargetPosition and the guide steps may be
//   shorter than they should be, the missing pieces are skipped.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/sequence.h"

namespace pb {
class Animator;
class NavMeshAgent;
class Text;
}  // namespace pb

namespace pb::game {

class QuestManager;

// One shot of the cinematic.
struct MoverData {
    Ref<GameObject> Character;
    bool useMove = false;
    bool Guide = false;
    std::vector<Ref<GameObject>> TargetPosition;
    std::vector<Ref<GameObject>> Cams;
    Ref<GameObject> EndCam;
    Ref<Text> Dialogue;
};

// One step of the guided part.
struct TutorialData {
    Ref<GameObject> Obj;  // optional
    Ref<GameObject> animatedHand;
    Ref<Text> Dialogue;
};

class CinematicTutorial : public Component {
  public:
    static constexpr float kNearSheep = 5;
    static constexpr double kStandingHold = 2;  // a standing shot's time before its end
    static constexpr double kPointHold = 1;     // a walker's stop at each point
    static constexpr double kBeforeEndCam = 2.5;

    // --- designer inputs ---
    Ref<GameObject> Player;
    Ref<GameObject> PlayerPos;
    Ref<GameObject> ForQuest;
    Ref<GameObject> InfoPnl;
    Ref<GameObject> Sheep1;
    Ref<GameObject> Sheep2;
    std::vector<MoverData> MoveInfo;
    std::vector<TutorialData> Info;
    std::vector<Ref<GameObject>> BtnsToDeactivate;
    Ref<GameObject> MainCam;
    Ref<GameObject> CinematicCam;

    // --- run-time state ---
    int c_val = 0;
    int c_pos = 0;
    int c_state = 0;  // 0 not started, 1 go to the sheep, 2 herd it, 3 done
    int c_Tut = 0;
    bool isMoving = false;
    bool inAction = false;
    bool inTutorial = false;
    Ref<NavMeshAgent> Agent;
    Ref<Animator> Anim;

    void Start() override;
    void Update() override;

    void NextScene();
    void Herded();

  private:
    void playShot(int v);
    Sequence arrival(double t);
    void startGuide();
    void showGuideStep(int v);
    void walk(bool on);
    void showCam(int index, bool on);
    const MoverData* shot() const;

    Ref<QuestManager> qm_;
};

}  // namespace pb::game
