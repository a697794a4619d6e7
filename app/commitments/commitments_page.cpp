/*
 * Builds the page that shows a month's commitments: header totals, a calendar, and a side column
 * with waiting, picked-day and spotted cards. The page holds the month, the picked day and the
 * states behind its sheets; the side column reads them and calls back into the page to change
 * them. A changed day or month redraws the page at once, while signals from the store's areas and
 * from the running actions go through one coalesced call to the same refresh. A refresh works the
 * totals out again from the store, then updates the calendar, then rebuilds the side column from
 * nothing. Pointers to the column's widgets therefore hold just until the next refresh.
 */
#include "app/commitments/commitments_page.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/commitments/commitment_actions.h"
#include "app/commitments/commitment_row.h"
#include "app/commitments/commitments_view.h"
#include "app/commitments/schedule_editor_view.h"
#include "app/commitments/subscription_row.h"
#include "app/kit/amount_text.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/layout_items.h"
#include "app/kit/popup_menu.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/sheet_replacing.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "app/kit/unconvertible_notice.h"
#include "app/model/coffer_store.h"
#include "app/model/display_labels.h"
#include "app/navigation/place_pages.h"
#include "app/support/late_answer.h"
#include "core/support/app_language.h"
#include "core/support/checked_int.h"
#include "core/support/interface_texts.h"

namespace coffer {

using kit::ColorToken;
using kit::KitLabel;

namespace {

using PageStep = kit::TypeRamp::Step;

constexpr int kSideColumnWidth = 360;

// Wraps its text, because these sentences sit in a column of fixed width and may run longer in
// another interface language.
KitLabel* pageLabel(const QString& text, PageStep step, ColorToken color) {
  auto* label = new KitLabel(text, step, color);
  label->setWordWrap(true);
  return label;
}

// A card of the side column: a column 8 apart in a clear glass card.
kit::GlassCard* sideCard(QVBoxLayout*& column) {
  // The card has no parent yet: the caller must add it to a layout. The content column goes back
  // through the reference parameter, so the caller can fill it after the card is built.
  auto* card = new kit::GlassCard(kit::GlassTone::clear, 20);
  column = new QVBoxLayout;
  column->setSpacing(8);
  card->setContentLayout(column);
  return card;
}

// The faint rounded ground of a waiting row.
class WaitingGround final : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The colour is looked up on each paint, so the ground follows the appearance in force when it
    // is drawn. At 5 percent opacity the card behind stays visible.
    QColor ink = kit::tokenColor(ColorToken::ink, kit::appearanceFor(this));
    ink.setAlphaF(0.05);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 16, 16);
    painter.fillPath(shape, ink);
  }
};

// Opens the entries as a menu at a point given in the widget's own coordinates, which is how
// customContextMenuRequested reports it; mapToGlobal turns it into a screen position. The built
// menu is a local of this function, so nothing may keep a reference to it after the return.
void showMenuAt(QWidget* widget, const QPoint& at, const std::vector<kit::MenuEntry>& entries) {
  kit::BuiltMenu built = kit::buildMenu(entries);
  kit::execMenuPresenter().present(*built.menu, {widget->mapToGlobal(at), nullptr});
}

// A figure of the header: its amount over its label, one element for
// assistive technologies.
QWidget* headerFigure(kit::AmountText*& amount, KitLabel*& label, const CurrencyCode& base) {
  // The amount starts as zero and the label as empty text. Both pointers go back to the caller,
  // which must set the real values later.
  auto* figure = new QWidget;
  auto* column = new QVBoxLayout(figure);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  amount = new kit::AmountText(Money::zero(base), kit::AmountText::Size::large);
  label = new KitLabel(QString(), PageStep::caption, ColorToken::inkSecondary);
  column->addWidget(amount);
  column->addWidget(label);
  return figure;
}

}  // namespace

