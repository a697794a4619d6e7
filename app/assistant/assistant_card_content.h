// The worded content of one assistant card: a headline with the line under
// it, further notes, a list of rows and where the card and each row lead.
// Plain values: the phrasing builds them, the card shows them and the Ask
// window follows their links.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "core/navigation/destination.h"
#include "core/search/transaction_filter.h"
#include "core/support/uuid.h"

namespace coffer {

struct AssistantLinkCases {
  // The ledger's transactions that match the filter.
  struct Movements {
    TransactionFilter filter;
    friend bool operator==(const Movements&, const Movements&) = default;
  };
  // One transaction.
  struct Movement {
    Uuid transactionID;
    friend bool operator==(const Movement&, const Movement&) = default;
  };
  struct Accounts {
    friend bool operator==(const Accounts&, const Accounts&) = default;
  };
  struct Budget {
    friend bool operator==(const Budget&, const Budget&) = default;
  };
  struct Commitments {
    friend bool operator==(const Commitments&, const Commitments&) = default;
  };
  // One product's page.
  struct Product {
    Uuid productID;
    friend bool operator==(const Product&, const Product&) = default;
  };
  // Any place of the window, or the settings.
  struct Place {
    Destination place;
    friend bool operator==(const Place&, const Place&) = default;
  };
};

// Where a card, a row or a how-to topic leads; equal by case and payload.
struct AssistantLink : AssistantLinkCases {
  using Case = std::variant<Movements, Movement, Accounts, Budget, Commitments, Product, Place>;
  Case value;

  template <class C>
  requires(std::is_constructible_v<Case, C>) AssistantLink(C linkCase)
      : value(std::move(linkCase)) {}  // NOLINT: a case is its link

  static AssistantLink movements(TransactionFilter filter) { return Movements{std::move(filter)}; }
  static AssistantLink movement(Uuid id) { return Movement{id}; }
  static AssistantLink accounts() { return Accounts{}; }
  static AssistantLink budget() { return Budget{}; }
  static AssistantLink commitments() { return Commitments{}; }
  static AssistantLink product(Uuid id) { return Product{id}; }
  static AssistantLink place(Destination place) { return Place{place}; }

  friend bool operator==(const AssistantLink& a, const AssistantLink& b) {
    return a.value == b.value;
  }
};

struct AssistantCardContent {
  // One row of the card's list; `id` is unique among the card's rows.
  struct Row {
    std::string id;
    std::string label;
    std::optional<std::string> detail;
    // Already formatted, masked while amounts are hidden.
    std::string value;
    // The detail in the warning colour.
    bool isFlagged = false;
    // None: the row cannot be tapped.
    std::optional<AssistantLink> link;

    friend bool operator==(const Row&, const Row&) = default;
  };

  // The main figure or sentence, shown large.
  std::optional<std::string> headline;
  // What the figure rests on.
  std::optional<std::string> basis;
  std::vector<std::string> notes;
  std::vector<Row> rows;
  // Rows the answer holds beyond those listed.
  std::int64_t more = 0;
  std::optional<AssistantLink> link;
  // The link button shows only with both the link and its title.
  std::optional<std::string> linkTitle;

  bool showsHeadlineBlock() const { return headline || basis || !notes.empty(); }
  bool showsLinkButton() const { return link && linkTitle; }

  friend bool operator==(const AssistantCardContent&, const AssistantCardContent&) = default;
};

}  // namespace coffer

template <>
struct std::hash<coffer::AssistantLink> {
  std::size_t operator()(const coffer::AssistantLink& link) const noexcept;
};
