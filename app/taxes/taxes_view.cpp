/*
 * Shows the tax page and keeps it in step with the ledger. Showing the page, choosing a year,
 * saving rules, recording a payment or an observed change hands a new key to the task, whose
 * read() fetches rules, stored profiles, effective profiles and the year's figures one after the
 * other. The last answer, or the first failure, calls rebuild(), which describes the page as named
 * blocks, each with the values it shows. place() then keeps the cards whose name and values are
 * unchanged and makes the others. Editors and explanations open as a sheet over the window, one at
 * a time.
 */
#include "app/taxes/taxes_view.h"

#include <QAbstractButton>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "app/importexport/excel_export_button.h"
#include "app/kit/card.h"
#include "app/kit/choice_menu.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/pressable.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"
#include "app/model/session_area.h"
#include "app/navigation/navigator.h"
#include "app/navigation/place_pages.h"
#include "app/support/late_answer.h"
#include "app/taxes/tax_cards.h"
#include "app/taxes/tax_figure_sheet.h"
#include "app/taxes/tax_outlook_card.h"
#include "app/taxes/tax_profile_editor.h"
#include "app/taxes/tax_review_card.h"
#include "app/taxes/tax_rules_card.h"
#include "app/taxes/tax_rules_editor.h"
#include "app/taxes/tax_texts.h"
#include "app/taxes/tax_workbook.h"
#include "core/money/money.h"

namespace coffer {

namespace taxes_view {
namespace {

using kit::ColorToken;
using kit::KitLabel;
using TaxStep = kit::TypeRamp::Step;

using namespace std::string_view_literals;

// The observed tables the page's figures are read from: the movements and
// their documents, the categories and their profiles, the investments'
// results. The rules and the payments are ledger settings, read again when
// saved here.
constexpr std::array kFigureTables{
    "ledgerTransaction"sv, "entry"sv,         "category"sv, "taxProfile"sv,
    "security"sv,          "securityPrice"sv, "trade"sv,    "transactionAttachment"sv};
// What only the review card's written files name besides.
constexpr std::array kFileTables{"payee"sv};

// One category that counts: its name and how it counts, pressed to edit.
kit::PressableArea* profileRow(const QString& name, const QString& text) {
  auto* row = new kit::PressableArea;
  row->setFocusPolicy(Qt::StrongFocus);
  // The row is a single press target made of labels, so its accessible name joins both texts, as
  // in "Software, VAT 21 %".
  row->setAccessibleName(name + QStringLiteral(", ") + text);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 4, 0, 4);
  line->setSpacing(8);
  auto* title = new KitLabel(name, TaxStep::body, ColorToken::ink);
  line->addWidget(title, 1, Qt::AlignVCenter);
  line->addWidget(new KitLabel(text, TaxStep::caption, ColorToken::inkSecondary), 0,
                  Qt::AlignVCenter);
  line->addWidget(new kit::SymbolMark("chevron.right", 11, ColorToken::inkTertiary), 0,
                  Qt::AlignVCenter);
  return row;
}

// Shown once rules are written but no category counts yet.
kit::Card* categoriesPrompt(std::function<void()> choose) {
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  auto* heading = new KitLabel(kit::interfaceText("Which categories are your business?"),
                               TaxStep::title3, ColorToken::ink);
  heading->setHeading(true);
  heading->setWordWrap(true);
  column->addWidget(heading);
  auto* text = new KitLabel(
      kit::interfaceText("Choose the income you invoice and the expenses of your activity, with "
                         "their VAT. Each period\u2019s VAT and payment on account are then "
                         "worked out from your transactions."),
      TaxStep::body, ColorToken::inkSecondary);
  text->setWordWrap(true);
  column->addWidget(text);
  auto* button =
      new kit::PillButton(kit::interfaceText("Choose a category"), kit::PillButton::Kind::ink);
  button->setAccessibleName(button->text());
  button->setObjectName(QStringLiteral("chooseCategory"));
  // The button is also the context of the connection, so the callback is released together with
  // it.
  QObject::connect(button, &QAbstractButton::clicked, button,
                   [choose = std::move(choose)] { choose(); });
  column->addWidget(button, 0, Qt::AlignLeft);
  return new kit::Card(content);
}

// "Transactions in GBP, USD are left out: only EUR counts here."
kit::KitLabel* currenciesNote(const CurrencyCodeSet& others, const CofferStore& store) {
  std::vector<std::string> codes;
  for (const CurrencyCode& code : others) codes.push_back(code.code());
  // Sorted so that the sentence does not depend on the order in which the set yields its codes.
  std::sort(codes.begin(), codes.end());
  std::string joined;
  for (const std::string& code : codes) joined += (joined.empty() ? "" : ", ") + code;
  const std::string base = store.environment() ? store.environment()->baseCurrency.code() : "";
  auto* note = new KitLabel(
      kit::interfaceText("Transactions in {codes} are left out: only {base} counts here.",
                         {{"codes", joined}, {"base", base}}),
      TaxStep::callout, ColorToken::caution);
  note->setWordWrap(true);
  return note;
}

}  // namespace
}  // namespace taxes_view