// Sums stay in minor units of the base currency. With base EUR and amounts of -1250, 300000 and 0,
// out becomes 1250, in becomes 300000, and the zero goes through the out branch without changing
// it. An amount of 500 in USD adds to neither sum and puts USD among the other currencies.
CommitmentHeaderTotals commitmentHeaderTotals(
    const std::vector<CommitmentCalendar::Occurrence>& occurrences, const CurrencyCode& base) {
  // An empty optional means that this sum has failed. The checks below then skip further amounts
  // for it, so a later small amount cannot revive it with a partial total. The two directions fail
  // independently.
  std::optional<std::int64_t> out = 0;
  std::optional<std::int64_t> in = 0;
  CurrencyCodeSet others;
  for (const CommitmentCalendar::Occurrence& occurrence : occurrences) {
    const ScheduledTransaction& schedule = occurrence.schedule();
    // Tested before the currency, so a transfer in a foreign currency does not appear among the
    // other currencies either.
    if (schedule.template_.isTransfer()) continue;
    const std::optional<Money> amount = schedule.amount();
    // A commitment without an amount has nothing to add and no currency to report.
    if (!amount) continue;
    if (amount->currency != base) {
      others.insert(amount->currency);
      continue;
    }
    if (amount->minorUnits > 0) {
      if (in) in = checkedAdd(*in, amount->minorUnits);
    } else if (out) {
      // Negation needs its own check: the lowest 64-bit value has no positive counterpart. Either
      // a failed negation or a failed addition empties the sum.
      const auto magnitude = checkedNegate(amount->minorUnits);
      out = magnitude ? checkedAdd(*out, *magnitude) : std::nullopt;
    }
  }
  return {Money(out.value_or(0), base), Money(in.value_or(0), base), std::move(others)};
}

std::vector<kit::MenuEntry> commitmentRowMenu(const ScheduledTransaction& schedule,
                                              const CommitmentRowActions& actions) {
  // The closures copy both the schedule and the actions, since callers pass a temporary set of
  // actions that is gone before an entry can be chosen. The Pause or Resume wording comes from the
  // schedule as it was when the menu was built.
  return {
      kit::MenuCommand{kit::interfaceText("Edit"), "pencil",
                       [actions, schedule] { actions.edit(schedule); }},
      kit::MenuCommand{kit::interfaceText(schedule.isPaused ? "Resume" : "Pause"), "",
                       [actions, schedule] { actions.togglePaused(schedule); }},
      kit::MenuCommand{kit::interfaceText("Delete"), "trash",
                       [actions, schedule] { actions.remove(schedule); }},
  };
}

// The side column.

CommitmentsSideColumn::CommitmentsSideColumn(CommitmentsPage& page, CofferStore& store,
                                             QWidget* parent)
    : QWidget(parent), page_(page), store_(store) {
  // The width is fixed and the calendar beside it has the stretch, so a wider window gives its
  // extra room to the calendar. No cards are made here; the page's first refresh draws them.
  setFixedWidth(kSideColumnWidth);
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(16);
}

// The row is a position among the waiting rows drawn by the last refresh; at() throws for a
// position beyond them. The closures hold the page rather than this column, and deletion goes
// through the page's confirmation instead of straight to the store.
std::vector<kit::MenuEntry> CommitmentsSideColumn::waitingMenu(std::size_t row) const {
  CommitmentsPage* page = &page_;
  return commitmentRowMenu(
      waitingSchedules_.at(row),
      {[page](const ScheduledTransaction& s) { page->edit(s); },
       [page](const ScheduledTransaction& s) { page->actions().togglePaused(s); },
       [page](const ScheduledTransaction& s) { page->askToDelete(s); }});
}

