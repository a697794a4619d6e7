// The gallery's taxes pages: the year card beside the rules card and the
// prompt; two period cards, with amounts shown and hidden; the rules editor
// new, refused and filled; and the tax profile editor for a new expense
// category, an income category, a child of a counting parent, and a stored
// profile with its removal confirmation; the figure sheet of the VAT of a
// period and of the payment on account.
#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "app/kit/destructive_confirmation.h"
#include "app/kit/form_style.h"
#include "app/kit/interface_text.h"
#include "app/kit/number_field.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/switch_style.h"
#include "app/model/coffer_store.h"
#include "app/navigation/navigator.h"
#include "app/taxes/tax_cards.h"
#include "app/taxes/tax_figure_sheet.h"
#include "app/taxes/tax_outlook_card.h"
#include "app/taxes/tax_profile_editor.h"
#include "app/taxes/tax_review_card.h"
#include "app/taxes/tax_rules_card.h"
#include "app/taxes/tax_rules_editor.h"
#include "app/taxes/taxes_view.h"
#include "core/dates/clock.h"
#include "gallery_scenes.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace tax_pages {
namespace {

// The year, the filled rules editor and the taxes place take their rules from here, so a change
// shows on those pages together. Rates are whole numbers in hundredths of a percent, so 2000 is 20
// percent.
TaxRules galleryRules() {
  return TaxRules(TaxRules::Period::quarterly, TaxRules::Instalment::netSoFar, 2000, 700,
                  euros(200000), 20, 1);
}

// The rates and sums have to agree, since nothing here works them out. At scale 1, 21 percent of
// 940000 is 197400 and 10 percent of 60000 is 6000; together they give the income base of 1000000
// and the 203400 of VAT charged. The deductible side has one rate, so 180000 and 37800 appear
// twice. The scale multiplies every amount and leaves the rates alone, which keeps the sums true
// for other quarters.
TaxYear::Period galleryPeriod(std::int64_t number, std::int64_t first, std::int64_t last,
                              std::int64_t scale) {
  return TaxYear::Period{.number = number,
                         .firstMonth = first,
                         .lastMonth = last,
                         .charged = {{2100, euros(940000 * scale), euros(197400 * scale)},
                                     {1000, euros(60000 * scale), euros(6000 * scale)}},
                         .deductible = {{2100, euros(180000 * scale), euros(37800 * scale)}},
                         .contributions = {},
                         .incomeBase = euros(1000000 * scale),
                         .vatCharged = euros(203400 * scale),
                         .withheld = euros(150000 * scale),
                         .expenseBase = euros(180000 * scale),
                         .vatDeductible = euros(37800 * scale)};
}

// The figures are set by hand, so a change to galleryPeriod doesn't reach them. The base of 820000
// is the first quarter's income base of 1000000 less its expense base of 180000, and the 57400
// passed for that quarter is 7 percent of it, the 700 in galleryRules. The amount fills both due
// and amount, with zero withheld and paid before in between. An empty recorded value stands for a
// payment not yet written down, which is different from a recorded zero.
TaxYear::Instalment galleryInstalment(std::int64_t amount, std::int64_t deduction,
                                      std::optional<std::int64_t> recorded) {
  return TaxYear::Instalment{
      .base = euros(820000),
      .deduction = euros(deduction),
      .rate = 2000,
      .due = euros(amount),
      .withheld = euros(0),
      .paidBefore = euros(0),
      .amount = euros(amount),
      .recorded = recorded ? std::optional<Money>(euros(*recorded)) : std::nullopt};
}

// Periods and instalments are matched by position, and periodsPage reads both lists with one
// index, so a period added here needs an instalment at the same place. The second quarter is the
// first at twice the scale. The first has its payment recorded and the second has not, so the two
// cards show both cases.
TaxYear galleryYear() {
  return TaxYear{.year = 2026,
                 .currency = CurrencyCode::eur(),
                 .rules = galleryRules(),
                 .periods = {galleryPeriod(1, 1, 3, 1), galleryPeriod(2, 4, 6, 2)},
                 .instalments = {galleryInstalment(14000, 57400, 14000),
                                 galleryInstalment(12800, 140000, std::nullopt)},
                 .otherCurrencies = {}};
}

QString taxesTitle(GalleryLanguage language) { return galleryText(language, "Taxes", "Impuestos"); }

std::unique_ptr<QWidget> yearPage(GalleryLanguage language) {
  // Static, so the year outlives the windows made from it and is built once. It holds no text in
  // the gallery's language, so one copy does for both languages.
  static const TaxYear year = galleryYear();
  auto* row = new QHBoxLayout;
  row->setSpacing(16);
  auto* left = new QVBoxLayout;
  left->setSpacing(16);
  // The cards are made without a parent. Qt gives them one when the row they sit in is installed
  // on a widget, and from then on that widget tree deletes them.
  left->addWidget(new TaxRulesCard(year.rules, false, {}));
  left->addWidget(new TaxRulesPrompt({}));
  // The stretch takes the spare height, so the cards stay at the top at their own height instead
  // of being pulled to the length of the taller column.
  left->addStretch(1);
  auto* right = new QVBoxLayout;
  right->addWidget(
      new TaxYearCard(TaxSummary{year, euros(84020), euros(-12550 + 30000), {}}, year));
  right->addStretch(1);
  row->addLayout(left, 1);
  row->addLayout(right, 1);
  return headedWindow(taxesTitle(language), row);
}

std::unique_ptr<QWidget> periodsPage(GalleryLanguage language, bool hidden) {
  static const TaxYear year = galleryYear();
  auto* row = new QHBoxLayout;
  row->setSpacing(16);
  // The bound comes from the periods alone, while the instalments are read with the same index.
  // There must be at least as many instalments as periods.
  for (std::size_t i = 0; i < year.periods.size(); ++i) {
    auto* column = new QVBoxLayout;
    column->addWidget(
        new TaxPeriodCard(year.periods[i], year.instalments[i], year, hidden, [](TaxFigure) {}));
    column->addStretch(1);
    row->addLayout(column, 1);
  }
  auto window = headedWindow(taxesTitle(language), row);
  // The flag is given twice, to each card when it is built and to the window here. Both come from
  // the one parameter, so the cards and what surrounds them can't disagree.
  kit::setHidesAmounts(window.get(), hidden);
  return window;
}

// An app model over an in-memory ledger with the categories the editors
// offer, the window dimmed under one sheet.
class TaxSheetScene : public QWidget {
 public:
  explicit TaxSheetScene(GalleryLanguage language)
      : environment_(AppDatabase::inMemory(), CurrencyCode::eur(), false, std::nullopt),
        store_(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr),
        layers_(this) {
    kit::sheetBackground(this);
    // Saves a category in the ledger and hands it back with its new id. The order of the calls
    // matters: Office has to exist before Software can name it as its parent.
    auto named = [&](const char* english, const char* spanish, CategoryKind kind,
                     std::optional<Uuid> parent) {
      Category category;
      category.id = Uuid::timeOrdered();
      category.name = galleryText(language, english, spanish).toStdString();
      category.kind = kind;
      category.parentID = parent;
      environment_.categories->save(category);
      return category;
    };
    office = named("Office", "Oficina", CategoryKind::expense, std::nullopt);
    software = named("Software", "Programas", CategoryKind::expense, office.id);
    fees = named("Consulting fees", "Honorarios", CategoryKind::income, std::nullopt);
    // The categories are already in the ledger at this point, so the one reload that follows can
    // bring them into the app model before an editor is built on it.
    store_.setEnvironment(environment_);
    settled(store_.reload());
    layers_.setHeadedPage(taxesTitle(language));
    layers_.addScrim();
  }
  // Members are destroyed before the QWidget base class deletes its children, so without this body
  // the sheet would outlive the store it was built on. Taking direct children is enough, and
  // needed: each of them deletes its own descendants, and a list with those in it too would delete
  // them twice.
  ~TaxSheetScene() override {
    // The widgets go before the app model they read.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
  }

