// The gallery's commitment pages: the rows of commitments in every status
// and of spotted charges, the month calendar, the schedule editor (new,
// refused, a transfer being edited, a split about to be flattened), the
// sheet that adds a spotted charge (and its refusal of a charge without a
// category), the confirmation before a commitment is deleted, the page of the
// place (with a day picked, and with nothing at all) and the full list (full
// and empty). Each page has an app model of its own over an in-memory ledger.
#include <QLineEdit>
#include <QVBoxLayout>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/commitments/commitment_calendar.h"
#include "app/commitments/commitment_row.h"
#include "app/commitments/commitments_page.h"
#include "app/commitments/commitments_view.h"
#include "app/commitments/confirms_removal.h"
#include "app/commitments/schedule_editor_view.h"
#include "app/commitments/subscription_row.h"
#include "app/kit/alert_box.h"
#include "app/kit/card.h"
#include "app/kit/design_tokens.h"
#include "app/kit/number_field.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/model/coffer_store.h"
#include "core/dates/clock.h"
#include "gallery_scenes.h"
#include "platform/user_defaults.h"
#include "screen_gallery.h"
#include "services/settings/reminder_settings.h"

namespace coffer::gallery {

namespace {

// Builds the commitment pages of the gallery, all set on this one day so that overdue, due and
// coming items look the same in each run. A page function first makes a CommitmentGalleryModel,
// which fills an in-memory ledger and loads it into the store, then changes the sample data for
// its state and builds the real view on top. The page or scene owns both the model and the
// widgets, and its destructor deletes the widgets first because they hold references into the
// model. The day also goes straight to the rows, which take it as an argument, so it must match
// the store's clock.
constexpr CalendarDate kCommitmentGalleryToday{2026, 3, 15};

// The sign of minor chooses the kind of transaction, and the amount itself is stored without it:
// -95000 becomes an expense of 950.00 euros, 210000 an income of 2,100.00, and zero would count as
// income. The start date serves both the schedule and its template, which is pending. The
// recurrence has an interval of 1 and no end.
ScheduledTransaction commitmentGalleryItem(std::string name, CalendarDate start, std::int64_t minor,
                                           const Uuid& account, const Uuid& category,
                                           Recurrence::Frequency frequency,
                                           std::int64_t posted = 0) {
  const Money amount(minor < 0 ? -minor : minor, CurrencyCode::eur());
  return ScheduledTransaction{
      .id = Uuid::timeOrdered(),
      .name = std::move(name),
      .recurrence = Recurrence(frequency, 1, Recurrence::End::never()),
      .startDate = start,
      .template_ =
          minor < 0
              ? LedgerTransaction::expense(Uuid::timeOrdered(), start, account, category, amount,
                                           std::nullopt, std::nullopt, TransactionStatus::pending)
              : LedgerTransaction::income(Uuid::timeOrdered(), start, account, category, amount,
                                          std::nullopt, std::nullopt, TransactionStatus::pending),
      .postedCount = posted};
}

// The app model over a ledger of its own: two accounts, spending and income
// categories, a payee, and the month's commitments.
struct CommitmentGalleryModel {
  // The order matters: accounts, categories and the payee are saved first because the schedules
  // carry their ids, then the schedules, and only then does the store get the environment and
  // reload. Anything saved after that needs another reload before the store shows it.
  explicit CommitmentGalleryModel(GalleryLanguage language)
      : environment(AppDatabase::inMemory(), CurrencyCode::eur(), false, std::nullopt),
        store(std::make_shared<FixedClock>(kCommitmentGalleryToday), std::nullopt, nullptr),
        defaults(std::filesystem::path("/nonexistent/tallyfern-gallery/defaults.json")),
        reminders(defaults, nullptr) {
    const auto text = [&](const char* english, const char* spanish) {
      return galleryText(language, english, spanish).toStdString();
    };
    // Saves the account before returning its id, so each id used in a schedule names a row in the
    // ledger.
    const auto account = [&](std::string name) {
      Account made{.id = Uuid::timeOrdered(),
                   .name = std::move(name),
                   .type = AccountType::checking,
                   .currency = CurrencyCode::eur(),
                   .openingBalance = Money(0, CurrencyCode::eur()),
                   .openingDate = CalendarDate{2026, 1, 1}};
      environment.accounts->save(made);
      return made.id;
    };
    // The kind has to suit the schedules that use the category: Housing and Leisure go with
    // negative amounts, Salary with a positive one.
    const auto category = [&](std::string name, CategoryKind kind) {
      Category made;
      made.id = Uuid::timeOrdered();
      made.name = std::move(name);
      made.kind = kind;
      environment.categories->save(made);
      return made.id;
    };
    everyday = account(text("Everyday", "Cuenta diaria"));
    savings = account(text("Savings", "Ahorros"));
    housing = category(text("Housing", "Vivienda"), CategoryKind::expense);
    leisure = category(text("Leisure", "Ocio"), CategoryKind::expense);
    salary = category(text("Salary", "Nómina"), CategoryKind::income);
    Payee tunes{Uuid::timeOrdered(), "Tunes", std::nullopt};
    environment.payees->save(tunes);
    // Kept for candidate(), whose spotted charge refers to this payee by id.
    tunesID = tunes.id;
    using F = Recurrence::Frequency;
    // Page functions pick items by position, 0 for Rent, 1 for Gym and 4 for Phone, so new items
    // belong at the end. The dates are spread around the fixed day: Rent has one posting since 5
    // January, which leaves 5 February behind; Gym starts on the day itself; weekly Tunes has two
    // postings from 2 March, which leaves the 16th, one day ahead. Phone and Water share the 5th,
    // giving the calendar a day with several items.
    schedules = {
        commitmentGalleryItem(text("Rent", "Alquiler"), {2026, 1, 5}, -95000, everyday, housing,
                              F::monthly, 1),
        commitmentGalleryItem(text("Gym", "Gimnasio"), {2026, 3, 15}, -3500, everyday, leisure,
                              F::monthly),
        commitmentGalleryItem(text("Salary", "Nómina"), {2026, 2, 27}, 210000, everyday, salary,
                              F::monthly, 1),
        commitmentGalleryItem("Tunes", {2026, 3, 2}, -999, everyday, leisure, F::weekly, 2),
        commitmentGalleryItem(text("Phone", "Teléfono"), {2026, 3, 5}, -2500, everyday, housing,
                              F::monthly),
        commitmentGalleryItem(text("Water", "Agua"), {2026, 3, 5}, -1800, everyday, housing,
                              F::monthly),
    };
    // Index 2 is Salary. The flag is set before the loop saves the schedules, so the ledger and
    // this vector agree.
    schedules[2].autoPost = true;
    for (const ScheduledTransaction& schedule : schedules) environment.schedules->save(schedule);
    try {
      reminders.setEnabled(true);
    } catch (const std::exception&) {
      // The gallery keeps no defaults file; the setting holds all the same.
    }
    // Comes after all the saving above, so the reload reads a complete ledger.
    store.setEnvironment(environment);
    settled(store.reload());
  }

