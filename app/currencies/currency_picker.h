// Choosing a currency code: the form row that shows the chosen code with
// its name and opens the chooser, and the chooser sheet, which lists the
// person's own currencies and every official one, narrows both with a
// search and can make a new currency on the spot. The code belongs to the
// caller, reached through a binding; what it means is the caller's business.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/kit/choice_menu.h"
#include "core/money/currency_choices.h"

class QLineEdit;

namespace coffer {

class CofferStore;

namespace kit {
class RowButton;
class SymbolMark;
class FormSection;
class KitLabel;
class PillButton;
class SheetHost;
class SheetStack;
}  // namespace kit

// The name shown beside a code: the app model's custom currency of exactly
// that code, else ICU's name in the interface locale, else the code.
std::string currencyName(std::string_view code, const CofferStore& store);

class CurrencyEditorSheet;

// The chooser sheet's content: "Currency", "Cancel", the search field and
// the lists. Made afresh for each opening; picking a row calls `onPick`
// with its code and nothing else (the row closes the sheet).
class CurrencyChooser : public QWidget {
  Q_OBJECT

 public:
  CurrencyChooser(CofferStore& store, std::string selected,
                  std::function<void(const std::string&)> onPick, QWidget* parent = nullptr);

  kit::SheetStack* stack() const noexcept { return stack_; }
  QLineEdit* searchField() const noexcept { return search_; }
  kit::PillButton* cancelButton() const noexcept { return cancel_; }
  kit::RowButton* newCurrencyButton() const noexcept { return newCurrency_; }
  kit::FormSection* customSection() const noexcept { return customSection_; }
  kit::FormSection* officialSection() const noexcept { return officialSection_; }
  // The codes of the rows shown now, in order.
  std::vector<std::string> shownCustomCodes() const;
  std::vector<std::string> shownOfficialCodes() const;
  // The row of a code in a list; null when it has none.
  kit::RowButton* customRow(std::string_view code) const;
  kit::RowButton* officialRow(std::string_view code) const;
  // The codes whose rows carry the check mark.
  std::vector<std::string> checkedCodes() const;
  // The new-currency editor while it is shown.
  CurrencyEditorSheet* editor() const;

 private:
  struct Row {
    std::string code;
    kit::RowButton* button;
    bool shown = true;
  };
  void rebuildLists();
  void applyQuery();
  void makeCurrency();
  Row makeRow(const CurrencyChoice& choice, kit::FormSection* section);
  static std::vector<std::string> shownCodes(const std::vector<Row>& rows);

  CofferStore& store_;
  std::string selected_;
  std::function<void(const std::string&)> onPick_;
  std::optional<CurrencyChoices> choices_;
  kit::SheetStack* stack_;
  QLineEdit* search_;
  kit::PillButton* cancel_;
  kit::RowButton* newCurrency_;
  kit::FormSection* customSection_;
  kit::FormSection* officialSection_;
  std::vector<Row> customRows_;
  std::vector<Row> officialRows_;
  QPointer<kit::SheetHost> editorSheet_;
};

// The form row: the code in `bodyStrong` and its name in the secondary ink.
// With its title shown it is a labelled row; without, the chevrons close
// it and the title is only what it is announced as. Pressing it opens the
// chooser in a sheet over the row's window.
class CurrencyPickerRow : public QWidget {
  Q_OBJECT

 public:
  // `titleKey` is an English interface text.
  CurrencyPickerRow(const char* titleKey, bool showsTitle, kit::Binding<std::string> code,
                    CofferStore& store, QWidget* parent = nullptr);

  kit::RowButton* button() const noexcept { return button_; }
  kit::KitLabel* titleLabel() const noexcept { return title_; }
  kit::KitLabel* codeLabel() const noexcept { return code_; }
  kit::KitLabel* nameLabel() const noexcept { return name_; }
  kit::SymbolMark* chevrons() const noexcept { return chevrons_; }
  bool isChoosing() const noexcept { return !chooserSheet_.isNull(); }
  CurrencyChooser* chooser() const;
  // Shows the binding's code again, after a change made elsewhere.
  void refresh();
  // A fixed row shows the currency as text that reads in full but offers
  // no choice: no button, no chevrons.
  void setFixed(bool fixed);
  bool isFixed() const noexcept { return fixed_; }

 private:
  void choose();

  kit::Binding<std::string> binding_;
  CofferStore& store_;
  QString titleText_;
  kit::RowButton* button_;
  QWidget* content_;
  bool fixed_ = false;
  kit::KitLabel* title_ = nullptr;
  kit::KitLabel* code_;
  kit::KitLabel* name_;
  kit::SymbolMark* chevrons_ = nullptr;
  QPointer<kit::SheetHost> chooserSheet_;
};

}  // namespace coffer
