// The ten-year ledger with 300,000 receipt lines that still have no product.
//
// backfillLedger() grows the shared ledger, once, by 2,000 products (each a
// descriptor and a noun, "Organic Milk"), one printed name per product at
// some shop, and 300,000 product lines, four on each of its first 75,000
// category entries, none linked. Their texts, by share:
//   30 %  the product's name in capitals          (sure: the name)
//   20 %  the name with a size, "ORGANIC MILK 1L"  (unsure: same normalised)
//   15 %  the name with another word               (unsure: similar)
//   10 %  a shop's printed name at that shop       (sure: the printed name)
//   25 %  one of 5,000 unknown texts               (a new product each)
// Its own seeded generator keeps the shared ledger unchanged.
// resetBackfill() unlinks every line again and removes the products a run
// created, so each run links the same lines.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench/ledger_fixture.h"
#include "db/kept/kept_product_lines_internal.h"

namespace coffer::bench {

struct BackfillShape {
  static constexpr int products = 2000;
  static constexpr int lines = 300000;
  static constexpr int unknownTexts = 5000;
};

namespace detail {

inline const std::vector<std::string>& backfillNouns() {
  static const std::vector<std::string> nouns = {
      "Milk",     "Bread",      "Butter",   "Cheese", "Yogurt",  "Apples",    "Bananas",
      "Tomatoes", "Onions",     "Potatoes", "Rice",   "Pasta",   "Flour",     "Sugar",
      "Coffee",   "Tea",        "Juice",    "Water",  "Beer",    "Wine",      "Chicken",
      "Beef",     "Pork",       "Salmon",   "Tuna",   "Eggs",    "Ham",       "Olives",
      "Lettuce",  "Carrots",    "Peppers",  "Lemons", "Oranges", "Grapes",    "Cereal",
      "Biscuits", "Chocolate",  "Crisps",   "Soap",   "Shampoo", "Detergent", "Napkins",
      "Tissues",  "Toothpaste", "Honey",    "Jam",    "Soup",    "Beans",     "Lentils",
      "Cream"};
  return nouns;
}

inline const std::vector<std::string>& backfillDescriptors() {
  static const std::vector<std::string> descriptors = {
      "Whole",   "Light",   "Organic", "Fresh",  "Frozen", "Classic", "Premium", "Natural",
      "Sliced",  "Smoked",  "Spicy",   "Sweet",  "Salted", "Roasted", "Family",  "Mini",
      "Extra",   "Green",   "Red",     "White",  "Brown",  "Dark",    "Golden",  "Greek",
      "Italian", "Country", "Farm",    "Garden", "Wild",   "Pure",    "Crunchy", "Creamy",
      "Baked",   "Grilled", "Plain",   "Mild",   "Strong", "Double",  "Select",  "Value"};
  return descriptors;
}

inline std::string upperText(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

inline void growBackfillLines(Ledger& ledger) {
  Random random(20250614);
  const std::string now = storedTimestampText(timestampNow());
  const auto& nouns = backfillNouns();
  const auto& descriptors = backfillDescriptors();
  static_assert(BackfillShape::products == 50 * 40);
  const char* const sizes[] = {"1L", "500G", "6X1.5L", "250ML", "1KG", "2X500G"};
  const char* const unknown[] = {"ARTICLE", "GENERIC", "ASSORTED", "SUNDRY", "BAZAAR"};
  ledger.database->writer().write([&](Connection& db) {
    std::vector<std::string> ids;
    std::vector<std::string> names;
    Statement product =
        db.prepare("INSERT INTO product (id, name, createdAt, updatedAt) VALUES (?1, ?2, ?3, ?3)");
    for (const std::string& noun : nouns) {
      for (const std::string& descriptor : descriptors) {
        ids.push_back(uuidFrom(random).uuidString());
        names.push_back(descriptor + " " + noun);
        product.bindAll(ids.back(), names.back(), now).run();
        product.reset();
      }
    }

    struct Entry {
      std::string transaction, category;
      std::optional<std::string> payee;
    };
    std::vector<Entry> entries;
    {
      Statement rows = db.prepare(
          "SELECT e.transactionId, e.categoryId, t.payeeId FROM entry e\n"
          "JOIN ledgerTransaction t ON t.id = e.transactionId\n"
          "WHERE e.categoryId IS NOT NULL ORDER BY e.rowid");
      while (rows.step()) entries.push_back({rows.text(0), rows.text(1), rows.optionalText(2)});
    }
    // One printed name per product, at the shop of the first line that uses it.
    std::map<std::pair<std::string, std::string>, std::string> aliases;
    Statement alias = db.prepare(
        "INSERT INTO productAlias (id, payeeId, rawText, productId, createdAt, updatedAt) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?5)");
    Statement line = db.prepare(
        "INSERT INTO receiptLineItem (id, transactionId, productId, categoryId, rawText, "
        "quantityMilli, lineTotalMinor, currency, kind, sortOrder, createdAt, updatedAt) "
        "VALUES (?1, ?2, NULL, ?3, ?4, ?5, ?6, 'EUR', 'product', ?7, ?8, ?8)");
    std::string previous;
    std::int64_t position = 0;
    for (int l = 0; l < BackfillShape::lines; ++l) {
      const Entry& entry = entries[static_cast<std::size_t>(l / 4) % entries.size()];
      position = entry.transaction == previous ? position + 1 : 0;
      previous = entry.transaction;
      const auto p = static_cast<std::size_t>(uniform(random, 0, BackfillShape::products - 1));
      const std::string name = upperText(names[p]);
      const auto roll = uniform(random, 0, 99);
      std::string text;
      if (roll < 30) {
        text = name;
      } else if (roll < 50) {
        text = name + " " + sizes[uniform(random, 0, 5)];
      } else if (roll < 65) {
        text =
            name + " " + upperText(descriptors[static_cast<std::size_t>(uniform(random, 0, 39))]);
      } else if (roll < 75 && entry.payee) {
        text = "P" + name.substr(0, 6) + " " + std::to_string(p);
        if (aliases.emplace(std::make_pair(*entry.payee, text), ids[p]).second)
          alias.bindAll(uuidFrom(random).uuidString(), *entry.payee, text, ids[p], now).run();
        alias.reset();
      } else {
        text = std::string(unknown[uniform(random, 0, 4)]) + " " +
               std::to_string(uniform(random, 0, BackfillShape::unknownTexts / 5 - 1));
      }
      line.bindAll(uuidFrom(random).uuidString(), entry.transaction, entry.category, text,
                   uniform(random, 1, 3) * 1000, uniform(random, 50, 5000), position, now)
          .run();
      line.reset();
    }
  });
}

// The last product row the fixture wrote.
inline std::int64_t& backfillLastProductRow() {
  static std::int64_t row = 0;
  return row;
}

}  // namespace detail

inline Ledger& backfillLedger() {
  static Ledger& ledger = []() -> Ledger& {
    Ledger& shared = sharedLedger();
    // The lines' pages and indexes spill a small cache, as in the generator.
    shared.database->writer().write([](Connection& db) { db.exec("PRAGMA cache_size = -524288"); });
    detail::growBackfillLines(shared);
    // Then the writer's cache a space opened from this file would have.
    shared.database->writer().write([](Connection& db) {
      const std::int64_t pages = db.queryInt64("PRAGMA page_count").value_or(0);
      const std::int64_t pageSize = db.queryInt64("PRAGMA page_size").value_or(0);
      db.exec("PRAGMA cache_size = -" +
              std::to_string(AppDatabase::pageCacheKiB(pages * pageSize)));
      Statement last = db.prepare("SELECT MAX(rowid) FROM product");
      detail::backfillLastProductRow() = last.step() ? last.int64(0) : 0;
    });
    return shared;
  }();
  return ledger;
}

// Every line unlinked again and the products a run created gone. The kept
// product line groups are rewritten once for all of them, as a product
// delete does, instead of line by line.
inline void resetBackfill(Ledger& ledger) {
  ledger.database->writer().write([](Connection& db) {
    const std::string products = [&] {
      Statement ids = db.prepare(
          "SELECT json_group_array(DISTINCT productId) FROM receiptLineItem WHERE productId IS "
          "NOT NULL");
      return ids.step() ? ids.text(0) : std::string("[]");
    }();
    coffer::detail::KeptProductLinesAside aside(db);
    aside.unlinking(products);
    db.exec("UPDATE receiptLineItem SET productId = NULL WHERE productId IS NOT NULL");
    aside.regrouped(products);
    db.prepare("DELETE FROM product WHERE rowid > ?")
        .bind(1, detail::backfillLastProductRow())
        .run();
  });
}

}  // namespace coffer::bench
