/*
 * Bookkeeping shared by the import steps: matching movements against those the ledger already
 * stores, and collecting transactions, tags and failures. Matching changes the state, since a
 * stored fingerprint absorbs one movement only, so two equal movements need two fingerprints to
 * both count as duplicates.
 */
#include "services/otherapps/import_state.h"

#include <unordered_set>

#include "core/support/hashing.h"
#include "services/otherapps/otherapps_internal.h"

namespace coffer {

std::size_t AppImportState::StoredKeyHash::operator()(const StoredKey& key) const {
  return hashing::of(key.currency, key.minorUnits);
}

bool AppImportState::takeStoredDuplicate(const Uuid& account, const Money& amount,
                                         const CalendarDate& date) {
  if (!options.skipDuplicates || newAccountIDs.contains(account)) return false;
  auto indexed = storedIndex.find(account);
  // The index is built from `stored` once per account; the used marks live here and `stored`
  // itself stays unchanged.
  if (indexed == storedIndex.end()) {
    const auto list = stored.find(account);
    if (list == stored.end()) return false;
    StoredBuckets buckets;
    for (const auto& fingerprint : list->second)
      buckets[{fingerprint.amount.currency.code(), fingerprint.amount.minorUnits}].push_back(
          {fingerprint.date, false});
    indexed = storedIndex.emplace(account, std::move(buckets)).first;
  }
  const auto bucket = indexed->second.find({amount.currency.code(), amount.minorUnits});
  if (bucket == indexed->second.end()) return false;
  for (auto& entry : bucket->second) {
    if (entry.used) continue;
    const auto days = entry.date.days(date);
    // Up to three days either way match: an entry of the 10th takes the 7th to the 13th. The first
    // free entry in list order wins, not the nearest.
    if (days < 4 && days > -4) {
      entry.used = true;
      return true;
    }
  }
  return false;
}

void AppImportState::record(LedgerTransaction transaction,
                            const std::vector<std::string>& tagNames) {
  std::vector<std::string> taken;
  std::unordered_set<std::string> seen;
  for (const auto& name : tagNames)
    if (seen.insert(otherapps::foldedText(name)).second) taken.push_back(name);
  // Reads the id before the transaction is moved from below.
  if (!taken.empty()) tags[transaction.id] = std::move(taken);
  transactions.push_back(std::move(transaction));
}

void AppImportState::fail(std::int64_t line, ImportFailure::Reason reason, bool inSecondFile) {
  failures.push_back({freshIDs.next(), line, std::move(reason), inSecondFile});
}

}  // namespace coffer