// Builds one waiting commitment: a button that opens the editor, with the two recording pills
// below it. Besides returning the widget it appends to the column's vectors, so it must be called
// once per row, in drawing order, after refresh has cleared them.
QWidget* CommitmentsSideColumn::waitingRow(const ScheduledTransaction& schedule) {
  auto* row = new WaitingGround;
  auto* column = new QVBoxLayout(row);
  column->setContentsMargins(12, 12, 12, 12);
  column->setSpacing(8);
  auto* button = new kit::RowButton;
  auto* inside = new QVBoxLayout(button);
  inside->setContentsMargins(0, 0, 0, 0);
  inside->addWidget(new CommitmentRow(schedule, store_.today()));
  button->setAccessibleName(QString::fromStdString(schedule.name));
  // Taken before the push, so it is the position this schedule is about to get: 0 for the first
  // row, 1 for the second. The context menu uses it to find the schedule again.
  const std::size_t index = waitingSchedules_.size();
  waitingSchedules_.push_back(schedule);
  // The schedule is captured by value because the list it comes from is a local of refresh and is
  // gone by the time of a click.
  connect(button, &QAbstractButton::clicked, this, [this, schedule] { page_.edit(schedule); });
  button->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(button, &QWidget::customContextMenuRequested, this,
          [this, button, index](const QPoint& at) { showMenuAt(button, at, waitingMenu(index)); });
  column->addWidget(button);

  auto* line = new QHBoxLayout;
  line->setSpacing(8);
  auto* record = new kit::PillButton(kit::interfaceText("Record"), kit::PillButton::Kind::ink);
  auto* paid = new kit::PillButton(kit::interfaceText("Paid outside Tallyfern"),
                                   kit::PillButton::Kind::glass);
  for (kit::PillButton* pill : {record, paid}) {
    pill->setAccessibleName(pill->text());
    pill->setFocusPolicy(Qt::StrongFocus);
    // Off while a write of this commitment runs: a second press would
    // record or count the occurrence again.
    pill->setEnabled(!page_.actions().isBusy(schedule.id));
    line->addWidget(pill);
  }
  line->addStretch(1);
  connect(record, &QAbstractButton::clicked, this,
          [this, schedule] { page_.actions().record(schedule); });
  connect(paid, &QAbstractButton::clicked, this,
          [this, schedule] { page_.actions().markPaidOutside(schedule); });
  // Pushed together for each row, so one row number finds the matching entry in both button
  // vectors, in waitingSchedules_ and in waitingShown_.
  recordButtons_.push_back(record);
  paidButtons_.push_back(paid);
  column->addLayout(line);
  return row;
}

QWidget* CommitmentsSideColumn::dayRow(const CommitmentCalendar::Occurrence& occurrence) {
  const ScheduledTransaction& schedule = occurrence.schedule();
  auto* button = new kit::RowButton;
  button->setAccessibleName(QString::fromStdString(schedule.name));
  auto* line = new QHBoxLayout(button);
  line->setContentsMargins(8, 6, 8, 6);
  DayRow row{button,
             new KitLabel(QString::fromStdString(schedule.name), PageStep::body, ColorToken::ink),
             nullptr};
  QFont font = row.name->font();
  // An occurrence already recorded stays in the day's list with its name struck through, rather
  // than being left out.
  font.setStrikeOut(occurrence.isRecorded);
  row.name->setFont(font);
  line->addWidget(row.name, 1, Qt::AlignVCenter);
  // Without an amount the row shows the name alone, and its amount pointer stays null.
  if (const std::optional<Money> amount = schedule.amount()) {
    // The sign shown follows the direction that the calendar gives the commitment, not the stored
    // sign. A stored -1250 becomes the magnitude 1250, then 1250 again for money in or -1250 for
    // money out.
    const bool isIn = CommitmentCalendar::isMoneyIn(schedule);
    const std::int64_t minor = amount->minorUnits;
    const std::int64_t magnitude = minor < 0 ? checkedNegate(minor).value_or(minor) : minor;
    row.amount = new kit::AmountText(Money(isIn ? magnitude : -magnitude, amount->currency),
                                     kit::AmountText::Size::small, isIn);
    line->addWidget(row.amount, 0, Qt::AlignVCenter);
  }
  connect(button, &QAbstractButton::clicked, this, [this, schedule] { page_.edit(schedule); });
  button->setContextMenuPolicy(Qt::CustomContextMenu);
  CommitmentsPage* page = &page_;
  // Unlike a waiting row, a day row carries its own copy of the schedule into the menu and needs
  // no index.
  connect(button, &QWidget::customContextMenuRequested, this,
          [button, page, schedule](const QPoint& at) {
            showMenuAt(
                button, at,
                commitmentRowMenu(
                    schedule,
                    {[page](const ScheduledTransaction& s) { page->edit(s); },
                     [page](const ScheduledTransaction& s) { page->actions().togglePaused(s); },
                     [page](const ScheduledTransaction& s) { page->askToDelete(s); }}));
          });
  dayRows_.push_back(row);
  return button;
}

