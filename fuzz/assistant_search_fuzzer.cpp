// A question's search text, whatever it holds, only ever travels as bound
// words: the statement the ledger runs is the one the same number of plain
// words gives, the search never fails, and the answer's counts agree.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "db/repositories/transaction_filter_sql.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/test_space.h"
#include "fuzz/fuzz_check.h"
#include "services/assistant/assistant_answerer.h"
#include "services/assistant/search_facts.h"
#include "services/search/search_catalogue_loader.h"

namespace {

using namespace coffer;
using fuzzing::check;

// Searches one small seeded ledger with the input's text and checks both the SQL and the answer.
// The memos and payees hold search operators, quotes and SQL fragments as plain data, so text that
// looks like syntax can meet rows that look the same. The first check compares the conditions
// built for the text with those built for the words from neutral(); the second runs searchFacts()
// and compares its counts.
constexpr std::size_t kMaxInput = 1024;
const CalendarDate kToday{2026, 4, 20};

const char* const kMemos[] = {"Tea AND cake",     "NEAR(tea cake)", "memo:tea", "\"quoted\" tea",
                              "star* tea",        "it's o'clock",   "a--b;c",   "Café crème",
                              "DROP TABLE entry", "busca a b x y",  "^caret",   "日本 tea"};
const char* const kPayees[] = {"OR", "NEAR", "Tea \"Shop\"", "x*", "Café"};

// answerer is built from space.database, so space has to be declared before it. The catalogue is
// loaded last, once the rows are written.
struct World {
  coffer::testing::TestSpace space{91};
  AssistantAnswerer answerer{space.database};
  SearchCatalogue catalogue;

  World() {
    Account account = coffer::testing::makeAccount("Current");
    Category food = coffer::testing::makeCategory("Food");
    std::vector<Payee> payees;
    for (const char* name : kPayees) payees.push_back({.id = Uuid::random(), .name = name});
    space.write([&](Connection& db) {
      coffer::testing::seedAccount(db, account);
      coffer::testing::seedCategory(db, food);
      for (const Payee& p : payees) coffer::testing::seedPayee(db, p);
      int n = 0;
      for (const char* memo : kMemos) {
        // The 12 memos give amounts from -100 to -111 on 1 to 12 March 2026, all before kToday.
        // The day is 1 + n, so more than 31 memos would run past the end of March.
        LedgerTransaction t =
            coffer::testing::makeCategorised(account.id, food.id, -100 - n, {2026, 3, 1 + n});
        t.memo = memo;
        t.payeeID = payees[static_cast<std::size_t>(n) % payees.size()].id;
        coffer::testing::seedTransaction(db, t);
        ++n;
      }
    });
    catalogue = SearchCatalogueLoader::load(space.database);
  }
};

World& world() {
  // Built on first use and never deleted, so all inputs search the same World and the seeding is
  // done once.
  static World* w = new World();
  return *w;
}

// The same match with each term replaced by as many plain pieces.
TransactionTextMatch neutral(TransactionTextMatch match) {
  for (auto& alternative : match.alternatives) {
    if (!alternative.words) continue;
    for (std::string& term : alternative.words->terms) {
      TransactionTextMatch::Words one;
      one.terms = {term};
      // The pieces are counted through a one-term copy, so the number belongs to this term alone.
      // A term of three pieces becomes x x x; one with none becomes a lone quote.
      const std::size_t pieces = one.termPieces().size();
      std::string plain = pieces == 0 ? "\"" : "x";
      for (std::size_t i = 1; i < pieces; ++i) plain += " x";
      term = plain;
    }
  }
  return match;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Longer inputs are dropped, not cut.
  if (size > kMaxInput) return 0;
  FuzzedDataProvider in(data, size);
  const std::int64_t top = in.ConsumeIntegralInRange<std::int64_t>(0, 12);
  const std::string text = in.ConsumeRemainingBytesAsString();
  World& w = world();

  if (auto match = searchTextMatch(w.catalogue, text, kToday)) {
    TransactionFilter asked, plain;
    asked.text = *match;
    plain.text = neutral(*match);
    check(sqlConditions(asked, kToday, std::nullopt, "t").conditions ==
          sqlConditions(plain, kToday, std::nullopt, "t").conditions);
  }

  const AssistantPlan plan{.query = GroupedQuery{.currency = CurrencyCode("EUR"), .today = kToday},
                           .top = top};
  try {
    const AssistantAnswer answer = searchFacts(w.answerer, plan, text);
    const auto* movements = answer.facts.get<AssistantMovements>();
    check(movements != nullptr);
    const auto& facts = *movements;
    const auto shown = static_cast<std::int64_t>(facts.movements.size());
    check(shown <= top && shown <= facts.n);
    // With 9 matches and a top of 4, at most 4 are shown and 5 are hidden; a top of 0 hides all 9.
    check(answer.hiddenRows == (facts.n > top ? facts.n - top : 0));
    check(facts.text == text);
  } catch (...) {
    // No text may make the search fail.
    check(false);
  }
  return 0;
}
