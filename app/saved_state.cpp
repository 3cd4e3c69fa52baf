/*
 * Opens prefs.db inside the data folder, then shares that one database between both stores.
 */
#include "app/saved_state.h"

namespace pb::app {

SavedState::SavedState(const std::filesystem::path& dataDir, StartingBalances balances, Log& log)
    : dataDir_(dataDir),
      db_(dataDir_.path("prefs.db"), log),
      prefs_(db_),
      wallet_(db_, std::move(balances)) {}

}  // namespace pb::app