// Throws away the cards and builds them again. The call can start from a click inside this very
// column, as with Close, so the pressed button must survive until its signal has returned. The
// member pointers and vectors are emptied first, because a card or row that is not drawn this time
// would otherwise leave its accessor pointing at an old widget. The attention count needs no
// reset, as it is set again on every run.
void CommitmentsSideColumn::refresh() {
  // The cards are few and short: drawn afresh each time.
  kit::clearLayoutLater(column_);
  waitingShown_.clear();
  waitingSchedules_.clear();
  recordButtons_.clear();
  paidButtons_.clear();
  dayRows_.clear();
  addButtons_.clear();
  more_ = nullptr;
  pickADay_ = nullptr;
  dayCard_ = nullptr;
  dayTitle_ = nullptr;
  closeDay_ = nullptr;
  nothingThatDay_ = nullptr;
  spottedCard_ = nullptr;
  nothingWaiting_ = nullptr;

  // For your attention.
  const std::vector<ScheduledTransaction> waiting = store_.commitments().dueCommitments();
  QVBoxLayout* attention = nullptr;
  column_->addWidget(sideCard(attention));
  auto* heading = new QHBoxLayout;
  heading->addWidget(
      new KitLabel(kit::interfaceText("For your attention"), PageStep::bodyStrong, ColorToken::ink),
      1);
  // Counts the whole list, not just the rows drawn: with five waiting, the heading says 5 above
  // three rows.
  attentionCount_ =
      new KitLabel(QString::number(waiting.size()), PageStep::caption, ColorToken::inkSecondary);
  heading->addWidget(attentionCount_);
  attention->addLayout(heading);
  if (waiting.empty()) {
    nothingWaiting_ = pageLabel(kit::interfaceText("Nothing is waiting to be recorded."),
                                PageStep::callout, ColorToken::inkSecondary);
    attention->addWidget(nothingWaiting_);
  }
  for (std::size_t i = 0; i < waiting.size() && i < kWaitingShown; ++i) {
    waitingShown_.push_back(waiting[i].id);
    attention->addWidget(waitingRow(waiting[i]));
  }
  // This test also guards the unsigned subtraction below, which would wrap around for a shorter
  // list. With five waiting and a limit of three, the pill says 2 more; with exactly three there
  // is no pill.
  if (waiting.size() > kWaitingShown) {
    more_ = new kit::PillButton(
        QString::fromStdString(localizedInAppLanguage(
            "{count,number,integer} more",
            {{"count", static_cast<std::int64_t>(waiting.size() - kWaitingShown)}})),
        kit::PillButton::Kind::plain);
    more_->setAccessibleName(more_->text());
    more_->setFocusPolicy(Qt::StrongFocus);
    connect(more_, &QAbstractButton::clicked, this, [this] { page_.showAll(); });
    attention->addWidget(more_, 0, Qt::AlignLeft);
  }
  // The hint and the day card exclude each other: both depend on whether the page has a picked
  // day.
  if (!page_.day()) {
    pickADay_ = pageLabel(kit::interfaceText("Pick a day to see what falls on it."),
                          PageStep::caption, ColorToken::inkSecondary);
    attention->addWidget(pickADay_);
  }

  // The day picked.
  if (const std::optional<CalendarDate> day = page_.day()) {
    QVBoxLayout* dayColumn = nullptr;
    dayCard_ = sideCard(dayColumn);
    column_->addWidget(dayCard_);
    auto* dayHeading = new QHBoxLayout;
    dayTitle_ = new KitLabel(QString::fromStdString(fullLabel(*day)), PageStep::bodyStrong,
                             ColorToken::ink);
    dayHeading->addWidget(dayTitle_, 1);
    auto* close = new kit::RowButton;
    close->setAccessibleName(kit::interfaceText("Close"));
    close->setToolTip(close->accessibleName());
    auto* closeLine = new QHBoxLayout(close);
    closeLine->setContentsMargins(4, 4, 4, 4);
    closeLine->addWidget(new kit::SymbolMark("xmark", 12, ColorToken::inkSecondary));
    // Clearing the day makes the page refresh, which rebuilds this column without the day card and
    // brings the hint back.
    connect(close, &QAbstractButton::clicked, this, [this] { page_.setDay(std::nullopt); });
    closeDay_ = close;
    dayHeading->addWidget(close);
    dayColumn->addLayout(dayHeading);
    std::vector<CommitmentCalendar::Occurrence> onDay;
    // The calendar works in whole months, so the day's month is fetched and then filtered. It is
    // the month of the picked day, not the month on display, so the card is right even if the two
    // differ.
    for (const auto& occurrence : CommitmentCalendar::occurrences(YearMonth::of(*day), store_)) {
      if (occurrence.date == *day) onDay.push_back(occurrence);
    }
    if (onDay.empty()) {
      nothingThatDay_ = pageLabel(kit::interfaceText("Nothing falls due this day."),
                                  PageStep::callout, ColorToken::inkSecondary);
      dayColumn->addWidget(nothingThatDay_);
    }
    for (const auto& occurrence : onDay) dayColumn->addWidget(dayRow(occurrence));
  }

  // Spotted in your history.
  const std::vector<SubscriptionCandidate> spotted = store_.commitments().spottedSubscriptions();
  // The whole card is left out when nothing is spotted. Past the limit of four, further charges
  // are not drawn and no count of them is given.
  if (!spotted.empty()) {
    QVBoxLayout* spottedColumn = nullptr;
    spottedCard_ = sideCard(spottedColumn);
    column_->addWidget(spottedCard_);
    spottedColumn->addWidget(pageLabel(kit::interfaceText("Spotted in your history"),
                                       PageStep::bodyStrong, ColorToken::ink));
    spottedColumn->addWidget(pageLabel(
        kit::interfaceText("Found in charges that repeat. Nothing is added until you choose it."),
        PageStep::caption, ColorToken::inkSecondary));
    for (std::size_t i = 0; i < spotted.size() && i < kSpottedShown; ++i) {
      auto* line = new QHBoxLayout;
      line->addWidget(new SubscriptionRow(spotted[i], store_), 1);
      auto* add = new kit::PillButton(kit::interfaceText("Add"), kit::PillButton::Kind::glass);
      add->setAccessibleName(kit::interfaceText("Add as a commitment"));
      add->setFocusPolicy(Qt::StrongFocus);
      // Copied for the click, since the list of candidates ends with this call. Pressing Add opens
      // a sheet through the page and does not itself write a commitment.
      const SubscriptionCandidate charge = spotted[i];
      connect(add, &QAbstractButton::clicked, this, [this, charge] { page_.confirm(charge); });
      addButtons_.push_back(add);
      line->addWidget(add, 0, Qt::AlignVCenter);
      spottedColumn->addLayout(line);
    }
  }
  // Takes up the spare height, which keeps the cards together at the top.
  column_->addStretch(1);
}