// Finds the categories that count through their parent: an effective profile without a stored one
// for the same category. The pairs are (category, parent) in the order of effective_; rebuild()
// relies on that order to match rows with categories.
std::vector<std::pair<Uuid, Uuid>> TaxesView::inheritedCategories() const {
  std::vector<std::pair<Uuid, Uuid>> pairs;
  for (const TaxProfile& profile : effective_) {
    const bool stored = std::any_of(profiles_.begin(), profiles_.end(), [&](const TaxProfile& own) {
      return own.categoryID == profile.categoryID;
    });
    // A category with a stored profile already has its own row, and an unstored one that deducts 0
    // percent is left off the list.
    if (stored || profile.deductiblePercent == 0) continue;
    const auto& categories = store_.categories();
    const auto found = std::find_if(categories.begin(), categories.end(),
                                    [&](const Category& c) { return c.id == profile.categoryID; });
    // A category missing from store_.categories(), or one without a parent, is skipped, as there
    // would be no name for the "As ..." text.
    if (found != categories.end() && found->parentID) {
      pairs.emplace_back(profile.categoryID, *found->parentID);
    }
  }
  return pairs;
}

// One item with a due date is enough, even when the total is zero. Without due dates the total
// must be above zero, so a zero or negative total hides the card.
bool TaxesView::showsOutlook(const TaxOutlook& outlook) {
  if (std::any_of(outlook.items.begin(), outlook.items.end(),
                  [](const TaxOutlook::Item& item) { return item.dueDate.has_value(); })) {
    return true;
  }
  return outlook.total().minorUnits > 0;
}

// Builds the fixed parts of the page and reads nothing yet: the first read is asked for in
// showEvent(). The task's callback ignores the key it is given, because read() takes the year from
// the member.
TaxesView::TaxesView(CofferStore& store, Navigator* navigator, QWidget* parent)
    : QWidget(parent),
      store_(store),
      navigator_(navigator),
      year_(store.today().year),
      load_(QtFuture::makeReadyFuture()),
      task_([this](const Key&, RunTicket ticket) { read(ticket); }) {
  using taxes_view::TaxStep;
  setObjectName(QStringLiteral("taxesView"));
  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* page = new QWidget;
  page->setAutoFillBackground(false);
  column_ = new QVBoxLayout(page);
  column_->setContentsMargins(32, 8, 32, 32);
  column_->setSpacing(24);
  auto* header = new QVBoxLayout;
  header->setSpacing(8);
  auto* title = new kit::KitLabel(kit::interfaceText("Taxes"), TaxStep::hero, kit::ColorToken::ink);
  title->setHeading(true);
  auto* subtitle = new kit::KitLabel(
      kit::interfaceText("VAT and income tax for the self-employed, by your own rules"),
      TaxStep::callout, kit::ColorToken::inkSecondary);
  subtitle->setWordWrap(true);
  header->addWidget(title);
  header->addWidget(subtitle);
  auto* headerRow = new QHBoxLayout;
  headerRow->setContentsMargins(0, 8, 0, 0);
  headerRow->setSpacing(16);
  headerRow->addLayout(header, 1);
  // The current year and the three before it, newest first: 2025 gives 2025, 2024, 2023, 2022. The
  // list is made once, when the page is built.
  std::vector<std::int64_t> years;
  for (std::int64_t back = 0; back < 4; ++back) years.push_back(year_ - back);
  yearMenu_ = kit::choiceMenu<std::int64_t>(
      QStringLiteral("Year"),
      {[this] { return year_; }, [this](std::int64_t year) { chooseYear(year); }}, years,
      [](const std::int64_t& year) { return QString::number(year); }, {}, false);
  headerRow->addWidget(yearMenu_, 0, Qt::AlignBottom);
  // Handed over as a callable, so the workbook is made from the figures held when the button asks
  // for it. The button stays hidden until rebuild() finds a year to export.
  export_ = new ExcelExportButton(workbookName(), [this] { return workbook(); });
  export_->setVisible(false);
  headerRow->addWidget(export_, 0, Qt::AlignBottom);
  header->addWidget(new ExcelExportNote(*export_, kit::ColorToken::inkSecondary));
  column_->addLayout(headerRow);
  body_ = new QWidget;
  blocks_ = new QVBoxLayout(body_);
  blocks_->setContentsMargins(0, 0, 0, 0);
  blocks_->setSpacing(24);
  column_->addWidget(body_);
  column_->addStretch(1);
  scroll->setWidget(page);
  scroll->viewport()->setAutoFillBackground(false);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scroll);
  connect(&store_.sessionArea(), &SessionArea::changed, this, [this](SessionChange change) {
    if (change != SessionChange::revision) return;
    const ReloadScope& scope = store_.revisionScope();
    if (readsAgainAfter(scope)) {
      // Counted even while the page is hidden: the key then differs from the one last read, and
      // showEvent() passes it on. A visible page asks for the read at once.
      ++changes_;
      if (isVisible()) task_.update(key());
    } else if (review_ && scope.touchesAny(taxes_view::kFileTables)) {
      // Payee names appear in no figure here, so a change to them alone needs no new read; the
      // review card just drops the files it has written with the old names.
      review_->forgetFiles();
    }
  });
  rebuild();
}

