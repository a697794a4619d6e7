// What kind of place an account is: one of the nine built-in types or a
// custom type of the user's, and the catalogue of custom definitions.
//
// The type decides two things the rest of the system reads: whether the
// account holds a debt (liability) and whether its money takes part in the
// envelope budget (budgetable). A custom type is known only by the UUID of its
// definition; the definition is looked up in an AccountTypeCatalog.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "core/support/error.h"
#include "core/support/hashing.h"
#include "core/support/uuid.h"

namespace coffer {

enum class BuiltInAccountType {
  checking,
  savings,
  cash,
  creditCard,
  investment,
  loan,
  asset,
  other,
  person
};

// The order in which the account editor offers them.
inline constexpr std::array<BuiltInAccountType, 9> builtInAccountTypeAllCases = {
    BuiltInAccountType::checking,   BuiltInAccountType::savings,    BuiltInAccountType::cash,
    BuiltInAccountType::creditCard, BuiltInAccountType::investment, BuiltInAccountType::loan,
    BuiltInAccountType::asset,      BuiltInAccountType::other,      BuiltInAccountType::person};

std::string_view toText(BuiltInAccountType type);
// Exact texts only, letter case included.
std::optional<BuiltInAccountType> builtInAccountTypeFromText(std::string_view text);
// Credit card and loan.
bool isLiability(BuiltInAccountType type);
// Checking, savings and cash.
bool isBudgetable(BuiltInAccountType type);

struct AccountTypeCatalog;
struct AccountTypeDefinition;

struct AccountType {
  struct BuiltIn {
    BuiltInAccountType type;
    friend bool operator==(const BuiltIn&, const BuiltIn&) = default;
  };
  struct Custom {
    Uuid id;
    friend bool operator==(const Custom&, const Custom&) = default;
  };

  std::variant<BuiltIn, Custom> value;

  static const AccountType checking;
  static const AccountType savings;
  static const AccountType cash;
  static const AccountType creditCard;
  static const AccountType investment;
  static const AccountType loan;
  static const AccountType asset;
  static const AccountType other;
  static const AccountType person;
  // The nine built-in types in the order of builtInAccountTypeAllCases.
  static const std::array<AccountType, 9> builtInTypes;

  static constexpr AccountType builtIn(BuiltInAccountType type) { return {BuiltIn{type}}; }
  static constexpr AccountType custom(const Uuid& id) { return {Custom{id}}; }

  std::optional<BuiltInAccountType> builtInType() const;
  std::optional<Uuid> customID() const;

  // The stored text: the built-in type's text, or the upper-case UUID text.
  std::string rawValue() const;
  // A built-in text (exactly), else a UUID text in either letter case; the
  // custom type's definition is not looked up.
  static std::optional<AccountType> fromRawValue(std::string_view text);

  // A custom type missing from the catalogue is neither a liability nor
  // budgetable, and is not known.
  bool isLiability(const AccountTypeCatalog& catalog) const;
  bool isBudgetable(const AccountTypeCatalog& catalog) const;
  bool isKnown(const AccountTypeCatalog& catalog) const;

  // The stored text; any other text is a DecodingError "unknown account type".
  nlohmann::json toJson() const;
  static AccountType fromJson(const nlohmann::json& j);