// The page.

CommitmentsPage::CommitmentsPage(CofferStore& store, ReminderSetting& reminders,
                                 kit::FeedbackSink* feedback, QWidget* parent)
    : QWidget(parent),
      store_(store),
      reminders_(reminders),
      feedback_(feedback),
      actions_(std::make_unique<CommitmentActions>(store)) {
  setObjectName(QStringLiteral("commitmentsPage"));
  // The confirmation reads and writes deleting_ through the binding, so that member is the one
  // record of what is about to be deleted. The last function does the deletion, by identifier.
  removal_ = std::make_unique<ConfirmsRemoval<ScheduledTransaction>>(
      this,
      kit::Binding<std::optional<ScheduledTransaction>>{
          [this] { return deleting_; },
          [this](std::optional<ScheduledTransaction> item) { deleting_ = std::move(item); }},
      "Delete this commitment?", "Delete commitment",
      "The transactions it already recorded stay. This cannot be undone.",
      [this](ScheduledTransaction schedule) { store_.commitments().deleteSchedule(schedule.id); });

  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->viewport()->setAutoFillBackground(false);
  auto* content = new QWidget;
  content->setAutoFillBackground(false);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(32, 8, 32, 32);
  column->setSpacing(20);
  column->addWidget(buildHeader());
  auto* row = new QHBoxLayout;
  row->setSpacing(16);
  // The calendar holds no day of its own here: it reads the page's through the binding. Its picks
  // go through setDay and its month steps through stepMonth, so each also redraws the header and
  // the side column.
  calendar_ = new CommitmentCalendar(
      store_, displayedMonth(),
      kit::Binding<std::optional<CalendarDate>>{
          [this] { return day_; }, [this](std::optional<CalendarDate> day) { setDay(day); }},
      [this](std::int64_t months) { stepMonth(months); });
  row->addWidget(calendar_, 1, Qt::AlignTop);
  side_ = new CommitmentsSideColumn(*this, store_);
  row->addWidget(side_, 0, Qt::AlignTop);
  column->addLayout(row);
  column->addStretch(1);
  scroll->setWidget(content);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scroll);

  // These signals can come in bursts, so each one schedules a redraw instead of drawing at once.
  // The busy signal is among them because the recording pills read the busy state just when they
  // are built; without it they would stay disabled after a write ended.
  connect(&store_.commitmentsArea(), &CommitmentsArea::changed, this,
          [this] { scheduleRefresh(); });
  connect(&store_.accountsArea(), &AccountsArea::changed, this, [this] { scheduleRefresh(); });
  connect(&store_.sessionArea(), &SessionArea::changed, this, [this] { scheduleRefresh(); });
  connect(actions_.get(), &CommitmentActions::busyChanged, this, [this] { scheduleRefresh(); });
  // Must come last: it writes to the header's labels, the calendar and the side column, which all
  // have to exist by now.
  refresh();
}

