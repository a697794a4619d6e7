/*
 * Decides for each account name of the export which account its rows go into: the ledger account
 * chosen in the options, or a new one. Names are compared folded, and the resulting map from
 * folded name to account is what parseRows and applyBalances look names up in. The currency stated
 * most often for a name decides whether the chosen account fits and what a new one is kept in. The
 * type of a new one comes from the options or from the words in its name.
 */
#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "core/support/unicode_text.h"
#include "services/otherapps/import_planner.h"
#include "services/otherapps/otherapps_internal.h"

namespace coffer {

using otherapps::cut;
using otherapps::foldedText;

namespace AppImportPlanner {

bool isKnownCurrency(const std::string& code, const AppImportLedger& ledger) {
  return CurrencyCatalogue::isISOCode(code) || ledger.customCurrencies.contains(code);
}

// Codes are upper-cased before the check and unknown ones are not counted, so a name with only
// unknown codes has no entry. Three rows in EUR and one in USD give EUR.
std::unordered_map<std::string, CurrencyCode> statedCurrencies(
    const std::vector<AppExportRow>& rows, const AppImportLedger& ledger) {
  std::unordered_map<std::string, std::map<std::string, std::int64_t>> counts;
  for (const auto& row : rows) {
    if (!row.currency) continue;
    auto code = text::upperCased(*row.currency);
    if (!isKnownCurrency(code, ledger)) continue;
    ++counts[foldedText(row.account)][code];
  }
  std::unordered_map<std::string, CurrencyCode> out;
  for (const auto& [name, codes] : counts) {
    // Codes in text order: the first of the most counted wins a tie.
    auto best = codes.begin();
    for (auto it = codes.begin(); it != codes.end(); ++it)
      if (it->second > best->second) best = it;
    out.emplace(name, CurrencyCode(best->first));
  }
  return out;
}

}  // namespace AppImportPlanner

namespace AppAccountKind {

namespace {

struct KindWords {
  BuiltInAccountType type;
  std::vector<std::string> words;
};

// The order matters, as guess returns the first list that matches: a name with both visa and
// savings is a credit card.
const std::vector<KindWords>& wordLists() {
  static const std::vector<KindWords> lists = {
      {BuiltInAccountType::checking, {"checking", "corriente"}},
      {BuiltInAccountType::creditCard, {"card", "visa", "mastercard", "amex", "tarjeta"}},
      {BuiltInAccountType::loan, {"loan", "mortgage", "prestamo", "hipoteca"}},
      {BuiltInAccountType::savings,
       {"saving", "savings", "ahorro", "ahorros", "deposit", "deposito"}},
      {BuiltInAccountType::cash, {"cash", "efectivo", "cartera", "monedero", "wallet"}},
      {BuiltInAccountType::investment,
       {"invest", "investment", "investments", "broker", "brokerage", "401k", "ira", "pension",
        "fondo", "fondos", "inversion", "inversiones", "bolsa"}},
  };
  return lists;
}

}  // namespace

BuiltInAccountType guess(std::string_view name) {
  const auto pieces = text::splitIntoWords(foldedText(name), text::kUnlimitedSplits, true);
  const std::set<std::string> words(pieces.begin(), pieces.end());
  for (const auto& list : wordLists()) {
    for (const auto& word : list.words)
      if (words.contains(word)) return list.type;
    // The word credit alone means a card, but not next to union: credit union savings goes on to
    // the savings list.
    if (list.type == BuiltInAccountType::creditCard && words.contains("credit") &&
        !words.contains("union"))
      return list.type;
  }
  return BuiltInAccountType::checking;
}

}  // namespace AppAccountKind

void AppImportState::settleAccounts() {
  std::unordered_map<std::string, Uuid> foldedTargets;
  for (const auto& [name, id] : options.targets) foldedTargets[foldedText(name)] = id;
  std::unordered_map<std::string, BuiltInAccountType> foldedTypes;
  for (const auto& [name, type] : options.accountTypes) foldedTypes[foldedText(name)] = type;
  std::unordered_map<Uuid, const Account*> ledgerAccounts;
  std::int64_t nextOrder = 1;
  bool any = false;
  for (const auto& account : ledger.accounts) {
    ledgerAccounts[account.id] = &account;
    // New accounts sort after the ledger's: orders 2 and 5 give 6 next, and an empty ledger starts
    // at 1.
    nextOrder = any ? std::max(nextOrder, account.sortOrder + 1) : account.sortOrder + 1;
    any = true;
  }
  const auto stated = AppImportPlanner::statedCurrencies(exported.rows, ledger);

  for (const auto& name : exported.accountNames()) {
    const auto key = foldedText(name);
    const auto statedCurrency = stated.find(key);
    const CurrencyCode currency =
        statedCurrency != stated.end() ? statedCurrency->second : options.currency;
    if (auto target = foldedTargets.find(key); target != foldedTargets.end()) {
      if (auto existing = ledgerAccounts.find(target->second); existing != ledgerAccounts.end()) {
        // Amounts are read in the account's currency, so a target in another currency cannot take
        // the rows; the name is noted and gets a new account below. A target id that the ledger
        // lacks also ends in a new account, but without a note.
        if (existing->second->currency == currency) {
          accounts.insert_or_assign(key, *existing->second);
          continue;
        }
        targetsInOtherCurrency.push_back(name);
      }
    }
    auto type = AppAccountKind::guess(name);
    // A type chosen in the options replaces the guess, except person, which leaves the guess in
    // place.
    if (auto chosen = foldedTypes.find(key);
        chosen != foldedTypes.end() && chosen->second != BuiltInAccountType::person)
      type = chosen->second;
    // The zero opening and its date are placeholders: finish drops a new account with neither an
    // opening nor a transaction, and sets the date of those it keeps.
    Account account{
        .id = Uuid::timeOrdered(),
        .name = cut(name),
        .type = AccountType::builtIn(type),
        .currency = currency,
        .openingBalance = Money::zero(currency),
        .openingDate = {2000, 1, 1},
        .colorIndex = ((nextOrder % 8) + 8) % 8,
        .sortOrder = nextOrder,
        .isArchived = false,
        .notes = std::nullopt,
        .groupName = std::nullopt,
        .cardTerms = std::nullopt,
    };
    ++nextOrder;
    newAccountIDs.insert(account.id);
    accounts.insert_or_assign(key, std::move(account));
  }
}

}  // namespace coffer