  CofferStore& store() { return store_; }
  void setSheet(QWidget* content, kit::Form* form, int width) {
    // The height follows the form, with 420 as the least and the scene's height less 96 as the
    // most. In a scene 800 high, a body of 300 wants 396 and gets 420, while a body of 900 wants
    // 996 and gets 704. The upper limit is applied last, so in a scene lower than 516 it wins over
    // the 420. The function keeps the form's pointer, so the form must live as long as the sheet.
    auto size = [form, width](const kit::SheetHost&, QSize scene) {
      const int wanted = form->body()->sizeHint().height() + 96;
      return QSize(width, std::min(std::max(wanted, 420), scene.height() - 96));
    };
    layers_.setSheet(content, GallerySheetLayers::Chrome::forwarding, size, 72);
  }
  void setOver(kit::AlertBox* over) { layers_.setOver(over); }
  // Shown scrolled to its end: the form is taller than the sheet.
  void scrollToEnd(kit::Form* form) { scrolled_ = form; }

  Category office;
  Category software;
  Category fees;
  Navigator navigator;

 protected:
  void resizeEvent(QResizeEvent*) override { layers_.layOut(); }
  // Scrolling waits for the show because a scroll bar's range isn't known until the form has been
  // laid out at its final size. Scenes that didn't call scrollToEnd stop at the null check and
  // stay at the top.
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    if (scrolled_ == nullptr) return;
    QScrollBar* bar = scrolled_->verticalScrollBar();
    // The maximum is read inside the function, when it runs, and not at the time of the show
    // event, when the range may still be that of an earlier layout.
    beforeGalleryDraw(bar, [bar] { bar->setValue(bar->maximum()); });
  }