CommitmentsPage::~CommitmentsPage() {
  // The alert goes before the states it reads.
  removal_.reset();
}

QWidget* CommitmentsPage::buildHeader() {
  auto* header = new QWidget;
  auto* column = new QVBoxLayout(header);
  column->setContentsMargins(0, 8, 0, 0);
  column->setSpacing(4);
  auto* line = new QHBoxLayout;
  line->setSpacing(32);
  title_ = new KitLabel(kit::interfaceText("Commitments"), PageStep::hero, ColorToken::ink);
  title_->setHeading(true);
  line->addWidget(title_, 0, Qt::AlignBottom);
  line->addStretch(1);
  // Gives the figures a currency to start with. The first refresh replaces the amounts, with out
  // and in then taking the currency of the net worth.
  const CurrencyCode base = store_.baseCurrency();
  QWidget* out = headerFigure(out_, outLabel_, base);
  // A local is enough, as this text is set once. The out label names the month and is rewritten on
  // each refresh, so it is a member.
  KitLabel* inLabel = nullptr;
  QWidget* in = headerFigure(in_, inLabel, base);
  inLabel->setText(kit::interfaceText("In"));
  monthly_ = headerFigure(monthlyAmount_, monthlyLabel_, base);
  for (QWidget* figure : {out, in, monthly_}) line->addWidget(figure, 0, Qt::AlignBottom);
  all_ = new kit::PillButton(kit::interfaceText("All commitments"), kit::PillButton::Kind::glass);
  new_ = new kit::PillButton(kit::interfaceText("New commitment"), kit::PillButton::Kind::ink);
  for (kit::PillButton* pill : {all_, new_}) {
    pill->setAccessibleName(pill->text());
    pill->setFocusPolicy(Qt::StrongFocus);
    line->addWidget(pill, 0, Qt::AlignBottom);
  }
  connect(all_, &QAbstractButton::clicked, this, [this] { showAll(); });
  connect(new_, &QAbstractButton::clicked, this, [this] { create(); });
  column->addLayout(line);
  notice_ = new kit::UnconvertibleNotice;
  column->addWidget(notice_, 0, Qt::AlignRight);
  return header;
}

YearMonth CommitmentsPage::displayedMonth() const {
  // Until a step is made, the month follows the store's today and moves on with it at the next
  // refresh. Once stepped, it stays pinned, even when the steps lead back to the current month.
  return month_ ? *month_ : YearMonth::of(store_.today());
}

// An empty value clears the pick. The day is not checked against the month on display.
void CommitmentsPage::setDay(std::optional<CalendarDate> day) {
  day_ = std::move(day);
  refresh();
}

void CommitmentsPage::stepMonth(std::int64_t months) {
  // Counts from the month on display, so a first step of -1 while today is in March pins February.
  // The picked day is dropped with it, as the day card would otherwise describe a day outside the
  // month shown.
  month_ = displayedMonth().addingMonths(months);
  day_.reset();
  refresh();
}

