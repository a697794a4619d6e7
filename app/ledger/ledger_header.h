// The band at the top of the transactions screen: the title with one money
// figure and the number of listed transactions, and under them every
// control that narrows or orders the list, in two groups that share a line
// while they fit and take a line each when they do not. Group A: the
// account menu, the edit-account button, the period capsule, the chips of
// the active filter and the Filter button; group B: the search field
// (Ctrl+F), the order menu and the Import button.
//
// The header keeps no ledger state: every control reads and writes the
// screen's values through bindings or calls an action the screen hands in,
// and the figures are the screen's. After changing a bound value itself,
// the screen calls refresh().
#pragma once

#include <QAbstractButton>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/kit/choice_menu.h"
#include "app/kit/glass.h"
#include "app/ledger/ledger_account_choice.h"
#include "app/ledger/ledger_sort.h"
#include "core/accounts/account.h"
#include "core/dates/calendar_date.h"
#include "core/dates/date_window.h"
#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "core/search/transaction_filter.h"

class QLineEdit;
class QShortcut;

namespace coffer {

class CofferStore;
class LedgerFilterChips;
class Navigator;

namespace kit {
class AmountText;
class KitLabel;
}  // namespace kit

// A glass pill with a symbol before its text (or the symbol alone), ringed
// in the accent while it has the focus.
class LedgerPillButton : public kit::PillButton {
  Q_OBJECT

 public:
  LedgerPillButton(std::string symbol, const QString& text, QWidget* parent = nullptr);

  const std::string& symbol() const noexcept { return symbol_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

  static constexpr int kSymbolSide = 14;
  static constexpr int kSymbolGap = 6;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::string symbol_;
};

// The period capsule: "All time", "Week", today's month, "Year" and
// "Choose…". The first four set the bound window; "Choose…" runs `choose`
// and looks chosen while the window is none of the four.
class PeriodSegments : public QWidget {
  Q_OBJECT

 public:
  PeriodSegments(kit::Binding<DateWindow> dates, CalendarDate today, std::function<void()> choose,
                 QWidget* parent = nullptr);

  // All time, the last 7 days, this month, the year to date.
  static const std::array<DateWindow, 4>& windows();
  // Compared as values, not by the days they cover.
  static bool isCustom(const DateWindow& dates);
  // Today's month's full name in the interface locale, capitalised.
  static std::string monthLabel(const CalendarDate& today);

  void setToday(CalendarDate today);
  // Shows the bound window again.
  void refresh();
  // The four window segments and then "Choose…".
  const std::vector<QAbstractButton*>& segments() const noexcept { return segments_; }
  // Whether a segment is drawn chosen.
  bool looksChosen(std::size_t index) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

  static constexpr int kSpacing = 2;
  static constexpr int kPadding = 3;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void showTexts();

  kit::Binding<DateWindow> dates_;
  CalendarDate today_;
  std::function<void()> choose_;
  std::vector<QAbstractButton*> segments_;
};

// The search field: a magnifying glass, the text and, while there is text,
// a clear button; 200 × 32 on a capsule ringed in the accent while focused.
class LedgerSearchField : public QWidget {
  Q_OBJECT

 public:
  explicit LedgerSearchField(kit::Binding<std::string> query, QWidget* parent = nullptr);

  QLineEdit* edit() const noexcept { return edit_; }
  // Visible only while the query is not empty.
  QAbstractButton* clearButton() const noexcept { return clear_; }
  bool isFocused() const;
  // Empties the query; the focus stays where it is.
  void clear();
  void refresh();

  static constexpr int kWidth = 200;
  static constexpr int kHeight = 32;
  static constexpr int kSidePadding = 12;
  static constexpr int kSpacing = 4;
  static constexpr int kSymbolSide = 14;

 signals:
  // Down or Return in the field: the keyboard goes on to the rows found.
  void rowsWanted();

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void showTexts();
  void followText();

  kit::Binding<std::string> query_;
  QLineEdit* edit_;
  QAbstractButton* clear_;
};

class LedgerHeader : public QWidget {
  Q_OBJECT

 public:
  // The figures the screen works out.
  struct Figures {
    // The sum of the listed movements, shown as "Shown".
    std::optional<Money> total;
    // The chosen account's balance, shown as "Balance" (and wins over total).
    std::optional<Money> balance;
    // With neither: the currencies that kept the listed amounts from a total.
    CurrencyCodeSet currencies;
    std::int64_t count = 0;
    // The list holds only the most recent part of the ledger.
    bool isPage = false;
    bool operator==(const Figures&) const = default;
  };

  struct Inputs {
    kit::Binding<LedgerAccountChoice> choice;
    // The accounts the menu offers, in menu order.
    std::vector<Account> accounts;
    // The header itself writes only its window.
    kit::Binding<TransactionFilter> filter;
    kit::Binding<std::string> query;
    kit::Binding<LedgerSort> sort;
    Figures figures;
    std::function<void()> showFilters;
    std::function<void()> importStatement;
    // Empty when the list is not on one account: no edit button then.
    std::function<void()> editAccount;
    // The same for the reconcile button.
    std::function<void()> reconcileAccount;
  };

