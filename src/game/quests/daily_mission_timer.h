#pragma once
// The daily-mission button of the main menu. On its first frame it resets the mission state when
// a new calendar day has begun since "C_Date" (also when "C_Date" is absent or unreadable, so a
// new install gets its first reset), and keeps the button off until the opening tutorial is done
// and after today's mission has been won ("DM_Progress" 2). PlayDailyMission starts the mission
// through "Loading". The day comes from the engine's Calendar, or `TestNewDate` in test mode.
#include <optional>
#include <string>

#include "platform/core/calendar.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace pb {
class Button;
}

namespace pb::game {

class DailyMissionTimer : public Component {
  public:
    Ref<Button> DailyMissionButton;
    std::optional<CalendarDate> SavedDate;
    CalendarDate TodaysDate;
    std::string DateInLogs;
    int MissionStatus = 0;
    bool Test = false;
    std::string TestNewDate;

    void Start() override;
    void PlayDailyMission();

  private:
    CalendarDate today();
};

}  // namespace pb::game
