// A sheet of prices, as an import reads it from a file, saved into a real
// encrypted ledger whose investment account holds the priced fund: the save
// either refuses and changes nothing at all, or stores exactly the prices
// it was given (each replacing the one of its security and date) and
// leaves the account's valuation transactions as a fresh revaluation wants
// them. Ids, dates and currency texts come from small pools so that prices
// collide, move and mismatch; the amounts take any 64-bit value.
#include <fuzzer/FuzzedDataProvider.h>
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/money/money.h"
#include "db/access/coffer_db_error.h"
#include "db/tests/support/investment_space.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace coffer;
using coffer::testing::InvestmentSpace;

constexpr std::size_t kMaxInput = 2048;
constexpr std::size_t kMaxRows = 24;
constexpr int kIDs = 8;

using coffer::fuzzing::check;

struct World {
  InvestmentSpace space;
  std::vector<Uuid> ids;
  Uuid unknownSecurity = Uuid::random();

  World() {
    for (int i = 0; i < kIDs; ++i) ids.push_back(Uuid::random());
    space.repository.saveTrade(space.trade(TradeKind::buy, 1, 10, 1000), space.valuationName);
    space.repository.saveTrade(space.trade(TradeKind::sell, 15, 4, 500), space.valuationName);
  }
};

// Price id → price, as stored.
using Stored = std::map<Uuid, SecurityPrice>;

Stored storedPrices(InvestmentSpace& space) {
  return space.read([](Connection& db) {
    Stored found;
    for (SecurityPrice& price : SqlInvestmentRepository::prices(db)) {
      found.emplace(price.id, std::move(price));
    }
    return found;
  });
}

std::string valuationRows(InvestmentSpace& space) {
  return space.text(
      "SELECT group_concat(x, ';') FROM (SELECT t.id || ',' || t.date || ',' || e.amountMinor "
      "AS x FROM ledgerTransaction t JOIN entry e ON e.transactionId = t.id ORDER BY x)");
}

// The prices after a save that went through: each replaces its own id and
// whatever stood at its security and date.
Stored expected(Stored stored, const std::vector<SecurityPrice>& sheet) {
  for (const SecurityPrice& price : sheet) {
    std::erase_if(stored, [&](const auto& kept) {
      return kept.second.id != price.id && kept.second.securityID == price.securityID &&
             kept.second.date == price.date;
    });
    SecurityPrice upper = price;
    upper.price.currency = CurrencyCode(price.price.currency.code());
    stored.insert_or_assign(price.id, upper);
  }
  return stored;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) return 0;
  static World* world = new World();
  InvestmentSpace& space = world->space;
  FuzzedDataProvider input(data, size);

  static const char* const currencies[] = {"EUR", "eur", "Eur", "USD", "", "EUR "};
  std::vector<SecurityPrice> sheet;
  const std::size_t rows = input.ConsumeIntegralInRange<std::size_t>(0, kMaxRows);
  for (std::size_t i = 0; i < rows && input.remaining_bytes() > 0; ++i) {
    const auto id = world->ids[input.ConsumeIntegralInRange<std::size_t>(0, kIDs - 1)];
    const bool known = input.ConsumeIntegralInRange<int>(0, 15) != 0;
    const int day = input.ConsumeIntegralInRange<int>(1, 31);
    const char* currency = currencies[input.ConsumeIntegralInRange<std::size_t>(0, 5)];
    const std::int64_t micros = input.ConsumeBool()
                                    ? input.ConsumeIntegralInRange<std::int64_t>(0, 20'000'000'000)
                                    : input.ConsumeIntegral<std::int64_t>();
    sheet.push_back(SecurityPrice{
        .id = id,
        .securityID = known ? space.fund.id : world->unknownSecurity,
        .date = CalendarDate{2024, 3, day},
        .price = UnitPrice{.micros = micros, .currency = CurrencyCode::fromStored(currency)}});
  }

  const Stored before = storedPrices(space);
  const std::string valuationsBefore = valuationRows(space);
  bool refused = false;
  try {
    space.repository.savePrices(sheet, space.valuationName);
  } catch (const InvestmentError&) {
    refused = true;
  } catch (const MoneyError&) {
    refused = true;
  }

  if (refused) {
    check(storedPrices(space) == before);
    check(valuationRows(space) == valuationsBefore);
    return 0;
  }
  for (const SecurityPrice& price : sheet) {
    check(price.securityID == space.fund.id);
    check(CurrencyCode(price.price.currency.code()) == space.fund.currency);
  }
  check(storedPrices(space) == expected(before, sheet));
  const auto written = space.write([&](Connection& db) {
    const auto start = sqlite3_total_changes64(db.handle());
    SqlInvestmentRepository::revalueAccount(db, space.broker.id.uuidString(), space.valuationName);
    return sqlite3_total_changes64(db.handle()) - start;
  });
  check(written == 0);
  return 0;
}
