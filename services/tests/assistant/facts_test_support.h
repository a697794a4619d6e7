// A real encrypted space for the assistant's fact loaders, with builders for
// the plans they answer and the rows they read.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/assistant/assistant_plan.h"
#include "core/categories/payee.h"
#include "core/dates/calendar_date.h"
#include "core/ledger/ledger_transaction.h"
#include "core/money/currency_code.h"
#include "core/money/exchange_rate.h"
#include "core/support/uuid.h"
#include "db/repositories/sql_fx_repository.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/test_space.h"
#include "services/assistant/assistant_answerer.h"

namespace coffer::testing {

// Only the figure, the query's currency and day, and `top` are set. A test that needs a filter or
// a request adds it to the plan returned here.
inline AssistantPlan factsPlan(const CalendarDate& today, std::string figure = "",
                               std::int64_t top = 10, const char* currency = "EUR") {
  return AssistantPlan{.figure = std::move(figure),
                       .query = GroupedQuery{.currency = CurrencyCode(currency), .today = today},
                       .top = top};
}

inline Money eur(std::int64_t minor) { return Money(minor, CurrencyCode("EUR")); }

// The answer's facts of that kind; throws when it carries another kind.
template <class Facts>
const Facts& factsOf(const AssistantAnswer& answer) {
  const Facts* facts = answer.facts.get<Facts>();
  // Throwing turns an answer of the wrong kind into a test failure instead of a null dereference.
  // The reference belongs to `answer`, so keep the answer alive, or copy the facts when it is a
  // temporary.
  if (facts == nullptr) throw std::logic_error("the answer carries other facts");
  return *facts;
}

// `space` must stay declared before `answerer`, which is built from its database. The builders
// write their row at once and return the value, whose id later calls use to link rows.
struct FactsSpace {
  TestSpace space;
  AssistantAnswerer answerer{space.database};

  Account account(std::string name, const char* currency = "EUR",
                  AccountType type = AccountType::checking, std::int64_t opening = 0) {
    Account a = makeAccount(std::move(name), currency, type, opening);
    space.write([&](Connection& db) { seedAccount(db, a); });
    return a;
  }
  void archive(const Account& a) {
    // Changes the stored row only; the Account the caller holds is not updated.
    space.write([&](Connection& db) {
      db.prepare("UPDATE account SET isArchived = 1 WHERE id = ?").bindAll(a.id.uuidString()).run();
    });
  }
  void save(const Account& a) {
    space.write([&](Connection& db) { seedAccount(db, a); });
  }
  Category category(std::string name) {
    Category c = makeCategory(std::move(name));
    space.write([&](Connection& db) { seedCategory(db, c); });
    return c;
  }
  Payee payee(std::string name) {
    Payee p{.id = Uuid::random(), .name = std::move(name)};
    space.write([&](Connection& db) { seedPayee(db, p); });
    return p;
  }
  // `minor` on the account against the category, paid to `payee`.
  LedgerTransaction spend(const Account& a, const Category& c, std::int64_t minor,
                          CalendarDate date, std::optional<Uuid> payee = std::nullopt,
                          TransactionStatus status = TransactionStatus::pending) {
    // Spending is passed as a positive amount and negated for the account's side: 1200 takes 12.00
    // from the account. The currency is the account's own, so the two cannot disagree.
    LedgerTransaction t =
        makeCategorised(a.id, c.id, -minor, date, a.currency.code().c_str(), status);
    // Set before the transaction is written, or the stored row would lack the payee.
    t.payeeID = std::move(payee);
    space.write([&](Connection& db) { seedTransaction(db, t); });
    return t;
  }
  // For transactions a test builds itself, in shapes that `spend` does not make.
  void store(const LedgerTransaction& t) {
    space.write([&](Connection& db) { seedTransaction(db, t); });
  }
  // One `base` is worth rateMinor ÷ 10^scale of `quote` from `date` on.
  void rate(const char* base, const char* quote, std::int64_t rateMinor, std::int64_t scale,
            CalendarDate date) {
    // For example, EUR, USD, 108 and 2 store 1 EUR = 1.08 USD.
    SqlFXRepository(space.database)
        .save(FXRate(Uuid::random(), CurrencyCode(base), CurrencyCode(quote), rateMinor, scale,
                     date));
  }
};

}  // namespace coffer::testing
