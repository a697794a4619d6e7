// The naming ledger with tags, their links and rules naming them.
//
// taggedLedger() grows the naming ledger (bench/naming_ledger.h), once, by
// 100 tags linked to one transaction in five (one or two tags each, about
// 30,000 links) and 500 rules whose actions add tags by name, each naming
// "Holiday" in a letter case of its own among two other tags: the sizes at
// which the tag and rule repositories are measured. Its own seeded generator keeps the shared
// ledger unchanged.
#pragma once

#include "bench/ledger_fixture.h"
#include "bench/naming_ledger.h"
#include "core/categories/tag.h"
#include "db/records/ledger_records.h"

namespace coffer::bench {

struct TagShape {
  static constexpr int tags = 100;
  static constexpr int taggedEveryNth = 5;
  static constexpr int taggingRules = 500;
  // Rules of the whole ledger: the naming tables' and these.
  static constexpr int rules = NamingShape::rules + taggingRules;
  static constexpr const char* renamed = "Holiday";
};

namespace detail {

inline void growTagTables(Ledger& ledger) {
  Random random(20250202);
  const Timestamp now = timestampNow();
  ledger.database->writer().write([&](Connection& db) {
    std::vector<Tag> tags;
    for (int t = 0; t < TagShape::tags; ++t) {
      Tag tag{.id = uuidFrom(random),
              .name = t == 0 ? std::string(TagShape::renamed) : "Tag " + std::to_string(t),
              .colorIndex = t};
      TagRecord::fromTag(tag, now).insert(db);
      tags.push_back(tag);
    }
    const auto pickTag = [&] {
      return tags[static_cast<std::size_t>(uniform(random, 1, TagShape::tags - 1))];
    };

    std::vector<std::string> transactions;
    {
      Statement rows = db.prepare("SELECT id FROM ledgerTransaction ORDER BY rowid");
      while (rows.step()) transactions.push_back(rows.text(0));
    }
    Statement link =
        db.prepare("INSERT OR IGNORE INTO transactionTag (transactionId, tagId) VALUES (?1, ?2)");
    for (std::size_t i = 0; i < transactions.size(); i += TagShape::taggedEveryNth) {
      const int count = i % (2 * TagShape::taggedEveryNth) == 0 ? 2 : 1;
      for (int c = 0; c < count; ++c) {
        const Tag& tag = i % 7 == 0 && c == 0 ? tags.front() : pickTag();
        link.bindAll(transactions[i], tag.id.uuidString());
        link.run();
        link.reset();
      }
    }

    const std::array<const char*, 3> holidayCases = {"Holiday", "holiday", "HOLIDAY"};
    for (int r = 0; r < TagShape::taggingRules; ++r) {
      Rule rule{.id = uuidFrom(random),
                .name = "Tagging rule " + std::to_string(r),
                .priority = NamingShape::rules + r};
      rule.conditions = {RuleCondition{.field = RuleCondition::Field::memo,
                                       .comparison = RuleCondition::Comparison::contains,
                                       .text = "trip " + std::to_string(r)}};
      rule.action.tagNames = {pickTag().name, holidayCases[static_cast<std::size_t>(r) % 3],
                              pickTag().name};
      RuleRecord::fromRule(rule, now, now).insert(db);
    }
  });
}

}  // namespace detail

inline Ledger& taggedLedger() {
  static Ledger& ledger = []() -> Ledger& {
    Ledger& named = namingLedger();
    detail::growTagTables(named);
    return named;
  }();
  return ledger;
}

}  // namespace coffer::bench