 private:
  AppEnvironment environment_;
  CofferStore store_;
  GallerySheetLayers layers_;
  kit::Form* scrolled_ = nullptr;
};

enum class RulesState { fresh, refused, filled };

// A fresh editor gets no rules and is left untouched. The refused one starts the same way, then
// has a rate typed in and a save asked for. The filled one gets the gallery's rules and is
// scrolled to its end, which must be asked for before the scene is shown.
std::unique_ptr<QWidget> rulesEditorPage(GalleryLanguage language, RulesState state) {
  auto scene = std::make_unique<TaxSheetScene>(language);
  std::optional<TaxRules> rules;
  if (state == RulesState::filled) rules = galleryRules();
  auto* editor = new TaxRulesEditor(scene->store(), rules, {});
  scene->setSheet(editor, editor->form(), 520);
  if (state == RulesState::filled) scene->scrollToEnd(editor->form());
  if (state == RulesState::refused) {
    // The text goes in as if typed, and the save that follows makes the editor judge it. The
    // save's result is dropped, since the picture is of the editor after its answer.
    editor->field(TaxRulesForm::Field::instalmentRate)->setText(QStringLiteral("120"));
    (void)editor->save();
  }
  return scene;
}

enum class FigureState { vatResult, payment, refused, hidden };

// The figure sheet over the gallery year, its first quarter made of the
// scene's categories.
std::unique_ptr<QWidget> figureSheetPage(GalleryLanguage language, FigureState state) {
  auto scene = std::make_unique<TaxSheetScene>(language);
  // A copy of its own, unlike the static year of the card pages: the contributions added below
  // carry category ids that are made anew with each scene.
  TaxYear year = galleryYear();
  // The rows repeat the quarter's totals split by category: fees bring the base of 1000000, the
  // VAT of 203400 and the 150000 withheld, and Office brings the 180000 and 37800 on the expense
  // side. If galleryPeriod changes, these have to follow or the sheet's rows won't add up to its
  // figure.
  year.periods[0].contributions = {
      {scene->fees.id, true, 2100, euros(1063000), euros(1000000), euros(203400), euros(150000)},
      {scene->office.id, false, 2100, euros(217800), euros(180000), euros(37800), euros(0)}};
  const bool hidden = state == FigureState::hidden;
  // The condition groups as "VAT result or hidden", so the hidden page shows the VAT sheet and the
  // payment and refused pages show the instalment.
  const TaxFigure figure =
      state == FigureState::vatResult || hidden ? TaxFigure::vatResult : TaxFigure::instalment;
  auto* sheet = new TaxFigureSheet(scene->store(), year, {figure, 1}, &scene->navigator, hidden);
  kit::setHidesAmounts(scene.get(), hidden);
  scene->setSheet(sheet, sheet->form(), 500);
  // This types into the payment field, so the refused state has to stay among those that open the
  // instalment figure above. The negative amount is what the save is meant to turn down.
  if (state == FigureState::refused) {
    sheet->paidField()->setText(QStringLiteral("-12"));
    (void)sheet->savePayment();
  }
  return scene;
}

