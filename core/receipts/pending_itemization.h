// Receipt lines staged on a transaction that is not saved yet, and the values
// the editor and the items screen pass between them. Plain values; the three
// operations keep a staged itemization consistent with its transaction.
#pragma once

#include <map>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "core/categories/suggestion_key.h"
#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "core/receipts/product.h"
#include "core/receipts/receipt.h"
#include "core/support/uuid.h"

namespace coffer {

struct PendingItemization {
  std::vector<ReceiptLineItem> lines;
  // Products the lines name that the save finds or creates.
  std::vector<Product> products;
  // Product suggestions declined while itemizing.
  std::vector<SuggestionKey> declines;
  std::vector<Receipt> papers;
  // The shop each paper was matched to, by paper id, when papers of several
  // shops are staged on one transaction.
  std::map<Uuid, Uuid> paperShops;

  // Lines whose category the spending no longer holds go to the category it
  // spends most in (the lowest UUID text on a tie); an empty map changes
  // nothing.
  [[nodiscard]] PendingItemization fitting(const std::map<Uuid, Money>& spending) const;
  // Every amount in `currency`: none when a line total or a paper's printed
  // total cannot be expressed in it; a unit price that cannot is dropped.
  [[nodiscard]] std::optional<PendingItemization> rescaled(const CurrencyCode& currency) const;
  // The printed names saving these lines teaches: one alias per shop and
  // printed text (first line wins, ignoring case) for product lines that name
  // a product. A line read from a paper with a shop of its own is learned
  // under that shop, every other line under `payeeID`.
  [[nodiscard]] std::vector<ProductAlias> learnedAliases(const std::optional<Uuid>& payeeID) const;

  friend bool operator==(const PendingItemization&, const PendingItemization&) = default;
};

// The shop a line was bought at: its paper's own shop when `paperShops`
// names one, else `payeeID`.
std::optional<Uuid> shopOfLine(const ReceiptLineItem& line, const std::map<Uuid, Uuid>& paperShops,
                               const std::optional<Uuid>& payeeID);

// The aliases of `lines` as PendingItemization::learnedAliases gives them.
std::vector<ProductAlias> productAliasesForLines(const std::optional<Uuid>& payeeID,
                                                 const std::vector<ReceiptLineItem>& lines,
                                                 const std::map<Uuid, Uuid>& paperShops = {});

// A snapshot of the transaction being entered, for the items screen.
struct UnsavedMovement {
  Uuid id;
  std::map<Uuid, Money> spending;
  std::optional<Uuid> payeeID;
  PendingItemization itemization;

  friend bool operator==(const UnsavedMovement&, const UnsavedMovement&) = default;
};

// What the items screen is opened for: a stored transaction, by id, or one
// still being entered.
struct ItemsSubject {
  std::variant<Uuid, UnsavedMovement> subject;

  static ItemsSubject saved(Uuid transactionID) { return {transactionID}; }
  static ItemsSubject unsaved(UnsavedMovement movement) { return {std::move(movement)}; }
  // The transaction's id either way.
  const Uuid& id() const;

  friend bool operator==(const ItemsSubject&, const ItemsSubject&) = default;
};

}  // namespace coffer