// Two keys are equal only if no observed change, no saved setting and no other year lies between
// them. Whatever should cause a new read must therefore change one of these three values.
TaxesView::Key TaxesView::key() const { return {changes_, settingsSaves_, year_}; }

bool TaxesView::readsAgainAfter(const ReloadScope& scope) {
  return scope.touchesAny(taxes_view::kFigureTables);
}

QString TaxesView::workbookName() const {
  return QStringLiteral("Tallyfern \u00b7 ") + kit::interfaceText("Taxes") + QLatin1Char(' ') +
         QString::number(year_);
}

// Empty until a year has been read. The stored profiles are passed, not the effective ones, so
// categories that merely follow their parent are not listed.
Spreadsheet TaxesView::workbook() const {
  if (!summary_ || !summary_->year) return {};
  return taxWorkbook(*summary_, *summary_->year, profiles_, [this](const Uuid& id) {
    return store_.categoryName(id).value_or(std::string());
  });
}

void TaxesView::chooseYear(std::int64_t year) {
  if (year == year_) return;
  // Set before the calls below, since the picker, workbookName() and key() all read year_.
  year_ = year;
  yearMenu_->picker()->refresh();
  export_->setFileName(workbookName());
  task_.update(key());
}

TaxesView::~TaxesView() {
  if (sheet_) {
    // The sheet is made over the window, not inside this view, so it has to be closed here. Its
    // signals to the view are cut first, so that closing it cannot call back into a view being
    // destroyed.
    disconnect(sheet_, nullptr, this, nullptr);
    sheet_->reject();
  }
}

void TaxesView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Also covers the changes counted while the page was hidden, as they are part of the key.
  task_.update(key());
}

void TaxesView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // A hidden page needs no answer; the next showEvent() asks again.
  task_.cancel();
}

// Runs the reads as a chain: each starts inside the answer to the one before, under the same
// ticket, and load_ holds the step under way. A failure ends the chain and shows the failed text.
// state_ is not set back to loading, so the cards of the last answer stay up while a new one is
// awaited.
void TaxesView::read(RunTicket ticket) {
  ++reads_;
  auto failed = [this] {
    state_ = State::failed;
    rebuild();
  };
  load_ =
      deliverTo(this, store_.taxes().taxRules(), ticket,
                [this, ticket, failed](ReadResult<std::optional<TaxRules>> rules) {
                  // An empty optional is a proper answer, meaning that no rules are written yet,
                  // and the chain goes on. Only a result holding something other than the optional
                  // is a failure.
                  if (!std::holds_alternative<std::optional<TaxRules>>(rules)) return failed();
                  rules_ = std::get<std::optional<TaxRules>>(rules);
                  load_ = deliverTo(
                      this, store_.taxes().storedTaxProfiles(), ticket,
                      [this, ticket, failed](ReadResult<std::vector<TaxProfile>> stored) {
                        if (!std::holds_alternative<std::vector<TaxProfile>>(stored))
                          return failed();
                        profiles_ = std::get<std::vector<TaxProfile>>(stored);
                        load_ = deliverTo(
                            this, store_.taxes().taxProfiles(), ticket,
                            [this, ticket, failed](ReadResult<std::vector<TaxProfile>> effective) {
                              if (!std::holds_alternative<std::vector<TaxProfile>>(effective)) {
                                return failed();
                              }
                              effective_ = std::get<std::vector<TaxProfile>>(effective);
                              // The figures come last, so that rebuild() finds rules, profiles and
                              // figures from the same run of the chain.
                              readYear(ticket);
                            });
                      });
                });
}

