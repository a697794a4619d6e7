// The ten-year ledger with its naming tables grown: categories, payees,
// payee aliases, rules and commitments.
//
// namingLedger() grows the shared ledger, once, to 300 categories, 2,000
// payees and 3,000 payee aliases, and adds 200 rules (half of them setting a
// payee) and 100 monthly commitments naming payees: the sizes at which the
// category and payee repositories are measured. Its own seeded generator
// keeps the shared ledger unchanged.
#pragma once

#include "bench/ledger_fixture.h"
#include "core/rules/recurrence.h"
#include "core/rules/rule.h"
#include "core/rules/scheduled_transaction.h"
#include "db/records/rule_records.h"

namespace coffer::bench {

// The categories and payees are totals that include what the shared ledger already holds; the
// aliases, rules and schedules are numbers added. The repository benchmarks compare their list
// sizes with the first three, so a change here must still be met exactly.
struct NamingShape {
  static constexpr int categories = 300;
  static constexpr int payees = 2000;
  static constexpr int aliases = 3000;
  static constexpr int rules = 200;
  static constexpr int schedules = 100;
};

namespace detail {

// Must run only once per ledger: it appends to ledger.categories as well as to the tables. Ids,
// picks and amounts all come from one seeded sequence, so adding or moving a draw changes every
// value after it.
inline void growNamingTables(Ledger& ledger) {
  Random random(20250101);
  const Timestamp now = timestampNow();
  ledger.database->writer().write([&](Connection& db) {
    // Categories: 40 more expense parents with 5 children each.
    const auto stored = static_cast<int>(ledger.categories.size());
    // Each round adds 6 categories, and stored is taken before the loop because the vector grows
    // inside it. From 60 stored, p runs from 0 to 39 and ends at exactly 300; a start that is not
    // a multiple of 6 away would overshoot.
    for (int p = 0; stored + p * 6 < NamingShape::categories; ++p) {
      Category parent;
      parent.id = uuidFrom(random);
      parent.name = "Group " + std::to_string(p);
      parent.symbolName = "circle.fill";
      parent.sortOrder = 100 + p;
      ledger.categories.push_back(parent);
      CategoryRecord::fromCategory(parent, now).insert(db);
      for (int c = 0; c < 5; ++c) {
        Category child = parent;
        child.id = uuidFrom(random);
        child.parentID = parent.id;
        child.name = parent.name + "." + std::to_string(c);
        child.sortOrder = c;
        ledger.categories.push_back(child);
        CategoryRecord::fromCategory(child, now).insert(db);
      }
    }

    std::vector<Uuid> payees;
    {
      // The order by rowid gives each index the same payee on every run, which the seeded picks
      // rely on. The block closes the statement before the inserts into the same table.
      Statement rows = db.prepare("SELECT id FROM payee ORDER BY rowid");
      while (rows.step()) payees.push_back(*Uuid::parse(rows.text(0)));
    }
    // Numbering goes on from the stored count, so the last payee added is "Merchant 1999", the one
    // BM_PayeeNamed looks up.
    for (auto i = static_cast<int>(payees.size()); i < NamingShape::payees; ++i) {
      Payee payee{.id = uuidFrom(random), .name = "Merchant " + std::to_string(i)};
      PayeeRecord::fromPayee(payee, now).insert(db);
      payees.push_back(payee.id);
    }
    const auto pickPayee = [&] {
      return payees[static_cast<std::size_t>(
          uniform(random, 0, static_cast<std::int64_t>(payees.size()) - 1))];
    };
    const auto pickCategory = [&] {
      return ledger
          .categories[static_cast<std::size_t>(
              uniform(random, 0, static_cast<std::int64_t>(ledger.categories.size()) - 1))]
          .id;
    };

    // The modulo deals the aliases out in turn: with 2,000 payees the first 1,000 get two each and
    // the rest one. The counter in the text keeps the texts distinct even where the random
    // reference repeats.
    for (int a = 0; a < NamingShape::aliases; ++a) {
      PayeeAlias alias{.id = uuidFrom(random),
                       .rawText = "CARD PAYMENT " + std::to_string(a) + " REF " +
                                  std::to_string(uniform(random, 100000, 999999)),
                       .payeeID = payees[static_cast<std::size_t>(a) % payees.size()]};
      PayeeAliasRecord::fromAlias(alias, now).insert(db);
    }

    for (int r = 0; r < NamingShape::rules; ++r) {
      Rule rule{.id = uuidFrom(random), .name = "Rule " + std::to_string(r), .priority = r};
      rule.conditions = {RuleCondition{.field = RuleCondition::Field::payee,
                                       .comparison = RuleCondition::Comparison::contains,
                                       .text = "Merchant " + std::to_string(r)}};
      rule.action.categoryID = pickCategory();
      // Even numbers set a payee, 100 of the 200 rules; odd ones draw nothing from the generator
      // here.
      if (r % 2 == 0) rule.action.payeeID = pickPayee();
      RuleRecord::fromRule(rule, now, now).insert(db);
    }

    const Uuid account = ledger.accounts.front().id;
    for (int s = 0; s < NamingShape::schedules; ++s) {
      LedgerTransaction template_;
      template_.id = uuidFrom(random);
      template_.date = CalendarDate{2025, 1, 1};
      template_.payeeID = pickPayee();
      const std::int64_t minor = uniform(random, 500, 200000);
      // Both entries are on the same account and cancel out: a draw of 1250 gives -1250 without a
      // category and 1250 with one. A braced list is evaluated in order, so the draws inside it
      // keep a fixed sequence.
      template_.entries = {
          Entry{.id = uuidFrom(random), .accountID = account, .amount = Money(-minor, ledger.base)},
          Entry{.id = uuidFrom(random),
                .accountID = account,
                .categoryID = pickCategory(),
                .amount = Money(minor, ledger.base)}};
      ScheduledTransaction schedule{
          .id = uuidFrom(random),
          .name = "Commitment " + std::to_string(s),
          .recurrence = Recurrence(Recurrence::Frequency::monthly, 1, Recurrence::End::never()),
          .startDate = CalendarDate{2025, 1, 1},
          .template_ = template_};
      ScheduledTransactionRecord::fromSchedule(schedule, now, now).insert(db);
    }
  });
}

}  // namespace detail

// The static's initialiser runs the growth on the first call only. The result is the shared ledger
// itself and not a copy, so from then on sharedLedger() in the same process shows the grown tables
// too.
inline Ledger& namingLedger() {
  static Ledger& ledger = []() -> Ledger& {
    Ledger& shared = sharedLedger();
    detail::growNamingTables(shared);
    return shared;
  }();
  return ledger;
}

}  // namespace coffer::bench
