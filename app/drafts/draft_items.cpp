// Receipt items on a draft not yet saved: comparing them with what the draft
// spends, and making its categories follow theirs.
#include "app/drafts/draft_values.h"
#include "core/receipts/receipt_category_split.h"
#include "core/receipts/receipt_scanner.h"
#include "core/support/checked_int.h"

namespace coffer {

std::map<Uuid, Money> DraftValues::pendingRemainders() const {
  return pendingRemainders(spending());
}

bool DraftValues::pendingItemsFit() const { return pendingItemsFit(spending()); }

// An empty map has three sources here: no lines, no lines left once fitted to the spending, or
// totals that throw. It is therefore no proof that the items fit; pendingItemsFit tells the
// throwing case apart by answering false.
std::map<Uuid, Money> DraftValues::pendingRemainders(const std::map<Uuid, Money>& spent) const {
  if (pending.lines.empty()) return {};
  const PendingItemization fitted = pending.fitting(spent);
  if (fitted.lines.empty()) return {};
  try {
    return ReceiptLineItem::totalsByCategory(fitted.lines, spent);
  } catch (const Error&) {
    return {};
  }
}

// Here an empty result from totalsByCategory means a fit and a throw means a misfit. With nothing
// spent, as for a transfer or an amount that does not read yet, there is nothing to compare and
// the items do not block the draft.
bool DraftValues::pendingItemsFit(const std::map<Uuid, Money>& spent) const {
  if (spent.empty() || pending.lines.empty()) return true;
  const PendingItemization fitted = pending.fitting(spent);
  if (fitted.lines.empty()) return true;
  try {
    return ReceiptLineItem::totalsByCategory(fitted.lines, spent).empty();
  } catch (const Error&) {
    return false;
  }
}

bool DraftValues::stagedItemsDiffer() const {
  if (isSplit) return false;
  const std::optional<Money> amount = parsedAmount();
  if (!amount || staged.allLines().empty()) return false;
  // Widened before the sign is dropped, because the magnitude of INT64_MIN does not fit in 64
  // bits.
  const __int128 units = amount->minorUnits;
  return staged.itemsTotal(currency).minorUnits != (units < 0 ? -units : units);
}

std::optional<std::string> DraftValues::stagedPrintedCurrency() const {
  for (const StagedPaper& paper : staged.papers) {
    ReceiptProposal printed;
    printed.printedCurrency = paper.printedCurrency;
    if (printed.printedCurrencyDiffers(currency)) return paper.printedCurrency;
  }
  return std::nullopt;
}

void DraftValues::adoptItemCategories(const std::vector<ReceiptLineItem>& lines,
                                      std::string_view localeID) {
  if (shape == DraftShape::transfer || lines.empty()) return;
  const std::optional<Money> amount = parsedAmount();
  if (!amount || amount->minorUnits == kInt64Min) return;
  const std::int64_t total = amount->minorUnits < 0 ? -amount->minorUnits : amount->minorUnits;

  std::optional<Uuid> main;
  if (isSplit) {
    // The rebuilt parts carry no account of their own, so a split in which some part names one is
    // left alone rather than losing that choice.
    for (const DraftPart& part : parts) {
      if (part.accountID) return;
    }
    for (const DraftPart& part : parts) {
      if (part.categoryID) {
        main = part.categoryID;
        break;
      }
    }
  } else {
    main = categoryID;
  }

  // The sum is 128 bits wide so that many large lines cannot overflow it; only its sign is used.
  // Lines of -500 and 100 sum to -400, so they enter the split as 500 and -100.
  __int128 linesSum = 0;
  for (const ReceiptLineItem& line : lines) linesSum += line.lineTotal.minorUnits;
  std::vector<ReceiptCategorySplit::Part> entries;
  entries.reserve(lines.size());
  for (const ReceiptLineItem& line : lines) {
    std::int64_t units = line.lineTotal.minorUnits;
    if (linesSum < 0) {
      // A receipt of returns adds up to a positive amount.
      if (units == kInt64Min) return;
      units = -units;
    }
    entries.push_back({line.categoryID, Money(units, currency)});
  }
  const std::vector<ReceiptCategorySplit::Part> split =
      ReceiptCategorySplit::split(entries, Money(total, currency), main);
  // One category needs no split. Both flags are cleared together because splitsAccounts implies
  // isSplit.
  if (split.size() == 1) {
    splitsAccounts = false;
    isSplit = false;
    categoryID = split.front().categoryID;
    return;
  }
  if (split.empty()) return;
  isSplit = true;
  parts.clear();
  parts.reserve(split.size());
  for (const ReceiptCategorySplit::Part& entry : split) {
    // Without an account of its own, each new part falls back to the draft's account through
    // accountOf.
    parts.push_back({Uuid::timeOrdered(), std::nullopt, entry.categoryID,
                     draftAmountText(entry.amount, localeID)});
  }
}

}  // namespace coffer
