#include "game/store/purchase.h"

#include "platform/storage/database.h"
#include "platform/storage/pref_store.h"
#include "platform/storage/wallet_store.h"

namespace pb::game {

namespace {

// BEGIN IMMEDIATE takes the write lock at once, so no other connection changes the balance
// between the check and the charge. Rolls back unless committed.
class SaveTransaction {
  public:
    explicit SaveTransaction(Database& db) : db_(db) { db_.run("BEGIN IMMEDIATE"); }
    ~SaveTransaction() {
        if (open_) {
            try {
                db_.run("ROLLBACK");
            } catch (const Database::Error& e) {
                db_.log().error(db_.file().string() + ": could not roll back a purchase: " + e.what());
            }
        }
    }
    SaveTransaction(const SaveTransaction&) = delete;
    SaveTransaction& operator=(const SaveTransaction&) = delete;
    void commit() {
        db_.run("COMMIT");
        open_ = false;
    }

  private:
    Database& db_;
    bool open_ = true;
};

}  // namespace

PurchaseResult payAndRecord(Engine& engine, std::string_view fund, int64_t price,
                            const std::function<bool()>& record) {
    auto* db = engine.service<Database>();
    auto* wallet = engine.service<WalletStore>();
    if (!db || !wallet || !engine.service<PrefStore>()) {
        engine.log().error("no save database; the purchase is not made");
        return PurchaseResult::NotSaved;
    }
    const int64_t charge = price > 0 ? price : 0;
    try {
        SaveTransaction tx(*db);
        if (wallet->getFunds(fund) < charge) return PurchaseResult::TooFewFunds;
        if (charge > 0 && !wallet->increaseFunds(fund, -charge)) return PurchaseResult::NotSaved;
        if (record && !record()) return PurchaseResult::NotSaved;
        tx.commit();
    } catch (const Database::Error& e) {
        engine.log().error(db->file().string() + ": purchase not saved: " + e.what());
        return PurchaseResult::NotSaved;
    }
    return PurchaseResult::Bought;
}

}  // namespace pb::game
