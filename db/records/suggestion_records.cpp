/*
 * Carries the remembered category corrections and declined suggestions between their models and
 * their database rows. On the way in, a model becomes a record with a fresh id and equal
 * timestamps, which is then inserted. On the way out, fromRow fills a record column by column and
 * toModel turns its texts back into typed values. The two differ on bad text: a correction with an
 * unreadable id throws, while a declined row of unknown kind just yields no key.
 */
#include "db/records/suggestion_records.h"

#include "db/records/record_internal.h"

namespace coffer {

CategoryCorrectionRecord CategoryCorrectionRecord::fromCorrection(
    const CategoryCorrection& correction, Timestamp now) {
  CategoryCorrectionRecord r;
  r.id = Uuid::timeOrdered().uuidString();
  r.sequence = correction.sequence;
  r.payeeId = correction.payeeID.uuidString();
  r.categoryId = correction.categoryID.uuidString();
  r.transactionId = correction.transactionID.uuidString();
  // Cut before the record is kept, so that it compares equal to the same row read back.
  r.createdAt = r.updatedAt = toStoredPrecision(now);
  return r;
}

CategoryCorrection CategoryCorrectionRecord::toModel() const {
  RecordConversion convert(databaseTableName, payeeId);
  CategoryCorrection correction;
  correction.payeeID = convert.uuid(payeeId, "payeeId");
  correction.categoryID = convert.uuid(categoryId, "categoryId");
  correction.transactionID = convert.uuid(transactionId, "transactionId");
  correction.sequence = sequence;
  return correction;
}

CategoryCorrectionRecord CategoryCorrectionRecord::fromRow(const Statement& row) {
  return readColumns<CategoryCorrectionRecord>(row);
}

const std::string& CategoryCorrectionRecord::selectAllSQL() {
  return recordStatements<CategoryCorrectionRecord>().selectAll;
}

void CategoryCorrectionRecord::insert(Connection& db) const { insertRecord(db, *this); }

DeclinedSuggestionRecord DeclinedSuggestionRecord::fromKey(const SuggestionKey& key,
                                                           Timestamp now) {
  DeclinedSuggestionRecord r;
  r.id = Uuid::timeOrdered().uuidString();
  r.kind = std::string(toText(key.kind));
  r.subject = key.subject;
  r.proposal = key.proposal;
  r.createdAt = r.updatedAt = toStoredPrecision(now);
  return r;
}

std::optional<SuggestionKey> DeclinedSuggestionRecord::toModel() const {
  auto parsedKind = suggestionKindFromText(kind);
  if (!parsedKind) return std::nullopt;
  return SuggestionKey(*parsedKind, subject, proposal);
}

DeclinedSuggestionRecord DeclinedSuggestionRecord::fromRow(const Statement& row) {
  return readColumns<DeclinedSuggestionRecord>(row);
}

const std::string& DeclinedSuggestionRecord::selectAllSQL() {
  return recordStatements<DeclinedSuggestionRecord>().selectAll;
}

// The id is new for each record, so a repeat can only be found by the three named columns. SQLite
// needs a unique index over exactly these for the conflict clause. On a repeat the older row keeps
// its id and timestamps.
void DeclinedSuggestionRecord::insertUnlessStored(Connection& db) const {
  runWithColumns(db,
                 recordStatements<DeclinedSuggestionRecord>().insert +
                     " ON CONFLICT (kind, subject, proposal) DO NOTHING",
                 *this);
}

}  // namespace coffer
