// Builds the generated ten-year ledger (its shape in bench/ledger_generator.h)
// in one write transaction with the insert statements prepared once.
#pragma once

#include "bench/ledger_generator.h"

namespace coffer::bench {

namespace detail {

// Fills a new encrypted database with a ledger drawn from one fixed seed. Accounts, categories and
// payees are made in memory first, then written in one transaction with the transactions, entries,
// daily rates and monthly assignments that refer to them by index. All draws share one random
// stream, so adding, removing or moving a draw changes everything generated after it. The ledger's
// account and category lists must be empty on entry, because the weights and index lists count
// from zero. The counters and lists left on the ledger describe what was written.
inline void build(Ledger& ledger) {
  Random random(20150101);
  const auto started = std::chrono::steady_clock::now();

  ledger.database.emplace(AppDatabase::open(ledger.path(), ledgerKey()));

  const auto now = timestampNow();
  const std::string nowText = storedTimestampText(now);
  const CurrencyCode& eur = ledger.base;
  // Both end days count, so the rate loop below, which stops before dayCount, still reaches
  // lastDay.
  const std::int64_t dayCount = ledger.firstDay.days(ledger.lastDay) + 1;

  // Accounts: weight = share of the transactions whose account side they are.
  struct Plan {
    const char* name;
    AccountType type;
    int weight;
    bool archived = false;
  };
  const std::vector<Plan> euroPlans{
      {"Main checking", AccountType::checking, 240},
      {"Joint checking", AccountType::checking, 100},
      {"Business checking", AccountType::checking, 40},
      {"Emergency savings", AccountType::savings, 10},
      {"Holiday savings", AccountType::savings, 10},
      {"Long-term savings", AccountType::savings, 5},
      {"Wallet", AccountType::cash, 60},
      {"Household cash", AccountType::cash, 30},
      {"Visa card", AccountType::creditCard, 120},
      {"Mastercard", AccountType::creditCard, 60},
      {"Store card", AccountType::creditCard, 20},
      {"Mortgage", AccountType::loan, 12},
      {"Car loan", AccountType::loan, 12},
      {"House", AccountType::asset, 2},
      {"Car", AccountType::asset, 2},
      {"Online wallet", AccountType::other, 40},
      {"Meal vouchers", AccountType::other, 30},
      {"Pension plan", AccountType::other, 4},
      {"Old checking", AccountType::checking, 25, true},
      {"Old savings", AccountType::savings, 3, true},
  };
  // Runs parallel to ledger.accounts: the weight at an index belongs to the account at that index,
  // so the two must grow together. Euro accounts go in first, which lets a prefix of the list
  // stand for them alone.
  std::vector<int> weights;
  std::int64_t sortOrder = 0;
  for (const Plan& p : euroPlans) {
    Account a{.id = uuidFrom(random),
              .name = p.name,
              .type = p.type,
              .currency = eur,
              .openingBalance = Money(uniform(random, 0, 500000), eur),
              .openingDate = ledger.firstDay};
    a.sortOrder = sortOrder++;
    a.isArchived = p.archived;
    ledger.accounts.push_back(a);
    weights.push_back(p.weight);
  }
  for (const ForeignCurrency& f : foreignCurrencies()) {
    ledger.foreign.push_back(f.code);
    Account a{.id = uuidFrom(random),
              .name = f.accountName,
              .type = f.type,
              .currency = f.code,
              .openingBalance = Money(scaledAmount(uniform(random, 10000, 300000), f.code), f.code),
              .openingDate = ledger.firstDay};
    a.sortOrder = sortOrder++;
    ledger.accounts.push_back(a);
    weights.push_back(36);  // about 2,000 transactions each
  }
  const std::size_t euroAccounts = euroPlans.size();

  // Categories: 11 expense parents and one income parent, 4 children each.
  const std::array<const char*, 12> parents{"Housing", "Food",     "Transport", "Health",
                                            "Leisure", "Shopping", "Travel",    "Education",
                                            "Family",  "Finance",  "Gifts",     "Income"};
  // Positions in ledger.categories. expenseAll holds 55: each of the 11 expense parents followed
  // by its four children. expenseLeaves holds the 44 children alone, and incomeLeaves the four
  // under the last parent.
  std::vector<std::size_t> expenseLeaves, incomeLeaves, expenseAll;
  for (std::size_t p = 0; p < parents.size(); ++p) {
    const bool income = p + 1 == parents.size();
    Category parent;
    parent.id = uuidFrom(random);
    parent.name = parents[p];
    parent.kind = income ? CategoryKind::income : CategoryKind::expense;
    parent.symbolName = "circle.fill";
    parent.sortOrder = static_cast<std::int64_t>(p);
    parent.rollsOver = true;
    ledger.categories.push_back(parent);
    if (!income) expenseAll.push_back(ledger.categories.size() - 1);
    for (int c = 0; c < 4; ++c) {
      // The copy takes over kind, symbol and rollover, so the parent must be fully set before this
      // loop.
      Category child = parent;
      child.id = uuidFrom(random);
      child.parentID = parent.id;
      child.name = std::string(parents[p]) + " " + std::to_string(c + 1);
      child.sortOrder = c;
      ledger.categories.push_back(child);
      (income ? incomeLeaves : expenseLeaves).push_back(ledger.categories.size() - 1);
      if (!income) expenseAll.push_back(ledger.categories.size() - 1);
    }
  }

  std::vector<Payee> payees;
  for (int i = 0; i < LedgerShape::payees; ++i) {
    Payee payee{.id = uuidFrom(random), .name = "Payee " + std::to_string(i)};
    // Every second payee gets a default category, cycling through the leaves: payee 46 takes leaf
    // 46 % 44 = 2.
    if (i % 2 == 0)
      payee.defaultCategoryID = ledger.categories[expenseLeaves[i % expenseLeaves.size()]].id;
    payees.push_back(payee);
  }

  // The kinds of the 100,000 transactions, shuffled: 2 categorised, 1
  // transfer, 3..5 a split into that many entries.
  std::vector<std::uint8_t> kinds;
  // scaleTenths is the size in tenths, 10 being the full ledger. The division comes first, so a
  // count that is not a multiple of ten loses its remainder.
  const auto scaled = [&](int count) { return count / 10 * ledger.scaleTenths; };
  const int transactions = scaled(LedgerShape::transactions);
  // One kind is read per transaction, so the five scaled counts below must add up to at least
  // `transactions`.
  kinds.reserve(static_cast<std::size_t>(transactions));
  kinds.insert(kinds.end(), scaled(LedgerShape::categorised), 2);
  kinds.insert(kinds.end(), scaled(LedgerShape::transfers), 1);
  kinds.insert(kinds.end(), scaled(LedgerShape::splits3), 3);
  kinds.insert(kinds.end(), scaled(LedgerShape::splits4), 4);
  kinds.insert(kinds.end(), scaled(LedgerShape::splits5), 5);
  // Transactions are written in date order; without the shuffle each kind would fill its own
  // stretch of years.
  std::shuffle(kinds.begin(), kinds.end(), random);

  std::discrete_distribution<std::size_t> pickAccount(weights.begin(), weights.end());
  std::vector<int> euroWeights(weights.begin(),
                               weights.begin() + static_cast<std::ptrdiff_t>(euroAccounts));
  // Transfers pick from the euro accounts only, so both of their entries are in one currency and
  // cancel out.
  std::discrete_distribution<std::size_t> pickEuroAccount(euroWeights.begin(), euroWeights.end());

  // The random identifiers scatter the index inserts over the whole file:
  // with the default page cache most of them would spill and re-read
  // encrypted pages, so the writer gets a large cache while it generates.
  ledger.database->writer().write([](Connection& db) { db.exec("PRAGMA cache_size = -524288"); });
  // Accounts, categories and payees go in before the transactions that name them, and a parent
  // category before its children, as in ledger.categories.
  ledger.database->writer().write([&](Connection& db) {
    const auto nowStamp = now;
    for (const Account& a : ledger.accounts) AccountRecord::fromAccount(a, nowStamp).insert(db);
    for (const Category& c : ledger.categories)
      CategoryRecord::fromCategory(c, nowStamp).insert(db);
    for (const Payee& p : payees) PayeeRecord::fromPayee(p, nowStamp).insert(db);

    LedgerWriter writer(db, nowText);
    // The identifiers as text, made once and indexed like ledger.accounts and ledger.categories,
    // so that the entry loop need not format them again.
    std::vector<std::string> accountIds, categoryIds;
    for (const Account& a : ledger.accounts) accountIds.push_back(a.id.uuidString());
    for (const Category& c : ledger.categories) categoryIds.push_back(c.id.uuidString());

    // The date index is t * dayCount / transactions: with 3,650 days and 100,000 transactions, t =
    // 27 still falls on day 0 and t = 28 on day 1. The result stays below dayCount, so no date
    // passes lastDay.
    for (int t = 0; t < transactions; ++t) {
      const std::string id = uuidFrom(random).uuidString();
      // Spread evenly over the days, in date order.
      const CalendarDate date =
          ledger.firstDay.addingDays(static_cast<std::int64_t>(t) * dayCount / transactions);
      const bool recent = date.days(ledger.lastDay) < 31;
      const auto roll = uniform(random, 0, 99);
      // Everything in the last 31 days is pending. Of the older ones about 3% are pending, 57%
      // reconciled (rolls 3 to 59) and 40% cleared.
      const char* status = recent || roll < 3 ? "pending" : roll < 60 ? "reconciled" : "cleared";
      const bool trashed = uniform(random, 0, 99) == 0;
      ledger.trashed += trashed ? 1 : 0;
      std::optional<std::string> memo;
      if (uniform(random, 0, 9) == 0)
        memo = "Receipt " + std::to_string(uniform(random, 1000, 9999));
      const int kind = kinds[static_cast<std::size_t>(t)];

      if (kind == 1) {
        const std::size_t from = pickEuroAccount(random);
        std::size_t to = pickEuroAccount(random);
        // A transfer needs two different accounts. With 20 euro accounts, a second draw of 18
        // moves to (18 + 3) % 20 = 1.
        if (to == from) to = (from + 3) % euroAccounts;
        const std::int64_t amount = uniform(random, 1000, 200000);
        writer.transaction(id, date.isoString(), std::nullopt, memo, status, trashed);
        writer.entry(uuidFrom(random).uuidString(), id, accountIds[from], std::nullopt, -amount,
                     eur.code());
        writer.entry(uuidFrom(random).uuidString(), id, accountIds[to], std::nullopt, amount,
                     eur.code());
        continue;
      }

      const std::size_t account = pickAccount(random);
      const CurrencyCode& currency = ledger.accounts[account].currency;
      const Payee& payee =
          payees[static_cast<std::size_t>(uniform(random, 0, LedgerShape::payees - 1))];
      writer.transaction(id, date.isoString(), payee.id.uuidString(), memo, status, trashed);
      // Only transactions with a single category can be income, about one in ten of them; splits
      // are always expenses.
      const bool income = kind == 2 && uniform(random, 0, 9) == 0;
      std::vector<std::pair<std::size_t, std::int64_t>> parts;  // category, signed amount
      if (income) {
        parts.emplace_back(incomeLeaves[static_cast<std::size_t>(uniform(random, 0, 3))],
                           -scaledAmount(uniform(random, 50000, 500000), currency));
      } else {
        // A kind counts entries, and one of them is the account side, so kind 4 gives three parts
        // here.
        for (int p = 1; p < kind; ++p) {
          // Mostly leaves; one in ten on a parent category.
          const auto& pool = uniform(random, 0, 9) == 0 ? expenseAll : expenseLeaves;
          // The draws are independent, so one split can name the same category twice.
          parts.emplace_back(pool[static_cast<std::size_t>(
                                 uniform(random, 0, static_cast<std::int64_t>(pool.size()) - 1))],
                             scaledAmount(uniform(random, 100, 20000), currency));
        }
      }
      // The account side is the negated sum of the parts, so each transaction sums to zero: parts
      // of 1200 and 800 give -2000. Income parts are negative and so raise the account.
      std::int64_t accountSide = 0;
      for (const auto& part : parts) accountSide -= part.second;
      writer.entry(uuidFrom(random).uuidString(), id, accountIds[account], std::nullopt,
                   accountSide, currency.code());
      for (const auto& [category, amount] : parts) {
        // Category entries carry the account's identifier too. Only the missing category marks the
        // account side, so a sum over an account that ignores this comes to zero for these
        // transactions.
        writer.entry(uuidFrom(random).uuidString(), id, accountIds[account], categoryIds[category],
                     amount, currency.code());
      }
    }

    // A daily rate for each foreign currency: a bounded random walk.
    for (const ForeignCurrency& f : foreignCurrencies()) {
      std::int64_t rate = f.startRate;
      for (std::int64_t d = 0; d < dayCount; ++d) {
        // A step is at most 0.4% of the rate. From a start of 1,000,000 the first step is up to
        // 4,000 either way, and the limits are 700,000 and 1,300,000. They are applied before the
        // rate is written, so no stored rate lies outside them.
        rate += rate * uniform(random, -40, 40) / 10000;
        if (rate < f.startRate * 7 / 10) rate = f.startRate * 7 / 10;
        if (rate > f.startRate * 13 / 10) rate = f.startRate * 13 / 10;
        writer.rate(uuidFrom(random).uuidString(), eur.code(), f.code.code(), rate,
                    ledger.firstDay.addingDays(d).isoString());
        ++ledger.rates;
      }
    }

    // Assignments for every month in the first 40 expense categories.
    for (YearMonth m = ledger.firstMonth; m <= ledger.lastMonth; m = m.next()) {
      // The first 40 of expenseAll are the first eight parents, each with its four children, so
      // parents get assignments of their own as well.
      for (int c = 0; c < LedgerShape::budgetedCategories; ++c) {
        writer.assignment(uuidFrom(random).uuidString(), m.isoString(),
                          categoryIds[expenseAll[static_cast<std::size_t>(c)]],
                          uniform(random, 1000, 50000) * 10, eur.code());
        ++ledger.assignments;
      }
    }
  });

  // Back to the default cache, and everything moved from the log into the
  // file, as in a ledger that has been open a while.
  ledger.database->writer().write([](Connection& db) { db.exec("PRAGMA cache_size = -2000"); });
  // SQLite cannot checkpoint inside an open write transaction, so this runs on its own after the
  // ledger is committed. TRUNCATE also cuts the log file to zero length.
  ledger.database->writer().barrierWrite(
      [](Connection& db) { db.queryText("PRAGMA wal_checkpoint(TRUNCATE)"); });
  // The time covers opening the database and the checkpoint as well as the inserts.
  ledger.generationSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // Goes to stderr, which keeps it out of benchmark results printed on stdout.
  std::fprintf(stderr, "ledger of %d transactions generated in %.1f s\n", transactions,
               ledger.generationSeconds);
}

}  // namespace detail

}  // namespace coffer::bench