CommitmentHeaderTotals CommitmentsPage::headerTotals() const {
  // The base here is the currency of the net worth, so that an amount counts towards the totals
  // just when it is in that currency.
  return commitmentHeaderTotals(CommitmentCalendar::occurrences(displayedMonth(), store_),
                                store_.netWorth().currency);
}

// The shared way to put up a sheet: the editor, a new commitment, a spotted charge and the full
// list all pass through here and share sheet_. That member is a QPointer, so it turns null by
// itself when the host is destroyed. The function handed in resets the state that opened the
// sheet.
void CommitmentsPage::present(kit::SheetHost* host, std::function<void()> clear) {
  kit::replaceSheet(this, sheet_, host, std::move(clear));
}

void CommitmentsPage::edit(const ScheduledTransaction& schedule) {
  // The state is set before the sheet is built, and the function passed along undoes exactly this
  // one state. The other openers keep the same pairing, which must be kept when adding another.
  editing_ = schedule;
  present(presentScheduleEditor(this, store_, schedule, reminders_, kit::hidesAmounts(this)),
          [this] { editing_.reset(); });
}

void CommitmentsPage::create() {
  isCreating_ = true;
  // The same editor as for an existing commitment; the empty optional in place of a schedule is
  // what marks a new one.
  present(presentScheduleEditor(this, store_, std::nullopt, reminders_, kit::hidesAmounts(this)),
          [this] { isCreating_ = false; });
}

void CommitmentsPage::confirm(const SubscriptionCandidate& candidate) {
  confirming_ = candidate;
  present(presentSubscriptionScheduleSheet(this, store_, candidate, kit::hidesAmounts(this)),
          [this] { confirming_.reset(); });
}

void CommitmentsPage::showAll() {
  isShowingAll_ = true;
  // The full list has no presenting helper here, so the host is built by hand on the top-level
  // window, told whether amounts are hidden, and presented before the shared step takes it over.
  auto* list = new CommitmentsView(store_, reminders_, feedback_);
  auto* host = new kit::SheetHost(list, window());
  host->sheetChromeForwarding(kit::hidesAmounts(this));
  host->present();
  present(host, [this] { isShowingAll_ = false; });
}

void CommitmentsPage::askToDelete(const ScheduledTransaction& schedule) {
  // Nothing is deleted yet. The state has to be set before the update, because the confirmation
  // learns through its binding which commitment it is about.
  deleting_ = schedule;
  removal_->update();
}

void CommitmentsPage::refresh() {
  refreshCall_.done();
  const YearMonth month = displayedMonth();
  const CommitmentHeaderTotals totals = headerTotals();
  out_->setMoney(totals.out);
  outLabel_->setText(QString::fromStdString(localizedInAppLanguage(
      "Out in {month}", {{"month", monthName(month, false, interfaceLocale())}})));
  in_->setMoney(totals.in);
  const std::int64_t count = store_.commitments().monthlyCommitmentCount();
  const std::optional<Money> monthly = store_.commitments().monthlyCommitmentTotal();
  // The monthly figure needs both at least one commitment and a total that could be worked out.
  // Without a total the old amount stays in the hidden widget, so visibility must be decided by
  // the same value.
  monthly_->setVisible(count >= 1 && monthly.has_value());
  if (monthly) monthlyAmount_->setMoney(*monthly);
  monthlyLabel_->setText(QString::fromStdString(localizedInAppLanguage(
      "Each month · {count,number,integer} commitments", {{"count", count}})));
  // Names the currencies whose amounts were left out of the out and in figures just set; both come
  // from the same totals, so they cannot disagree.
  notice_->setCurrencies(totals.otherCurrencies);
  // The month goes in before the redraw, so that the calendar draws the month the header already
  // names.
  calendar_->setMonth(month);
  calendar_->refresh();
  side_->refresh();
}

void addCommitmentsPlace(PlacePages& pages, ReminderSetting* reminders) {
  // The factory keeps the bare reminders pointer, so that object must outlive the registered place
  // and its pages. Without a store or reminders it gives no page, since the constructor takes both
  // as references. Feedback is left at its default of null.
  pages.add(Destination::commitments, [reminders](const PageObjects& objects) -> QWidget* {
    if (objects.store == nullptr || reminders == nullptr) return nullptr;
    return new CommitmentsPage(*objects.store, *reminders);
  });
}

}  // namespace coffer
