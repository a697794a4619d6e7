// The table of the overview's latest-transactions piece: a heading row
// ("Date", "Payee", "Category", "Account", "Amount") and the six newest of
// the app model's recent transactions, one line each under a hairline, with
// the date label, the payee, the category as a tinted tag, the account (a
// transfer as "source → destination") and the amount. A click on a line
// opens that transaction in the editor; a transaction that cannot be read
// opens nothing. Drawn again after each change of the recent transactions
// or of the accounts.
#pragma once

#include <QColor>
#include <QFuture>
#include <QWidget>
#include <cstddef>
#include <string>
#include <vector>

#include "app/kit/transaction_row_item.h"
#include "app/support/coalesced_call.h"
#include "core/accounts/account.h"

namespace coffer {

class CofferStore;
class Navigator;
class PieceRow;

namespace kit {
class KitLabel;
}

// The category as a tag: a 7-point square of the tint and the name, on a
// capsule of the tint at 14 %. Announced by the line it stands in.
class CategoryTag : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kSquare = 7;
  static constexpr double kSquareRadius = 2;
  static constexpr int kSpacing = 4;
  static constexpr int kPaddingX = 8;
  static constexpr int kPaddingY = 2;
  static constexpr double kFillOpacity = 0.14;

  CategoryTag(QString name, KitColor tint, QWidget* parent = nullptr);

  const QString& name() const noexcept { return name_; }
  QColor tintColor() const;
  // The name as drawn at the present width: cut with an ellipsis only when
  // narrower than its size hint.
  QString shownName() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString name_;
  KitColor tint_;
};

class RecentMovementsTable : public QWidget {
  Q_OBJECT

 public:
  static constexpr std::size_t kLines = 6;
  static constexpr int kSpacing = 12;
  static constexpr int kDateWidth = 64;
  // The category column's least width; it widens to its widest tag while
  // the payee keeps kLeastPayeeWidth.
  static constexpr int kCategoryWidth = 132;
  static constexpr int kLeastPayeeWidth = 80;
  static constexpr int kAccountWidth = 112;
  static constexpr int kAmountWidth = 96;

  // What the account column says: for a transfer the accounts money left
  // and reached, joined by " → " (a name the app model does not hold is
  // empty); otherwise the first of its accounts the model holds, if any.
  static std::string accountText(const TransactionRowItem& item,
                                 const std::vector<Account>& accounts);

  // `store` and `navigator` outlive the table.
  RecentMovementsTable(CofferStore& store, Navigator& navigator, QWidget* parent = nullptr);

  const std::vector<TransactionRowItem>& items() const noexcept { return items_; }
  const std::vector<PieceRow*>& lines() const noexcept { return lines_; }
  QWidget* headingRow() const noexcept { return heading_; }

  // Opens the transaction in the editor; it finishes even if the table is
  // gone by then.
  QFuture<void> open(const Uuid& transactionID);
  // Draws again from the app model.
  void refresh();

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The category column as wide as its widest tag, where the row has room.
  void fitCategoryColumn();

  CofferStore& store_;
  Navigator& navigator_;
  std::vector<TransactionRowItem> items_;
  std::vector<PieceRow*> lines_;
  QWidget* heading_ = nullptr;
  kit::KitLabel* dateHeading_ = nullptr;
  kit::KitLabel* categoryHeading_ = nullptr;
  std::vector<QWidget*> tagBoxes_;
  int widestTag_ = 0;
  QWidget* body_ = nullptr;
  CoalescedCall refreshCall_{this, [this] { refresh(); }};
};

}  // namespace coffer
