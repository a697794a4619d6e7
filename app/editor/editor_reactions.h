// How the transaction editor keeps its draft in step with what the person
// picks, without a window: the draft follows the one currency of the
// accounts it uses, and a payee's text suggests a category (a rule first,
// then the payee's default category), only for a draft with no category
// that is not split and only among the categories the editor offers.
#pragma once

#include <optional>
#include <string_view>

#include "app/drafts/transaction_draft.h"
#include "core/categories/payee.h"
#include "core/money/currency_code.h"

namespace coffer {

class CofferStore;

struct EditorReactions {
  EditorReactions() = delete;

  // The one currency of the open accounts the draft uses (each part's when
  // the parts pick their accounts, else the draft's); none with no such
  // account or with two currencies.
  static std::optional<CurrencyCode> accountCurrency(const DraftValues& draft,
                                                     const CofferStore& store);
  // The draft follows that currency, when there is one.
  static void followAccountCurrency(TransactionDraft& draft, const CofferStore& store);

  // The category the payee text suggests; none when the draft has a
  // category or is split, or when nothing offered matches.
  static std::optional<Uuid> suggestedCategory(const TransactionDraft& draft,
                                               const CofferStore& store,
                                               std::string_view payeeText);
  // The first payee of the app model whose name is the text with spaces and
  // tabs at both ends removed, ignoring letter case.
  static std::optional<Payee> payeeNamed(const CofferStore& store, std::string_view payeeText);
  // Puts the suggestion on the draft; whether it did.
  static bool suggestCategory(TransactionDraft& draft, const CofferStore& store,
                              std::string_view payeeText);
};

}  // namespace coffer
