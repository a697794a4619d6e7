/*
 * Builds a fixed ledger twice over, as database rows and as the subjects the in-memory matcher
 * reads, and runs a filter against either. The constructor stores the accounts, categories and
 * other referenced rows first, then passes each transaction to add, which writes it and records
 * its subject and short name. Both selections return sets of those names, so a test can compare
 * them directly although the ids are random. They also share the same fixed today, so date
 * conditions can't drift apart.
 */
#include "db/tests/support/filter_ledger.h"

#include "core/categories/payee.h"
#include "core/categories/tag.h"
#include "db/access/connection.h"
#include "db/records/ledger_records.h"
#include "db/records/reference_records.h"
#include "db/repositories/transaction_filter_sql.h"

namespace coffer::testing {

SeededLedger::SeededLedger() {
  database.writer().write([&](Connection& db) {
    for (const Account* account : {&a, &b, &c, &d}) testing::seedAccount(db, *account);
    for (const Category* category : {&food, &leisure, &salary, &valuation}) {
      testing::seedCategory(db, *category);
      // The matcher gets category kinds from this map, not from the database, so a category seeded
      // without an entry here would be unknown to it.
      kinds[category->id] = category->kind;
    }
    testing::seedPayee(db, Payee{.id = p1, .name = "Corner shop"});
    testing::seedPayee(db, Payee{.id = p2, .name = "Employer"});
    TagRecord::fromTag(Tag{.id = tag1, .name = "Work"}, testing::seedTime()).insert(db);
    TagRecord::fromTag(Tag{.id = tag2, .name = "Home"}, testing::seedTime()).insert(db);
    // Only the id is bound; T2 and T9 refer to this schedule.
    db.prepare(
          "INSERT INTO scheduledTransaction (id, name, startDate, recurrenceJSON, templateJSON, "
          "createdAt, updatedAt) VALUES (?, 'Rent', '2024-01-01', '{}', '{}', "
          "'2025-01-01 00:00:00.000', '2025-01-01 00:00:00.000')")
        .bindAll(schedule.uuidString())
        .run();
    testing::seedProduct(db, pr1, "Milk");
    testing::seedProduct(db, pr2, "Fruit");
  });
  const CurrencyCode eur("EUR");
  // Quantities are in thousandths, so 2000 is two litres and 1500 one and a half. The line totals,
  // 250 and 300, need not add up to the 1250 spent.
  add("T1", expense(a.id, food.id, 1250, {2025, 1, 6}, p1, "Café Central lunch"),
      {.status = TransactionStatus::cleared,
       .tags = {tag1},
       .lines = {{pr1, "Milk 1L", 2000, "litre", 250}, {pr2, "Apples", 1500, {}, 300}}});
  add("T2", income(a.id, salary.id, 300000, {2025, 2, 14}, p2, "Salary February"),
      {.status = TransactionStatus::reconciled,
       .schedule = schedule,
       .lines = {{pr1, "Oat drink", 2000, "litre", 7}}});
  // The memo comes through the extras, since this call to makeTransfer passes none.
  add("T3", testing::makeTransfer(a.id, b.id, 5000, {2025, 3, 1}), {.memo = "Savings"});
  // A refund: the negative amount puts 800 back into the account and -800 in the category. Its
  // adjustment line has no product.
  add("T4", expense(a.id, food.id, -800, {2025, 3, 2}, p1, "Refund café"),
      {.tags = {tag2}, .lines = {{{}, "Discount", 1000, {}, -100, ReceiptLineKind::adjustment}}});
  // The quotes and the words NEAR and OR mean something in SQLite's full-text query syntax, but
  // here they are plain memo text.
  add("T5", expense(c.id, food.id, 4000, {2025, 4, 10}, p2, "Books 'quoted' NEAR OR", "USD"),
      {.lines = {{pr1, "Milk", 1000, "unit", 4000}}});
  // Both entries are on the same account and cancel out, 10000 against -10000 in the valuation
  // category. There is no payee and no memo, so its searchable text is empty.
  LedgerTransaction revalued;
  revalued.date = {2025, 5, 20};
  revalued.entries = {makeEntry(b.id, 10000, "EUR"), makeEntry(b.id, -10000, "EUR", valuation.id)};
  add("T6", revalued, {.lines = {{pr2, "Half", 2000, {}, 5}}});
  // Shares account, category, payee and a memo word with T1, and differs in being in the trash.
  add("T7", expense(a.id, food.id, 999, {2025, 5, 21}, p1, "Café deleted"), {.deleted = true});
  LedgerTransaction split;
  split.date = {2025, 6, 1};
  // This memo would end a quoted SQL string if it were pasted into a statement, so it has to
  // survive as bound data.
  split.memo = "'); DROP TABLE entry;--";
  // One payment over two categories: 2000 and 1000 balance the -3000.
  split.entries = {makeEntry(a.id, -3000, "EUR"), makeEntry(a.id, 2000, "EUR", food.id),
                   makeEntry(a.id, 1000, "EUR", leisure.id)};
  add("T8", split,
      {.lines = {{pr2, "Bananas", 750, {}, 151}, {pr1, "Milk powder", 3000, "kilogram", 1000}}});
  // The only transaction dated before 2025, one day short of it.
  add("T9", expense(d.id, food.id, 50, {2024, 12, 31}, p1, "Tea", "GBP"), {.schedule = schedule});
}

// Takes the transaction by value, so the new id and the status land on a copy. It needs at least
// one entry, because the receipt lines take their currency from the first.
void SeededLedger::add(const std::string& name, LedgerTransaction t, const Extras& extras) {
  t.id = Uuid::random();
  t.status = extras.status;
  if (extras.memo) t.memo = extras.memo;
  names[t.id.uuidString()] = name;
  // Copies the transaction, so id, status and memo must be final by now, or the matcher would see
  // something other than what is stored.
  FilterSubject subject{.transaction = t,
                        .isDeleted = extras.deleted,
                        .tagIDs = extras.tags,
                        .scheduleID = extras.schedule,
                        .lines = {},
                        .searchableText = t.memo.value_or("")};
  database.writer().write([&](Connection& db) {
    testing::seedTransaction(db, t, {.schedule = extras.schedule, .trashed = extras.deleted});
    for (const Uuid& tag : extras.tags)
      db.prepare("INSERT INTO transactionTag (transactionId, tagId) VALUES (?, ?)")
          .bindAll(t.id.uuidString(), tag.uuidString())
          .run();
    for (const SeededLine& seeded : extras.lines) {
      const CurrencyCode& currency = t.entries[0].amount.currency;
      const Uuid id = testing::seedReceiptLine(
          db, t.id, food.id,
          {seeded.product, seeded.text, seeded.quantityMilli, seeded.unit, seeded.total,
           currency.code(), std::string(toText(seeded.kind))});
      // Mirrors the row just written, under the id the seeding returned, so both sides describe
      // the same line.
      subject.lines.push_back(ReceiptLineItem{
          .id = id,
          .transactionID = t.id,
          .receiptID = std::nullopt,
          .productID = seeded.product,
          .categoryID = food.id,
          .rawText = seeded.text,
          .quantityMilli = seeded.quantityMilli,
          .quantityUnit = seeded.unit ? packageUnitFromText(*seeded.unit) : std::nullopt,
          .unitPrice = std::nullopt,
          .lineTotal = Money(seeded.total, currency),
          .kind = seeded.kind});
    }
  });
  // Reached only when the write didn't throw, so each subject has its rows.
  subjects.push_back(subject);
}

std::set<std::string> SeededLedger::selectedBySql(const TransactionFilter& filter,
                                                  std::optional<std::string_view> lineAlias,
                                                  TextLookup textLookup) {
  // The alias t must match the one in the FROM clause below.
  SqlConditions built = sqlConditions(filter, today, lineAlias, "t", textLookup);
  // With a line alias the join gives one row per receipt line, so DISTINCT keeps T1 from coming
  // back twice. Transactions without lines, such as T3, drop out of that form altogether.
  std::string sql = lineAlias ? "SELECT DISTINCT t.id FROM ledgerTransaction t JOIN "
                                "receiptLineItem " +
                                    std::string(*lineAlias) + " ON " + std::string(*lineAlias) +
                                    ".transactionId = t.id WHERE "
                              : "SELECT t.id FROM ledgerTransaction t WHERE ";
  return database.writer().read([&](Connection& db) {
    Statement rows = db.prepare(sql + built.joined());
    // The arguments belong to the placeholders in the joined conditions; the text before them has
    // none, so the numbering starts there.
    bindArguments(rows, built.arguments);
    std::set<std::string> selected;
    while (rows.step()) selected.insert(names.at(rows.text(0)));
    return selected;
  });
}

// Goes through every subject, trashed ones included, and leaves it to matches to rule them in or
// out.
std::set<std::string> SeededLedger::selectedInMemory(const TransactionFilter& filter) const {
  std::set<std::string> selected;
  for (const FilterSubject& subject : subjects)
    if (matches(filter, subject, FilterContext{today, kinds}))
      selected.insert(names.at(subject.transaction.id.uuidString()));
  return selected;
}

}  // namespace coffer::testing
