// The page of the place "Taxes": the rules in force (or the prompt to write
// them), the cards of the current year and its periods, and the categories
// that count. It reads the rules, the stored profiles, the profiles in force
// and the year's summary when shown, for every revision of the app model
// whose changed tables can move them, and again at once after the rules
// editor stored new rules or the figure sheet a payment (ledger settings
// the app model does not observe). A read makes again only the cards that
// show something else; the others keep their place, focus and scroll. The
// rules editor and the tax profile editor open as its sheets.
#pragma once

#include <QFuture>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "app/model/reload_scope.h"
#include "app/support/keyed_task.h"
#include "app/taxes/tax_cards.h"
#include "app/taxes/tax_profile_form.h"
#include "core/taxes/tax_outlook.h"
#include "core/taxes/tax_rule.h"
#include "core/taxes/tax_summary.h"
#include "services/importexport/spreadsheet.h"

class QVBoxLayout;

namespace coffer {

class CofferStore;
class Navigator;
class PlacePages;
class TaxFigureSheet;
class TaxReviewCard;
class TaxProfileEditor;
class TaxRulesEditor;

class ExcelExportButton;

namespace kit {
class ChoiceMenu;
class KitLabel;
class PillButton;
class SheetHost;
}  // namespace kit

class TaxesView : public QWidget {
  Q_OBJECT

 public:
  enum class State { loading, failed, full };

  // `navigator` may be null: the figure sheet then cannot list transactions.
  explicit TaxesView(CofferStore& store, Navigator* navigator = nullptr, QWidget* parent = nullptr);
  ~TaxesView() override;

  State state() const noexcept { return state_; }
  std::int64_t year() const noexcept { return year_; }
  const std::optional<TaxRules>& rules() const noexcept { return rules_; }
  const std::vector<TaxProfile>& profiles() const noexcept { return profiles_; }
  const std::vector<TaxProfile>& effective() const noexcept { return effective_; }
  const std::optional<TaxSummary>& summary() const noexcept { return summary_; }
  // The current year's only.
  const std::optional<TaxOutlook>& outlook() const noexcept { return outlook_; }
  // Whether a revision that answered `scope` can change the page's figures.
  static bool readsAgainAfter(const ReloadScope& scope);

  // The read in progress, or the last.
  QFuture<void> load() const { return load_; }
  int reads() const noexcept { return reads_; }

  // The file name the workbook of the year is offered under.
  QString workbookName() const;
  // Whether the outlook card is shown for the current year: a total above
  // zero or a period with a due date.
  static bool showsOutlook(const TaxOutlook& outlook);

  // What the page's buttons and rows do.
  void chooseYear(std::int64_t year);
  void editRules();
  void editProfile(TaxEditing editing);
  // Opens the sheet of one figure of the loaded year.
  void explain(TaxFigureItem item);
  kit::SheetHost* sheet() const;
  TaxFigureSheet* figureSheet() const;
  TaxRulesEditor* rulesEditor() const;
  TaxProfileEditor* profileEditor() const;

  QWidget* body() const noexcept { return body_; }
  kit::KitLabel* stateText() const noexcept { return stateText_; }
  kit::PillButton* addButton() const noexcept { return add_; }
  kit::ChoiceMenu* yearMenu() const noexcept { return yearMenu_; }
  ExcelExportButton* exportButton() const noexcept { return export_; }
  // Null while no year is shown.
  TaxReviewCard* reviewCard() const noexcept { return review_; }
  // The rows of the categories that count, in order, with the profile of each.
  const std::vector<std::pair<QWidget*, TaxProfile>>& profileRows() const noexcept {
    return profileRows_;
  }
  // The rows of subcategories that count through their parent, with each
  // subcategory.
  const std::vector<std::pair<QWidget*, Uuid>>& inheritedRows() const noexcept {
    return inheritedRows_;
  }
  // (subcategory, parent) for each profile in force that a subcategory
  // takes from a parent that counts.
  std::vector<std::pair<Uuid, Uuid>> inheritedCategories() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  // What a card shows, compared to keep the card when it shows the same.
  class Shown {
   public:
    template <class T>
    static Shown of(T value) {
      Shown shown;
      shown.value_ = std::make_shared<const Held<T>>(std::move(value));
      return shown;
    }
    bool operator==(const Shown& other) const {
      return value_ && other.value_ && value_->equals(*other.value_);
    }

   private:
    struct Value {
      virtual ~Value() = default;
      virtual bool equals(const Value& other) const = 0;
    };
    template <class T>
    struct Held : Value {
      explicit Held(T v) : value(std::move(v)) {}
      bool equals(const Value& other) const override {
        const auto* held = dynamic_cast<const Held*>(&other);
        return held != nullptr && held->value == value;
      }
      T value;
    };
    std::shared_ptr<const Value> value_;
  };
  // A card of the page, in order: `make` makes it when none shows the same.
  struct Block {
    const char* name;
    Shown shows;
    std::function<QWidget*()> make;
  };
  struct Slot {
    const char* name;
    Shown shows;
    QWidget* widget;
  };

  // The commits that can change the figures, the settings saved here, the year.
  using Key = std::tuple<std::int64_t, std::int64_t, std::int64_t>;
  Key key() const;
  Spreadsheet workbook() const;
  void read(RunTicket ticket);
  void readYear(RunTicket ticket);
  void rebuild();
  std::vector<Block> yearBlocks(const TaxYear& year, bool hidden);
  // Puts `blocks` in order, keeping the cards that show the same.
  void place(std::vector<Block> blocks);
  void placePeriods(QWidget* grid, const TaxYear& year, bool hidden);
  void present(QWidget* content);

  CofferStore& store_;
  QPointer<Navigator> navigator_;
  State state_ = State::loading;
  std::int64_t year_;
  std::int64_t changes_ = 0;
  std::int64_t settingsSaves_ = 0;
  std::optional<TaxRules> rules_;
  std::vector<TaxProfile> profiles_;
  std::vector<TaxProfile> effective_;
  std::optional<TaxSummary> summary_;
  std::optional<TaxOutlook> outlook_;
  int reads_ = 0;
  QFuture<void> load_;
  KeyedTask<Key> task_;
  QPointer<kit::SheetHost> sheet_;

  QVBoxLayout* column_ = nullptr;
  QWidget* body_ = nullptr;
  QVBoxLayout* blocks_ = nullptr;
  std::vector<Slot> slots_;
  // The cards of the periods in the grid, in order.
  std::vector<Slot> periodSlots_;
  kit::KitLabel* stateText_ = nullptr;
  kit::ChoiceMenu* yearMenu_ = nullptr;
  ExcelExportButton* export_ = nullptr;
  TaxReviewCard* review_ = nullptr;
  // The period chosen in the review card, by year, kept over rebuilds.
  std::map<std::int64_t, std::int64_t> reviewPeriods_;
  kit::PillButton* add_ = nullptr;
  std::vector<std::pair<QWidget*, TaxProfile>> profileRows_;
  std::vector<std::pair<QWidget*, Uuid>> inheritedRows_;
};

// Gives the place "Taxes" its page.
void addTaxesPlace(PlacePages& pages);

}  // namespace coffer
