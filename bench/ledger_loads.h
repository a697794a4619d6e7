// What benchmarks add to a generated ledger, each once per ledger from a
// seeded generator of its own: photo files, reminder plans, more categories,
// more payees, products, people of shared expenses, payees covering a run,
// documents, debts with terms.
#pragma once

#include "bench/ledger_generator.h"
#include "core/categories/tag.h"
#include "core/rules/rule.h"
#include "db/records/rule_records.h"
#include "db/repositories/sql_debt_repository.h"

namespace coffer::bench {

// Writes `count` photo files of `bytes` pseudo-random bytes each into
// `folder` (made when missing) and attaches them, as receipts, to live
// transactions spread over the whole ledger, one each. The names are those
// the attachment store gives ("<lower-case UUID>.jpg"). Returns the bytes
// written.
inline std::int64_t attachPhotos(Ledger& ledger, const std::filesystem::path& folder, int count,
                                 std::size_t bytes) {
  std::filesystem::create_directories(folder);
  detail::Random random(20240601u + static_cast<unsigned>(count));
  std::vector<std::string> transactions = ledger.db().writer().read([](Connection& db) {
    std::vector<std::string> ids;
    Statement live = db.prepare("SELECT id FROM ledgerTransaction WHERE deletedAt IS NULL");
    while (live.step()) ids.push_back(live.text(0));
    return ids;
  });
  if (transactions.empty() && count > 0) throw std::runtime_error("no transaction to attach to");
  std::string content(bytes, '\0');
  std::int64_t written = 0;
  const std::string now = storedTimestampText(timestampNow());
  ledger.db().writer().write([&](Connection& db) {
    Statement add = db.prepare(
        "INSERT INTO transactionAttachment (id, transactionId, fileName, kind, createdAt, "
        "updatedAt) VALUES (?1, ?2, ?3, 'receipt', ?4, ?4)");
    for (int i = 0; i < count; ++i) {
      std::string name = detail::uuidFrom(random).uuidString();
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      name += ".jpg";
      for (std::size_t b = 0; b < content.size(); b += 8) {
        const std::uint64_t word = random();
        for (std::size_t k = 0; k < 8 && b + k < content.size(); ++k) {
          content[b + k] = static_cast<char>(word >> (8 * k));
        }
      }
      std::FILE* file = std::fopen((folder / name).c_str(), "wb");
      if (file == nullptr) throw std::runtime_error("cannot write a photo");
      const bool complete = std::fwrite(content.data(), 1, content.size(), file) == content.size();
      if (std::fclose(file) != 0 || !complete) throw std::runtime_error("cannot write a photo");
      written += static_cast<std::int64_t>(content.size());
      const std::string& owner = transactions[static_cast<std::size_t>(i) * transactions.size() /
                                              static_cast<std::size_t>(count)];
      add.bindAll(detail::uuidFrom(random).uuidString(), owner, name, now).run();
      add.reset();
    }
  });
  return written;
}

struct ReminderShape {
  static constexpr int commitments = 200;
  static constexpr int documents = 50;
  static constexpr int taxProfiles = 4;
};

// Commitments, documents and monthly tax rules for reminder planning, from
// a seeded generator of their own; run once per ledger.
inline void addReminderLoad(Ledger& ledger) {
  detail::Random random(72);
  const AppDatabase& db = ledger.db();
  std::vector<const Account*> euro;
  for (const Account& a : ledger.accounts) {
    if (a.currency == ledger.base && !a.isArchived && a.type == AccountType::checking)
      euro.push_back(&a);
  }
  std::vector<const Category*> expenses, incomes;
  for (const Category& c : ledger.categories) {
    (c.kind == CategoryKind::income ? incomes : expenses).push_back(&c);
  }
  if (euro.empty() || expenses.empty() || incomes.empty()) {
    throw std::logic_error("the ledger lacks a EUR checking account or categories");
  }
  const std::array<Recurrence::Frequency, 4> frequencies = {
      Recurrence::Frequency::monthly, Recurrence::Frequency::weekly, Recurrence::Frequency::monthly,
      Recurrence::Frequency::yearly};
  const std::array<std::optional<std::int64_t>, 5> leads = {0, 1, 3, 7, std::nullopt};
  SqlScheduleRepository schedules(db);
  for (int i = 0; i < ReminderShape::commitments; ++i) {
    const CalendarDate start = ledger.lastDay.addingDays(detail::uniform(random, -300, 60));
    const Account& account = *euro[static_cast<std::size_t>(i) % euro.size()];
    const Category& category = *expenses[static_cast<std::size_t>(i) % expenses.size()];
    schedules.save(ScheduledTransaction{
        .id = detail::uuidFrom(random),
        .name = "Commitment " + std::to_string(i),
        .recurrence = Recurrence(frequencies[static_cast<std::size_t>(i) % frequencies.size()], 1,
                                 Recurrence::End::never()),
        .startDate = start,
        .template_ =
            LedgerTransaction::expense(detail::uuidFrom(random), start, account.id, category.id,
                                       Money(detail::uniform(random, 500, 150000), ledger.base),
                                       std::nullopt, std::nullopt, TransactionStatus::pending),
        .autoPost = false,
        .postedCount = 0,
        .isPaused = false,
        .remindDaysBefore = leads[static_cast<std::size_t>(i) % leads.size()]});
  }

  std::vector<std::string> carriers;
  db.writer().read([&](Connection& c) {
    auto statement = c.prepare(
        "SELECT id FROM ledgerTransaction WHERE deletedAt IS NULL ORDER BY date DESC, id LIMIT " +
        std::to_string(ReminderShape::documents));
    while (statement.step()) carriers.push_back(statement.text(0));
  });
  SqlAttachmentRepository attachments(db);
  for (std::size_t i = 0; i < carriers.size(); ++i) {
    const Uuid id = detail::uuidFrom(random);
    attachments.add(
        {.id = id,
         .transactionID = *Uuid::parse(carriers[i]),
         .fileName = id.uuidString() + ".pdf",
         .kind = AttachmentKind::document,
         .document = DocumentDetails::make(
             documentKindAllCases[i % documentKindAllCases.size()], "Document " + std::to_string(i),
             ledger.lastDay.addingDays(detail::uniform(random, 1, 365)))});
  }

  SqlLedgerSettings(db).setTaxRules(
      TaxRules(TaxRules::Period::monthly, TaxRules::Instalment::netSoFar, 2000, std::nullopt,
               std::nullopt, 20, 1),
      timestampNow());
  SqlTaxRepository taxes(db);
  for (int i = 0; i < ReminderShape::taxProfiles; ++i) {
    const Category& category = i == 0 ? *incomes.front() : *expenses[static_cast<std::size_t>(i)];
    taxes.saveProfile({category.id, 100, 2100, i == 0 ? 1500 : 0});
  }
}

struct CommitmentLoadShape {
  static constexpr int commitments = 300;
  // Every sixth is daily, its first unrecorded occurrence this many days
  // before the ledger's last day.
  static constexpr int dailyEvery = 6;
  static constexpr int dailyBehind = 400;
};

// Commitments for the month calendar: 300 of them (or `count`), weekly,
// monthly and yearly from the ten years with some recorded, and every sixth
// daily with 400 occurrences left unrecorded, from a seeded generator of
// their own; run once per ledger.
inline void addCommitmentLoad(Ledger& ledger, int count = CommitmentLoadShape::commitments) {
  detail::Random random(36);
  std::vector<const Account*> euro;
  for (const Account& a : ledger.accounts) {
    if (a.currency == ledger.base && !a.isArchived && a.type == AccountType::checking)
      euro.push_back(&a);
  }
  std::vector<const Category*> expenses;
  for (const Category& c : ledger.categories) {
    if (c.kind == CategoryKind::expense) expenses.push_back(&c);
  }
  if (euro.empty() || expenses.empty()) {
    throw std::logic_error("the ledger lacks a EUR checking account or expense categories");
  }
  const std::array<Recurrence::Frequency, 3> frequencies = {
      Recurrence::Frequency::weekly, Recurrence::Frequency::monthly, Recurrence::Frequency::yearly};
  SqlScheduleRepository schedules(ledger.db());
  for (int i = 0; i < count; ++i) {
    const bool daily = i % CommitmentLoadShape::dailyEvery == 0;
    const CalendarDate start = ledger.lastDay.addingDays(
        daily ? -detail::uniform(random, CommitmentLoadShape::dailyBehind + 50, 3000)
              : -detail::uniform(random, 30, 3000));
    const Recurrence recurrence(daily
                                    ? Recurrence::Frequency::daily
                                    : frequencies[static_cast<std::size_t>(i) % frequencies.size()],
                                1, Recurrence::End::never());
    // Daily: recorded up to 400 days before the last day; the others up to
    // a random point of their past.
    std::int64_t posted = 0;
    if (daily) {
      posted = start.days(ledger.lastDay) - CommitmentLoadShape::dailyBehind;
    } else {
      while (recurrence.occurrenceDate(posted, start) < ledger.lastDay.addingDays(-40)) ++posted;
      posted = detail::uniform(random, 0, posted);
    }
    const Account& account = *euro[static_cast<std::size_t>(i) % euro.size()];
    const Category& category = *expenses[static_cast<std::size_t>(i) % expenses.size()];
    schedules.save(ScheduledTransaction{
        .id = detail::uuidFrom(random),
        .name = "Commitment " + std::to_string(i),
        .recurrence = recurrence,
        .startDate = start,
        .template_ =
            LedgerTransaction::expense(detail::uuidFrom(random), start, account.id, category.id,
                                       Money(detail::uniform(random, 500, 150000), ledger.base),
                                       std::nullopt, std::nullopt, TransactionStatus::pending),
        .autoPost = false,
        .postedCount = posted,
        .isPaused = i % 25 == 7,
        .remindDaysBefore = std::nullopt});
  }
}

struct CategoryLoadShape {
  static constexpr int total = 1500;   // with the ledger's own 60
  static constexpr int parents = 96;   // expense main categories added
  static constexpr int children = 14;  // subcategories of each
  static_assert(60 + parents * (children + 1) == total);
};

// Grows the ledger's categories to 1,500 for the category pickers: 96 more
// expense main categories of 14 subcategories each (or `parents` of them:
// 130 make the 2,010 of the Categories page's families list), named from everyday
// words with numbers (so names sort by number and searches hit a few
// branches), from a seeded generator of their own, in one write; they carry
// no transactions, so the ledger's figures stay as they are. Appended to
// `ledger.categories`; run once per ledger.
inline void addCategoryLoad(Ledger& ledger, int parents = CategoryLoadShape::parents) {
  static constexpr std::array<const char*, 24> words = {
      "Rent",    "Groceries", "Café",    "Fuel",  "Insurance", "Pharmacy", "Books",   "Garden",
      "Repairs", "Tickets",   "Clothes", "Music", "Phone",     "Internet", "Parking", "Dentist",
      "Sports",  "Pets",      "Charity", "Taxes", "Hobbies",   "Kitchen",  "Bakery",  "Cinema"};
  detail::Random random(1500);
  std::vector<Category> added;
  for (int p = 0; p < parents; ++p) {
    Category parent;
    parent.id = detail::uuidFrom(random);
    parent.name = std::string(words[static_cast<std::size_t>(p) % words.size()]) + " " +
                  std::to_string(p / static_cast<int>(words.size()) + 1);
    parent.kind = CategoryKind::expense;
    parent.symbolName = "tag.fill";
    parent.colorIndex = p % 10;
    parent.sortOrder = 100 + p;
    added.push_back(parent);
    for (int c = 0; c < CategoryLoadShape::children; ++c) {
      Category child = parent;
      child.id = detail::uuidFrom(random);
      child.parentID = parent.id;
      child.name = std::string(words[static_cast<std::size_t>(p + 7 * c + 3) % words.size()]) +
                   " " + std::to_string(c + 1);
      child.sortOrder = 0;
      added.push_back(child);
    }
  }
  const Timestamp now = timestampNow();
  ledger.database->writer().write([&](Connection& db) {
    for (const Category& c : added) CategoryRecord::fromCategory(c, now).insert(db);
  });
  ledger.categories.insert(ledger.categories.end(), added.begin(), added.end());
}

struct BudgetLoadShape {
  static constexpr int total = 300;    // with the ledger's own 60
  static constexpr int parents = 20;   // expense main categories added
  static constexpr int children = 11;  // subcategories of each
  static_assert(60 + parents * (children + 1) == total);
};

// Grows the ledger's categories to 300 for the budget page: 20 more expense
// main categories of 11 subcategories each, every one of them assigned an
// amount in each month of the ledger's last year, from a seeded generator
// of their own, in one write; they carry no transactions. Appended to
// `ledger.categories`; run once per ledger.
inline void addBudgetLoad(Ledger& ledger) {
  static constexpr std::array<const char*, 12> words = {
      "Rent",  "Groceries", "Café",  "Fuel",     "Insurance", "Pharmacy",
      "Books", "Garden",    "Music", "Internet", "Dentist",   "Pets"};
  detail::Random random(300);
  std::vector<Category> added;
  for (int p = 0; p < BudgetLoadShape::parents; ++p) {
    Category parent;
    parent.id = detail::uuidFrom(random);
    parent.name = "Budget " + std::to_string(p + 1);
    parent.kind = CategoryKind::expense;
    parent.symbolName = "tag.fill";
    parent.sortOrder = 200 + p;
    added.push_back(parent);
    for (int c = 0; c < BudgetLoadShape::children; ++c) {
      Category child = parent;
      child.id = detail::uuidFrom(random);
      child.parentID = parent.id;
      child.name = std::string(words[static_cast<std::size_t>(p + c) % words.size()]) + " " +
                   std::to_string(p + 1) + "." + std::to_string(c + 1);
      child.sortOrder = c;
      added.push_back(child);
    }
  }
  const Timestamp now = timestampNow();
  ledger.database->writer().write([&](Connection& db) {
    for (const Category& c : added) CategoryRecord::fromCategory(c, now).insert(db);
    Statement assign = db.prepare(
        "INSERT INTO budgetAssignment (id, month, categoryId, assignedMinor, currency, createdAt, "
        "updatedAt) VALUES (?1, ?2, ?3, ?4, 'EUR', ?5, ?5)");
    for (const Category& c : added) {
      for (YearMonth m{ledger.lastMonth.year, 1}; m <= ledger.lastMonth; m = m.next()) {
        assign.bindAll(detail::uuidFrom(random).uuidString(), m.isoString(), c.id.uuidString(),
                       detail::uniform(random, 1000, 50000) * 10, storedTimestampText(now));
        assign.run();
        assign.reset();
      }
    }
  });
  ledger.categories.insert(ledger.categories.end(), added.begin(), added.end());
}

// Grows the ledger's payees to `total` (3,000 for the shop browser, 5,000
// for the editor's payee field): shops named from everyday words, some
// accented, with numbers, from a seeded generator of their own, in one
// write; they carry no transactions. Run once per ledger.
inline void addPayeeLoad(Ledger& ledger, int total = 3000) {
  static constexpr std::array<const char*, 12> words = {
      "Café",     "Bakery", "Panadería", "Market",  "Pharmacy", "Kiosk",
      "Librería", "Garage", "Florist",   "Butcher", "Óptica",   "Cinema"};
  detail::Random random(3000);
  std::vector<Payee> added;
  for (int i = LedgerShape::payees; i < total; ++i) {
    added.push_back(Payee{.id = detail::uuidFrom(random),
                          .name = std::string(words[static_cast<std::size_t>(i) % words.size()]) +
                                  " " + std::to_string(i)});
  }
  const Timestamp now = timestampNow();
  ledger.database->writer().write([&](Connection& db) {
    for (const Payee& p : added) PayeeRecord::fromPayee(p, now).insert(db);
  });
}

// Adds the tag "Holiday" and `rules` rules (500 for the tag rename) whose
// action adds it beside a tag of their own, each on a payee condition, in
// one write; no transaction carries the tag. Run once per ledger; gives the
// tag.
inline Tag addTagRuleLoad(Ledger& ledger, int rules = 500) {
  detail::Random random(500);
  const Tag holiday{.id = detail::uuidFrom(random), .name = "Holiday", .colorIndex = 3};
  const Timestamp now = timestampNow();
  ledger.database->writer().write([&](Connection& db) {
    TagRecord::fromTag(holiday, now).insert(db);
    for (int i = 0; i < rules; ++i) {
      Rule rule{.id = detail::uuidFrom(random),
                .name = "Rule " + std::to_string(i + 1),
                .priority = i,
                .conditions = {RuleCondition{.text = "Shop " + std::to_string(i + 1)}}};
      rule.action.tagNames = {"Trip " + std::to_string(i % 40), "Holiday"};
      RuleRecord::fromRule(rule, now, now).insert(db);
    }
  });
  return holiday;
}

// Adds `total` products (20,000 for the product browser): names of everyday
// goods, some accented, some lower-case, with a brand and a size, from a
// seeded generator of its own, in one write; no receipt line uses them.
// Run once per ledger.
inline void addProductLoad(Ledger& ledger, int total = 20000) {
  static constexpr std::array<const char*, 16> goods = {
      "Leche",  "milk",  "Pan",      "Café",  "yogur", "Huevos", "Aceite", "Manzanas",
      "Tomate", "Queso", "Galletas", "Arroz", "té",    "Zumo",   "Jamón",  "Ñoquis"};
  static constexpr std::array<const char*, 8> brands = {"Sol",  "Norte", "Prado", "Vega",
                                                        "Alba", "Río",   "Monte", "Lago"};
  detail::Random random(20000);
  const std::string now = storedTimestampText(timestampNow());
  ledger.db().writer().write([&](Connection& db) {
    Statement add =
        db.prepare("INSERT INTO product (id, name, createdAt, updatedAt) VALUES (?1, ?2, ?3, ?3)");
    for (int i = 0; i < total; ++i) {
      const std::string name = std::string(goods[random() % goods.size()]) + " " +
                               brands[random() % brands.size()] + " " + std::to_string(i);
      add.bindAll(detail::uuidFrom(random).uuidString(), name, now).run();
      add.reset();
    }
  });
}

// Adds `total` printed names of products (the names shops print for them),
// spread over the ledger's payees and products, several a product, each
// text unique within its payee, from a seeded generator of its own, in one
// write. Needs the products of addProductLoad; run once per ledger.
inline void addProductAliasLoad(Ledger& ledger, int total = 50000) {
  auto ids = [&](const char* sql) {
    return ledger.db().writer().read([sql](Connection& db) {
      std::vector<std::string> found;
      Statement rows = db.prepare(sql);
      while (rows.step()) found.push_back(rows.text(0));
      return found;
    });
  };
  const std::vector<std::string> payees = ids("SELECT id FROM payee ORDER BY id");
  const std::vector<std::string> products = ids("SELECT id FROM product ORDER BY id");
  if (payees.empty() || products.empty()) throw std::runtime_error("no payee or product to name");
  detail::Random random(50000);
  const std::string now = storedTimestampText(timestampNow());
  ledger.db().writer().write([&](Connection& db) {
    Statement add = db.prepare(
        "INSERT INTO productAlias (id, payeeId, rawText, productId, createdAt, updatedAt) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?5)");
    for (int i = 0; i < total; ++i) {
      const std::string& product = products[random() % products.size()];
      const std::string text = "ART " + std::to_string(i) + " " + product.substr(0, 4);
      add.bindAll(detail::uuidFrom(random).uuidString(), payees[random() % payees.size()], text,
                  product, now)
          .run();
      add.reset();
    }
  });
}

// Grows the accounts that are neither archived nor people to `total`
// (the accounts place reads as a list past eight): checking and savings
// accounts in the base currency with opening balances and no transactions,
// from a seeded generator of their own, in one write. Run once per ledger.
inline void addAccountLoad(Ledger& ledger, int total) {
  detail::Random random(300);
  int active = 0;
  for (const Account& a : ledger.accounts)
    if (!a.isArchived) ++active;
  const Timestamp now = timestampNow();
  ledger.database->writer().write([&](Connection& db) {
    for (int i = active; i < total; ++i) {
      Account a{.id = detail::uuidFrom(random),
                .name = "Pot " + std::to_string(i),
                .type = i % 2 == 0 ? AccountType::savings : AccountType::checking,
                .currency = ledger.base,
                .openingBalance = Money(detail::uniform(random, 0, 500000), ledger.base),
                .openingDate = ledger.firstDay};
      a.sortOrder = 2000 + i;
      AccountRecord::fromAccount(a, now).insert(db);
    }
  });
}

// The people that addSharedExpensesLoad adds.
struct SharedExpensesLoadShape {
  static constexpr int people = 120;    // an account in EUR each
  static constexpr int inDollars = 40;  // every third also in USD
  static constexpr int takenOff = 20;   // archived, one EUR account each
  static constexpr int groups = 15;     // 4 to 8 members, some archived
};

// Adds the people of shared expenses: person accounts whose opening balances
// are what each owes or is owed (no transactions), some in two currencies,
// some archived, and sharing groups over them, from a seeded generator of
// their own, in one write. Run once per ledger.
inline void addSharedExpensesLoad(Ledger& ledger) {
  static constexpr std::array<const char*, 12> names = {"Ana",   "Benjamín", "Carmen", "Dolores",
                                                        "Elías", "Fátima",   "Gael",   "Héctor",
                                                        "Inés",  "Jorge",    "Lucía",  "Martín"};
  detail::Random random(120);
  const CurrencyCode eur = ledger.base;
  const CurrencyCode usd("USD");
  std::vector<Account> added;
  std::vector<Uuid> listed;
  std::vector<Uuid> archived;
  auto person = [&](const std::string& name, const CurrencyCode& currency, bool takenOff) {
    Account a{
        .id = detail::uuidFrom(random),
        .name = name,
        .type = AccountType::person,
        .currency = currency,
        .openingBalance = Money(takenOff ? 0 : detail::uniform(random, -20000, 20000), currency),
        .openingDate = ledger.firstDay};
    a.sortOrder = 1000 + static_cast<std::int64_t>(added.size());
    a.isArchived = takenOff;
    added.push_back(a);
    return a.id;
  };
  for (int i = 0; i < SharedExpensesLoadShape::people; ++i) {
    const std::string name =
        std::string(names[static_cast<std::size_t>(i) % names.size()]) + " " + std::to_string(i);
    listed.push_back(person(name, eur, false));
    if (i % 3 == 0) person(name, usd, false);
  }
  for (int i = 0; i < SharedExpensesLoadShape::takenOff; ++i)
    archived.push_back(person("Gone " + std::to_string(i), eur, true));
  const Timestamp now = timestampNow();
  ledger.database->writer().write([&](Connection& db) {
    for (const Account& a : added) AccountRecord::fromAccount(a, now).insert(db);
  });
  SqlSharingRepository sharing(*ledger.database);
  for (int g = 0; g < SharedExpensesLoadShape::groups; ++g) {
    SharingGroup group{detail::uuidFrom(random), "Group " + std::to_string(g), {}};
    const std::int64_t size = detail::uniform(random, 4, 8);
    for (std::int64_t m = 0; m < size; ++m) {
      const bool gone = m == 0 && g % 4 == 0;
      const std::vector<Uuid>& from = gone ? archived : listed;
      group.members.push_back(from[static_cast<std::size_t>(
          detail::uniform(random, 0, static_cast<std::int64_t>(from.size()) - 1))]);
    }
    sharing.saveGroup(group, now);
  }
}

// Adds 60 people of shared expenses for the person sheet: a person account
// each in euros, a second one in the first foreign currency for every third
// person, and 3,000 settle-ups between them and the first account, spread
// over the ten years, in one write. Their account ids, euros first, in
// order. Run once per ledger.
inline std::vector<Uuid> addPeopleLoad(Ledger& ledger) {
  static constexpr int people = 60;
  static constexpr int settlements = 3000;
  detail::Random random(6060);
  const CurrencyCode foreign = ledger.foreign.empty() ? ledger.base : ledger.foreign.front();
  std::vector<Account> added;
  for (int i = 0; i < people; ++i) {
    const std::string name = "Person " + std::to_string(i);
    for (const CurrencyCode& currency : {ledger.base, foreign}) {
      if (currency == foreign && (i % 3 != 0 || foreign == ledger.base)) continue;
      added.push_back(
          Account{.id = detail::uuidFrom(random),
                  .name = name,
                  .type = AccountType::person,
                  .currency = currency,
                  .openingBalance = Money(0, currency),
                  .openingDate = ledger.firstDay,
                  .sortOrder = static_cast<std::int64_t>(ledger.accounts.size() + added.size())});
    }
  }
  const Account& own = ledger.accounts.front();
  const std::int64_t days = ledger.firstDay.days(ledger.lastDay);
  const Timestamp now = timestampNow();
  ledger.database->writer().write([&](Connection& db) {
    for (const Account& a : added) AccountRecord::fromAccount(a, now).insert(db);
    for (int i = 0; i < settlements; ++i) {
      const Account& person = added[static_cast<std::size_t>(i) % added.size()];
      if (person.currency != own.currency) continue;
      const std::int64_t minor = detail::uniform(random, 100, 20000);
      const bool theyPaid = i % 2 == 0;
      LedgerTransaction t;
      t.id = detail::uuidFrom(random);
      t.date = ledger.firstDay.addingDays(detail::uniform(random, 0, days));
      t.status = TransactionStatus::pending;
      t.entries = {Entry{.id = detail::uuidFrom(random),
                         .accountID = theyPaid ? person.id : own.id,
                         .amount = Money(-minor, own.currency)},
                   Entry{.id = detail::uuidFrom(random),
                         .accountID = theyPaid ? own.id : person.id,
                         .amount = Money(minor, own.currency)}};
      TransactionRecord::fromTransaction(t, now).insert(db);
      EntryRecord::replaceAll(db, t, now);
    }
  });
  std::vector<Uuid> ids;
  for (const Account& a : added) ids.push_back(a.id);
  return ids;
}

// `count` new payees that together become the payee of `transactions` live
// transactions, an equal run each, taken in row order from the `from`th
// live transaction on; written in one write. Their ids, in order.
inline std::vector<Uuid> payeesCovering(Ledger& ledger, int count, int transactions, int from) {
  std::vector<Uuid> ids;
  const Timestamp now = timestampNow();
  const int each = transactions / count;
  ledger.database->writer().write([&](Connection& db) {
    Statement take = db.prepare(
        "UPDATE ledgerTransaction SET payeeId = ?1 WHERE rowid IN (SELECT rowid FROM "
        "ledgerTransaction WHERE deletedAt IS NULL ORDER BY rowid LIMIT ?2 OFFSET ?3)");
    for (int p = 0; p < count; ++p) {
      const Payee payee{.id = Uuid::timeOrdered(), .name = "Covering " + std::to_string(from + p)};
      PayeeRecord::fromPayee(payee, now).insert(db);
      take.bindAll(payee.id.uuidString(), static_cast<std::int64_t>(each),
                   static_cast<std::int64_t>(from + p * each));
      take.run();
      take.reset();
      ids.push_back(payee.id);
    }
  });
  return ids;
}

// The documents that addDocumentLoad adds.
struct DocumentLoadShape {
  static constexpr int documents = 5000;  // one in about twenty live transactions
};

// Adds 5,000 documents (no files) to live transactions spread over the whole
// ledger: a third end on a day from 2023 to early 2027, every other one is
// named, the kinds in turn; from a seeded generator of their own, in one
// write. Run once per ledger.
inline void addDocumentLoad(Ledger& ledger) {
  static constexpr std::array<const char*, 6> titles = {
      "Washing machine warranty", "Phone contract",       "Garantía nevera",
      "Invoice for the roof",     "Car insurance policy", "Laptop receipt"};
  detail::Random random(20250610);
  ledger.database->writer().write([&](Connection& db) {
    std::vector<std::string> ids;
    Statement live =
        db.prepare("SELECT id FROM ledgerTransaction WHERE deletedAt IS NULL ORDER BY rowid");
    while (live.step()) ids.push_back(live.text(0));
    const Timestamp now = timestampNow();
    const std::size_t step = ids.size() / DocumentLoadShape::documents;
    for (int i = 0; i < DocumentLoadShape::documents; ++i) {
      const Uuid id = detail::uuidFrom(random);
      TransactionAttachment attachment{
          .id = id,
          .transactionID = *Uuid::parse(ids[static_cast<std::size_t>(i) * step]),
          .fileName = TransactionAttachment::newFileName(id, AttachmentFileType::pdf),
          .kind = AttachmentKind::document};
      std::optional<CalendarDate> ends;
      if (i % 3 == 0) ends = CalendarDate{2023, 1, 1}.addingDays(detail::uniform(random, 0, 1500));
      std::optional<std::string_view> title;
      if (i % 2 == 0) title = titles[static_cast<std::size_t>(i % 6)];
      attachment.document =
          DocumentDetails::make(documentKindAllCases[static_cast<std::size_t>(i % 4)], title, ends);
      AttachmentRecord::fromAttachment(attachment, now).insert(db);
    }
  });
}

// The debts that addDebtLoad adds.
struct DebtLoadShape {
  static constexpr int debts = 20;  // loans and cards: 10 in EUR, 6 in USD, 4 in GBP
};

// Adds 20 debt accounts owing from 500.00 to 30,000.00, each with terms
// (1 % to 24 % a year, a payment that pays it off within a few years, the
// interest filed under the first expense category), from a seeded
// generator of their own. Run once per ledger.
inline void addDebtLoad(Ledger& ledger) {
  detail::Random random(4020);
  std::vector<Account> added;
  for (int i = 0; i < DebtLoadShape::debts; ++i) {
    const CurrencyCode currency(i < 10 ? "EUR" : i < 16 ? "USD" : "GBP");
    Account a{.id = detail::uuidFrom(random),
              .name = "Debt " + std::to_string(i),
              .type = i % 3 == 0 ? AccountType::creditCard : AccountType::loan,
              .currency = currency,
              .openingBalance = Money(-detail::uniform(random, 50000, 3000000), currency),
              .openingDate = ledger.firstDay};
    a.sortOrder = 2000 + i;
    added.push_back(a);
  }
  std::string category;
  const Timestamp now = timestampNow();
  ledger.database->writer().write([&](Connection& db) {
    for (const Account& a : added) AccountRecord::fromAccount(a, now).insert(db);
    Statement first = db.prepare(
        "SELECT id FROM category WHERE kind = 'expense' AND parentId IS NOT NULL ORDER BY id");
    if (first.step()) category = first.text(0);
  });
  SqlDebtRepository debts(*ledger.database);
  for (const Account& a : added) {
    const std::int64_t owed = -a.openingBalance.minorUnits;
    debts.saveTerms(DebtTerms{a.id, detail::uniform(random, 10000, 240000),
                              Money(owed / detail::uniform(random, 12, 60) + 1000, a.currency),
                              detail::uniform(random, 1, 31), Uuid::parse(category)});
  }
}

}  // namespace coffer::bench
