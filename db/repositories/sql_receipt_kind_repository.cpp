/*
 * Keeps, per payee and trimmed text, the receipt texts marked as adjustments, and reads them back
 * as a map. Saving first boils the lines down in memory to one kind per text, then deletes the
 * stored row of each text and inserts a fresh one for adjustments, all in one write. Reading skips
 * rows that do not give both a text and a known kind.
 */
#include "db/repositories/sql_receipt_kind_repository.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "core/dates/timestamp.h"
#include "core/support/unicode_text.h"
#include "db/records/product_records.h"

namespace coffer {

namespace {

constexpr const char* kKinds =
    "SELECT rawText, kind FROM receiptKindAlias WHERE payeeId = ?1 ORDER BY rawText";
constexpr const char* kForget = "DELETE FROM receiptKindAlias WHERE payeeId = ?1 AND rawText = ?2";

}  // namespace

std::map<std::string, ReceiptLineKind> SqlReceiptKindRepository::kindAliases(const Uuid& payeeID) {
  return database.writer().read([&](Connection& db) {
    std::map<std::string, ReceiptLineKind> kinds;
    Statement rows = db.prepare(kKinds);
    rows.bind(1, payeeID.uuidString());
    while (rows.step()) {
      const std::optional<std::string> rawText = rows.optionalText(0);
      const std::optional<std::string> kindText = rows.optionalText(1);
      if (!rawText || !kindText) continue;
      if (const auto kind = receiptLineKindFromText(*kindText)) kinds[*rawText] = *kind;
    }
    return kinds;
  });
}

void SqlReceiptKindRepository::rememberKinds(const Uuid& payeeID,
                                             const std::vector<ReceiptLineItem>& lines) {
  // Texts in order of first appearance, each with the kind of its last line.
  std::vector<std::pair<std::string_view, ReceiptLineKind>> texts;
  // The entries are views, not copies, so the characters they point at must stay alive until the
  // write below has finished.
  for (const ReceiptLineItem& line : lines) {
    const std::string_view text = text::trimmed(line.rawText);
    if (text.empty()) continue;
    // With "Bag" as an adjustment, "Milk" as a product and "Bag" again as a product, the list ends
    // as Bag, Milk, and Bag carries the product kind.
    auto known = std::find_if(texts.begin(), texts.end(),
                              [&](const auto& entry) { return entry.first == text; });
    if (known == texts.end())
      texts.emplace_back(text, line.kind);
    else
      known->second = line.kind;
  }
  if (texts.empty()) return;

  const Timestamp now = timestampNow();
  const std::string payee = payeeID.uuidString();
  database.writer().write([&](Connection& db) {
    Statement forget = db.prepare(kForget);
    for (const auto& [text, kind] : texts) {
      // One prepared statement serves every text, so it is reset before it takes new values.
      forget.reset();
      forget.bindAll(payee, text).run();
      // The delete has already run at this point, so a text of another kind ends without a row,
      // and an adjustment replaces its old row instead of adding a second one.
      if (kind != ReceiptLineKind::adjustment) continue;
      ReceiptKindAliasRecord::fromAlias(ReceiptKindAlias(Uuid::timeOrdered(), payeeID, text, kind),
                                        now)
          .insert(db);
    }
  });
}

}  // namespace coffer
