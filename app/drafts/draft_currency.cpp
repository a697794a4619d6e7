// Following the paying account's currency.
#include "app/drafts/draft_values.h"
#include "core/money/amount_text.h"
#include "core/support/checked_int.h"

namespace coffer {

// Text that does not read as an amount, such as a half-typed one, comes back unchanged and does
// not count as a failure. An empty result means a readable amount could not be carried over to the
// new currency.
std::optional<std::string> rescaledAmountText(std::string_view text, const CurrencyCode& from,
                                              const CurrencyCode& to, std::string_view localeID) {
  const std::optional<Money> amount = readDraftAmount(text, from);
  if (!amount) return std::string(text);
  const std::optional<Money> moved = amount->rescaled(to);
  if (!moved) return std::nullopt;
  // A refund part typed as negative stays negative.
  if (moved->minorUnits == kInt64Min) return std::nullopt;
  return draftAmountText(*moved, localeID);
}

std::optional<std::vector<DraftPart>> rescaledParts(const std::vector<DraftPart>& parts,
                                                    const CurrencyCode& from,
                                                    const CurrencyCode& to,
                                                    std::string_view localeID) {
  // Works on a copy, so a part that fails leaves the caller's parts untouched.
  std::vector<DraftPart> moved = parts;
  for (DraftPart& part : moved) {
    std::optional<std::string> text = rescaledAmountText(part.amountText, from, to, localeID);
    if (!text) return std::nullopt;
    part.amountText = std::move(*text);
  }
  return moved;
}

// Moves every amount of the draft to the target currency or none of them. A draft being edited
// keeps its currency.
void DraftValues::followCurrency(const CurrencyCode& target, std::string_view localeID) {
  if (isEditing) return;
  // Returning to the draft's own currency also clears a target that could not be followed before.
  if (target == currency) {
    unfollowedCurrency.reset();
    return;
  }
  std::optional<std::string> movedAmount =
      rescaledAmountText(amountText, currency, target, localeID);
  std::optional<std::vector<DraftPart>> movedParts;
  // Each step runs only if the one before succeeded, so a value in movedPending proves that all
  // four are there.
  if (movedAmount) movedParts = rescaledParts(parts, currency, target, localeID);
  std::optional<StagedReceipt> movedStaged;
  if (movedParts) movedStaged = staged.rescaled(target);
  std::optional<PendingItemization> movedPending;
  if (movedStaged) movedPending = pending.rescaled(target);
  if (!movedPending) {
    unfollowedCurrency = target;
    return;
  }
  // Nothing in the draft was changed up to here; from here on no step can refuse.
  amountText = std::move(*movedAmount);
  parts = std::move(*movedParts);
  staged = std::move(*movedStaged);
  pending = std::move(*movedPending);
  currency = target;
  unfollowedCurrency.reset();
}

}  // namespace coffer