// The scene's clock stands at 15 March 2026, so the first entry's date, 20 January, has passed and
// the second's, 20 April, is still ahead. The set-aside sheet is given the total of this same
// outlook, so a change of amount here shows on its pages too.
TaxOutlook galleryOutlook() {
  return TaxOutlook{
      {{2026, 4, 10, 12, false, euros(166200), euros(14000), std::nullopt,
        CalendarDate{2026, 1, 20}},
       {2026, 1, 1, 3, true, euros(82000), euros(12800), euros(246000), CalendarDate{2026, 4, 20}}},
      CurrencyCode::eur()};
}

std::unique_ptr<QWidget> outlookPage(GalleryLanguage language, bool hidden) {
  // The scene is built for its store alone. The card goes into a plain window beside it, not into
  // the scene's sheet.
  auto scene = std::make_unique<TaxSheetScene>(language);
  auto* row = new QHBoxLayout;
  auto* column = new QVBoxLayout;
  column->addWidget(new TaxOutlookCard(scene->store(), galleryOutlook(), hidden));
  column->addStretch(1);
  row->addLayout(column, 1);
  row->addStretch(1);
  auto window = headedWindow(taxesTitle(language), row);
  kit::setHidesAmounts(window.get(), hidden);
  // The scene only lends its app model; it goes with the window.
  QWidget* lender = scene.release();
  // The window takes over the scene that release() let go of, and with it the store the card was
  // built on. Had the unique_ptr kept it, the scene would be deleted on return, before the window
  // is drawn.
  lender->setParent(window.get());
  // Showing a window also shows its children unless they were hidden explicitly. Without this line
  // the scene would be painted over the card.
  lender->hide();
  return window;
}

enum class SetAsideState { fresh, refused };

// The refused page presses save on the sheet just as it opens, with nothing typed.
std::unique_ptr<QWidget> setAsidePage(GalleryLanguage language, SetAsideState state) {
  auto scene = std::make_unique<TaxSheetScene>(language);
  auto* sheet = new TaxSetAsideSheet(scene->store(), galleryOutlook().total());
  scene->setSheet(sheet, sheet->form(), 440);
  if (state == SetAsideState::refused) (void)sheet->save();
  return scene;
}

enum class ProfileState { expense, income, child, stored, removing };

// The states differ in what is being edited and in what is done to the editor afterwards. Changes
// to the fields come after setSheet, and each state touches the editor in its own branch, so a new
// state needs a branch for both steps.
std::unique_ptr<QWidget> profileEditorPage(GalleryLanguage language, ProfileState state) {
  auto scene = std::make_unique<TaxSheetScene>(language);
  // The first list holds the one stored profile, for Office. The second also has Software with the
  // same numbers, as a child that counts through its parent without a profile of its own. The
  // child page depends on that difference.
  const std::vector<TaxProfile> profiles = {{scene->office.id, 100, 2100, 0}};
  const std::vector<TaxProfile> effective = {{scene->office.id, 100, 2100, 0},
                                             {scene->software.id, 100, 2100, 0}};
  // This default names no category and serves the expense page, where the save below is then asked
  // for with the category still missing.
  TaxEditing editing{TaxEditing::New{}};
  if (state == ProfileState::income) editing = {TaxEditing::New{scene->fees.id}};
  if (state == ProfileState::child) editing = {TaxEditing::New{scene->software.id}};
  if (state == ProfileState::stored || state == ProfileState::removing) {
    editing = {TaxProfile{scene->office.id, 50, 2100, 0}};
  }
  auto* editor = new TaxProfileEditor(scene->store(), profiles, effective, editing);
  scene->setSheet(editor, editor->form(), 480);
  if (state == ProfileState::income) {
    // Fields take percentages as a person writes them, while profiles hold hundredths: 21 and 15
    // here correspond to the 2100 and 1500 that the taxes place stores for its fees.
    editor->field(TaxProfileForm::Field::vat)->setText(QStringLiteral("21"));
    editor->field(TaxProfileForm::Field::withholding)->setText(QStringLiteral("15"));
  }
  if (state == ProfileState::expense) (void)editor->save();
  if (state == ProfileState::child) editor->leaveOutSwitch()->setChecked(true);
  if (state == ProfileState::removing) {
    auto* alert = new kit::DestructiveConfirmation(
        scene.get(), kit::interfaceText("Stop counting this category?"),
        kit::interfaceText(
            "Its transactions stay as they are; they are no longer counted for taxes."),
        kit::interfaceText("Stop counting this category"));
    // A dialog is normally a window of its own and would be missing from a picture of the scene.
    // As a plain widget it is drawn inside its parent, over the sheet.
    alert->setWindowFlags(Qt::Widget);
    // Closing the alert must not delete it, because the scene's layers are handed its pointer on
    // the next line.
    alert->setAttribute(Qt::WA_DeleteOnClose, false);
    scene->setOver(alert);
  }
  return scene;
}

