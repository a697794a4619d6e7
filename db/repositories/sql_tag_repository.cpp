/*
 * Keeps tags, their links to transactions and the tag names inside rule actions in step. Names are
 * compared through nameKey, in memory, because SQL alone cannot fold diacritics; SQL narrows the
 * rows to live tags and nameKey decides. Links refer to tags by id but rules refer to them by
 * name, so deleting or renaming a tag first reads its stored name and then passes through
 * rewriteRules in the same write. The static methods expect the caller's transaction, and the
 * others open their own on the writer.
 */
#include "db/repositories/sql_tag_repository.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "core/dates/timestamp.h"
#include "core/rules/rule.h"
#include "core/support/unicode_text.h"
#include "db/access/coffer_db_error.h"
#include "db/records/ledger_records.h"
#include "db/records/rule_records.h"
#include "db/repositories/transaction_filter_sql.h"

namespace coffer {

namespace {

constexpr const char* kTagLiveByName = " WHERE deletedAt IS NULL ORDER BY name";
constexpr const char* kTagLiveInRowOrder = " WHERE deletedAt IS NULL ORDER BY rowid";
// NOCASE folds only A to Z: "food" finds "Food", but "ete" does not find "été". A miss here
// therefore does not prove that the name is free, and setTags goes on to compare name keys.
constexpr const char* kLiveNamed =
    " WHERE name = ?1 COLLATE NOCASE AND deletedAt IS NULL ORDER BY rowid LIMIT 1";
// Has no deletedAt condition, so the name of a soft-deleted row is found as well.
constexpr const char* kNameOf = "SELECT name FROM tag WHERE id = ?1";
constexpr const char* kTagRows = "SELECT COUNT(*) FROM tag";
constexpr const char* kDeleteTag = "DELETE FROM tag WHERE id = ?1";
constexpr const char* kClearLinks = "DELETE FROM transactionTag WHERE transactionId = ?1";
// OR IGNORE lets a link that is already stored pass without failing the write.
constexpr const char* kLink =
    "INSERT OR IGNORE INTO transactionTag (transactionId, tagId) VALUES (?1, ?2)";
// Copies the links of tag ?2 to tag ?1. A transaction that carries both tags already has the
// target link, and OR IGNORE skips it. The source links stay until their tag is deleted.
constexpr const char* kMoveLinks =
    "INSERT OR IGNORE INTO transactionTag (transactionId, tagId)\n"
    "SELECT transactionId, ?1 FROM transactionTag WHERE tagId = ?2";
// Every link counted from the tag index, less the links of the few deleted
// transactions: the same counts as joining every link with its transaction,
// without looking up each of them. Tags left without a use drop out.
constexpr const char* kUses =
    "WITH gone AS (\n"
    "  SELECT tt.tagId AS tagId, COUNT(*) AS links\n"
    "  FROM ledgerTransaction t CROSS JOIN transactionTag tt ON tt.transactionId = t.id\n"
    "  WHERE t.deletedAt IS NOT NULL\n"
    "  GROUP BY tt.tagId)\n"
    "SELECT every.tagId AS tagId, every.links - COALESCE(gone.links, 0) AS uses\n"
    "FROM (SELECT tagId, COUNT(*) AS links FROM transactionTag GROUP BY tagId) every\n"
    "LEFT JOIN gone ON gone.tagId = every.tagId\n"
    "WHERE uses > 0";

// The SQL has one placeholder per transaction id, so its text depends on the batch size. The
// transaction id is selected beside the tag's columns to tell whose tag each row is.
std::string tagsOfTransactionsSQL(std::size_t count) {
  return "SELECT tt.transactionId AS transactionId, t.*\n"
         "FROM transactionTag tt JOIN tag t ON t.id = tt.tagId\n"
         "WHERE " +
         sqlInList("tt.transactionId", count) + " AND t.deletedAt IS NULL\nORDER BY t.name";
}

// The text that does not parse also serves as the row's id in the error, as there is no better
// name for the row.
Uuid parsedOrCorrupt(const std::string& text, const char* table, const char* field) {
  auto parsed = Uuid::parse(text);
  if (!parsed) throw CofferDBError(CofferDBError::CorruptRow{table, text, field});
  return *parsed;
}

// Two tag names are the same when they fold alike, ignoring case and
// diacritics ("été" is "ÉTÉ" and "ete").
std::string nameKey(std::string_view name) { return text::folded(text::trimmed(name)); }

// The live tags by name key, the first stored one for each key.
std::unordered_map<std::string, TagRecord> liveTagsByKey(Connection& db) {
  std::unordered_map<std::string, TagRecord> tags;
  Statement rows = db.prepare(TagRecord::selectAllSQL() + kTagLiveInRowOrder);
  while (rows.step()) {
    TagRecord record = TagRecord::fromRow(rows);
    std::string key = nameKey(record.name);
    // try_emplace leaves an existing entry alone, so with rows read in rowid order the oldest tag
    // of each key stays.
    tags.try_emplace(std::move(key), std::move(record));
  }
  return tags;
}

// The first stored live tag with the name's key, other than `exceptID`.
std::optional<TagRecord> otherLiveTagNamed(Connection& db, std::string_view name,
                                           const std::string& exceptID) {
  const std::string key = nameKey(name);
  Statement rows = db.prepare(TagRecord::selectAllSQL() + kTagLiveInRowOrder);
  while (rows.step()) {
    TagRecord record = TagRecord::fromRow(rows);
    // Skipping the tag's own row lets a rename that changes only case or accents, such as "ete" to
    // "Été", count as a plain rename and not as a join with itself.
    if (record.id != exceptID && nameKey(record.name) == key) return record;
  }
  return std::nullopt;
}

std::optional<std::string> storedName(Connection& db, const std::string& id) {
  Statement row = db.prepare(kNameOf);
  row.bind(1, id);
  if (!row.step()) return std::nullopt;
  return row.text(0);
}

// Trimmed, without empty names and without repeats of a name key (the first
// one kept, as typed), in order.
std::vector<std::string> normalizedTagNames(const std::vector<std::string>& names) {
  std::vector<std::string> kept;
  std::unordered_set<std::string> seen;
  for (const std::string& name : names) {
    const std::string_view trimmed = text::trimmed(name);
    // insert reports false for a key seen before, so " Food", "food" and "" come out as the single
    // name "Food".
    if (trimmed.empty() || !seen.insert(nameKey(trimmed)).second) continue;
    kept.emplace_back(trimmed);
  }
  return kept;
}

// The tag row as saveTag writes it: createdAt kept from a stored row.
void writeTag(Connection& db, const Tag& tag, Timestamp now) {
  TagRecord record = TagRecord::fromTag(tag, now);
  // The stored row has to be fetched before save replaces it, or its first createdAt would be
  // lost.
  if (auto stored = TagRecord::fetchOne(db, record.id)) record = record.keepingStored(*stored);
  record.save(db);
}

// Goes through the rules one by one, replacing the old name in place, or dropping it when there is
// no new name. Decoding a rule can throw, which leaves the surrounding write to be rolled back, so
// that rules and tags do not drift apart.
void rewriteRules(Connection& db, std::string_view oldName,
                  const std::optional<std::string>& newName, Timestamp now) {
  const std::string oldFolded = nameKey(oldName);
  for (const RuleRecord& stored : RuleRecord::fetchAll(db)) {
    Rule rule = stored.toModel();
    auto& names = rule.action.tagNames;
    // A rule that does not name the tag is left unwritten, and its updatedAt does not move.
    if (std::none_of(names.begin(), names.end(),
                     [&](const std::string& n) { return nameKey(n) == oldFolded; }))
      continue;
    std::vector<std::string> rewritten;
    std::unordered_set<std::string> seen;
    for (const std::string& name : names) {
      // The key is taken again after a replacement because the new name may equal another one in
      // the list. With "Food" becoming "Trip", the list Food, Trip, Home turns into Trip, Home:
      // the replaced entry comes first and the later Trip is dropped as a repeat.
      std::string folded = nameKey(name);
      const bool isOld = folded == oldFolded;
      if (isOld && !newName) continue;
      const std::string& kept = isOld ? *newName : name;
      if (isOld) folded = nameKey(kept);
      if (!seen.insert(std::move(folded)).second) continue;
      rewritten.push_back(kept);
    }
    names = std::move(rewritten);
    RuleRecord record = RuleRecord::fromRule(rule, stored.createdAt, now);
    // The id and deletedAt come from the stored row, so the update reaches that same row and a
    // soft-deleted rule stays deleted.
    record.id = stored.id;
    record.deletedAt = stored.deletedAt;
    (void)record.update(db);
  }
}

}  // namespace

std::vector<Tag> SqlTagRepository::tags() {
  return database.writer().read([](Connection& db) { return liveTags(db); });
}

std::vector<Tag> SqlTagRepository::liveTags(Connection& db) {
  std::vector<Tag> tags;
  Statement rows = db.prepare(TagRecord::selectAllSQL() + kTagLiveByName);
  while (rows.step()) tags.push_back(TagRecord::fromRow(rows).toModel());
  return tags;
}

void SqlTagRepository::saveTag(const Tag& tag) {
  database.writer().write([&](Connection& db) { writeTag(db, tag, timestampNow()); });
}

void SqlTagRepository::deleteTag(const Uuid& tagID) {
  const std::string tagText = tagID.uuidString();
  database.writer().write([&](Connection& db) {
    // The name must be read before the row goes, since rules know the tag by name alone. For an
    // unknown id there is no name, the rules are left alone and the delete matches nothing.
    if (auto name = storedName(db, tagText)) rewriteRules(db, *name, std::nullopt, timestampNow());
    db.prepare(kDeleteTag).bind(1, tagText).run();
  });
}

std::unordered_map<Uuid, std::vector<Tag>> SqlTagRepository::tagsByTransaction(
    const std::unordered_set<Uuid>& transactionIDs) {
  std::unordered_map<Uuid, std::vector<Tag>> result;
  if (transactionIDs.empty()) return result;
  std::vector<std::string> texts;
  texts.reserve(transactionIDs.size());
  for (const Uuid& id : transactionIDs) texts.push_back(id.uuidString());

  database.writer().read([&](Connection& db) {
    // The ids are split into batches to keep each IN list bounded. An id occurs once in the set
    // and so falls in one batch, which keeps the name order of its tags intact across batches.
    forEachInListBatch(texts, [&](std::span<const std::string> batch) {
      Statement rows = db.prepare(tagsOfTransactionsSQL(batch.size()));
      for (std::size_t i = 0; i < batch.size(); ++i) rows.bind(static_cast<int>(i + 1), batch[i]);
      const int transactionColumn = rows.columnIndex("transactionId");
      while (rows.step()) {
        const Uuid transaction =
            parsedOrCorrupt(rows.text(transactionColumn), "transactionTag", "transactionId");
        result[transaction].push_back(TagRecord::fromRow(rows).toModel());
      }
    });
  });
  return result;
}

void SqlTagRepository::setTags(const std::vector<std::string>& names, const Uuid& transactionID) {
  database.writer().write([&](Connection& db) { setTags(db, names, transactionID); });
}

void SqlTagRepository::setTags(Connection& db, const std::vector<std::string>& names,
                               const Uuid& transactionID) {
  const std::vector<std::string> normalized = normalizedTagNames(names);
  const std::string transactionText = transactionID.uuidString();
  const Timestamp now = timestampNow();
  // Clearing the old links first makes the result depend on the given names alone; with an empty
  // list the loop below does nothing and the transaction ends up without tags.
  db.prepare(kClearLinks).bind(1, transactionText).run();
  // The index finds a name written as stored, up to ASCII case; the other
  // names are folded against every live tag, read once.
  std::optional<std::unordered_map<std::string, TagRecord>> live;
  const auto liveTagID = [&](const std::string& name) -> std::string {
    Statement same = db.prepare(TagRecord::selectAllSQL() + kLiveNamed);
    same.bind(1, name);
    if (same.step()) return TagRecord::fromRow(same).id;
    // Read on the first miss and then reused. Tags created in the loop below need not be added,
    // because the normalized names all have different keys and no later name can mean one of them.
    if (!live) live = liveTagsByKey(db);
    const auto found = live->find(nameKey(name));
    return found == live->end() ? std::string() : found->second.id;
  };
  for (const std::string& name : normalized) {
    std::string tagID = liveTagID(name);
    if (tagID.empty()) {
      // The count is taken before the insert: with 4 rows stored the first new tag gets colorIndex
      // 4, and a second one in the same call gets 5.
      const Tag created{.id = Uuid::timeOrdered(),
                        .name = name,
                        .colorIndex = db.queryInt64(kTagRows).value_or(0)};
      TagRecord::fromTag(created, now).insert(db);
      tagID = created.id.uuidString();
    }
    db.prepare(kLink).bindAll(transactionText, tagID).run();
  }
}

std::unordered_map<Uuid, std::int64_t> SqlTagRepository::tagUses() {
  return database.writer().read([](Connection& db) {
    std::unordered_map<Uuid, std::int64_t> uses;
    // A tag with 5 links, 2 of them from deleted transactions, gives 3; one with 2 links, both
    // from deleted transactions, gives 0 and is absent from the map.
    Statement rows = db.prepare(kUses);
    while (rows.step())
      uses[parsedOrCorrupt(rows.text(0), "transactionTag", "tagId")] = rows.int64(1);
    return uses;
  });
}

Uuid SqlTagRepository::renameTag(const Tag& tag) {
  Tag renamed = tag;
  renamed.name = std::string(text::trimmed(tag.name));
  if (renamed.name.empty()) throw TagError(TagError::EmptyName{});
  const std::string tagText = tag.id.uuidString();

  return database.writer().write([&](Connection& db) {
    const Timestamp now = timestampNow();
    const auto other = otherLiveTagNamed(db, renamed.name, tagText);
    // Both lookups come before any change: the old name is needed for the rules after the row has
    // been deleted or overwritten. It is empty when the tag is not stored yet, in which case no
    // rule is rewritten.
    const auto current = storedName(db, tagText);
    if (other) {
      const Uuid otherID = parsedOrCorrupt(other->id, "tag", "id");
      // The links are copied before the delete, because the tag's own links go with its row.
      db.prepare(kMoveLinks).bindAll(other->id, tagText).run();
      db.prepare(kDeleteTag).bind(1, tagText).run();
      if (current) rewriteRules(db, *current, other->name, now);
      return otherID;
    }
    if (current) rewriteRules(db, *current, renamed.name, now);
    writeTag(db, renamed, now);
    return renamed.id;
  });
}

void SqlTagRepository::renameTagInRules(Connection& db, std::string_view oldName,
                                        const std::optional<std::string>& newName) {
  rewriteRules(db, oldName, newName, timestampNow());
}

}  // namespace coffer
