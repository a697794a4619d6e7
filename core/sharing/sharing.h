// Shared expenses, settle-ups, people and sharing groups.
//
// A person is the set of accounts of the built-in type `person` whose names
// normalise alike, usually one per currency. A positive balance on a person's
// account is what that person owes the user. A shared expense has no storage
// of its own: it lives in the ledger as the transaction built here.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/dates/calendar_date.h"
#include "core/ledger/entry.h"
#include "core/ledger/ledger_transaction.h"
#include "core/money/money.h"
#include "core/support/error.h"
#include "core/support/hashing.h"
#include "core/support/uuid.h"

namespace coffer {

struct SharingErrorCases {
  // `shares` is the sum of the shares (or the user's share) that does not fit `total`.
  struct SharesDoNotAddUp {
    static constexpr const char* description = "shares do not add up";
    Money total;
    Money shares;
    bool operator==(const SharesDoNotAddUp&) const = default;
  };
  struct AmountNotPositive {
    static constexpr const char* description = "amount not positive";
    bool operator==(const AmountNotPositive&) const = default;
  };
  struct NegativeShare {
    static constexpr const char* description = "negative share";
    bool operator==(const NegativeShare&) const = default;
  };
  struct CurrencyMismatch {
    static constexpr const char* description = "currency mismatch";
    bool operator==(const CurrencyMismatch&) const = default;
  };
  struct NoOneToShareWith {
    static constexpr const char* description = "no one to share with";
    bool operator==(const NoOneToShareWith&) const = default;
  };
  struct NoShareOfYours {
    static constexpr const char* description = "no share of yours";
    bool operator==(const NoShareOfYours&) const = default;
  };
  struct EmptyName {
    static constexpr const char* description = "empty name";
    bool operator==(const EmptyName&) const = default;
  };
  struct StillOwed {
    static constexpr const char* description = "still owed";
    bool operator==(const StillOwed&) const = default;
  };
  struct NotAPerson {
    static constexpr const char* description = "not a person";
    bool operator==(const NotAPerson&) const = default;
  };
  struct PersonIsNotYours {
    static constexpr const char* description = "person is not yours";
    bool operator==(const PersonIsNotYours&) const = default;
  };
  struct NoCategory {
    static constexpr const char* description = "no category";
    bool operator==(const NoCategory&) const = default;
  };
  // An account may not become a person's, nor stop being one.
  struct PersonTypeFixed {
    static constexpr const char* description = "person type fixed";
    bool operator==(const PersonTypeFixed&) const = default;
  };
  struct NameTaken {
    static constexpr const char* description = "name taken";
    bool operator==(const NameTaken&) const = default;
  };
};

class SharingError final
    : public CaseError<SharingErrorCases::SharesDoNotAddUp, SharingErrorCases::AmountNotPositive,
                       SharingErrorCases::NegativeShare, SharingErrorCases::CurrencyMismatch,
                       SharingErrorCases::NoOneToShareWith, SharingErrorCases::NoShareOfYours,
                       SharingErrorCases::EmptyName, SharingErrorCases::StillOwed,
                       SharingErrorCases::NotAPerson, SharingErrorCases::PersonIsNotYours,
                       SharingErrorCases::NoCategory, SharingErrorCases::PersonTypeFixed,
                       SharingErrorCases::NameTaken>,
      public SharingErrorCases {
 public:
  using CaseError::CaseError;
};

// An amount paid by the user or by a person and divided into shares.
struct SharedExpense {
  struct Payer {
    // The user paid from one of their own accounts.
    struct Me {
      Uuid account;
      friend bool operator==(const Me&, const Me&) = default;
    };
    // A person paid everything; the person's account.
    struct Person {
      Uuid account;
      friend bool operator==(const Person&, const Person&) = default;
    };

    std::variant<Me, Person> value;

    static Payer me(const Uuid& account) { return {Me{account}}; }
    static Payer person(const Uuid& account) { return {Person{account}}; }

    friend bool operator==(const Payer&, const Payer&) = default;
  };

  struct Share {
    // The person's account; absent for the user's own share.
    std::optional<Uuid> person;
    Money amount;
    friend bool operator==(const Share&, const Share&) = default;
  };

