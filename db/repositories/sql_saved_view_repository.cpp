/*
 * Stores each analysis view as one row, with its choices as text and its filter as JSON, and turns
 * rows back into views. A save validates, shortens the name and upserts by id. A read passes each
 * row through viewOfRow, whose empty result makes the list go on without that row.
 */
#include "db/repositories/sql_saved_view_repository.h"

#include <optional>
#include <string>

#include "core/support/json_support.h"
#include "core/support/unicode_text.h"
#include "db/access/stored_time.h"

namespace coffer {

namespace {

constexpr const char* kSelectViews =
    "SELECT id, name, universe, dimension, statistic, filter FROM savedView\n"
    "ORDER BY name COLLATE NOCASE, createdAt";

// createdAt is bound on each save but is absent from the update list, so a conflict keeps the
// stored value, which also orders views of equal name.
constexpr const char* kUpsertView =
    "INSERT INTO savedView (id, name, universe, dimension, statistic, filter, createdAt, "
    "updatedAt)\n"
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?)\n"
    "ON CONFLICT(id) DO UPDATE SET name = excluded.name, universe = excluded.universe,\n"
    "  dimension = excluded.dimension, statistic = excluded.statistic,\n"
    "  filter = excluded.filter, updatedAt = excluded.updatedAt";

constexpr const char* kDeleteView = "DELETE FROM savedView WHERE id = ?";

// The view of the current row; nothing when a column names nothing.
std::optional<SavedView> viewOfRow(const Statement& row, const CurrencyCode& currency) {
  for (int column = 0; column < 6; ++column)
    if (row.isNull(column)) return std::nullopt;
  auto id = Uuid::parse(row.text(0));
  auto universe = statisticsUniverseFromText(row.text(2));
  auto dimension = groupDimensionFromText(row.text(3));
  auto statistic = groupStatisticFromText(row.text(4));
  if (!id || !universe || !dimension || !statistic) return std::nullopt;
  // A DecodingError drops just this row; an exception of another type would leave the function and
  // end the whole read.
  try {
    const StoredFilter stored = StoredFilter::fromJson(json::parse(row.text(5)));
    return SavedView{*id,        row.text(1), *universe,
                     *dimension, *statistic,  stored.transactionFilter(currency)};
  } catch (const DecodingError&) {
    return std::nullopt;
  }
}

}  // namespace

std::vector<SavedView> SqlSavedViewRepository::savedViews(const CurrencyCode& currency) {
  return database.writer().read([&](Connection& db) {
    std::vector<SavedView> views;
    Statement rows = db.prepare(kSelectViews);
    while (rows.step())
      if (auto view = viewOfRow(rows, currency)) views.push_back(std::move(*view));
    return views;
  });
}

void SqlSavedViewRepository::save(const SavedView& view) {
  view.validate();
  // Trimming comes before cutting, so leading spaces do not use up any of the 80 characters.
  const std::string name = text::characterPrefix(text::trimmed(view.name), kMaximumNameLength);
  const std::string filter = StoredFilter::fromFilter(view.filter).toJson().dump();
  const std::string now = storedTimestampNow();
  database.writer().write([&](Connection& db) {
    // The same time is bound twice, for createdAt and updatedAt; on a conflict just the second
    // takes effect.
    db.prepare(kUpsertView)
        .bindAll(view.id.uuidString(), name, toText(view.universe), toText(view.dimension),
                 toText(view.statistic), filter, now, now)
        .run();
  });
}

void SqlSavedViewRepository::deleteView(const Uuid& id) {
  const std::string idText = id.uuidString();
  database.writer().write([&](Connection& db) { db.prepare(kDeleteView).bind(1, idText).run(); });
}

}  // namespace coffer
