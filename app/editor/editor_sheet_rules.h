// What the transaction editor sheet decides from its draft and the app
// model, without a window: whether it shows the shared-expense editor in
// place of its form, which sections the form shows, the tax profile that
// applies, the title, the headers that follow the kind, the account
// currencies the draft is checked against and the problem Save stops at.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/drafts/transaction_draft.h"
#include "core/sharing/sharing.h"
#include "core/taxes/tax.h"

namespace coffer {

class CofferStore;

struct EditorSheetRules {
  EditorSheetRules() = delete;

  using TaxProfiles = std::map<Uuid, TaxProfile>;

  // The receipt place of the form: the staged receipt's rows, a saved
  // transaction's items, the items of a new draft that spends, or nothing.
  enum class ReceiptGroup { staged, saved, items, none };

  // The sections the form shows besides kind, amount and details.
  struct Sections {
    // "From" and "To" of a transfer; else "Payee" (or "Paid by"),
    // "Category" and "Account".
    bool transfer = false;
    bool refund = false;
    bool tax = false;
    ReceiptGroup receipt = ReceiptGroup::none;
    bool deletion = false;
    friend bool operator==(const Sections&, const Sections&) = default;
  };

  // The profiles by category; of two for one category the first wins.
  static TaxProfiles profilesByCategory(const std::vector<TaxProfile>& profiles);
  // None for a transfer; else the first category (the parts' in order for a
  // split, else the draft's) whose profile has a deductible percentage.
  static std::optional<TaxProfile> applicableTaxProfile(const DraftValues& draft,
                                                        const TaxProfiles& profiles);
  // Not for a transfer; else a profile applies, an invoice date is set or
  // the VAT text holds more than blanks.
  static bool showsTaxSection(const DraftValues& draft, const TaxProfiles& profiles);

  // An income, not split, with a category, that can refund something the
  // app model holds: an expense in that category other than itself.
  static bool showsRefund(const TransactionDraft& draft, const CofferStore& store);
  static ReceiptGroup receiptGroup(const TransactionDraft& draft);
  static Sections sections(const TransactionDraft& draft, const CofferStore& store,
                           const TaxProfiles& profiles);

  // The accounts of the people, current and archived.
  static std::set<Uuid> personAccountIDs(const CofferStore& store);
  // The saved shared expense the sheet edits in place of its form.
  static std::optional<std::pair<Uuid, SharedExpense>> sharedExpense(const TransactionDraft& draft,
                                                                     const CofferStore& store);

  // Every account the app model holds (open, archived, people's) with its
  // currency: what the draft's validation checks entries against.
  static AccountCurrencies accountCurrencies(const CofferStore& store);

  // Whether the person changed anything the form shows since `opened`.
  static bool changedSince(const DraftValues& opened, const DraftValues& now);

  // Texts in the interface language.
  static std::string title(const DraftValues& draft);
  // "Payee" for an expense, "Paid by" for an income.
  static std::string payeeHeader(DraftShape shape);
  // "From" for a transfer, "Account" otherwise.
  static std::string accountHeader(DraftShape shape);

  // Receipt lines staged on a draft that will have no category to file them
  // under: a transfer, or a draft without any category that is not an
  // income waiting for the default one.
  static bool stagedLinesLackCategory(const TransactionDraft& draft);
  // What stops Save: the draft's first problem, else staged lines without a
  // category (on `items`).
  struct Problem {
    std::string message;
    std::optional<DraftField> field;
    friend bool operator==(const Problem&, const Problem&) = default;
  };
  static std::optional<Problem> saveProblem(const TransactionDraft& draft);
  // The sentence of the staged lines' problem.
  static std::string stagedLinesMessage();
  // The bottom hint: the message of saveProblem, or none.
  static std::optional<std::string> hintText(const TransactionDraft& draft);
};

}  // namespace coffer
