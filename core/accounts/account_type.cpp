/*
 * Converts account types to and from their stored text and tells whether a type is a debt or takes
 * part in the budget. Built-in types are judged by fixed rules, while a custom type carries only
 * an identifier, so its answers come from the definition found in the catalogue passed in. The
 * JSON form is the same text that rawValue writes and fromRawValue reads.
 */
#include "core/accounts/account_type.h"

#include "core/support/closed_set.h"
#include "core/support/json_support.h"
#include "core/support/unicode_text.h"

namespace coffer {

std::string_view toText(BuiltInAccountType type) {
  switch (type) {
    case BuiltInAccountType::checking:
      return "checking";
    case BuiltInAccountType::savings:
      return "savings";
    case BuiltInAccountType::cash:
      return "cash";
    case BuiltInAccountType::creditCard:
      return "creditCard";
    case BuiltInAccountType::investment:
      return "investment";
    case BuiltInAccountType::loan:
      return "loan";
    case BuiltInAccountType::asset:
      return "asset";
    case BuiltInAccountType::other:
      return "other";
    case BuiltInAccountType::person:
      return "person";
  }
  // Reached only by a value that is no enumerator, such as one made by a cast. Without a default
  // case, a compiler that checks switches can point out an enumerator that has no text.
  return {};
}

std::optional<BuiltInAccountType> builtInAccountTypeFromText(std::string_view text) {
  return caseFromText<BuiltInAccountType>(builtInAccountTypeAllCases, text);
}

bool isLiability(BuiltInAccountType type) {
  return type == BuiltInAccountType::creditCard || type == BuiltInAccountType::loan;
}

bool isBudgetable(BuiltInAccountType type) {
  return type == BuiltInAccountType::checking || type == BuiltInAccountType::savings ||
         type == BuiltInAccountType::cash;
}

std::optional<BuiltInAccountType> AccountType::builtInType() const {
  if (const auto* b = std::get_if<BuiltIn>(&value)) return b->type;
  return std::nullopt;
}

std::optional<Uuid> AccountType::customID() const {
  if (const auto* c = std::get_if<Custom>(&value)) return c->id;
  return std::nullopt;
}

std::string AccountType::rawValue() const {
  if (const auto* b = std::get_if<BuiltIn>(&value)) return std::string(toText(b->type));
  return std::get<Custom>(value).id.uuidString();
}

std::optional<AccountType> AccountType::fromRawValue(std::string_view text) {
  // The built-in texts come first: "loan" gives the built-in type, and only a text that matches
  // none of them is tried as a UUID.
  if (auto type = builtInAccountTypeFromText(text)) return builtIn(*type);
  if (auto id = Uuid::parse(text)) return custom(*id);
  return std::nullopt;
}

bool AccountType::isLiability(const AccountTypeCatalog& catalog) const {
  // The coffer:: prefix is needed, because inside the class the plain name finds this member
  // instead of the free function.
  if (auto type = builtInType()) return coffer::isLiability(*type);
  const AccountTypeDefinition* definition = catalog.find(*this);
  return definition != nullptr && definition->isLiability;
}

bool AccountType::isBudgetable(const AccountTypeCatalog& catalog) const {
  if (auto type = builtInType()) return coffer::isBudgetable(*type);
  const AccountTypeDefinition* definition = catalog.find(*this);
  return definition != nullptr && definition->isBudgetable;
}

bool AccountType::isKnown(const AccountTypeCatalog& catalog) const {
  return builtInType().has_value() || catalog.find(*this) != nullptr;
}

nlohmann::json AccountType::toJson() const { return rawValue(); }

AccountType AccountType::fromJson(const nlohmann::json& j) {
  auto type = fromRawValue(json::decodeString(j));
  if (!type) throw DecodingError("unknown account type");
  return *type;
}

std::optional<AccountTypeError> AccountTypeDefinition::validationError() const {
  if (text::trimmed(name).empty()) return AccountTypeError(AccountTypeError::NameEmpty{});
  // The built-in types keep this rule too: none of them is both a liability and budgetable.
  if (isLiability && isBudgetable) return AccountTypeError(AccountTypeError::DebtIsNotBudgetable{});
  return std::nullopt;
}

void AccountTypeDefinition::validate() const {
  if (auto error = validationError()) throw *error;
}

AccountTypeCatalog::AccountTypeCatalog(std::vector<AccountTypeDefinition> customTypes)
    : customTypes(std::move(customTypes)) {
  // this-> names the member; the parameter of the same name has already been moved from.
  // try_emplace leaves an existing entry alone, so identifiers A, B, A give three customTypes but
  // two byID entries, with A from the first. The map holds copies, so a later change to
  // customTypes does not reach it.
  for (const auto& definition : this->customTypes) byID.try_emplace(definition.id, definition);
}

const AccountTypeCatalog& AccountTypeCatalog::empty() {
  static const AccountTypeCatalog catalog;
  return catalog;
}

const AccountTypeDefinition* AccountTypeCatalog::find(const AccountType& type) const {
  auto id = type.customID();
  if (!id) return nullptr;
  auto it = byID.find(*id);
  // The pointer leads into byID, so it must not outlive the catalogue or that entry.
  return it == byID.end() ? nullptr : &it->second;
}

std::optional<AccountTypeDefinition> AccountTypeCatalog::definition(const AccountType& type) const {
  if (const AccountTypeDefinition* found = find(type)) return *found;
  return std::nullopt;
}

}  // namespace coffer
