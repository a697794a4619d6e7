/*
 * Answers the sheet's questions about a draft with static functions that keep nothing between
 * calls: each answer is worked out anew from the draft, the store and the profiles passed in.
 * sections() gathers the smaller answers into one comparable value. hintText() takes its sentence
 * from saveProblem(), so the hint cannot differ from the problem found there. Account lookups walk
 * several store lists, because open, archived and people's accounts are read separately.
 */
#include "app/editor/editor_sheet_rules.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <tuple>

#include "app/editor/refund_section.h"
#include "app/model/coffer_store.h"
#include "core/support/interface_texts.h"

namespace coffer {

namespace {

bool isPerson(const Account& account) {
  return account.type.rawValue() == AccountType::person.rawValue();
}

// Spaces, tabs and the other horizontal blanks; a line break is not one.
bool onlyBlanks(std::string_view text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  std::int32_t at = 0;
  while (at < length) {
    UChar32 c = 0;
    // U8_NEXT moves `at` past one whole code point and gives a negative value for ill-formed
    // UTF-8, which then counts as content. A tab or a no-break space passes, "7" does not, and an
    // empty text is blank.
    U8_NEXT(bytes, at, length, c);
    if (c < 0 || !u_isblank(c)) return false;
  }
  return true;
}

}  // namespace

EditorSheetRules::TaxProfiles EditorSheetRules::profilesByCategory(
    const std::vector<TaxProfile>& profiles) {
  TaxProfiles byCategory;
  // emplace does nothing when the category is already a key, which keeps the first profile;
  // assigning by key would keep the last.
  for (const TaxProfile& profile : profiles) byCategory.emplace(profile.categoryID, profile);
  return byCategory;
}

std::optional<TaxProfile> EditorSheetRules::applicableTaxProfile(const DraftValues& draft,
                                                                 const TaxProfiles& profiles) {
  if (draft.shape == DraftShape::transfer) return std::nullopt;
  std::vector<Uuid> categories;
  if (draft.isSplit) {
    for (const DraftPart& part : draft.parts) {
      if (part.categoryID) categories.push_back(*part.categoryID);
    }
  } else if (draft.categoryID) {
    categories.push_back(*draft.categoryID);
  }
  for (const Uuid& id : categories) {
    const auto found = profiles.find(id);
    // A profile with 0 percent does not end the search: parts whose profiles have 0, 50 and 100
    // give the one with 50.
    if (found != profiles.end() && found->second.deductiblePercent != 0) return found->second;
  }
  return std::nullopt;
}

bool EditorSheetRules::showsTaxSection(const DraftValues& draft, const TaxProfiles& profiles) {
  if (draft.shape == DraftShape::transfer) return false;
  // A date or VAT text already entered keeps the section in sight even after the category changes
  // to one without a deductible profile.
  return applicableTaxProfile(draft, profiles).has_value() || draft.invoiceDate.has_value() ||
         !onlyBlanks(draft.vatText);
}

bool EditorSheetRules::showsRefund(const TransactionDraft& draft, const CofferStore& store) {
  return !RefundSection::candidatesFor(store, draft).empty();
}

EditorSheetRules::ReceiptGroup EditorSheetRules::receiptGroup(const TransactionDraft& draft) {
  // The order decides: staged lines win even over a saved transaction being edited, and an edited
  // one shows its saved items whether or not it spends.
  if (!draft.staged().allLines().empty()) return ReceiptGroup::staged;
  if (draft.isEditing()) return ReceiptGroup::saved;
  if (!draft.spending().empty()) return ReceiptGroup::items;
  return ReceiptGroup::none;
}

EditorSheetRules::Sections EditorSheetRules::sections(const TransactionDraft& draft,
                                                      const CofferStore& store,
                                                      const TaxProfiles& profiles) {
  Sections shown;
  shown.transfer = draft.shape() == DraftShape::transfer;
  shown.refund = showsRefund(draft, store);
  shown.tax = showsTaxSection(draft.values(), profiles);
  shown.receipt = receiptGroup(draft);
  shown.deletion = draft.isEditing();
  return shown;
}

std::set<Uuid> EditorSheetRules::personAccountIDs(const CofferStore& store) {
  std::set<Uuid> ids;
  for (const AccountBalance& balance : store.people()) {
    // Both lists are filtered by type, so an account of another kind in either of them stays out
    // of the set.
    if (isPerson(balance.account)) ids.insert(balance.account.id);
  }
  for (const Account& account : store.archivedAccounts()) {
    if (isPerson(account)) ids.insert(account.id);
  }
  return ids;
}

std::optional<std::pair<Uuid, SharedExpense>> EditorSheetRules::sharedExpense(
    const TransactionDraft& draft, const CofferStore& store) {
  // The store is walked for person accounts only when the form cannot represent the draft.
  if (!draft.isUnrepresentable()) return std::nullopt;
  return draft.sharedExpense(personAccountIDs(store));
}

AccountCurrencies EditorSheetRules::accountCurrencies(const CofferStore& store) {
  AccountCurrencies currencies;
  // An account found in more than one list keeps the currency of the first, with open accounts
  // ahead of archived ones and people's last.
  for (const Account& account : store.accounts()) currencies.emplace(account.id, account.currency);
  for (const Account& account : store.archivedAccounts()) {
    currencies.emplace(account.id, account.currency);
  }
  for (const AccountBalance& balance : store.people()) {
    currencies.emplace(balance.account.id, balance.account.currency);
  }
  return currencies;
}

bool EditorSheetRules::changedSince(const DraftValues& opened, const DraftValues& now) {
  const auto shown = [](const DraftValues& d) {
    // std::tie compares by reference, without copying the texts or parts. A field added to the
    // form has to be added here, or a change to it goes unnoticed; fields left out, such as
    // `isEditing`, do not count as changes.
    return std::tie(d.shape, d.refundsTransactionID, d.amountText, d.date, d.accountID,
                    d.destinationAccountID, d.categoryID, d.payeeText, d.memo, d.tagsText,
                    d.invoiceDate, d.vatText, d.status, d.isSplit, d.splitsAccounts, d.parts);
  };
  return shown(opened) != shown(now);
}

std::string EditorSheetRules::title(const DraftValues& draft) {
  return localizedInAppLanguage(draft.isEditing ? "Edit transaction" : "New transaction");
}

std::string EditorSheetRules::payeeHeader(DraftShape shape) {
  return localizedInAppLanguage(shape == DraftShape::income ? "Paid by" : "Payee");
}

std::string EditorSheetRules::accountHeader(DraftShape shape) {
  return localizedInAppLanguage(shape == DraftShape::transfer ? "From" : "Account");
}

bool EditorSheetRules::stagedLinesLackCategory(const TransactionDraft& draft) {
  if (draft.staged().allLines().empty()) return false;
  // A transfer is refused before any category is looked at, so a main category left on the draft
  // does not help it.
  if (draft.shape() == DraftShape::transfer) return true;
  // An income still waiting for the default category passes, since EditorSaving sets that category
  // before it files the lines.
  return !draft.mainCategoryID() && !draft.needsDefaultIncomeCategory();
}

std::string EditorSheetRules::stagedLinesMessage() {
  return localizedInAppLanguage(
      "The items from the receipt need a category. Make this an expense or an income with a "
      "category.");
}

std::optional<EditorSheetRules::Problem> EditorSheetRules::saveProblem(
    const TransactionDraft& draft) {
  // The draft's own problem goes first, so the staged lines are reported only once the draft has
  // no other problem.
  if (const std::optional<DraftProblem>& problem = draft.firstProblem()) {
    return Problem{problem->message(), problem->field};
  }
  if (stagedLinesLackCategory(draft)) return Problem{stagedLinesMessage(), DraftField::items};
  return std::nullopt;
}

std::optional<std::string> EditorSheetRules::hintText(const TransactionDraft& draft) {
  std::optional<Problem> problem = saveProblem(draft);
  if (!problem) return std::nullopt;
  return std::move(problem->message);
}

}  // namespace coffer