void TaxesView::readYear(RunTicket ticket) {
  auto failed = [this] {
    state_ = State::failed;
    rebuild();
  };
  using Figures = std::optional<TaxFigures>;
  load_ = deliverTo(this, store_.taxes().taxFigures(year_), ticket,
                    [this, failed](ReadResult<Figures> read) {
                      if (!std::holds_alternative<Figures>(read)) return failed();
                      Figures figures = std::get<Figures>(std::move(read));
                      // Unlike with the rules, an empty answer is a failure here. Figures without
                      // a year still pass, as summary_->year is itself optional and is tested
                      // wherever it is used.
                      if (!figures) return failed();
                      summary_ = std::move(figures->summary);
                      outlook_ = std::move(figures->outlook);
                      state_ = State::full;
                      rebuild();
                    });
}

// Describes the page from top to bottom and leaves the making of widgets to place(). A block's
// Shown value must cover what its factory displays, because a card with an equal value is kept as
// it is and would go stale otherwise. Shown::of(0) marks a block whose content does not vary while
// it stays on the page.
void TaxesView::rebuild() {
  using kit::ColorToken;
  using kit::KitLabel;
  using taxes_view::TaxStep;
  // Never a workbook of a year the screen no longer shows.
  export_->setVisible(state_ == State::full && summary_ && summary_->year);
  std::vector<Block> blocks;
  // While loading or failed, the page is one line of text. Being part of the Shown value, the
  // state makes the line anew when loading turns into failed.
  if (state_ != State::full) {
    blocks.push_back({"state", Shown::of(state_), [this] {
                        stateText_ =
                            new KitLabel(state_ == State::loading
                                             ? kit::interfaceText("Reading your taxes\u2026")
                                             : kit::interfaceText("Your taxes could not be read."),
                                         TaxStep::body, ColorToken::inkSecondary);
                        stateText_->setWordWrap(true);
                        return stateText_;
                      }});
    place(std::move(blocks));
    return;
  }
  // Goes into the Shown value of the blocks that receive it, so they are made again when amounts
  // become hidden or visible.
  const bool hidden = kit::hidesAmounts(this);
  // The steps of setting up come in order: without rules only the rules prompt, with rules but no
  // stored profile the categories prompt, and with both the figures of the year.
  if (!rules_) {
    blocks.push_back({"rulesPrompt", Shown::of(0), [this]() -> QWidget* {
                        return new TaxRulesPrompt([this] { editRules(); });
                      }});
  } else if (profiles_.empty()) {
    blocks.push_back({"categoriesPrompt", Shown::of(0), [this]() -> QWidget* {
                        return taxes_view::categoriesPrompt(
                            [this] { editProfile({TaxEditing::New{}}); });
                      }});
  } else if (summary_ && summary_->year) {
    for (Block& block : yearBlocks(*summary_->year, hidden)) blocks.push_back(std::move(block));
  }
  if (rules_) {
    blocks.push_back({"rules", Shown::of(std::pair(*rules_, hidden)), [this, hidden]() -> QWidget* {
                        return new TaxRulesCard(*rules_, hidden, [this] { editRules(); });
                      }});
  }

  // The rows of the categories that count, as they read.
  struct Row {
    QString name;
    QString text;
    bool operator==(const Row&) const = default;
  };
  // Stored profiles come first and inherited categories after them. The card's factory tells the
  // two apart by index alone, so this order must stay.
  std::vector<Row> rows;
  for (const TaxProfile& profile : profiles_) {
    bool income = false;
    // A stored profile may belong to an archived category, so both lists are searched. Found in
    // neither, it is described as an expense.
    for (const auto* list : {&store_.categories(), &store_.archivedCategories()}) {
      const auto found = std::find_if(list->begin(), list->end(), [&](const Category& category) {
        return category.id == profile.categoryID;
      });
      if (found != list->end()) {
        income = found->kind == CategoryKind::income;
        break;
      }
    }
    rows.push_back(
        {QString::fromStdString(store_.categoryName(profile.categoryID).value_or(std::string())),
         QString::fromStdString(profileText(profile, income))});
  }
  const std::vector<std::pair<Uuid, Uuid>> inherited = inheritedCategories();
  for (const auto& [sub, parent] : inherited) {
    const std::string parentName = store_.categoryName(parent).value_or(std::string());
    rows.push_back({QString::fromStdString(store_.categoryName(sub).value_or(std::string())),
                    kit::interfaceText("As {name}", {{"name", parentName}})});
  }
  blocks.push_back(
      {"categories", Shown::of(std::tuple(profiles_, inherited, rows)), [this, rows, inherited] {
         // These still point into the card being replaced, which place() deletes only after the
         // new one is made.
         profileRows_.clear();
         inheritedRows_.clear();
         auto* content = new QWidget;
         auto* card = new QVBoxLayout(content);
         card->setContentsMargins(0, 0, 0, 0);
         card->setSpacing(12);
         auto* titleRow = new QHBoxLayout;
         auto* heading = new KitLabel(kit::interfaceText("Categories that count"), TaxStep::title3,
                                      ColorToken::ink);
         heading->setHeading(true);
         titleRow->addWidget(heading, 1, Qt::AlignVCenter);
         add_ = new kit::PillButton(kit::interfaceText("Add"), kit::PillButton::Kind::glass);
         add_->setAccessibleName(add_->text());
         titleRow->addWidget(add_, 0, Qt::AlignVCenter);
         connect(add_, &QAbstractButton::clicked, this,
                 [this] { editProfile({TaxEditing::New{}}); });
         card->addLayout(titleRow);
         for (std::size_t i = 0; i < rows.size(); ++i) {
           kit::PressableArea* row = taxes_view::profileRow(rows[i].name, rows[i].text);
           // With three stored profiles and two inherited categories, rows 0 to 2 open their
           // profile, and rows 3 and 4 stand for inherited[0] and inherited[1].
           if (i < profiles_.size()) {
             // Copied into the handler, because a later read may replace profiles_ while this card
             // is still there.
             const TaxProfile profile = profiles_[i];
             connect(row, &QAbstractButton::clicked, this,
                     [this, profile] { editProfile({TaxEditing{profile}}); });
             profileRows_.emplace_back(row, profile);
           } else {
             // The category has no profile of its own, so pressing the row starts a new one for it
             // instead of opening its parent's.
             const Uuid id = inherited[i - profiles_.size()].first;
             connect(row, &QAbstractButton::clicked, this,
                     [this, id] { editProfile({TaxEditing::New{id}}); });
             inheritedRows_.emplace_back(row, id);
           }
           card->addWidget(row);
         }
         return new kit::Card(content);
       }});
  blocks.push_back(
      {"footnote", Shown::of(0), []() -> QWidget* {
         auto* footnote = new KitLabel(
             kit::interfaceText("A guide worked out from your data and your rules, not a tax "
                                "return. Each transaction counts on the day the money moved, or on "
                                "its invoice\u2019s date when it has one. Check it with your "
                                "adviser before you file."),
             TaxStep::caption, ColorToken::inkSecondary);
         footnote->setWordWrap(true);
         return footnote;
       }});
  try {
    place(std::move(blocks));
  } catch (const MoneyError&) {
    // A total beyond the range of minor units: no figure of the year is shown.
    state_ = State::failed;
    // This does not go round again: a failed state returns from the first branch, outside this
    // try. place() has emptied slots_ before rethrowing, so the message goes onto a bare page.
    rebuild();
  }
}

