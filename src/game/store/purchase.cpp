#include "game/store/purchase.h"

#include "platform/storage/pref_store.h"
#include "platform/storage/wallet_store.h"

namespace pb::game {

PurchaseResult payAndRecord(Engine& engine, std::string_view fund, int64_t price,
                            const std::function<bool()>& record) {
    auto* prefs = engine.service<PrefStore>();
    auto* wallet = engine.service<WalletStore>();
    if (!prefs || !wallet) {
        engine.log().error("no saved state; the purchase is not made");
        return PurchaseResult::NotSaved;
    }
    const int64_t charge = price > 0 ? price : 0;
    // The saved values and the wallet share one database, so one group holds the charge and the
    // ownership; the balance is read inside it, under the write lock, never from a screen.
    Database::Transaction group = prefs->transaction();
    if (wallet->getFunds(fund) < charge) return PurchaseResult::TooFewFunds;
    if (charge > 0 && !wallet->increaseFunds(fund, -charge)) return PurchaseResult::NotSaved;
    if (record && !record()) return PurchaseResult::NotSaved;
    if (!group.commit()) return PurchaseResult::NotSaved;
    return PurchaseResult::Bought;
}

}  // namespace pb::game
