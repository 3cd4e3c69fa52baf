#pragma once
// One level button of the level-selection screen. Its object's name is its level number; on its
// first frame it shows that level's state from the shared level manager (lock, stars, the
// current-level marker, the world's pictures) and scrolls the list to itself when unlocked.
// Play stores the level under "CurrentLevel" and "Complete" and opens "Loading".
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace pb {
class Button;
class Text;
}  // namespace pb

namespace pb::game {

class Levels : public Component {
  public:
    bool Unlock = false;
    Ref<Button> btn;
    Ref<Text> LevelNo;
    std::vector<Ref<GameObject>> Stars;
    Ref<GameObject> CurrentLevel;
    Ref<GameObject> LockIcon;
    Ref<GameObject> ButtonIcon;
    std::string LockVillage, LockCity, Village, City;

    void Start() override;
    void Play();

  private:
    // The level number in the object's name; 0 when the name is not a level number.
    int levelNumber() const;
};

}  // namespace pb::game
