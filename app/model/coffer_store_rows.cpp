/*
 * Flattens a ledger transaction into the row item a list shows. One pass over the entries
 * separates those with a category from those without, and what it collects decides the rest:
 * category text, payee text and symbol each go down their own ladder of fallbacks. The names,
 * colors and symbols come from the store's lookups, so a row reflects what the store holds at the
 * moment of the call.
 */
#include <string_view>

#include "app/model/coffer_store.h"
#include "app/model/display_labels.h"
#include "app/model/ledger_listing.h"
#include "core/support/interface_texts.h"

namespace coffer {

namespace {

constexpr const char* kTransferSymbol = "arrow.left.arrow.right";
constexpr const char* kSplitSymbol = "square.split.2x2";

// Spaces and tabs off both ends; line breaks stay.
std::string_view trimmedBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

}  // namespace

// Builds a date labeler for this one row; a caller with many rows can make one labeler and use the
// other overload.
TransactionRowItem CofferStore::rowItem(const LedgerTransaction& t,
                                        const std::vector<Tag>& tags) const {
  return rowItem(t, tags, ShortDateLabeler(interfaceLocale(), today_.year));
}

TransactionRowItem CofferStore::rowItem(const LedgerTransaction& t, const std::vector<Tag>& tags,
                                        const ShortDateLabeler& labels) const {
  std::vector<const Entry*> accountSide;
  const Entry* categoryEntry = nullptr;
  TransactionRowItem row;
  for (const Entry& entry : t.entries) {
    if (entry.categoryID) {
      row.categoryIDs.insert(*entry.categoryID);
      // The first categorized entry stands for the row's category, symbol and tint, while the set
      // above gathers all of them.
      if (categoryEntry == nullptr) categoryEntry = &entry;
    } else {
      accountSide.push_back(&entry);
      row.accountIDs.insert(entry.accountID);
    }
  }
  const std::optional<Uuid> rowCategory =
      categoryEntry != nullptr ? categoryEntry->categoryID : std::nullopt;
  const bool transfer = t.isTransfer();
  const bool split = t.isSplit();

  row.id = t.id;
  row.date = t.date;
  row.payeeID = t.payeeID;
  row.status = t.status;
  row.memo = t.memo;
  row.isTransfer = transfer;
  row.isSplit = split;
  for (const Tag& tag : tags) row.tags.push_back(tag.name);
  row.dateLabel = labels.label(t.date);

  if (transfer) {
    row.category = localizedInAppLanguage("Transfer");
  } else if (split) {
    row.category = localizedInAppLanguage("Split");
  } else if (auto name = categoryName(rowCategory)) {
    row.category = *name;
  } else {
    row.category = localizedInAppLanguage("Uncategorized");
  }

  // A memo of nothing but blanks counts as none. The view points into `t.memo`, so it is copied
  // before it goes into the row.
  const std::string_view memo = t.memo ? trimmedBlanks(*t.memo) : std::string_view();
  std::optional<std::string> valuationAccount;
  // With a second account in the transaction there would be no single name to show, so the
  // fallback stays empty.
  if (rowCategory && valuationCategoryIDs().contains(*rowCategory) && row.accountIDs.size() == 1) {
    valuationAccount = accountName(*row.accountIDs.begin());
  }
  if (auto name = payeeName(t.payeeID)) {
    row.payee = *name;
  } else if (transfer) {
    row.payee = localizedInAppLanguage("Transfer");
  } else if (!memo.empty()) {
    row.payee = std::string(memo);
  } else if (valuationAccount) {
    row.payee = *valuationAccount;
  } else {
    row.payee = localizedInAppLanguage("Unknown");
  }

  if (split) {
    row.symbolName = kSplitSymbol;
  } else if (!rowCategory) {
    // This also covers a row that is no transfer but has no category.
    row.symbolName = kTransferSymbol;
  } else if (auto found = categorySymbols().find(*rowCategory); found != categorySymbols().end()) {
    row.symbolName = found->second;
  } else {
    row.symbolName = kTransferSymbol;
  }

  row.tint = categoryColor(rowCategory);
  row.amount = rowAmountOf(t);
  for (const Uuid& account : row.accountIDs) {
    // An account for which the transaction gives no amount is left out of the map, not entered as
    // zero.
    if (auto movement = t.amountForAccount(account))
      row.accountMovement.emplace(account, *movement);
  }
  return row;
}

}  // namespace coffer