  // The figures fit together and should change together: eight monthly charges from 20 July 2025
  // end on 20 February 2026, and the next falls on 20 March, five days after the gallery's day.
  // The second price of the change, 10.99, repeats the amount. Without a category the charge is
  // the one that the sheet refuses to turn into a commitment.
  SubscriptionCandidate candidate(bool withCategory) const {
    SubscriptionCandidate c{
        .payeeID = tunesID,
        .accountID = everyday,
        .categoryID = withCategory ? std::optional<Uuid>(leisure) : std::nullopt,
        .frequency = Recurrence::Frequency::monthly,
        .interval = 1,
        .amount = Money(1099, CurrencyCode::eur()),
        .occurrenceCount = 8,
        .firstDate = {2025, 7, 20},
        .lastDate = {2026, 2, 20},
        .nextExpected = {2026, 3, 20}};
    c.confidence = RecurrenceConfidence::strong;
    c.priceChange = PriceChange{Money(999, CurrencyCode::eur()), Money(1099, CurrencyCode::eur())};
    return c;
  }

  AppEnvironment environment;
  CofferStore store;
  // Must stay ahead of reminders, which is constructed from it.
  UserDefaults defaults;
  ReminderSetting reminders;
  Uuid everyday, savings, housing, leisure, salary, tunesID;
  // A copy of what was saved. Pages take samples from it, and changing it or deleting from the
  // ledger does not affect the other.
  std::vector<ScheduledTransaction> schedules;
};

// A page that owns its app model: the widgets go before the model they read.
class CommitmentPage : public QWidget {
 public:
  // The zero margins let the content fill the page to its edges.
  explicit CommitmentPage(std::unique_ptr<CommitmentGalleryModel> model)
      : model_(std::move(model)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  // Left to QWidget's destructor, the children would go only after model_ had been destroyed, and
  // the views would still hold references to its store.
  ~CommitmentPage() override {
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
  }
  CommitmentGalleryModel& model() { return *model_; }
  // Adds to the layout rather than replacing what is there, so it is meant to be called once for a
  // page. The layout makes the page the owner of the released widget.
  void setContent(std::unique_ptr<QWidget> content) { layout()->addWidget(content.release()); }

 private:
  std::unique_ptr<CommitmentGalleryModel> model_;
};

std::unique_ptr<QWidget> commitmentRowsPage(GalleryLanguage language) {
  auto page = std::make_unique<CommitmentPage>(std::make_unique<CommitmentGalleryModel>(language));
  CommitmentGalleryModel& model = page->model();
  auto* column = new QVBoxLayout;
  column->setSpacing(10);
  // A copy, so the variants added below reach neither the model nor the ledger. The rows are drawn
  // straight from these values.
  std::vector<ScheduledTransaction> shown = model.schedules;
  ScheduledTransaction paused = shown[1];
  paused.isPaused = true;
  paused.name = galleryText(language, "Magazine", "Revista").toStdString();
  // Phone with an end after one occurrence and one already posted, so nothing is left to come.
  ScheduledTransaction finished = shown[4];
  finished.recurrence.end = Recurrence::End::after(1);
  finished.postedCount = 1;
  finished.name = galleryText(language, "Course", "Curso").toStdString();
  // Rent with no postings at all, so even its first date, 5 January, is still open more than two
  // months later.
  ScheduledTransaction waiting = shown[0];
  waiting.postedCount = 0;
  shown.push_back(paused);
  shown.push_back(finished);
  shown.push_back(waiting);
  for (const ScheduledTransaction& schedule : shown) {
    column->addWidget(new CommitmentRow(schedule, kCommitmentGalleryToday));
  }
  // The variants cover what the plain candidate does not: a lower confidence, another frequency
  // and no price change here, then a dormant charge whose price fell from 12.99 to 10.99 instead
  // of rising.
  SubscriptionCandidate likely = model.candidate(true);
  likely.confidence = RecurrenceConfidence::likely;
  likely.frequency = Recurrence::Frequency::weekly;
  likely.priceChange.reset();
  SubscriptionCandidate dormant = model.candidate(true);
  dormant.isDormant = true;
  dormant.frequency = Recurrence::Frequency::yearly;
  dormant.lastDate = {2024, 11, 2};
  dormant.priceChange =
      PriceChange{Money(1299, CurrencyCode::eur()), Money(1099, CurrencyCode::eur())};
  for (const SubscriptionCandidate& candidate : {model.candidate(true), likely, dormant}) {
    column->addWidget(new SubscriptionRow(candidate, model.store));
  }
  column->addStretch(1);
  page->setContent(headedWindow(galleryText(language, "Commitments", "Compromisos"), column));
  page->resize(560, 760);
  return page;
}

std::unique_ptr<QWidget> commitmentCalendarPage(GalleryLanguage language, bool hidden) {
  auto page = std::make_unique<CommitmentPage>(std::make_unique<CommitmentGalleryModel>(language));
  CommitmentGalleryModel& model = page->model();
  // The chosen day is shared by the two lambdas of the binding and lives as long as they do; a
  // plain local would be gone once the function returned. The 5th is the day on which Phone and
  // Water start and on which the monthly Rent falls too.
  auto selected = std::make_shared<std::optional<CalendarDate>>(CalendarDate{2026, 3, 5});
  auto* column = new QVBoxLayout;
  auto* calendar =
      new CommitmentCalendar(model.store, YearMonth{2026, 3},
                             {[selected] { return *selected; },
                              [selected](std::optional<CalendarDate> day) { *selected = day; }},
                             [](std::int64_t) {});
  column->addWidget(calendar);
  auto window = headedWindow(galleryText(language, "Commitments", "Compromisos"), column);
  // Set on the window, not the calendar, and before the move below, after which the pointer would
  // be null.
  kit::setHidesAmounts(window.get(), hidden);
  page->setContent(std::move(window));
  page->resize(980, 760);
  return page;
}

// The window with the sheet laid over it, the window dimmed behind; what the
// sheet opened over itself on top.
class CommitmentSheetScene : public QWidget {
 public:
  // The page and the scrim are laid here, so a sheet set later comes above them. model_ is
  // declared before layers_ and is ready before any view asks for it.
  explicit CommitmentSheetScene(GalleryLanguage language)
      : model_(std::make_unique<CommitmentGalleryModel>(language)), layers_(this) {
    kit::sheetBackground(this);
    layers_.setHeadedPage(galleryText(language, "Commitments", "Compromisos"));
    layers_.addScrim();
  }
  // Removes the sheet's view while the store and the reminder setting it was given still exist.
  ~CommitmentSheetScene() override {
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
  }
  CommitmentGalleryModel& model() { return *model_; }
  // Called before a page function types into the view or saves it, so that the view already stands
  // in the scene when its state changes.
  void setSheet(QWidget* content, QSize minimum) {
    layers_.setSheet(content, GallerySheetLayers::Chrome::forwarding,
                     GallerySheetLayers::hinted(minimum, 820), 40);
  }
  void setOver(kit::AlertBox* over) { layers_.setOver(over); }