// Call only with summary_ set, as it is read without a test. The factories read the members when
// place() runs them, within the same rebuild().
std::vector<TaxesView::Block> TaxesView::yearBlocks(const TaxYear& year, bool hidden) {
  std::vector<Block> blocks;
  // The outlook is shown for the current year alone; an earlier year chosen in the menu leaves it
  // out even when one was read.
  if (outlook_ && year_ == store_.today().year && showsOutlook(*outlook_)) {
    blocks.push_back(
        {"outlook", Shown::of(std::pair(*outlook_, hidden)),
         [this, hidden]() -> QWidget* { return new TaxOutlookCard(store_, *outlook_, hidden); }});
  }
  if (!summary_->otherCurrencies.empty()) {
    blocks.push_back({"currencies", Shown::of(summary_->otherCurrencies), [this]() -> QWidget* {
                        return taxes_view::currenciesNote(summary_->otherCurrencies, store_);
                      }});
  }
  // The grid stays while the year has as many periods; each card in it is
  // made again only when its own figures change.
  blocks.push_back({"periods", Shown::of(std::pair(year.year, year.periods.size())), [this] {
                      // The old period cards are children of the old grid and go with it, so their
                      // slots must not be reused. The new grid starts empty and placePeriods()
                      // fills it.
                      periodSlots_.clear();
                      auto* periods = new QWidget;
                      auto* layout = new QGridLayout(periods);
                      layout->setContentsMargins(0, 0, 0, 0);
                      layout->setSpacing(16);
                      return periods;
                    }});
  // The review card follows the year's periods; read again, it reads its
  // period again.
  std::vector<std::pair<std::int64_t, std::int64_t>> months;
  for (const TaxYear::Period& p : year.periods) months.emplace_back(p.firstMonth, p.lastMonth);
  // The period last chosen in the review card is remembered for each year, so coming back to a
  // year reopens it there. A year without a choice starts where taxReviewStartPeriod() says.
  const auto chosen = reviewPeriods_.find(year.year);
  const std::int64_t period =
      chosen != reviewPeriods_.end() ? chosen->second : taxReviewStartPeriod(year, store_.today());
  // The figures and the chosen period are left out of the compared values, so new figures keep the
  // card and place() refreshes it. Going from quarters to months changes the list of months and
  // does make a new card.
  blocks.push_back({"review", Shown::of(std::tuple(year.year, months, hidden)),
                    [this, year, period, hidden]() -> QWidget* {
                      // Copied so that a choice is filed under the year this card shows, even if
                      // another year has been picked in the menu since.
                      const std::int64_t shownYear = year.year;
                      review_ = new TaxReviewCard(
                          store_, year, period, navigator_.data(), hidden,
                          [this](Uuid id) { editProfile({TaxEditing::New{id}}); },
                          [this, shownYear](std::int64_t n) { reviewPeriods_[shownYear] = n; });
                      return review_;
                    }});
  blocks.push_back({"year", Shown::of(*summary_),
                    [this]() -> QWidget* { return new TaxYearCard(*summary_, *summary_->year); }});
  return blocks;
}

