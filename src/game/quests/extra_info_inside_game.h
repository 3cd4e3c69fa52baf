#pragma once
// One-time hints during a quest: the first hint listed for the current quest is shown after
// waitTime seconds, with the player out of play, until it is closed; once closed it never
// returns, also in later runs ("info" + its position in the list).
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/ui/text.h"

namespace pb::game {

struct extraInfo {
    int levelNo = 0;
    std::string instruction;
    Ref<GameObject> Hand;
};

class extraInfoInsideGame : public Component {
  public:
    std::vector<extraInfo> Info = std::vector<extraInfo>(4);
    Ref<GameObject> infoPnl;
    Ref<Text> InfoField;
    float waitTime = 10;
    int Level = 0;

    void Start() override;
    void CheckIfInfoAvailable(int no);
    Sequence GiveInfo(int i);
    void CloseInfo();
};

}  // namespace pb::game
