// The naming ledger grown to the catalogue the assistant reads per question.
//
// assistantLedger() grows the naming ledger (bench/naming_ledger.h), once, to
// 5,000 payees with generated shop names, 20,000 payee aliases (statement
// texts of those names) and 10,000 products. Its own seeded generator keeps
// the shared ledger unchanged.
#pragma once

#include <string>
#include <vector>

#include "bench/ledger_fixture.h"
#include "bench/naming_ledger.h"
#include "bench/payee_names.h"
#include "db/access/stored_time.h"
#include "db/records/reference_records.h"

namespace coffer::bench {

// Tops the naming ledger up in place, once per process: payees first, then aliases that point at
// them, then products. The payee and alias figures are totals to reach, counting the rows already
// stored, while the product figure is how many rows are added whatever the table holds.
struct AssistantCatalogueShape {
  static constexpr int payees = 5000;
  static constexpr int aliases = 20000;
  static constexpr int products = 10000;
};

namespace detail {

inline void growAssistantCatalogue(Ledger& ledger) {
  // Payee ids, alias picks and product ids all come from this one sequence, so an extra draw
  // anywhere shifts every later value.
  Random random(20250404);
  const Timestamp now = timestampNow();
  ledger.database->writer().write([&](Connection& db) {
    std::vector<Uuid> payees;
    {
      Statement rows = db.prepare("SELECT id FROM payee ORDER BY rowid");
      while (rows.step()) payees.push_back(*Uuid::parse(rows.text(0)));
    }
    // Names are generated for all 5,000 positions, so one index serves both names and payees. With
    // 200 payees stored, the loop starts at names[200].
    const std::vector<std::string> names =
        payeeNames(static_cast<std::size_t>(AssistantCatalogueShape::payees), 20250404);
    for (auto i = static_cast<int>(payees.size()); i < AssistantCatalogueShape::payees; ++i) {
      Payee payee{.id = uuidFrom(random), .name = names[static_cast<std::size_t>(i)]};
      PayeeRecord::fromPayee(payee, now).insert(db);
      payees.push_back(payee.id);
    }
    const auto stored =
        static_cast<int>(db.queryInt64("SELECT COUNT(*) FROM payeeAlias").value_or(0));
    // Starting at the stored count fills only the gap: 300 stored aliases leave 19,700 to add,
    // with suffixes 300 to 19999. The suffix keeps texts distinct when the same payee is drawn
    // twice.
    for (int a = stored; a < AssistantCatalogueShape::aliases; ++a) {
      const auto p =
          static_cast<std::size_t>(uniform(random, 0, AssistantCatalogueShape::payees - 1));
      PayeeAlias alias{.id = uuidFrom(random),
                       .rawText = "COMPRA TARJ " + names[p] + " " + std::to_string(a),
                       .payeeID = payees[p]};
      PayeeAliasRecord::fromAlias(alias, now).insert(db);
    }
    const std::string stamp = storedTimestampText(now);
    Statement product =
        db.prepare("INSERT INTO product (id, name, createdAt, updatedAt) VALUES (?1, ?2, ?3, ?3)");
    const std::vector<std::string> productNames =
        payeeNames(static_cast<std::size_t>(AssistantCatalogueShape::products), 20250405);
    for (int p = 0; p < AssistantCatalogueShape::products; ++p) {
      product
          .bindAll(uuidFrom(random).uuidString(),
                   productNames[static_cast<std::size_t>(p)] + " " + std::to_string(p), stamp)
          .run();
      // The one prepared insert is reset so that the next pass can bind and run it again.
      product.reset();
    }
  });
}

}  // namespace detail

inline Ledger& assistantLedger() {
  // The reference is bound to the object namingLedger() returns, not a copy, so later callers of
  // either function in this process see the added rows.
  static Ledger& ledger = []() -> Ledger& {
    Ledger& named = namingLedger();
    detail::growAssistantCatalogue(named);
    return named;
  }();
  return ledger;
}

}  // namespace coffer::bench
