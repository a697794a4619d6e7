/*
 * Gives an existing ledger three securities, a short trade history and monthly prices, all in the
 * currency of its first savings account. populate() narrows the months, finds or creates the
 * investment account, and saves the dividend category and the securities before the trades that
 * refer to them by ID. Trades and prices come from fixed tables addressed by month position and
 * holding index, so those tables and the month limits have to be changed together. Nothing is
 * dated after `asOf`.
 */
#include "services/demo/demo_investments.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/accounts/account.h"
#include "core/categories/category.h"
#include "core/investments/investment.h"
#include "core/investments/quantity.h"
#include "core/money/money.h"
#include "db/repositories/sql_account_repository.h"
#include "db/repositories/sql_category_repository.h"
#include "db/repositories/sql_investment_repository.h"

namespace coffer {

namespace {

// A security with twelve monthly prices, oldest first; prices[i] belongs to the month at position
// i among those populate() keeps.
struct Holding {
  std::string_view name;
  std::string_view symbol;
  SecurityKind kind;
  std::array<std::int64_t, 12> prices;
};

// Positions matter: kTradePlan names a holding by its index here. A run of six months uses only
// the first six prices of each row.
const std::array<Holding, 3> kHoldings{{
    {"Fondo indexado MSCI World",
     "IE00B03HCZ61",
     SecurityKind::fund,
     {10012, 10240, 10105, 10388, 10651, 10590, 10872, 11034, 10917, 11265, 11402, 11588}},
    {"iShares Core S&P 500",
     "CSPX",
     SecurityKind::etf,
     {51210, 52380, 50940, 53120, 54870, 55410, 54020, 56330, 57150, 56480, 58260, 59040}},
    {"Iberdrola",
     "IBE",
     SecurityKind::stock,
     {1151, 1178, 1203, 1189, 1236, 1262, 1248, 1291, 1317, 1302, 1344, 1372}},
}};

// A trade placed by position, not by date: `month` indexes the kept months and `holding` indexes
// kHoldings.
struct PlannedTrade {
  std::size_t month;  // 0-based position
  std::int64_t day;
  TradeKind kind;
  std::size_t holding;
  std::int64_t units;
  std::int64_t amount;
};

// The rows run in date order, so when `asOf` cuts the plan short, a sale or dividend is not kept
// without the purchase before it. Holding 1 buys 1'000'000'000 units and later sells 300'000'000,
// leaving 700'000'000.
constexpr std::array<PlannedTrade, 6> kTradePlan{{
    {0, 6, TradeKind::buy, 0, 4'000'000'000, 401100},
    {1, 8, TradeKind::buy, 1, 1'000'000'000, 523900},
    {2, 12, TradeKind::buy, 2, 30'000'000'000, 361500},
    {3, 6, TradeKind::buy, 0, 2'050'000'000, 212900},
    {4, 20, TradeKind::sell, 1, 300'000'000, 164400},
    {5, 15, TradeKind::dividend, 2, 0, 6900},
}};

CalendarDate lastDay(const YearMonth& month) {
  return {month.year, month.month, CalendarDate::daysInMonth(month.year, month.month)};
}

}  // namespace

void DemoInvestments::populate(const AppDatabase& database, const std::vector<YearMonth>& allMonths,
                               const CalendarDate& asOf, bool spanish) {
  // Keeps the last 12 months because a holding has 12 prices: of 14 months the first two are
  // dropped. The size is tested first, as end() - 12 would be out of range for a shorter list.
  std::vector<YearMonth> months(allMonths.size() > 12 ? allMonths.end() - 12 : allMonths.begin(),
                                allMonths.end());
  // kTradePlan reaches month position 5, so a shorter list would be read past its end.
  if (months.size() < 6) return;
  const CalendarDate firstDay{months.front().year, months.front().month, 1};

  SqlAccountRepository accounts(database);
  const std::vector<Account> active = accounts.accounts(false);
  auto firstOfType = [&](const AccountType& type) {
    return std::find_if(active.begin(), active.end(), [&](const Account& account) {
      return account.type.rawValue() == type.rawValue();
    });
  };
  auto savings = firstOfType(AccountType::savings);
  // Like the month check, this comes before the first save, so either return leaves the ledger
  // unchanged.
  if (savings == active.end()) return;
  const CurrencyCode currency = savings->currency;

  // An investment account the ledger already has is reused, so a new one is created only when none
  // is active.
  std::optional<Account> investment;
  if (auto found = firstOfType(AccountType::investment); found != active.end()) {
    investment = *found;
  } else {
    investment = Account{.id = Uuid::timeOrdered(),
                         .name = spanish ? "MyInvestor" : "Broker",
                         .type = AccountType::investment,
                         .currency = currency,
                         .openingBalance = Money::zero(currency),
                         .openingDate = firstDay,
                         .colorIndex = 4,
                         .sortOrder = static_cast<std::int64_t>(active.size())};
    accounts.save(*investment);
  }

  Category dividends{.id = Uuid::timeOrdered(),
                     .parentID = std::nullopt,
                     .name = spanish ? "Dividendos" : "Dividends",
                     .kind = CategoryKind::income,
                     .colorIndex = 8,
                     .symbolName = "chart.line.uptrend.xyaxis",
                     .sortOrder = 900,
                     .isArchived = false,
                     .rollsOver = true};
  SqlCategoryRepository(database).saveCategory(dividends);

  SqlInvestmentRepository investments(database);
  const std::string valuationName = spanish ? "Cambio de valor" : "Market change";
  std::vector<Security> securities;
  // Securities are appended in the order of kHoldings, which lets one index serve both lists
  // below.
  for (const Holding& holding : kHoldings) {
    Security security{.id = Uuid::timeOrdered(),
                      .name = std::string(holding.name),
                      .symbol = std::string(holding.symbol),
                      .kind = holding.kind,
                      .currency = currency};
    investments.saveSecurity(security);
    securities.push_back(security);
  }

  for (const PlannedTrade& plan : kTradePlan) {
    const YearMonth& month = months[plan.month];
    const CalendarDate date{month.year, month.month,
                            std::min(plan.day, CalendarDate::daysInMonth(month.year, month.month))};
    // A trade dated on `asOf` itself is kept.
    if (date > asOf) continue;
    const bool isBuy = plan.kind == TradeKind::buy;
    const bool isDividend = plan.kind == TradeKind::dividend;
    // The purchases name savings as their counter account and together take 1499400 from it when
    // all are written. The sale and the dividend name none, and only the dividend has a category.
    investments.saveTrade(
        Trade{.id = Uuid::timeOrdered(),
              .accountID = investment->id,
              .securityID = securities[plan.holding].id,
              .kind = plan.kind,
              .date = date,
              .quantity = Quantity{plan.units},
              .amount = Money(plan.amount, currency),
              .counterAccountID = isBuy ? std::optional(savings->id) : std::nullopt,
              .categoryID = isDividend ? std::optional(dividends.id) : std::nullopt,
              .transactionID = std::nullopt,
              .memo = std::nullopt},
        valuationName);
  }

  for (std::size_t i = 0; i < months.size(); ++i) {
    // The month that contains `asOf` is priced on that day: with `asOf` on 10 June, the June price
    // is dated the 10th and not the 30th.
    const CalendarDate date = std::min(lastDay(months[i]), asOf);
    // Reached only when `asOf` lies before the first kept month, since a month's last day cannot.
    if (date < firstDay) continue;
    for (std::size_t row = 0; row < kHoldings.size(); ++row) {
      // Table prices are scaled up to micros: 10012 is saved as 10'012'000'000.
      investments.savePrice(
          SecurityPrice{.id = Uuid::timeOrdered(),
                        .securityID = securities[row].id,
                        .date = date,
                        .price = UnitPrice{.micros = kHoldings[row].prices[i] * 1'000'000,
                                           .currency = currency}},
          valuationName);
    }
  }
}

}  // namespace coffer