  CalendarDate date;
  // The category of the user's own part; needed when that part is not zero.
  std::optional<Uuid> category;
  // Its currency is that of every share and of every entry written.
  Money total;
  Payer payer;
  // Several shares may name the same person, or none (the user); they count
  // together.
  std::vector<Share> shares;
  std::optional<Uuid> payeeID;
  std::optional<std::string> memo;

  // One share per member, in the members' order (absent stands for the
  // user); the first members carry the extra minor units. Throws
  // NoOneToShareWith without members.
  static std::vector<Share> splitEqually(const Money& amount,
                                         const std::vector<std::optional<Uuid>>& members);

  // The shares without a person, in the total's currency. Throws MoneyError
  // AmountOutOfBounds when their sum leaves the int64 range.
  Money yourShare() const;
  // The shares are an equal split of the total in some order; false without
  // shares.
  bool isEvenSplit() const;

  // The one transaction that records the expense, every entry with a fresh
  // identifier. Paid by the user from A: A -total, A +yourShare in the
  // category (when at least one minor unit), then + each person's summed
  // shares on that person's account, people in identifier order. Paid by a
  // person P: P -yourShare, P +yourShare in the category. Throws the first
  // SharingError of: AmountNotPositive, CurrencyMismatch, NegativeShare,
  // NoCategory, then by payer NoShareOfYours and SharesDoNotAddUp (a person
  // paid), or SharesDoNotAddUp and NoOneToShareWith (the user paid). A sum
  // beyond the int64 range is SharesDoNotAddUp with its `shares` saturated.
  LedgerTransaction transaction(const Uuid& id, TransactionStatus status) const;

  // The expense paid by the user that `transaction` wrote, or nothing when
  // the layout differs: one plain entry below zero on an account outside
  // `people` (the payer), plain entries above zero on accounts in `people`,
  // at most one category entry above zero on the payer's account, all in one
  // currency. Shares: the user's first, then one per person entry in order.
  static std::optional<SharedExpense> fromTransaction(const LedgerTransaction& transaction,
                                                      const std::set<Uuid>& people);

  // A pending transfer settling a debt between a person and the user's
  // account: from the person to the account when `theyPaid`, else the other
  // way. Throws SharingError AmountNotPositive, or LedgerError
  // TransferToSameAccount when person and account agree.
  static LedgerTransaction settlement(const CalendarDate& date, const Uuid& person,
                                      const Uuid& account, const Money& amount, bool theyPaid,
                                      std::optional<std::string> memo);

  friend bool operator==(const SharedExpense&, const SharedExpense&) = default;
};

// The key under which person names count as the same name.
namespace PersonName {
// Trimmed of white space and line breaks at both ends, then folded for case
// and diacritics; inner white space, width and punctuation stay as typed.
std::string normalized(std::string_view name);
}  // namespace PersonName

// People who often share: a flat, a trip, a team.
struct SharingGroup {
  Uuid id;
  std::string name;
  // Person account identifiers in the group's own order.
  std::vector<Uuid> members;

  friend bool operator==(const SharingGroup&, const SharingGroup&) = default;
};

}  // namespace coffer

template <>
struct std::hash<coffer::SharedExpense::Payer> {
  std::size_t operator()(const coffer::SharedExpense::Payer& p) const noexcept {
    std::size_t h = p.value.index();
    coffer::hashing::mix(
        h, std::visit([](const auto& c) { return coffer::hashing::of(c.account); }, p.value));
    return h;
  }
};

template <>
struct std::hash<coffer::SharedExpense::Share> {
  std::size_t operator()(const coffer::SharedExpense::Share& s) const noexcept {
    using namespace coffer::hashing;
    std::size_t h = of(s.person);
    mix(h, of(s.amount));
    return h;
  }
};

template <>
struct std::hash<coffer::SharedExpense> {
  std::size_t operator()(const coffer::SharedExpense& e) const noexcept {
    using namespace coffer::hashing;
    std::size_t h = of(e.date);
    mix(h, of(e.category));
    mix(h, of(e.total));
    mix(h, of(e.payer));
    mix(h, ofRange(e.shares));
    mix(h, of(e.payeeID));
    mix(h, of(e.memo));
    return h;
  }
};

template <>
struct std::hash<coffer::SharingGroup> {
  std::size_t operator()(const coffer::SharingGroup& g) const noexcept {
    using namespace coffer::hashing;
    std::size_t h = of(g.id);
    mix(h, of(g.name));
    mix(h, ofRange(g.members));
    return h;
  }
};