// The taxes place over a ledger of its own: fresh (the prompt), or with
// rules, two categories that count and a quarter of movements. At the
// review card, its summary files may be asked for: with no private
// temporary folder here, their write fails.
class TaxesPlacePage : public GroundedWindow {
 public:
  // The two review flags default to false, and files are asked for in showEvent just when there is
  // a review card. The clock stands at 15 March 2026, inside the quarter of the movements below.
  TaxesPlacePage(GalleryLanguage language, bool fresh, bool atReview = false, bool askFiles = false)
      : atReview_(atReview),
        askFiles_(askFiles),
        environment_(AppDatabase::inMemory(), CurrencyCode::eur(), false, std::nullopt),
        store_(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt, nullptr) {
    store_.setEnvironment(environment_);
    // A fresh page skips the whole block, so its ledger has neither movements nor rules and the
    // place opens on the prompt.
    if (!fresh) {
      GalleryLedgerSeed seed(environment_);
      const Uuid account = seed.account("Business");
      const Uuid fees = seed.category(
          galleryText(language, "Consulting fees", "Honorarios").toStdString().c_str(), "briefcase",
          2, CategoryKind::income);
      const Uuid office = seed.category(
          galleryText(language, "Office", "Oficina").toStdString().c_str(), "paperclip", 3);
      // spend() takes what goes out, so income is written as a negative amount and the office
      // purchase as a positive one. With 21 percent VAT included, the 48400 is a base of 40000 and
      // 8400 of tax.
      seed.spend(account, fees, -363000, {2026, 1, 20}, std::nullopt);
      seed.spend(account, fees, -242000, {2026, 2, 18}, std::nullopt);
      seed.spend(account, office, 48400, {2026, 2, 3}, std::nullopt);
      // Rules and profiles are saved one after the other, each settled before the next starts, and
      // before the reload below, so that the view opens on a model that has them.
      settled(store_.taxes().saveTaxRules(galleryRules()));
      settled(store_.taxes().saveTaxProfile({fees, 100, 2100, 1500}));
      settled(store_.taxes().saveTaxProfile({office, 50, 2100, 0}));
    }
    settled(store_.reload());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 24, 0, 0);
    view_ = new TaxesView(store_);
    column->addWidget(view_);
  }
  ~TaxesPlacePage() override {
    // The widgets go before the app model they read.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
  }

 protected:
  void showEvent(QShowEvent* event) override {
    GroundedWindow::showEvent(event);
    // The review card reads its issues after the page: its height, and so
    // the page's scroll range, is known once they are in.
    settleGalleryWork({[this] {
      // The card is looked up again at each check, as there may be none while the page loads. A
      // page without the review flag accepts a missing card, or one that has answered. With the
      // flag, the card must exist and have its issues, or the scroll position would be worked out
      // from a height that still changes.
      const TaxReviewCard* review = view_->reviewCard();
      return view_->state() != TaxesView::State::loading &&
             (review == nullptr || review->answered()) &&
             (!atReview_ || (review != nullptr && review->issues()));
    }});
    // Lets the layout requests posted by that work run, so the positions read below are the final
    // ones.
    QCoreApplication::processEvents();
    if (askFiles_ && view_->reviewCard()) {
      view_->reviewCard()->prepareFiles();
      // prepareFiles() starts a write that ends later, so the page waits for it to finish and the
      // card shows the outcome instead of the work in progress.
      settleGalleryWork({[this] { return !view_->reviewCard()->writing(); }});
      QCoreApplication::processEvents();
    }
    if (atReview_ && view_->reviewCard()) {
      auto* scroll = view_->findChild<QScrollArea*>();
      QWidget* card = view_->reviewCard();
      beforeGalleryDraw(card, [scroll, card] {
        // The card's top is measured in the coordinates of the scrolled content, then 24 is left
        // free above it: a card at 900 puts the bar at 876. The scroll bar keeps the value in its
        // range, so a card near the end of the page simply sits lower in the view.
        scroll->verticalScrollBar()->setValue(card->mapTo(scroll->widget(), QPoint(0, 0)).y() - 24);
      });
    }
  }

 private:
  bool atReview_;
  bool askFiles_;
  AppEnvironment environment_;
  CofferStore store_;
  TaxesView* view_ = nullptr;
};

}  // namespace
}  // namespace tax_pages

