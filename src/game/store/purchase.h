#pragma once
// Paying for what the shops sell. The price leaves the wallet and the ownership is recorded in one
// transaction of the save database, so a crash or a failed write leaves both or neither; a price
// above the fund's balance is refused before anything changes.
//
// The balance is read inside the transaction, never taken from a figure on the screen, and the
// price is taken with the wallet's own decrease, so coins earned while a panel was open are kept.
#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/storage/database.h"

namespace pb::game {

enum class PurchaseResult { Bought, TooFewFunds, NotSaved };

// `record` writes the ownership keys through the PrefStore and returns false when one could not
// be saved, which rolls the whole purchase back. A price of 0 or less takes nothing.
PurchaseResult payAndRecord(Engine& engine, std::string_view fund, int64_t price,
                            const std::function<bool()>& record);

}  // namespace pb::game
