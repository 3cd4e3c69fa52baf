#pragma once
// The wallet: whole-number balances of named funds ("coins", "cash" or any other), kept in table
// `wallet` of a save Database beside the saved values.
//
// Contract:
// - A fund never written reads its starting balance (0 unless configured); once written it reads
//   what was stored, also when that equals or falls below the starting balance.
// - increaseFunds adds in a single SQL statement, so increases from other connections or processes
//   are never lost between a read and a write. Sums saturate at the int64 limits instead of wrapping.
// - A balance may go negative: what may be spent is the game's rule, not the wallet's.
// - A write returns once committed (see Database); when it cannot be saved it reports failure and
//   the balance stays as it was, and the Database says so once for a run of failures. Nothing is
//   cached.
// - The Database must outlive the wallet.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/database.h"

namespace pb {

using StartingBalances = std::map<std::string, int64_t, std::less<>>;

struct Fund {
    std::string name;
    int64_t amount;
};

class WalletStore {
  public:
    explicit WalletStore(Database& db, StartingBalances startingBalances = {});

    // True when the save file was damaged and kept aside, so saved balances were lost to this run.
    bool recovered() const { return db_.recovered(); }
    // Begins a group of writes saved whole or not at all, over every store on the same Database
    // (the saved values and the wallet share one); see Database::Transaction.
    Database::Transaction transaction() { return db_.transaction(); }
    // Affects only funds not written yet.
    void setStartingBalance(std::string_view name, int64_t amount);

    int64_t getFunds(std::string_view name) const;
    bool setFunds(std::string_view name, int64_t amount);
    // Adds `amount` (negative takes away); gives the new balance, or nothing when it was not saved.
    std::optional<int64_t> increaseFunds(std::string_view name, int64_t amount);
    // Every written or configured fund, sorted by name.
    std::vector<Fund> list() const;

  private:
    int64_t startingBalance(std::string_view name) const;

    Database& db_;
    StartingBalances startingBalances_;
};

}  // namespace pb