 protected:
  // The page, the scrim and the sheet are placed by hand, so each change of size has to lay them
  // out again.
  void resizeEvent(QResizeEvent*) override { layers_.layOut(); }

 private:
  std::unique_ptr<CommitmentGalleryModel> model_;
  GallerySheetLayers layers_;
};

// The first two open the editor without a schedule, as for a new commitment, and differ only in
// the failed save that follows. The other two open it on a changed copy of Rent.
enum class ScheduleEditorState { fresh, refused, transfer, flattening };

std::unique_ptr<QWidget> scheduleEditorPage(GalleryLanguage language, ScheduleEditorState state) {
  auto scene = std::make_unique<CommitmentSheetScene>(language);
  CommitmentGalleryModel& model = scene->model();
  // Left empty, it makes the editor start a new commitment.
  std::optional<ScheduledTransaction> schedule;
  if (state == ScheduleEditorState::transfer) {
    // The copy keeps Rent's id, start date and monthly recurrence; the name, the template and the
    // reminder settings change.
    ScheduledTransaction transfer = model.schedules[0];
    transfer.name = galleryText(language, "Into savings", "A ahorros").toStdString();
    transfer.template_ = LedgerTransaction::transfer(
        Uuid::timeOrdered(), transfer.startDate, model.everyday, model.savings,
        Money(20000, CurrencyCode::eur()), std::nullopt, TransactionStatus::pending);
    transfer.autoPost = true;
    transfer.remindDaysBefore = 1;
    schedule = transfer;
  } else if (state == ScheduleEditorState::flattening) {
    // The two parts, 800.00 for Housing and 150.00 for Leisure, add up to the total of 950.00.
    // Keep that sum when changing any of the amounts.
    ScheduledTransaction split = model.schedules[0];
    split.template_ = LedgerTransaction::splitExpense(
        Uuid::timeOrdered(), split.startDate, model.everyday, Money(95000, CurrencyCode::eur()),
        {{model.housing, Money(80000, CurrencyCode::eur())},
         {model.leisure, Money(15000, CurrencyCode::eur())}},
        std::nullopt, std::nullopt, TransactionStatus::pending);
    schedule = split;
  }
  auto* editor = new ScheduleEditorView(model.store, schedule, model.reminders);
  scene->setSheet(editor, {460, 620});
  // A name of nothing but spaces is not a name, so the save is turned down and the editor shows
  // why. It runs the editor's real save instead of setting a message by hand.
  if (state == ScheduleEditorState::refused) {
    editor->nameField()->setText(QStringLiteral("   "));
    settled(editor->save());
  }
  // Typing a total other than the split's 950.00 is what brings up the warning that the parts will
  // be lost. The text goes in after the editor has been built on the split, since it is the change
  // that counts.
  if (state == ScheduleEditorState::flattening)
    editor->amountField()->setText(QStringLiteral("990"));
  return scene;
}

// The refused state needs both halves: a candidate without a category, and an attempt to create
// the commitment from it. Without the attempt the sheet would show no refusal.
std::unique_ptr<QWidget> subscriptionCommitmentSheetPage(GalleryLanguage language, bool refused) {
  auto scene = std::make_unique<CommitmentSheetScene>(language);
  CommitmentGalleryModel& model = scene->model();
  auto* sheet = new SubscriptionScheduleSheet(model.store, model.candidate(!refused));
  scene->setSheet(sheet, {420, 480});
  if (refused) settled(sheet->create());
  return scene;
}

// The confirmation the commitments screens attach, over its page.
class DeleteCommitmentScene : public QWidget {
 public:
  // pending_ starts out holding the first schedule, as if its deletion had just been asked for, so
  // ask() finds something to confirm. The action on confirming does nothing, so this scene cannot
  // delete anything from the ledger.
  explicit DeleteCommitmentScene(GalleryLanguage language)
      : model_(std::make_unique<CommitmentGalleryModel>(language)),
        pending_(model_->schedules.front()),
        confirms_(
            this,
            {[this] { return pending_; },
             [this](std::optional<ScheduledTransaction> item) { pending_ = std::move(item); }},
            "Delete this commitment?", "Delete commitment",
            "The transactions it already recorded stay. This cannot be undone.",
            [](ScheduledTransaction) {}) {
    auto* column = new QVBoxLayout;
    column->addWidget(new CommitmentRow(model_->schedules.front(), kCommitmentGalleryToday));
    column->addStretch(1);
    // The scene takes the window over as a child. The scrim is created after it and therefore
    // starts out above it.
    page_ = headedWindow(galleryText(language, "Commitments", "Compromisos"), column).release();
    page_->setParent(this);
    scrim_ = new GalleryScrim(this);
  }
  ~DeleteCommitmentScene() override {
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
  }

