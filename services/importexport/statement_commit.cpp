/*
 * Stores the selected candidates of a statement as transactions of one account, together with the
 * payees and aliases the user's decisions call for. Before the write, commit gathers the distinct
 * payee texts, settles a decision for each and reads the rules and categories. Inside the write it
 * saves the payees first, because sorting needs their ids, then sorts and writes the transactions
 * in parts, and adds the aliases last. matcher supplies the payee knowledge behind the proposals.
 */
#include "services/importexport/statement_commit.h"

#include <algorithm>
#include <string_view>

#include "core/dates/timestamp.h"
#include "core/support/unicode_text.h"
#include "db/repositories/sql_category_repository.h"
#include "db/repositories/sql_payee_repository.h"
#include "db/repositories/sql_rule_repository.h"
#include "db/repositories/sql_statement_import_repository.h"
#include "db/repositories/sql_suggestion_repository.h"

namespace coffer::StatementCommit {

namespace {

// A name with the letters A to Z in either case alike, as the name column's
// NOCASE compares.
std::string nameKey(std::string_view name) {
  // Other letters keep their case: "CAFÉ" becomes "cafÉ", which differs from the key of "café".
  std::string key(name);
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return key;
}

// The selected candidates made transactions and written at a time.
constexpr std::int64_t kPartSize = 4096;

}  // namespace

// Built from the stored payees, their aliases and the suggestions already declined, as they are at
// the time of the call.
PayeeMatcher matcher(const AppDatabase& database) {
  SqlPayeeRepository payees(database);
  std::vector<Payee> stored = payees.payees();
  std::vector<PayeeAlias> aliases = payees.aliases();
  return PayeeMatcher(std::move(stored), aliases,
                      SqlSuggestionRepository(database).declinedSuggestions(),
                      PayeeTextSource::receipt);
}

Result commit(const std::vector<ImportCandidate>& candidates, const Uuid& accountID,
              const AppDatabase& database, const StatementPayeeDecisions& decisions,
              const std::unordered_map<Uuid, std::string>& references,
              const ImportSorting::CategoryChooser& chooser, WorkProgress* progress) {
  // Candidates that are not selected have no part in anything below, so their texts lead to no
  // payee or alias. One without a payee is still counted and imported.
  std::vector<std::string> texts;
  std::int64_t selectedCount = 0;
  for (const ImportCandidate& candidate : candidates) {
    if (!candidate.isSelected) continue;
    ++selectedCount;
    if (candidate.payee) texts.push_back(*candidate.payee);
  }
  if (progress) progress->begin(selectedCount);

  const std::vector<StatementPayeeProposal> proposals =
      StatementPayees::proposals(texts, matcher(database));
  texts = {};
  StatementPayeeDecisions final;
  for (const StatementPayeeProposal& proposal : proposals) {
    // The caller's decision wins; a text it does not mention takes the proposal's default.
    // Decisions for texts without a proposal are left out.
    auto chosen = decisions.find(proposal.rawText);
    final.emplace(proposal.rawText,
                  chosen != decisions.end() ? chosen->second : proposal.defaultDecision);
  }

  // Neither changes in the write below.
  std::vector<Rule> rules = SqlRuleRepository(database).rules();
  const std::vector<Category> categories =
      SqlCategoryRepository(database).categories(/*includingArchived=*/true);

  return database.writer().write([&](Connection& db) {
    // In the proposals' order, so that of texts differing only in letter
    // case the first one names the payee the others then find. The live
    // payees are looked up in memory: the name column's index does not
    // serve a lookup ignoring case.
    std::unordered_map<std::string, Payee> named;
    // The live payees are read at the first decision to create one, and not at all if there is
    // none.
    bool read = false;
    std::unordered_map<std::string, Uuid> created;
    for (const StatementPayeeProposal& proposal : proposals) {
      if (!std::holds_alternative<StatementPayeeDecision::Create>(final.at(proposal.rawText).value))
        continue;
      if (!read)
        for (Payee& payee : SqlPayeeRepository::livePayees(db))
          named.try_emplace(nameKey(payee.name), std::move(payee));
      read = true;
      const std::string key = nameKey(text::trimmed(proposal.rawText));
      auto found = named.find(key);
      // A payee of the same name is reused with its id. An empty key matches nothing and is not
      // remembered, so such texts do not share a payee.
      Payee payee = found != named.end() && !key.empty()
                        ? found->second
                        : Payee{Uuid::timeOrdered(), proposal.rawText, std::nullopt};
      SqlPayeeRepository::savePayee(db, payee);
      // Lets later proposals find this payee: after "ACME", the text "Acme" has the same key and
      // gets the same id.
      if (!key.empty()) named.insert_or_assign(key, payee);
      created.emplace(proposal.rawText, payee.id);
    }
    named = {};
    const std::unordered_map<std::string, Uuid> payeeIDs =
        StatementPayees::payeeIDs(final, created);

    // Live payees are read again, so that those just saved are included. The rules are moved in
    // and are gone from the outer function afterwards.
    const ImportSorting sorting(std::move(rules), SqlPayeeRepository::livePayees(db), categories);

    Result result;
    if (selectedCount > 0) {
      // Part by part, so that only one part's transactions are in memory.
      SqlStatementImportRepository::Writer writer(db, accountID, timestampNow(),
                                                  static_cast<std::size_t>(selectedCount));
      std::vector<ImportCandidate> part;
      part.reserve(static_cast<std::size_t>(std::min<std::int64_t>(selectedCount, kPartSize)));
      // Sorts and writes the collected part, then empties it for the next one.
      auto writePart = [&] {
        ImportSorting::Sorted sorted = sorting.sorted(part, payeeIDs, chooser);
        std::unordered_map<Uuid, std::string> transactionReferences;
        // Candidates and transactions are paired by position, so sorted must keep the order of the
        // part. References come keyed by candidate id and are passed on keyed by transaction id.
        for (std::size_t i = 0; i < part.size() && i < sorted.transactions.size(); ++i)
          if (auto reference = references.find(part[i].id); reference != references.end())
            transactionReferences.emplace(sorted.transactions[i].id, reference->second);
        writer.add(sorted.transactions, sorted.tags, transactionReferences);
        if (progress) progress->advance(static_cast<std::int64_t>(part.size()));
        part.clear();
      };
      for (const ImportCandidate& candidate : candidates) {
        if (!candidate.isSelected) continue;
        part.push_back(candidate);
        if (static_cast<std::int64_t>(part.size()) == kPartSize) writePart();
      }
      // Writes what is left over: 10000 candidates make parts of 4096, 4096 and 1808. After an
      // exact multiple, such as 8192, nothing remains and no empty part is written.
      if (!part.empty()) writePart();
      result.importID = writer.finish();
      result.imported = selectedCount;
    }

    for (const PayeeAlias& alias : StatementPayees::newAliases(final))
      SqlPayeeRepository::addAlias(db, alias);
    return result;
  });
}

}  // namespace coffer::StatementCommit
