// The rows of a transaction split across categories: one row per part of
// the draft, in its order (the part's category glyph and menu, its amount
// with the calculator and, while the draft is paid from several accounts,
// the account that pays it), then "Add part", "New category" and, while the
// parts do not cover the amount, the "Unallocated" figure. Every change goes
// straight into the draft and the rows follow the draft's changes; they
// keep nothing of their own but which rows are selected.
//
// A part is removed from its row's context menu ("Remove this part", also
// Ctrl+Shift+Delete inside the row) or, with rows selected (a click on a
// row, Ctrl+click for more), by Delete or Backspace. Rows that arrive after
// the first build grow in with the editor spring.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "app/drafts/transaction_draft.h"
#include "app/kit/density_motion.h"
#include "app/kit/popup_menu.h"
#include "core/accounts/account.h"
#include "core/categories/category.h"

class QAction;
class QVBoxLayout;

namespace coffer {

class AccountPicker;
class CategoryGlyph;
class CategoryMenu;
class CofferStore;
class EditorActionButton;
class NewCategoryButton;

namespace kit {
class AmountKeypadButton;
class KitLabel;
class NumberTextField;
}  // namespace kit

class SplitPartRows : public QWidget {
  Q_OBJECT

 public:
  // `categories` are every part menu's choices, `mostUsed` the ids its
  // "Most used" group draws from, `accounts` the choices of "Paid from"
  // with `recentAccounts` first, `currency` the currency the amounts are
  // typed in; `newCategory` runs on "New category". The draft and the
  // store outlive the rows.
  SplitPartRows(TransactionDraft& draft, CofferStore& store, std::vector<Category> categories,
                std::vector<Uuid> mostUsed, std::vector<Account> accounts,
                std::vector<Uuid> recentAccounts, CurrencyCode currency,
                std::function<void()> newCategory, kit::Density density = kit::kDefaultDensity,
                kit::Motion::Resolver motion = {}, QWidget* parent = nullptr);

  void setCategories(std::vector<Category> categories);
  void setMostUsed(std::vector<Uuid> mostUsed);
  void setAccounts(std::vector<Account> accounts);
  void setRecentAccounts(std::vector<Uuid> recentAccounts);
  void setCurrency(CurrencyCode currency);

  class PartRow;
  // The rows in the draft's order.
  const std::vector<PartRow*>& rows() const noexcept { return rows_; }
  PartRow* row(const Uuid& partID) const;
  EditorActionButton* addPartButton() const noexcept { return addPart_; }
  NewCategoryButton* newCategoryButton() const noexcept { return newCategory_; }
  // The controls in the order Tab reaches them: each part's category, its
  // calculator, its amount and its account, then the two actions. A
  // calculator comes before its amount, so Tab from an amount goes on.
  std::vector<QWidget*> focusChain() const;
  // Hidden while there is nothing unallocated.
  QWidget* unallocatedRow() const noexcept { return unallocatedRow_; }
  kit::KitLabel* unallocatedFigure() const noexcept { return unallocatedFigure_; }

  // What no part covers as currency text in the interface locale (a minus
  // when the parts exceed the amount); none when the draft is not split,
  // its amount does not read, or the parts add up.
  static std::optional<QString> unallocatedText(const TransactionDraft& draft);
  // How far "Paid from" stands in, under the category menu.
  static int paidFromIndent(kit::Density density) noexcept;

  // Appends an empty part.
  void addPart();
  // Removes every part with one of these ids.
  void removeParts(const std::set<Uuid>& ids);
  std::set<Uuid> selectedParts() const;
  void setSelected(const Uuid& partID, bool selected);
  void removeSelectedParts();

  // The animation the last arriving row grew with; none before one came.
  const std::optional<kit::Motion::Animation>& lastAnimation() const noexcept {
    return lastAnimation_;
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  friend class PartRow;
  void follow(TransactionDraft::Observed field);
  void syncRows();
  // Tab goes through each row's controls in reading order, then the buttons.
  void orderTabs();
  void showUnallocated();
  void clicked(PartRow* row, bool extend);

  TransactionDraft& draft_;
  CofferStore& store_;
  std::vector<Category> categories_;
  std::vector<Uuid> mostUsed_;
  std::vector<Account> accounts_;
  std::vector<Uuid> recentAccounts_;
  CurrencyCode currency_;
  kit::Density density_;
  kit::Motion::Resolver motion_;
  QVBoxLayout* partsColumn_ = nullptr;
  std::vector<PartRow*> rows_;
  EditorActionButton* addPart_ = nullptr;
  NewCategoryButton* newCategory_ = nullptr;
  QWidget* unallocatedRow_ = nullptr;
  kit::KitLabel* unallocatedFigure_ = nullptr;
  std::optional<kit::Motion::Animation> lastAnimation_;
  bool built_ = false;
};

// One part's row.
class SplitPartRows::PartRow : public QWidget {
  Q_OBJECT

 public:
  PartRow(SplitPartRows& rows, const DraftPart& part);

  const Uuid& partID() const noexcept { return partID_; }
  CategoryGlyph* glyph() const noexcept { return glyph_; }
  CategoryMenu* categoryMenu() const noexcept { return menu_; }
  kit::NumberTextField* amountField() const noexcept { return amount_; }
  kit::AmountKeypadButton* keypadButton() const noexcept { return keypad_; }
  // Hidden while the draft is paid from one account.
  QWidget* paidFromLine() const noexcept { return paidFromLine_; }
  AccountPicker* paidFrom() const noexcept { return paidFrom_; }
  QAction* removeAction() const noexcept { return remove_; }
  // The context menu as it would open now.
  std::vector<kit::MenuEntry> contextEntries();

  bool isSelected() const noexcept { return selected_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  friend class SplitPartRows;
  // Shows what the draft holds for the part now.
  void show(const DraftPart& part, bool splitsAccounts);
  void setSelected(bool selected);
  void makeMenu();
  // The part as the draft holds it; none once it is gone.
  std::optional<DraftPart> part() const;
  void write(const std::function<void(DraftPart&)>& change);

  SplitPartRows& rows_;
  Uuid partID_;
  QWidget* line_ = nullptr;
  CategoryGlyph* glyph_ = nullptr;
  CategoryMenu* menu_ = nullptr;
  kit::NumberTextField* amount_ = nullptr;
  kit::AmountKeypadButton* keypad_ = nullptr;
  QWidget* paidFromLine_ = nullptr;
  AccountPicker* paidFrom_ = nullptr;
  QAction* remove_ = nullptr;
  std::optional<Uuid> shownCategory_;
  std::optional<Uuid> shownAccount_;
  bool selected_ = false;
};

}  // namespace coffer
