/*
 * Adds a car loan to an existing ledger, then saves repayment terms for it and for the first
 * credit card found. The interest category and the loan are saved before the terms, which refer to
 * them by ID. The account list is read once, before the loan exists, and supplies the loan's
 * currency, its sort position and the card.
 */
#include "services/demo/demo_debts.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/accounts/account.h"
#include "core/categories/category.h"
#include "core/debts/debt.h"
#include "core/money/money.h"
#include "db/repositories/sql_account_repository.h"
#include "db/repositories/sql_category_repository.h"
#include "db/repositories/sql_debt_repository.h"

namespace coffer {

void DemoDebts::populate(const AppDatabase& database, const CalendarDate& openingDate,
                         bool spanish) {
  SqlAccountRepository accounts(database);
  const std::vector<Account> active = accounts.accounts(false);
  if (active.empty()) return;
  // The loan takes the first active account's currency; the check above makes front() valid.
  const CurrencyCode currency = active.front().currency;

  Category interest{.id = Uuid::timeOrdered(),
                    .parentID = std::nullopt,
                    .name = spanish ? "Intereses" : "Interest",
                    .kind = CategoryKind::expense,
                    .colorIndex = 9,
                    .symbolName = "banknote",
                    .sortOrder = 901,
                    .isArchived = false,
                    .rollsOver = true};
  SqlCategoryRepository(database).saveCategory(interest);

  // The debt is a negative opening balance. The loan is not in `active`, so the list's size places
  // it after accounts numbered from 0: five accounts give it 5.
  Account loan{.id = Uuid::timeOrdered(),
               .name = spanish ? "Préstamo del coche" : "Car loan",
               .type = AccountType::loan,
               .currency = currency,
               .openingBalance = Money(-840000, currency),
               .openingDate = openingDate,
               .colorIndex = 5,
               .sortOrder = static_cast<std::int64_t>(active.size())};
  accounts.save(loan);

  SqlDebtRepository debts(database);
  debts.saveTerms(DebtTerms{.accountID = loan.id,
                            .annualRate = 59000,
                            .monthlyPayment = Money(24500, currency),
                            .paymentDay = 5,
                            .interestCategoryID = interest.id});

  auto card = std::find_if(active.begin(), active.end(), [](const Account& account) {
    return account.type.rawValue() == AccountType::creditCard.rawValue();
  });
  // A ledger without a card still keeps the category, the loan and the loan's terms.
  if (card == active.end()) return;
  debts.saveTerms(DebtTerms{.accountID = card->id,
                            .annualRate = 199000,
                            .monthlyPayment = Money(30000, card->currency),
                            .paymentDay = 5,
                            .interestCategoryID = interest.id});
}

}  // namespace coffer