  // As the program shows it, laid as a child of the scene for the picture.
  void ask() {
    confirms_.update();
    if (kit::AlertBox* alert = confirms_.alert()) {
      alert->setParent(this);
      alert->setWindowFlags(Qt::Widget);
      alert->show();
    }
  }

 protected:
  // Everything is placed by hand from the scene's rectangle. The alert comes last, after the scrim
  // has been raised over the page, and is skipped as long as ask() has not produced one.
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    page_->setGeometry(rect());
    scrim_->setGeometry(rect());
    scrim_->raise();
    if (confirms_.alert() != nullptr) placeAlert(*confirms_.alert(), rect());
  }

 private:
  // The order of these members counts: pending_ is copied from the model's schedules, and
  // confirms_ is given a binding that reads pending_.
  std::unique_ptr<CommitmentGalleryModel> model_;
  std::optional<ScheduledTransaction> pending_;
  ConfirmsRemoval<ScheduledTransaction> confirms_;
  QWidget* page_ = nullptr;
  GalleryScrim* scrim_ = nullptr;
};

// The alert is asked for before the scene is handed over, so a later resize finds it and places
// it.
std::unique_ptr<QWidget> deleteCommitmentPage(GalleryLanguage language) {
  auto scene = std::make_unique<DeleteCommitmentScene>(language);
  scene->ask();
  return scene;
}

// The page of the place, as a place: with the month's commitments, spotted
// charges and the 5th picked, or with nothing.
std::unique_ptr<QWidget> commitmentsPlacePage(GalleryLanguage language, bool empty) {
  auto model = std::make_unique<CommitmentGalleryModel>(language);
  if (empty) {
    for (const ScheduledTransaction& schedule : model->schedules)
      model->environment.schedules->deleteSchedule(schedule.id);
    settled(model->store.reload());
  } else {
    // The spotted charge is put straight into the store, as the ledger holds no past transactions
    // from which one could be found.
    model->store.commitmentsArea().setSubscriptions({model->candidate(true)});
  }
  // The model moves into the page here and the local pointer is null afterwards, so the lines
  // below reach it through page->model().
  auto page = std::make_unique<CommitmentPage>(std::move(model));
  auto* view = new CommitmentsPage(page->model().store, page->model().reminders);
  kit::setScreenPresentation(view, kit::ScreenPresentation::place);
  // Picks the day shared by Phone, Water and Rent. The empty page leaves the day unset.
  if (!empty) view->setDay(CalendarDate{2026, 3, 5});
  page->setContent(std::unique_ptr<QWidget>(view));
  return page;
}

// The full list as a sheet over the page.
std::unique_ptr<QWidget> commitmentsListPage(GalleryLanguage language, bool empty) {
  auto model = std::make_unique<CommitmentGalleryModel>(language);
  if (empty) {
    for (const ScheduledTransaction& schedule : model->schedules)
      model->environment.schedules->deleteSchedule(schedule.id);
    settled(model->store.reload());
  } else {
    // Differs from the active charge only in the dormant flag; payee, account and amount are the
    // same.
    SubscriptionCandidate lapsed = model->candidate(true);
    lapsed.isDormant = true;
    model->store.commitmentsArea().setSubscriptions({model->candidate(true), lapsed});
  }
  auto page = std::make_unique<CommitmentPage>(std::move(model));
  page->setContent(
      std::unique_ptr<QWidget>(new CommitmentsView(page->model().store, page->model().reminders)));
  return page;
}

}  // namespace

std::vector<GalleryPage> commitmentPages() {
  // The inner lambda captures the state by value because the page is built later, when this
  // function has long returned. The name is copied into a QString for the same reason.
  const auto editor = [](const char* name, ScheduleEditorState state) {
    return GalleryPage{QString::fromUtf8(name), [state](GalleryLanguage language) {
                         return scheduleEditorPage(language, state);
                       }};
  };
  return {
      GalleryPage{QStringLiteral("commitment-rows"), commitmentRowsPage},
      GalleryPage{QStringLiteral("commitment-calendar"),
                  [](GalleryLanguage language) { return commitmentCalendarPage(language, false); }},
      GalleryPage{QStringLiteral("commitment-calendar-hidden"),
                  [](GalleryLanguage language) { return commitmentCalendarPage(language, true); }},
      editor("schedule-editor-new", ScheduleEditorState::fresh),
      editor("schedule-editor-refused", ScheduleEditorState::refused),
      editor("schedule-editor-transfer", ScheduleEditorState::transfer),
      editor("schedule-editor-flattening", ScheduleEditorState::flattening),
      GalleryPage{QStringLiteral("subscription-sheet"),
                  [](GalleryLanguage language) {
                    return subscriptionCommitmentSheetPage(language, false);
                  }},
      GalleryPage{
          QStringLiteral("subscription-sheet-no-category"),
          [](GalleryLanguage language) { return subscriptionCommitmentSheetPage(language, true); }},
      GalleryPage{QStringLiteral("commitment-delete-confirmation"), deleteCommitmentPage},
      GalleryPage{QStringLiteral("commitments-page"),
                  [](GalleryLanguage language) { return commitmentsPlacePage(language, false); }},
      GalleryPage{QStringLiteral("commitments-page-empty"),
                  [](GalleryLanguage language) { return commitmentsPlacePage(language, true); }},
      GalleryPage{QStringLiteral("commitments-list"),
                  [](GalleryLanguage language) { return commitmentsListPage(language, false); }},
      GalleryPage{QStringLiteral("commitments-list-empty"),
                  [](GalleryLanguage language) { return commitmentsListPage(language, true); }}};
}

}  // namespace coffer::gallery
