// One hit of a search answer as a row of the results: a transaction found
// in the answer's rows is the ledger's own transaction row (with its memo
// beneath when the match lies there); every other hit is a symbol in a
// circle, a title, an optional subtitle, an optional amount and a chevron.
// Matched text is drawn bold through text-layout formats, never as markup,
// so a name from outside is always shown as plain text.
#pragma once

#include <QRectF>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/kit/density_motion.h"
#include "app/kit/transaction_row_item.h"
#include "core/money/money.h"
#include "core/search/search_results.h"

class QFont;
class QPainter;

namespace coffer {

class SearchModel;

namespace kit {
struct KitAppearance;
class TransactionRowDelegate;
}  // namespace kit

// A text with bold spans (start and length in UTF-16 units), in order.
struct HighlightedText {
  QString text;
  std::vector<std::pair<int, int>> bold;

  friend bool operator==(const HighlightedText&, const HighlightedText&) = default;
};

// The snippet's text with its ranges bold; a range that starts before the
// text, is empty, runs past its end or cuts a character is skipped.
HighlightedText highlightedSnippet(const SearchSnippet& snippet);

// What a hit row shows.
struct SearchHitContent {
  // Set for the transaction layout.
  std::optional<TransactionRowItem> row;
  // Under the transaction row, when the match lies in the memo.
  std::optional<HighlightedText> memo;
  std::string symbol;
  HighlightedText title;
  std::optional<HighlightedText> subtitle;
  std::optional<Money> amount;
};

// The content of `hit`, with the names the app model holds now.
SearchHitContent searchHitContent(const SearchHit& hit, const SearchModel& model);

// The row's text for assistive technologies: title, subtitle, amount.
QString searchHitAccessibleText(const SearchHitContent& content, bool hidesAmounts);

// Draws hit rows; fonts are made once per density.
class SearchHitPainter {
 public:
  static constexpr double kIconSize = 40;
  static constexpr double kMinimumHeight = 44;
  static constexpr double kMemoInset = 48;

  explicit SearchHitPainter(kit::Density density);
  ~SearchHitPainter();
  SearchHitPainter(const SearchHitPainter&) = delete;
  SearchHitPainter& operator=(const SearchHitPainter&) = delete;

  // The height of the row at `width`.
  double height(const SearchHitContent& content, double width) const;
  void paint(QPainter& painter, const SearchHitContent& content, const QRectF& rect,
             bool hidesAmounts, const kit::KitAppearance& look) const;

 private:
  kit::Density density_;
  std::unique_ptr<kit::TransactionRowDelegate> transactionRow_;
};

// Lays `text` out in `font` within `width`, its bold spans in the bold of
// that font, at most `maxLines` lines; its height. Draws it at `origin` when
// a painter is given.
double layOutHighlighted(const HighlightedText& text, const QFont& font, double width, int maxLines,
                         QPainter* painter = nullptr, QPointF origin = {});

}  // namespace coffer
