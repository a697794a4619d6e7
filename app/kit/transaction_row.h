// One transaction as one line of a list, painted by an item delegate: an
// optional selection circle, the category symbol in its (untinted) circle,
// the text block, a flexible gap, the signed amount in its column and the
// status symbol. Comfortable rows are two lines (payee; category with the
// date, the account badge and the first tags); compact rows are columns
// (payee 200 points, category 150, date, tags) so consecutive rows line up.
// Fonts and metrics are made once per density; painting builds none.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QRectF>
#include <QStyledItemDelegate>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/kit/density_motion.h"
#include "app/kit/design_tokens.h"
#include "app/kit/transaction_row_item.h"

namespace coffer::kit {

// The model roles a list of rows answers: the row's item (a pointer that
// stays valid while the model holds the row) and whether the list is
// choosing (absent: no circle; false: an empty circle; true: a tick).
namespace TransactionRowRole {
inline constexpr int item = Qt::UserRole + 701;
inline constexpr int selection = Qt::UserRole + 702;
}  // namespace TransactionRowRole

// The measures of a row by density, in points.
struct TransactionRowMeasures {
  double spacing = 8;
  double horizontalPadding = 14;
  double minimumHeight = 40;
  double selectionSymbol = 15;
  double amountColumn = 78;
  static TransactionRowMeasures of(Density density) noexcept;
};

struct StatusDot {
  std::string_view symbol;
  ColorToken color;
  static StatusDot of(TransactionStatus status) noexcept;
  // Its accessible label in the interface language.
  static std::string label(TransactionStatus status);
};

struct TagStrip {
  std::vector<std::string> chips;   // the first two names, as typed
  std::optional<std::string> more;  // "+N" for the names not shown
  static TagStrip of(const std::vector<std::string>& names);
};

struct AccountCountBadge {
  int count = 0;
  // None for a transfer and for a transaction of fewer than two accounts.
  static std::optional<AccountCountBadge> of(const TransactionRowItem& item);
  std::string text() const;   // the count in the interface locale
  std::string label() const;  // "Paid from 3 accounts"
};

// The comfortable second line: "Transfer" for a transfer, else the category
// with " · " and the date label when the date is shown.
std::string transactionSecondLine(const TransactionRowItem& item, bool showsDate);

// The row's one accessible text: its parts' labels in their order on screen.
std::string transactionRowAccessibleText(const TransactionRowItem& item, Density density,
                                         bool showsDate, bool hidesAmounts);

// Where each part of a row goes, and its text.
struct TransactionRowLayout {
  struct Text {
    QRectF rect;
    QString text;
  };
  std::optional<QRectF> selection;
  QRectF categoryCircle;
  Text payee;
  std::optional<Text> secondLine;  // comfortable
  std::optional<Text> category;    // compact
  std::optional<Text> date;        // compact, with showsDate
  std::optional<QRectF> badge;
  QString badgeText;
  std::vector<Text> chips;
  std::optional<Text> more;
  Text amount;
  ColorToken amountColor = ColorToken::ink;
  QRectF status;
  QRectF textBlock;  // the room of the text block (its parts are cut to it)
};

class TransactionRowDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  TransactionRowDelegate(Density density, bool showsDate, QObject* parent = nullptr);
  ~TransactionRowDelegate() override;

  Density density() const noexcept { return density_; }
  void setDensity(Density density) noexcept { density_ = density; }
  bool showsDate() const noexcept { return showsDate_; }
  void setShowsDate(bool showsDate) noexcept { showsDate_ = showsDate; }

  TransactionRowLayout layout(const TransactionRowItem& item, std::optional<bool> isSelected,
                              const QRectF& rect, bool hidesAmounts) const;
  std::string accessibleText(const TransactionRowItem& item, bool hidesAmounts) const {
    return transactionRowAccessibleText(item, density_, showsDate_, hidesAmounts);
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // Paints one row into `rect` of `painter` (what paint does for an index).
  void paintRow(QPainter& painter, const TransactionRowItem& item, std::optional<bool> isSelected,
                const QRectF& rect, bool hidesAmounts, const KitAppearance& appearance) const;

 private:
  struct Fonts;
  const Fonts& fonts() const;
  // A text of the row made once per language and system locale: `key` names
  // it, `make` formats it on a miss.
  template <class Make>
  const QString& cachedText(const std::string& key, Make make) const;
  const QString& amountText(const Money& amount, bool hidesAmounts) const;

  Density density_;
  bool showsDate_;
  std::array<std::unique_ptr<Fonts>, 2> fonts_;
  // Formatted amounts, the transfer word, tag overflows and badge counts,
  // for the language and system locale they were made in.
  mutable std::string textsKey_;
  mutable std::string textsLocale_;
  mutable std::unordered_map<std::string, QString> texts_;
};

}  // namespace coffer::kit

Q_DECLARE_METATYPE(const coffer::TransactionRowItem*)
