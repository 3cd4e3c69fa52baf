/*
 * Keeps fund balances in one SQL table, with starting balances held apart in an in-memory map. A
 * read tries the table first and falls back to the map, so configuring a starting balance writes
 * no row. Writes go straight to the table and report their outcome to the Database through
 * writeSucceeded or writeFailed. Each method that reads or writes balances catches
 * Database::Error, so its caller gets a fallback value, false or nullopt instead.
 */
#include "platform/storage/wallet_store.h"

#include <limits>

namespace pb {
namespace {

constexpr std::string_view kCreateTable =
    "CREATE TABLE wallet (fund TEXT PRIMARY KEY NOT NULL, amount INTEGER NOT NULL) WITHOUT ROWID";
constexpr std::string_view kSelectAmount = "SELECT amount FROM wallet WHERE fund = ?1";
constexpr std::string_view kSelectAll = "SELECT fund, amount FROM wallet ORDER BY fund";
constexpr std::string_view kSet =
    "INSERT INTO wallet (fund, amount) VALUES (?1, ?2) ON CONFLICT (fund) DO UPDATE SET amount = "
    "excluded.amount";
// ?2 is the starting balance, used when the fund has no row yet. SQLite turns an overflowing integer
// sum into a REAL; clamping it between ?4 and ?5 brings it back to the nearest int64.
constexpr std::string_view kIncrease =
    "INSERT INTO wallet (fund, amount) VALUES (?1, min(max(?2 + ?3, ?4), ?5)) "
    "ON CONFLICT (fund) DO UPDATE SET amount = min(max(amount + ?3, ?4), ?5) RETURNING amount";

constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

std::string quoted(std::string_view name) {
    return "'" + std::string(name) + "'";
}

}  // namespace

WalletStore::WalletStore(Database& db, StartingBalances startingBalances)
    : db_(db), startingBalances_(std::move(startingBalances)) {
    db_.ensureTable("wallet", kCreateTable);
}

void WalletStore::setStartingBalance(std::string_view name, int64_t amount) {
    startingBalances_.insert_or_assign(std::string(name), amount);
}

// The map's transparent comparator lets find take the string_view without building a string.
int64_t WalletStore::startingBalance(std::string_view name) const {
    auto it = startingBalances_.find(name);
    return it == startingBalances_.end() ? 0 : it->second;
}

int64_t WalletStore::getFunds(std::string_view name) const {
    try {
        auto row = db_.query(kSelectAmount, name);
        if (row.next()) return row.integer(0);
    } catch (const Database::Error& e) {
        db_.log().error("could not read fund " + quoted(name) + ": " + e.what());
    }
    // Reached when the fund has no row and also after a failed read, which has been logged by
    // then.
    return startingBalance(name);
}

bool WalletStore::setFunds(std::string_view name, int64_t amount) {
    try {
        db_.run(kSet, name, amount);
    } catch (const Database::Error& e) {
        db_.writeFailed("fund " + quoted(name), e.what());
        return false;
    }
    db_.writeSucceeded();
    return true;
}

std::optional<int64_t> WalletStore::increaseFunds(std::string_view name, int64_t amount) {
    try {
        // With a starting balance of 100 and no row, adding -30 stores and returns 70; a later +5
        // finds the row, ignores the 100 and gives 75.
        auto row = db_.query(kIncrease, name, startingBalance(name), amount, kMin, kMax);
        if (!row.next()) return std::nullopt;
        int64_t balance = row.integer(0);
        // The commit happens when the statement finishes, and a failed commit is reported there.
        while (row.next()) {
        }
        // Must follow the loop: a commit that fails there throws to the handler below, which
        // returns nullopt instead of the balance already read.
        db_.writeSucceeded();
        return balance;
    } catch (const Database::Error& e) {
        db_.writeFailed("fund " + quoted(name), e.what());
        return std::nullopt;
    }
}

std::vector<Fund> WalletStore::list() const {
    // Starts from a copy of the configured funds and lets stored rows overwrite them. If the query
    // fails part way, the rows read so far stay in the result.
    std::map<std::string, int64_t, std::less<>> funds = startingBalances_;
    try {
        auto row = db_.query(kSelectAll);
        while (row.next()) funds.insert_or_assign(row.text(0), row.integer(1));
    } catch (const Database::Error& e) {
        db_.log().error(std::string("could not list funds: ") + e.what());
    }
    std::vector<Fund> out;
    for (auto& [name, amount] : funds) out.push_back({name, amount});
    return out;
}

}  // namespace pb
