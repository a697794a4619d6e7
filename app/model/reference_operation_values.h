// The values the app model's receipt-paper and rate operations take and give
// back to their screens.
#pragma once

#include <functional>
#include <memory>
#include <variant>
#include <vector>

#include "core/money/exchange_rate.h"
#include "core/receipts/receipt.h"
#include "core/support/uuid.h"
#include "services/rates/exchange_rate_provider.h"

namespace coffer {

// A scanned receipt paper with the stored line items of its transaction
// that it covers; only carried from the receipt items screen to the store.
struct PaperClaim {
  Receipt paper;
  std::vector<Uuid> lineIDs;

  friend bool operator==(const PaperClaim&, const PaperClaim&) = default;
};

// Why a download of published rates gave none.
enum class PublishedRateFailure {
  // The rate service could not be reached.
  offline,
  // Anything else went wrong; the rates stored before it stay.
  unreadable,
  // The service answered without a rate for the pair.
  notPublished,
};

// The rates a download stored, or why there are none.
using PublishedRates = std::variant<std::vector<FXRate>, PublishedRateFailure>;

}  // namespace coffer