  // `store` gives today and names the chips; it outlives the header.
  LedgerHeader(Inputs inputs, CofferStore& store, QWidget* parent = nullptr);

  // The actions that go through a window's navigator: editing an account
  // and opening the statement import.
  static std::function<void()> editAccountAction(Navigator& navigator, CofferStore& store,
                                                 Account account);
  static std::function<void()> importAction(Navigator& navigator);
  // Presents the reconcile sheet for the account.
  static std::function<void()> reconcileAction(Navigator& navigator, Account account);

  void setFigures(Figures figures);
  void setAccounts(std::vector<Account> accounts);
  void setEditAccount(std::function<void()> editAccount);
  void setReconcileAccount(std::function<void()> reconcileAccount);
  // Shows every bound value again: the choice, the window, the chips, the
  // query and the order.
  void refresh();
  // The menus' presenter (tests show them without a loop).
  void setMenuPresenter(kit::MenuPresenter& presenter);

  // "All accounts", "Several accounts", or the account's name ("Transactions"
  // for an account the list does not hold), in the interface language.
  static std::string choiceName(const LedgerAccountChoice& choice,
                                const std::vector<Account>& accounts);
  // The options of the account menu: all, then every account in order.
  static std::vector<LedgerAccountChoice> choiceOptions(const std::vector<Account>& accounts);
  // "Group: by day" for the date orders, else "Order: " and the title.
  static std::string orderLabel(LedgerSort sort);
  // One chosen-or-not choice per order, in declaration order.
  std::vector<kit::MenuEntry> orderEntries();
  // The balance ("Balance", unsigned), else the total ("Shown", signed),
  // else none.
  struct MoneyFigure {
    std::string label;
    Money amount;
    bool isSigned = false;
  };
  static std::optional<MoneyFigure> moneyFigure(const Figures& figures);
  // Without a money figure, when the amounts are in several currencies:
  // "EUR and USD are not added together", shown under "Shown".
  static std::optional<std::string> currenciesNote(const Figures& figures);
  // "Most recent" over "400+" for a page, else "Transactions" over the count,
  // written as plain digits.
  static std::string countLabel(const Figures& figures);
  static std::string countText(const Figures& figures);

  // What the tests and the screen reach.
  kit::KitLabel* titleLabel() const noexcept { return title_; }
  // Null while there is no money figure.
  QWidget* moneyFigureWidget() const;
  kit::AmountText* amountText() const noexcept { return amount_; }
  kit::KitLabel* moneyLabel() const noexcept { return moneyLabel_; }
  kit::KitLabel* currenciesNoteLabel() const noexcept { return currenciesNote_; }
  QWidget* countFigureWidget() const noexcept { return countFigure_; }
  kit::KitLabel* countLabelWidget() const noexcept { return countLabel_; }
  kit::KitLabel* countValueLabel() const noexcept { return countValue_; }
  kit::MenuPicker* accountMenu() const noexcept { return accountMenu_; }
  // Null while there is no edit action.
  QAbstractButton* editAccountButton() const;
  // Null while there is no reconcile action.
  QAbstractButton* reconcileButton() const;
  PeriodSegments* periodSegments() const noexcept { return period_; }
  LedgerFilterChips* filterChips() const noexcept { return chips_; }
  QAbstractButton* filterButton() const noexcept { return filterButton_; }
  LedgerSearchField* searchField() const noexcept { return search_; }
  kit::PopUpMenuButton* orderMenu() const noexcept { return orderMenu_; }
  QAbstractButton* importButton() const noexcept { return importButton_; }
  QWidget* groupA() const noexcept { return groupA_; }
  QWidget* groupB() const noexcept { return groupB_; }
  // Whether group B sits on a line of its own under group A.
  bool controlsWrapped() const;
  // The controls in the order Tab visits them.
  std::vector<QWidget*> focusOrder() const;

  static constexpr int kSidePadding = 32;
  static constexpr int kTopPadding = 8;
  static constexpr int kBottomPadding = 12;
  static constexpr int kRowSpacing = 12;
  static constexpr int kFigureSpacing = 24;
  static constexpr int kTitleGap = 16;
  static constexpr int kControlSpacing = 8;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void showTexts();
  void showFigures();
  void followChips();
  void chainFocus();

  Inputs inputs_;
  CofferStore& store_;
  kit::KitLabel* title_;
  QWidget* moneyFigure_;
  kit::KitLabel* moneyLabel_;
  kit::AmountText* amount_;
  kit::KitLabel* currenciesNote_;
  QWidget* countFigure_;
  kit::KitLabel* countLabel_;
  kit::KitLabel* countValue_;
  QWidget* controls_;
  QWidget* groupA_;
  QWidget* groupB_;
  kit::MenuPicker* accountMenu_;
  LedgerPillButton* editButton_;
  LedgerPillButton* reconcileButton_;
  PeriodSegments* period_;
  LedgerFilterChips* chips_;
  LedgerPillButton* filterButton_;
  LedgerSearchField* search_;
  kit::PopUpMenuButton* orderMenu_;
  LedgerPillButton* importButton_;
  QShortcut* findShortcut_;
};

}  // namespace coffer
