// Currencies of the user's own: a code, a name and a number of decimals.
#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "core/money/currency_code.h"
#include "core/support/error.h"
#include "core/support/uuid.h"

namespace coffer {

// The cases sit in a struct of their own so that CurrencyError can inherit them and callers can
// write CurrencyError::IsoCode. Equality compares the payload too: two MalformedCode values with
// different codes differ.
struct CurrencyErrorCases {
  struct MalformedCode {
    static constexpr const char* description = "malformed currency code";
    std::string code;
    bool operator==(const MalformedCode&) const = default;
  };
  struct IsoCode {
    static constexpr const char* description = "currency code belongs to the ISO table";
    std::string code;
    bool operator==(const IsoCode&) const = default;
  };
  // validationError never gives this case or InUse, because it looks at one currency without
  // knowing the others or where it is used.
  struct CodeTaken {
    static constexpr const char* description = "currency code is taken";
    std::string code;
    bool operator==(const CodeTaken&) const = default;
  };
  struct ScaleOutOfRange {
    static constexpr const char* description = "currency scale out of range";
    std::int64_t scale;
    bool operator==(const ScaleOutOfRange&) const = default;
  };
  struct InUse {
    static constexpr const char* description = "currency is in use";
    std::string code;
    bool operator==(const InUse&) const = default;
  };
  struct EmptyName {
    static constexpr const char* description = "currency name is empty";
    bool operator==(const EmptyName&) const = default;
  };
};

// The first base is given the list of possible cases, the second brings their names into scope.
class CurrencyError final
    : public CaseError<CurrencyErrorCases::MalformedCode, CurrencyErrorCases::IsoCode,
                       CurrencyErrorCases::CodeTaken, CurrencyErrorCases::ScaleOutOfRange,
                       CurrencyErrorCases::InUse, CurrencyErrorCases::EmptyName>,
      public CurrencyErrorCases {
 public:
  using CaseError::CaseError;
};

struct CustomCurrency {
  static constexpr std::int64_t kMinScale = 0;
  // Tighter than the 0 to 18 that CustomCurrencyScales accepts, so the registry never refuses the
  // scale of a valid currency.
  static constexpr std::int64_t kMaxScale = 8;

  Uuid id;
  // CurrencyCode has no default constructor, so a CustomCurrency cannot be made without a code.
  CurrencyCode code;
  std::string name;
  // code.minorUnitScale() does not read this field; a change here reaches it only through
  // CustomCurrencyScales.
  std::int64_t minorUnitScale = 2;

  // 3 to 5 characters, each an ASCII upper-case letter or digit, a letter first.
  static bool isWellFormedCode(std::string_view text);
  // The first problem, in order: code form, ISO code, blank name, scale.
  std::optional<CurrencyError> validationError() const;
  bool isValid() const { return !validationError(); }

  nlohmann::json toJson() const;
  static CustomCurrency fromJson(const nlohmann::json& j);

  // The id counts as well: the same code, name and scale under two ids are not equal.
  friend bool operator==(const CustomCurrency&, const CustomCurrency&) = default;
};

}  // namespace coffer