// Pages are built when their function is called, not when the list is made, so asking for the list
// opens no ledger. The small functions fix the state and leave the language open; yearPage has no
// state and is listed as it is.
std::vector<GalleryPage> taxPages() {
  using namespace tax_pages;
  return {
      {QStringLiteral("taxes-place"),
       [](GalleryLanguage language) { return std::make_unique<TaxesPlacePage>(language, false); }},
      {QStringLiteral("taxes-place-review"),
       [](GalleryLanguage language) {
         return std::make_unique<TaxesPlacePage>(language, false, true);
       }},
      {QStringLiteral("taxes-place-review-unwritten"),
       [](GalleryLanguage language) {
         // In order, the flags say not fresh, at the review card, and with its files asked for.
         return std::make_unique<TaxesPlacePage>(language, false, true, true);
       }},
      {QStringLiteral("taxes-place-fresh"),
       [](GalleryLanguage language) { return std::make_unique<TaxesPlacePage>(language, true); }},
      {QStringLiteral("tax-year-and-rules-cards"), yearPage},
      {QStringLiteral("tax-period-cards"),
       [](GalleryLanguage language) { return periodsPage(language, false); }},
      {QStringLiteral("tax-period-cards-hidden"),
       [](GalleryLanguage language) { return periodsPage(language, true); }},
      {QStringLiteral("tax-rules-editor-new"),
       [](GalleryLanguage language) { return rulesEditorPage(language, RulesState::fresh); }},
      {QStringLiteral("tax-rules-editor-refused"),
       [](GalleryLanguage language) { return rulesEditorPage(language, RulesState::refused); }},
      {QStringLiteral("tax-rules-editor-filled"),
       [](GalleryLanguage language) { return rulesEditorPage(language, RulesState::filled); }},
      {QStringLiteral("tax-figure-sheet-vat"),
       [](GalleryLanguage language) { return figureSheetPage(language, FigureState::vatResult); }},
      {QStringLiteral("tax-figure-sheet-payment"),
       [](GalleryLanguage language) { return figureSheetPage(language, FigureState::payment); }},
      {QStringLiteral("tax-figure-sheet-refused"),
       [](GalleryLanguage language) { return figureSheetPage(language, FigureState::refused); }},
      {QStringLiteral("tax-figure-sheet-hidden"),
       [](GalleryLanguage language) { return figureSheetPage(language, FigureState::hidden); }},
      {QStringLiteral("tax-outlook-card"),
       [](GalleryLanguage language) { return outlookPage(language, false); }},
      {QStringLiteral("tax-outlook-card-hidden"),
       [](GalleryLanguage language) { return outlookPage(language, true); }},
      {QStringLiteral("tax-set-aside-sheet"),
       [](GalleryLanguage language) { return setAsidePage(language, SetAsideState::fresh); }},
      {QStringLiteral("tax-set-aside-sheet-refused"),
       [](GalleryLanguage language) { return setAsidePage(language, SetAsideState::refused); }},
      {QStringLiteral("tax-profile-editor-missing-category"),
       [](GalleryLanguage language) { return profileEditorPage(language, ProfileState::expense); }},
      {QStringLiteral("tax-profile-editor-income"),
       [](GalleryLanguage language) { return profileEditorPage(language, ProfileState::income); }},
      {QStringLiteral("tax-profile-editor-child-left-out"),
       [](GalleryLanguage language) { return profileEditorPage(language, ProfileState::child); }},
      {QStringLiteral("tax-profile-editor-stored"),
       [](GalleryLanguage language) { return profileEditorPage(language, ProfileState::stored); }},
      {QStringLiteral("tax-profile-editor-remove-confirmation"),
       [](GalleryLanguage language) {
         return profileEditorPage(language, ProfileState::removing);
       }},
  };
}

}  // namespace coffer::gallery
