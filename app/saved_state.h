#pragma once
// The saved state of one data folder on its own: the save database with its saved values and
// wallet. The commands that only read or edit it open this, never a world.
#include <filesystem>

#include "platform/core/log.h"
#include "platform/storage/data_directory.h"
#include "platform/storage/database.h"
#include "platform/storage/pref_store.h"
#include "platform/storage/wallet_store.h"

namespace pb::app {

class SavedState {
  public:
    // An empty `dataDir` is the user's data folder. Throws std::runtime_error (or Database::Error)
    // when the folder or its database cannot be had.
    SavedState(const std::filesystem::path& dataDir, StartingBalances balances, Log& log);

    const DataDirectory& dataDir() const { return dataDir_; }
    DataDirectory& dataDir() { return dataDir_; }
    PrefStore& prefs() { return prefs_; }
    WalletStore& wallet() { return wallet_; }

  private:
    DataDirectory dataDir_;
    Database db_;
    PrefStore prefs_;
    WalletStore wallet_;
};

}  // namespace pb::app