namespace taxes_view {
namespace {

// The widgets of `root` that take focus by the keyboard, in order.
std::vector<QWidget*> focusables(QWidget* root) {
  // The position in this list stands for a widget across two makings of a card, so the order must
  // come out the same for the same structure: the root first, then its descendants as
  // findChildren() yields them.
  std::vector<QWidget*> found;
  if (root->focusPolicy() & Qt::TabFocus) found.push_back(root);
  for (QWidget* child : root->findChildren<QWidget*>()) {
    if (child->focusPolicy() & Qt::TabFocus) found.push_back(child);
  }
  return found;
}

}  // namespace
}  // namespace taxes_view

// Works in three steps: keep or make a card for each block, bring the grid and a kept review card
// up to date, then delete what is left over and lay the cards out. The steps that may throw a
// MoneyError come before the page layout is touched.
void TaxesView::place(std::vector<Block> blocks) {
  // Where the focus is, to give it back inside a card made again.
  QWidget* focused = window()->focusWidget();
  const char* focusedSlot = nullptr;
  std::ptrdiff_t focusedIndex = -1;
  for (const Slot& slot : slots_) {
    if (focused == nullptr || (focused != slot.widget && !slot.widget->isAncestorOf(focused)))
      continue;
    focusedSlot = slot.name;
    const std::vector<QWidget*> all = taxes_view::focusables(slot.widget);
    // A focused widget that Tab does not reach is not in the list, and the index is then the
    // list's size; it is limited to the last entry when used below.
    focusedIndex = std::find(all.begin(), all.end(), focused) - all.begin();
  }

  std::vector<Slot> placed;
  std::vector<QWidget*> made;
  try {
    for (Block& block : blocks) {
      // The same name is not enough: the values shown must be equal too.
      const auto kept = std::find_if(slots_.begin(), slots_.end(), [&](const Slot& slot) {
        return slot.widget != nullptr && std::string_view(slot.name) == block.name &&
               slot.shows == block.shows;
      });
      if (kept != slots_.end()) {
        placed.push_back(*kept);
        // Marks the card as taken. What slots_ still points to after the loop is what the page no
        // longer shows, and deleting a null pointer does nothing.
        kept->widget = nullptr;
        continue;
      }
      QWidget* widget = block.make();
      // A new card has no parent until it is laid out, so this list is what lets the catch block
      // delete it.
      made.push_back(widget);
      placed.push_back({block.name, std::move(block.shows), widget});
    }
    // The cards inside the grid and the review card kept over the new year.
    if (state_ == State::full && summary_ && summary_->year) {
      const TaxYear& year = *summary_->year;
      const bool hidden = kit::hidesAmounts(this);
      for (const Slot& slot : placed) {
        // Runs for a kept grid and for a new one, since the factory leaves the grid empty.
        if (std::string_view(slot.name) == "periods") placePeriods(slot.widget, year, hidden);
      }
      // A card just made was built with this year and needs no refresh. The second test matters
      // because review_ may still point to a card that is about to be dropped.
      if (review_ && std::find(made.begin(), made.end(), review_) == made.end() &&
          std::any_of(placed.begin(), placed.end(),
                      [&](const Slot& slot) { return slot.widget == review_; })) {
        review_->refresh(year);
      }
    }
  } catch (...) {
    // The cards are spread over three lists: new ones in `made`, kept ones in `placed` and unused
    // ones in slots_. New cards are in `placed` too, so the second loop skips them to avoid
    // deleting twice. Every pointer into the cards is then cleared before the exception goes on to
    // rebuild().
    for (QWidget* widget : made) delete widget;
    for (Slot& slot : placed) {
      if (std::find(made.begin(), made.end(), slot.widget) == made.end()) delete slot.widget;
    }
    for (Slot& slot : slots_) delete slot.widget;
    slots_.clear();
    periodSlots_.clear();
    review_ = nullptr;
    stateText_ = nullptr;
    add_ = nullptr;
    profileRows_.clear();
    inheritedRows_.clear();
    throw;
  }

  // Only a read's answer places cards, never a press inside a card it drops.
  for (Slot& slot : slots_) delete slot.widget;
  while (QLayoutItem* item = blocks_->takeAt(0)) delete item;
  // Emptying the layout removed only its items, not the widgets. Adding them again gives the new
  // order, and new cards get body_ as their parent here.
  for (const Slot& slot : placed) blocks_->addWidget(slot.widget);
  slots_ = std::move(placed);
  const auto has = [&](std::string_view name) {
    return std::any_of(slots_.begin(), slots_.end(),
                       [&](const Slot& slot) { return std::string_view(slot.name) == name; });
  };
  // A block that is gone took its widgets with it, so the pointers into it are reset. For a block
  // still present, they were set by its factory or remain valid with the kept card.
  if (!has("review")) review_ = nullptr;
  if (!has("state")) stateText_ = nullptr;
  if (!has("periods")) periodSlots_.clear();
  if (!has("categories")) {
    add_ = nullptr;
    profileRows_.clear();
    inheritedRows_.clear();
  }

  if (focusedSlot != nullptr && focusedIndex >= 0) {
    const auto again = std::find_if(slots_.begin(), slots_.end(), [&](const Slot& slot) {
      return std::string_view(slot.name) == focusedSlot;
    });
    // A kept card still has the focus and is left alone. `focused` may be deleted by now, so it is
    // compared but never dereferenced.
    if (again != slots_.end() && window()->focusWidget() != focused) {
      const std::vector<QWidget*> all = taxes_view::focusables(again->widget);
      // If the new card has fewer places for the focus, the last one gets it: index 5 among three
      // widgets becomes index 2.
      if (!all.empty())
        all[std::min<std::size_t>(static_cast<std::size_t>(focusedIndex), all.size() - 1)]
            ->setFocus(Qt::OtherFocusReason);
    }
  }
}

