#pragma once
// The newer kind of cut scene: a component on the cut scene's object that steps through its
// lines, each with the speaker's icon and, when it says so, a switch to another camera. The
// quest manager shows the object and sets CutScene_ID; the component places the player, types
// each line, moves on 2.5 s after a line is typed (or at once on "next"), and at the end hands
// back to the quest manager and hides its own object.
//
// Contract:
// - Start (the object's first showing) takes QuestManager::ins and its player, puts the player
//   at PlayerPosition and shows the first line. Start runs once: a cut scene plays once a scene.
// - NextDialogue stops the typing under way before it moves on, so "next" during a line shows
//   the following one with no second typing racing it.
// - A line without switchCam keeps the camera the last switching line turned on.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/sequence.h"

namespace pb {
class Image;
class Text;
}  // namespace pb

namespace pb::game {

class QuestManager;

// One line of a cut scene.
struct CS_Dialogues {
    std::string icon;  // sprite of the speaker
    std::string Diaglogue;
    bool switchCam = false;
    Ref<GameObject> newCam;
};

class CutScene : public Component {
  public:
    static constexpr double kLineHold = 2.5;  // seconds a typed line stays before the next

    // --- designer inputs ---
    Ref<Image> IconImage;
    Ref<GameObject> DialoguesPnl;
    Ref<GameObject> PlayerPosition;
    Ref<Text> DiaglogueFieldl;
    std::vector<CS_Dialogues> Dialogues;

    // --- run-time state ---
    Ref<QuestManager> QM;
    int CutScene_ID = 0;
    int C_Dialogue = -1;
    Ref<GameObject> tempCam;
    Ref<GameObject> Player;

    void Start() override;

    void NextDialogue();
    Sequence WriteDialogue();
    // Takes the cut scene's own pieces off the screen (panel, player, its camera, its enemies)
    // without handing back to the quest manager; the end of the lines and a skip both use it.
    void Close();

  private:
    void showLine(double startTime);
    void finish();

    double lineStart_ = 0;  // game time the current line was due to start
};

}  // namespace pb::game
