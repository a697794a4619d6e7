/*
 * Adds two people and three shared transactions to a ledger that already holds accounts and
 * categories. Everything it depends on is looked up first, so a ledger lacking a checking account
 * or either category is left untouched. The people are stored as accounts of their own, and their
 * ids then tie the expenses and the settlement together. Amounts take the currency of the checking
 * account found.
 */
#include "services/demo/demo_sharing.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/accounts/account.h"
#include "core/money/money.h"
#include "core/sharing/sharing.h"
#include "db/repositories/sql_account_repository.h"
#include "db/repositories/sql_category_repository.h"
#include "db/repositories/sql_transaction_repository.h"
#include "services/demo/seeded_generator.h"

namespace coffer {

void DemoSharing::populate(const AppDatabase& database, const CalendarDate& today, bool spanish) {
  SqlAccountRepository accounts(database);
  const std::vector<Account> active = accounts.accounts(false);
  auto checking = std::find_if(active.begin(), active.end(), [](const Account& account) {
    return account.type.rawValue() == AccountType::checking.rawValue();
  });
  if (checking == active.end()) return;
  const CurrencyCode currency = checking->currency;
  // Counted before the new accounts are added: four active accounts numbered 0 to 3 put the two
  // people at sort positions 4 and 5.
  const auto count = static_cast<std::int64_t>(active.size());

  const std::vector<Category> categories = SqlCategoryRepository(database).categories(false);
  // Either the Spanish or the English name will do, so the lookup does not depend on `spanish`,
  // which picks just the memo texts.
  auto dinner = categoryID({"Restaurantes", "Restaurants"}, categories);
  auto outing = categoryID({"Salidas", "Entertainment"}, categories);
  if (!dinner || !outing) return;

  auto person = [&](const char* name, std::int64_t colour, std::int64_t sortOrder) {
    return Account{.id = Uuid::timeOrdered(),
                   .name = name,
                   .type = AccountType::person,
                   .currency = currency,
                   .openingBalance = Money::zero(currency),
                   .openingDate = today.addingDays(-30),
                   .colorIndex = colour,
                   .sortOrder = sortOrder};
  };
  const Account lirae = person("Lirae", 3, count);
  const Account tovin = person("Tovin", 4, count + 1);
  // Saved ahead of the transactions, which refer to both people by id.
  accounts.save(lirae);
  accounts.save(tovin);

  SqlTransactionRepository transactions(database);
  SharedExpense birthday{.date = today.addingDays(-6),
                         .category = dinner,
                         .total = Money(8400, currency),
                         .payer = SharedExpense::Payer::me(checking->id),
                         .shares = SharedExpense::splitEqually(Money(8400, currency),
                                                               {std::nullopt, lirae.id, tovin.id}),
                         .payeeID = std::nullopt,
                         .memo = spanish ? "Cena de cumpleaños" : "Birthday dinner"};
  transactions.save(birthday.transaction(Uuid::timeOrdered(), TransactionStatus::pending));

  // Lirae paid all 6000; the one share listed is the user's 3000, marked by having no person.
  SharedExpense concert{
      .date = today.addingDays(-3),
      .category = outing,
      .total = Money(6000, currency),
      .payer = SharedExpense::Payer::person(lirae.id),
      .shares = {SharedExpense::Share{.person = std::nullopt, .amount = Money(3000, currency)}},
      .payeeID = std::nullopt,
      .memo = spanish ? "Entradas del concierto" : "Concert tickets"};
  transactions.save(concert.transaction(Uuid::timeOrdered(), TransactionStatus::pending));

  // 8400 split three ways is 2800 each, so this amount matches Tovin's part of the dinner; change
  // one and the other has to follow.
  transactions.save(SharedExpense::settlement(today.addingDays(-1), tovin.id, checking->id,
                                              Money(2800, currency), true, std::nullopt));
}

}  // namespace coffer