// Updates the cards inside the grid one by one, so a change in one period leaves the others in
// place. The cast relies on the "periods" factory giving its widget a QGridLayout.
void TaxesView::placePeriods(QWidget* grid, const TaxYear& year, bool hidden) {
  auto* layout = static_cast<QGridLayout*>(grid->layout());
  std::vector<Slot> placed;
  for (std::size_t i = 0; i < year.periods.size() && i < year.instalments.size(); ++i) {
    // The rules are compared too, so saving different rules makes every period card again even
    // where its amounts stay the same.
    Shown shows = Shown::of(std::tuple(year.periods[i], year.instalments[i], year.rules, hidden));
    if (i < periodSlots_.size() && periodSlots_[i].shows == shows) {
      placed.push_back(periodSlots_[i]);
      continue;
    }
    // The period's own number, which explain() counts from 1, not the index i, which starts at 0.
    const std::int64_t number = year.periods[i].number;
    auto* card = new TaxPeriodCard(year.periods[i], year.instalments[i], year, hidden,
                                   [this, number](TaxFigure figure) {
                                     explain({figure, number});
                                   });
    if (i < periodSlots_.size()) {
      // replaceWidget() hands the old layout item back to the caller and does not delete the old
      // widget, so both are deleted here.
      delete layout->replaceWidget(periodSlots_[i].widget, card);
      delete periodSlots_[i].widget;
    } else {
      // Two cards to a row: index 0 goes to row 0, column 0, and index 3 to row 1, column 1.
      layout->addWidget(card, static_cast<int>(i / 2), static_cast<int>(i % 2));
    }
    placed.push_back({"period", std::move(shows), card});
  }
  // A kept grid has the same number of periods, but the list of instalments may have become
  // shorter; the cards past the new end are removed.
  for (std::size_t i = placed.size(); i < periodSlots_.size(); ++i) delete periodSlots_[i].widget;
  periodSlots_ = std::move(placed);
}

