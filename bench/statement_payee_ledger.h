// The ten-year ledger with the payee tables of a statement commit grown:
// statementPayeeLedger() adds, once, payees with generated shop names up to
// 5,000 and 20,000 payee aliases (bank wordings of those names), so that a
// commit's matcher reads and indexes them all. Its own seeded generator keeps
// the shared ledger unchanged.
#pragma once

#include <string>
#include <vector>

#include "bench/ledger_fixture.h"
#include "bench/payee_names.h"

namespace coffer::bench {

struct StatementPayeeShape {
  static constexpr int payees = 5000;
  static constexpr int aliases = 20000;
};

namespace detail {

inline void growStatementPayees(Ledger& ledger, std::vector<Payee>& made) {
  Random random(20240314);
  const Timestamp now = timestampNow();
  const std::vector<std::string> names = payeeNames(StatementPayeeShape::payees, 14);
  ledger.database->writer().write([&](Connection& db) {
    const auto stored =
        static_cast<std::size_t>(db.queryInt64("SELECT COUNT(*) FROM payee").value_or(0));
    for (std::size_t i = stored; i < names.size(); ++i) {
      Payee payee{.id = uuidFrom(random), .name = names[i] + " #" + std::to_string(i)};
      PayeeRecord::fromPayee(payee, now).insert(db);
      made.push_back(payee);
    }
    for (int a = 0; a < StatementPayeeShape::aliases; ++a) {
      const Payee& payee = made[static_cast<std::size_t>(a) % made.size()];
      PayeeAlias alias{.id = uuidFrom(random),
                       .rawText = "COMPRA TARJ " + std::to_string(a) + " " + payee.name,
                       .payeeID = payee.id};
      PayeeAliasRecord::fromAlias(alias, now).insert(db);
    }
  });
}

}  // namespace detail

struct StatementPayeeLedger {
  Ledger& ledger;
  // The payees added, in the order added.
  std::vector<Payee> payees;
};

inline StatementPayeeLedger& statementPayeeLedger() {
  static StatementPayeeLedger grown = [] {
    StatementPayeeLedger made{sharedLedger(), {}};
    detail::growStatementPayees(made.ledger, made.payees);
    return made;
  }();
  return grown;
}

}  // namespace coffer::bench
