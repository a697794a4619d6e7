// Errors of shared expenses and of people's accounts.
#pragma once

#include "core/error.h"
#include "core/money.h"

namespace coffer {

// Names the ways an operation on shared expenses or on people's accounts can be refused, one empty
// or small struct per case. SharingError lists the same structs as its possible cases and also
// inherits this holder. Equality is defaulted, so two values of a case without fields are always
// equal.
struct SharingErrorCases {
  // `shares` is the sum of the shares (or the user's share) that does not fit `total`.
  struct SharesDoNotAddUp {
    static constexpr const char* description = "shares do not add up";
    Money total;
    Money shares;
    bool operator==(const SharesDoNotAddUp&) const = default;
  };
  // Covers zero as well as negative amounts: a total or settlement of 0 is refused, 1 minor unit
  // passes.
  struct AmountNotPositive {
    static constexpr const char* description = "amount not positive";
    bool operator==(const AmountNotPositive&) const = default;
  };
  // A share of exactly zero is allowed; only one below zero raises this.
  struct NegativeShare {
    static constexpr const char* description = "negative share";
    bool operator==(const NegativeShare&) const = default;
  };
  struct CurrencyMismatch {
    static constexpr const char* description = "currency mismatch";
    bool operator==(const CurrencyMismatch&) const = default;
  };
  // Raised for a split without members, and for an expense the user paid in which no person has a
  // share above zero.
  struct NoOneToShareWith {
    static constexpr const char* description = "no one to share with";
    bool operator==(const NoOneToShareWith&) const = default;
  };
  // Raised when a person paid and the user's own shares sum to less than one minor unit.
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
  // Raised only when the user's own part is not zero; an expense borne wholly by others needs no
  // category.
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

// The second base brings the case names into scope, so callers can write SharingError::NoCategory.
// A new case has to be declared in SharingErrorCases and added to this CaseError list as well.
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

}  // namespace coffer
