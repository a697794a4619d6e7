// Which accounts the ledger shows: one account, all of them, or any other
// combination of account clauses the filter sheet makes ("several"). Read
// from and written into the ledger's filter, remembered in the user
// defaults under "ledgerOpensOn" ("all" or the account's upper-case UUID
// text), and the choice the ledger opens on. No Qt.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/accounts/account.h"
#include "core/search/transaction_filter.h"
#include "core/support/uuid.h"

namespace coffer {

class UserDefaults;

class LedgerAccountChoice {
 public:
  struct All {
    friend bool operator==(const All&, const All&) = default;
  };
  struct OneAccount {
    Uuid id;
    friend bool operator==(const OneAccount&, const OneAccount&) = default;
  };
  struct Several {
    friend bool operator==(const Several&, const Several&) = default;
  };

  static constexpr std::string_view kDefaultsKey = "ledgerOpensOn";
  static constexpr std::string_view kStoredAll = "all";

  static LedgerAccountChoice all() { return LedgerAccountChoice(All{}); }
  static LedgerAccountChoice account(const Uuid& id) { return LedgerAccountChoice(OneAccount{id}); }
  static LedgerAccountChoice several() { return LedgerAccountChoice(Several{}); }

  // The choice a filter expresses: no account clause at all is `all`, one
  // included account and none excluded is that account, anything else is
  // `several`. Every other clause is passed over.
  static LedgerAccountChoice of(const TransactionFilter& filter);

  // The filter with its account clauses replaced (`several` leaves them as
  // they are); every other clause stays.
  TransactionFilter applied(TransactionFilter filter) const;

  // The stored choice; none when nothing is stored or the text is neither
  // "all" nor a UUID.
  static std::optional<LedgerAccountChoice> stored(const UserDefaults& defaults);
  // Writes "all" or the account's UUID text; `several` writes nothing.
  // Throws UserDefaultsError when the file cannot be written (the value is
  // kept in memory all the same).
  void store(UserDefaults& defaults) const;

  // The choice the ledger opens on: the stored account while it is among
  // `accounts`, or the stored `all`; otherwise the first of `accounts` in
  // `recentAccountIDs`, which is then stored; otherwise `all`, not stored.
  static LedgerAccountChoice initial(const std::vector<Account>& accounts,
                                     const std::optional<std::set<Uuid>>& recentAccountIDs,
                                     UserDefaults& defaults);

  bool isAll() const noexcept { return std::holds_alternative<All>(value_); }
  bool isSeveral() const noexcept { return std::holds_alternative<Several>(value_); }
  // The one account; none for `all` and `several`.
  std::optional<Uuid> accountID() const;

  const std::variant<All, OneAccount, Several>& value() const noexcept { return value_; }

  friend bool operator==(const LedgerAccountChoice&, const LedgerAccountChoice&) = default;

 private:
  explicit LedgerAccountChoice(std::variant<All, OneAccount, Several> value)
      : value_(std::move(value)) {}

  std::variant<All, OneAccount, Several> value_;
};

}  // namespace coffer

template <>
struct std::hash<coffer::LedgerAccountChoice> {
  std::size_t operator()(const coffer::LedgerAccountChoice& choice) const noexcept {
    const std::size_t kind = choice.value().index();
    if (const auto id = choice.accountID()) return std::hash<coffer::Uuid>{}(*id) ^ (kind << 1);
    return kind;
  }
};