  // Equal cases and payloads exactly when the stored texts are equal.
  friend bool operator==(const AccountType&, const AccountType&) = default;
};

inline constexpr AccountType AccountType::checking{BuiltIn{BuiltInAccountType::checking}};
inline constexpr AccountType AccountType::savings{BuiltIn{BuiltInAccountType::savings}};
inline constexpr AccountType AccountType::cash{BuiltIn{BuiltInAccountType::cash}};
inline constexpr AccountType AccountType::creditCard{BuiltIn{BuiltInAccountType::creditCard}};
inline constexpr AccountType AccountType::investment{BuiltIn{BuiltInAccountType::investment}};
inline constexpr AccountType AccountType::loan{BuiltIn{BuiltInAccountType::loan}};
inline constexpr AccountType AccountType::asset{BuiltIn{BuiltInAccountType::asset}};
inline constexpr AccountType AccountType::other{BuiltIn{BuiltInAccountType::other}};
inline constexpr AccountType AccountType::person{BuiltIn{BuiltInAccountType::person}};
inline constexpr std::array<AccountType, 9> AccountType::builtInTypes = {
    AccountType::checking,   AccountType::savings,    AccountType::cash,
    AccountType::creditCard, AccountType::investment, AccountType::loan,
    AccountType::asset,      AccountType::other,      AccountType::person};

struct AccountTypeErrorCases {
  // A custom type still named by `accountCount` accounts is to be deleted.
  struct TypeInUse {
    static constexpr const char* description = "account type in use";
    std::int64_t accountCount;
    bool operator==(const TypeInUse&) const = default;
  };
  // An account names a custom type that the catalogue lacks.
  struct UnknownType {
    static constexpr const char* description = "unknown account type";
    Uuid id;
    bool operator==(const UnknownType&) const = default;
  };
  struct NameEmpty {
    static constexpr const char* description = "account type name empty";
    bool operator==(const NameEmpty&) const = default;
  };
  struct DebtIsNotBudgetable {
    static constexpr const char* description = "debt is not budgetable";
    bool operator==(const DebtIsNotBudgetable&) const = default;
  };
};

class AccountTypeError final
    : public CaseError<AccountTypeErrorCases::TypeInUse, AccountTypeErrorCases::UnknownType,
                       AccountTypeErrorCases::NameEmpty,
                       AccountTypeErrorCases::DebtIsNotBudgetable>,
      public AccountTypeErrorCases {
 public:
  using CaseError::CaseError;
};

// A custom account type of the user's. Stored as a row; it has no JSON form.
struct AccountTypeDefinition {
  Uuid id;
  std::string name;
  std::string symbolName;
  std::int64_t colorIndex = 0;
  bool isLiability = false;
  bool isBudgetable = false;
  std::int64_t sortOrder = 0;
  bool isArchived = false;

  AccountType accountType() const { return AccountType::custom(id); }

  // The first rule broken: NameEmpty (nothing left after trimming white space
  // and line breaks), then DebtIsNotBudgetable.
  std::optional<AccountTypeError> validationError() const;
  bool isValid() const { return !validationError().has_value(); }
  // Throws validationError().
  void validate() const;

  friend bool operator==(const AccountTypeDefinition&, const AccountTypeDefinition&) = default;
};

struct AccountTypeCatalog {
  // In the order given (the store gives them by sortOrder, then name).
  std::vector<AccountTypeDefinition> customTypes;
  // The same definitions by identifier; the first of the list wins a clash.
  std::unordered_map<Uuid, AccountTypeDefinition> byID;

  AccountTypeCatalog() = default;
  explicit AccountTypeCatalog(std::vector<AccountTypeDefinition> customTypes);

  static const AccountTypeCatalog& empty();

  // Absent for a built-in type or an identifier the catalogue lacks.
  std::optional<AccountTypeDefinition> definition(const AccountType& type) const;
  // The same look-up without a copy; null when absent.
  const AccountTypeDefinition* find(const AccountType& type) const;

  friend bool operator==(const AccountTypeCatalog&, const AccountTypeCatalog&) = default;
};

}  // namespace coffer

template <>
struct std::hash<coffer::AccountType> {
  std::size_t operator()(const coffer::AccountType& type) const {
    return std::hash<std::string>{}(type.rawValue());
  }
};

template <>
struct std::hash<coffer::AccountTypeDefinition> {
  std::size_t operator()(const coffer::AccountTypeDefinition& d) const noexcept {
    return coffer::hashing::of(d.id, d.name, d.symbolName, d.colorIndex, d.isLiability,
                               d.isBudgetable, d.sortOrder, d.isArchived);
  }
};