void TaxesView::present(QWidget* content) {
  sheet_ = new kit::SheetHost(content, window());
  sheet_->sheetChromeForwarding(kit::hidesAmounts(this));
  sheet_->present();
}

void TaxesView::editRules() {
  // While a sheet is open, a second press does nothing; the other two openers keep to the same
  // rule.
  if (sheet_) return;
  present(new TaxRulesEditor(store_, rules_, [this](const TaxRules& rules) {
    // Taken over at once, so that opening the editor again before the read returns starts from the
    // saved rules. The counter is needed because rules are in none of the observed tables: without
    // it the key would not change.
    rules_ = rules;
    ++settingsSaves_;
    task_.update(key());
  }));
}

void TaxesView::editProfile(TaxEditing editing) {
  if (sheet_) return;
  // Needs no callback for saving: taxProfile is among the observed tables, so a stored change
  // comes back through the store's revision.
  present(new TaxProfileEditor(store_, profiles_, effective_, std::move(editing)));
}

void TaxesView::explain(TaxFigureItem item) {
  if (sheet_ || !summary_ || !summary_->year) return;
  const TaxYear& year = *summary_->year;
  // Periods count from 1 and must exist in both lists: with four periods and four instalments, 1
  // to 4 pass, while 0 and 5 open nothing.
  if (item.period < 1 || static_cast<std::size_t>(item.period) > year.periods.size() ||
      static_cast<std::size_t>(item.period) > year.instalments.size()) {
    return;
  }
  auto* sheet = new TaxFigureSheet(store_, year, item, navigator_.data(), kit::hidesAmounts(this));
  // A payment is a ledger setting the app model does not observe.
  connect(sheet, &TaxFigureSheet::recorded, this, [this] {
    ++settingsSaves_;
    task_.update(key());
  });
  present(sheet);
}

kit::SheetHost* TaxesView::sheet() const { return sheet_.data(); }

// Null when no sheet is open and also when the open one holds something else, as the cast tests
// the type of the content. The two getters below work the same way.
TaxFigureSheet* TaxesView::figureSheet() const {
  return sheet_ ? qobject_cast<TaxFigureSheet*>(sheet_->content()) : nullptr;
}

TaxRulesEditor* TaxesView::rulesEditor() const {
  return sheet_ ? qobject_cast<TaxRulesEditor*>(sheet_->content()) : nullptr;
}

TaxProfileEditor* TaxesView::profileEditor() const {
  return sheet_ ? qobject_cast<TaxProfileEditor*>(sheet_->content()) : nullptr;
}

void addTaxesPlace(PlacePages& pages) {
  pages.add(Destination::taxes, [](const PageObjects& objects) -> QWidget* {
    // TaxesView takes the store by reference, so a null pointer has to be stopped here; no page is
    // made then.
    if (objects.store == nullptr) return nullptr;
    return new TaxesView(*objects.store, objects.navigator);
  });
}

}  // namespace coffer
