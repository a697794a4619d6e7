/*
 * Turns the store's commitments and detected recurring charges into one flat vector of rows and
 * shows them in a list. A change in the commitments area leads to refresh(), which rebuilds the
 * vector, hands it to the model and then lays button widgets over the attention rows; the delegate
 * paints the rest straight from the same rows. Presses and menu commands lead to an editor sheet,
 * to CommitmentActions or to the removal alert. Delegate and button layout share pixel measures
 * (row height, text band, insets), so they have to be changed together.
 */
#include "app/commitments/commitments_view.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "app/commitments/commitment_actions.h"
#include "app/commitments/commitment_row.h"
#include "app/commitments/schedule_editor_view.h"
#include "app/commitments/subscription_row.h"
#include "app/help/how_it_works_button.h"
#include "app/kit/amount_format.h"
#include "app/kit/amount_text.h"
#include "app/kit/feedback.h"
#include "app/kit/glass.h"
#include "app/kit/hero_balance.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/sheet_replacing.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"
#include "app/model/display_labels.h"
#include "core/money/amount_text.h"
#include "core/support/app_language.h"
#include "core/support/interface_texts.h"

namespace coffer {

using kit::ColorToken;
using Kind = CommitmentListRow::Kind;

namespace {

using ListStep = kit::TypeRamp::Step;

// Has to differ from kit::kRowKeyRole, because both are case labels of the same switch in data().
constexpr int kRowRole = Qt::UserRole + 1;

// The key is built from the untranslated text, so a heading keeps its identity when the interface
// language changes its wording.
CommitmentListRow headingRow(const char* key) {
  CommitmentListRow row;
  row.kind = Kind::heading;
  row.text = localizedInAppLanguage(key);
  row.key = std::string("heading:") + key;
  return row;
}

// The prefix follows the kind, so a commitment that moves into the attention section gets a new
// key ("commitment:<id>" becomes "due:<id>") and counts as another row. A move between the other
// sections, such as from "Coming up" to "Paused and finished", keeps the key.
CommitmentListRow scheduleRow(Kind kind, const ScheduledTransaction& schedule) {
  CommitmentListRow row;
  row.kind = kind;
  row.schedule = schedule;
  row.key = (kind == Kind::attention ? "due:" : "commitment:") + schedule.id.uuidString();
  return row;
}

// The position is part of the key because two candidates may share a payee: they become
// "spotted:0:<id>" and "spotted:1:<id>", where the payee's id alone would give the same key twice.
// It also means that a charge's key changes when its place in its section does.
CommitmentListRow chargeRow(Kind kind, const SubscriptionCandidate& candidate, std::size_t index) {
  CommitmentListRow row;
  row.kind = kind;
  row.candidate = candidate;
  row.key = (kind == Kind::spotted ? "spotted:" : "lapsed:") + std::to_string(index) + ":" +
            candidate.payeeID.uuidString();
  return row;
}

QString amountTextOf(const Money& money, bool hidden) {
  return kit::drawableAmountText(QString::fromStdString(kit::shownAmountText(money, hidden)));
}

}  // namespace

// The order of the pushes is the order on screen: the total card, the five commitment sections,
// then the spotted and the lapsed charges. Nothing is sorted here; within a section the rows keep
// the order the store returned.
std::vector<CommitmentListRow> commitmentListRows(const CofferStore& store) {
  std::vector<CommitmentListRow> rows;
  // refresh() applies this same test to choose between the list and the empty state. The two must
  // agree, or the screen could show a list without rows.
  if (store.schedules().empty() && store.subscriptions().empty()) return rows;
  const std::int64_t count = store.commitments().monthlyCommitmentCount();
  if (count > 0) {
    // The card needs both a count above zero and a total; when the store gives no total, the card
    // is left out rather than shown without a figure.
    if (const std::optional<Money> total = store.commitments().monthlyCommitmentTotal()) {
      CommitmentListRow card;
      card.kind = Kind::total;
      card.key = "total";
      card.total = *total;
      // One commitment has its own sentence, since the counted wording would read "1 commitments".
      card.text = count == 1
                      ? localizedInAppLanguage("Money out only: 1 commitment, shown per month")
                      : localizedInAppLanguage(
                            "Money out only: {count,number,integer} commitments, shown per month",
                            {{"count", count}});
      rows.push_back(std::move(card));
    }
  }
  // Heading and rows are added together or not at all, so an empty section leaves no lone heading
  // behind.
  const auto section = [&rows](const char* heading, Kind kind,
                               const std::vector<ScheduledTransaction>& schedules) {
    if (schedules.empty()) return;
    rows.push_back(headingRow(heading));
    for (const ScheduledTransaction& schedule : schedules)
      rows.push_back(scheduleRow(kind, schedule));
  };
  section("Needs your attention", Kind::attention, store.commitments().dueCommitments());
  section("Coming up", Kind::commitment, store.commitments().upcomingCommitments(30));
  section("Going out later", Kind::commitment, store.commitments().laterCommitments());
  section("Coming in", Kind::commitment, store.commitments().incomeCommitments());
  section("Paused and finished", Kind::commitment, store.commitments().inactiveCommitments());
  const std::vector<SubscriptionCandidate> spotted = store.commitments().spottedSubscriptions();
  if (!spotted.empty()) {
    rows.push_back(headingRow("Spotted in your history"));
    for (std::size_t i = 0; i < spotted.size(); ++i)
      rows.push_back(chargeRow(Kind::spotted, spotted[i], i));
    // The note exists only along with spotted rows, and at most once, so a fixed key is enough to
    // keep it unique.
    CommitmentListRow note;
    note.kind = Kind::note;
    note.key = "note:spotted";
    note.text = localizedInAppLanguage(
        "Found in charges that repeat. Nothing is added until you choose it.");
    rows.push_back(std::move(note));
  }
  const std::vector<SubscriptionCandidate> lapsed = store.commitments().lapsedSubscriptions();
  if (!lapsed.empty()) {
    rows.push_back(headingRow("No longer charged"));
    for (std::size_t i = 0; i < lapsed.size(); ++i)
      rows.push_back(chargeRow(Kind::lapsed, lapsed[i], i));
  }
  return rows;
}

// With one occurrence due the plain "Record" is clear enough; with several, the date tells which
// of them the press is for. A schedule without a next due date falls back to the plain text even
// if the count is above one.
std::string recordButtonText(const ScheduledTransaction& schedule, const CalendarDate& today) {
  const std::optional<CalendarDate> next = schedule.nextDueDate();
  if (schedule.dueCount(today) > 1 && next) {
    return localizedInAppLanguage("Record {date}",
                                  {{"date", shortLabel(*next, interfaceLocale(), today.year)}});
  }
  return localizedInAppLanguage("Record");
}

// dueCount includes the occurrence about to be recorded, so the note speaks of one less. With 2
// due it says "One more", with 3 due it says "2 more", and with 0 or 1 there is nothing left to
// mention.
std::optional<std::string> stillWaitingNote(const ScheduledTransaction& schedule,
                                            const CalendarDate& today) {
  const std::int64_t waiting = schedule.dueCount(today);
  if (waiting < 2) return std::nullopt;
  if (waiting == 2) return localizedInAppLanguage("One more will still be waiting after this one.");
  return localizedInAppLanguage("{count,number,integer} more will still be waiting after this one.",
                                {{"count", waiting - 1}});
}

// The model.

void CommitmentListModel::setRows(std::vector<CommitmentListRow> rows) {
  // Old and new rows are matched by key rather than by content, which is why the keys have to be
  // unique within one vector.
  replaceRows(rows_, std::move(rows), [](const CommitmentListRow& row) { return row.key; });
}

int CommitmentListModel::rowCount(const QModelIndex& parent) const {
  // The list is flat: Qt asks for the children of an item by passing it as the parent, and no row
  // has any.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant CommitmentListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const CommitmentListRow& row = rows_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
      // Rows made from a schedule leave their text empty, so the commitment's name stands in for
      // it, on screen and for assistive tools alike.
      if (row.schedule) return QString::fromStdString(row.schedule->name);
      return QString::fromStdString(row.text);
    case kit::kRowKeyRole:
      return QString::fromStdString(row.key);
    case kRowRole:
      return index.row();
    default:
      return {};
  }
}

Qt::ItemFlags CommitmentListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  const Kind kind = rows_[static_cast<std::size_t>(index.row())].kind;
  // These are the kinds for which activate() does nothing and menuOf() returns no entries, so they
  // can't be selected either. A kind that gains an action has to leave this test.
  if (kind == Kind::heading || kind == Kind::note || kind == Kind::total || kind == Kind::lapsed)
    return Qt::ItemIsEnabled;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// The delegate.

CommitmentRowDelegate::CommitmentRowDelegate(const CofferStore& store, QObject* parent)
    : QStyledItemDelegate(parent), store_(store) {}

// The cast relies on the view using CommitmentListModel directly; a proxy model in between would
// break it, here and in paint().
QSize CommitmentRowDelegate::sizeHint(const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
  const auto* model = static_cast<const CommitmentListModel*>(index.model());
  const CommitmentListRow& row = model->rows()[static_cast<std::size_t>(index.row())];
  // The list lays every row out at the viewport's width; a wider hint only
  // adds a sideways scroll bar that hides the amounts.
  const int width = option.rect.width();
  switch (row.kind) {
    case Kind::heading:
      return {width, 36};
    case Kind::note:
      return {width, 40};
    case Kind::total:
      return {width, 110};
    case Kind::attention:
      // Higher than a plain commitment row to make room for the buttons and the note that
      // placeAttentionControls() puts below the text. Its margins of 62 above and 10 below leave
      // 68 pixels for them.
      return {width, 140};
    case Kind::commitment:
    case Kind::spotted:
    case Kind::lapsed:
      return {width, 60};
  }
  // Reached only by a value outside the enumeration; the cases above cover each named kind.
  return {width, 40};
}

void CommitmentRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
  const auto* model = static_cast<const CommitmentListModel*>(index.model());
  const CommitmentListRow& row = model->rows()[static_cast<std::size_t>(index.row())];
  const kit::KitAppearance look = kit::appearanceFor(option.widget);
  const bool hidden = kit::hidesAmounts(option.widget);
  // Two pixels above and below each tile make a gap of four between neighbouring rows.
  const QRect box = option.rect.adjusted(12, 2, -12, -2);
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  // Sets font and pen on each call, so calls don't depend on the state an earlier one left behind.
  // The font has to be set before the text is shortened, because the metrics that decide where to
  // cut belong to the painter's current font.
  const auto text = [&](const QRect& area, const QString& value, ListStep step, ColorToken color,
                        int flags) {
    painter->setFont(kit::TypeRamp::font(step));
    painter->setPen(kit::tokenColor(color, look));
    painter->drawText(area, flags,
                      painter->fontMetrics().elidedText(value, Qt::ElideRight, area.width()));
  };
  // Headings and notes stand directly on the background; the other kinds get a rounded tile, with
  // an outline while selected.
  if (row.kind != Kind::heading && row.kind != Kind::note) {
    QPainterPath tile;
    tile.addRoundedRect(QRectF(box), 12, 12);
    painter->fillPath(tile, kit::tokenColor(ColorToken::surface, look));
    if (option.state & QStyle::State_Selected) {
      painter->setPen(QPen(kit::tokenColor(ColorToken::accent, look), 1.5));
      painter->drawPath(tile);
    }
  }
  // Together with the tile's inset this puts the text 28 pixels from the row's edge (12 + 16), the
  // same value used as side margin for the attention buttons and the empty state.
  const QRect inner = box.adjusted(16, 8, -16, -8);
  switch (row.kind) {
    case Kind::heading:
      text(inner, QString::fromStdString(row.text), ListStep::caption, ColorToken::inkSecondary,
           Qt::AlignLeft | Qt::AlignBottom);
      break;
    case Kind::note:
      text(inner, QString::fromStdString(row.text), ListStep::caption, ColorToken::inkSecondary,
           Qt::AlignLeft | Qt::AlignVCenter);
      break;
    case Kind::total:
      // All three texts of the card share one rectangle and are kept apart by alignment alone:
      // top, middle and bottom of its 90 pixels (110 less 4 for the tile's inset and 16 for the
      // padding).
      text(inner, kit::interfaceText("Committed each month"), ListStep::caption,
           ColorToken::inkSecondary, Qt::AlignLeft | Qt::AlignTop);
      if (row.total)
        text(inner, amountTextOf(*row.total, hidden), ListStep::amountLarge, ColorToken::ink,
             Qt::AlignLeft | Qt::AlignVCenter);
      text(inner, QString::fromStdString(row.text), ListStep::caption, ColorToken::inkSecondary,
           Qt::AlignLeft | Qt::AlignBottom);
      break;
    case Kind::attention:
    case Kind::commitment: {
      // Safe to dereference only because rows of these two kinds are built by scheduleRow(), which
      // fills in the schedule. Code that makes such a row another way must do so too.
      const ScheduledTransaction& schedule = *row.schedule;
      // The text band has a fixed height instead of filling the row. It starts 10 pixels down and
      // ends at 54, so in an attention row it stays above the buttons, which begin at 62.
      const QRect top(inner.left(), inner.top(), inner.width(), 44);
      QRect texts = top;
      if (const std::optional<Money> amount = schedule.amount()) {
        const QString figure = amountTextOf(*amount, hidden);
        // The figure is measured in the font it is drawn with below; another step here would
        // reserve the wrong width. With a band 400 wide and a figure of 70, 78 are set aside and
        // the name and status are shortened to fit 322. Without an amount they keep the full
        // width.
        painter->setFont(kit::TypeRamp::font(ListStep::bodyStrong));
        const int figureWidth = painter->fontMetrics().horizontalAdvance(figure) + 8;
        texts.setRight(top.right() - figureWidth);
        text(top, figure, ListStep::bodyStrong,
             kit::amountFigureColor(*amount, schedule.isIncome(), false, hidden),
             Qt::AlignRight | Qt::AlignVCenter);
      }
      text(texts, QString::fromStdString(schedule.name), ListStep::bodyStrong, ColorToken::ink,
           Qt::AlignLeft | Qt::AlignTop);
      // Read while painting, not stored in the row, so the status line is worded for the day of
      // the repaint.
      const CalendarDate today = store_.today();
      text(texts, QString::fromStdString(CommitmentRow::statusText(schedule, today)),
           ListStep::caption, CommitmentRow::statusColor(schedule.status(today)),
           Qt::AlignLeft | Qt::AlignBottom);
      break;
    }
    case Kind::spotted:
    case Kind::lapsed: {
      // Relies on chargeRow() having filled in the candidate for both of these kinds.
      const SubscriptionCandidate& charge = *row.candidate;
      // The row holds only the payee's id; the name is looked up at each paint. A payee without a
      // name leaves the first line blank while amount and detail are still drawn.
      const std::optional<std::string> payee = store_.payeeName(charge.payeeID);
      QRect texts = inner;
      const QString figure = amountTextOf(charge.amount, hidden);
      painter->setFont(kit::TypeRamp::font(ListStep::bodyStrong));
      texts.setRight(inner.right() - painter->fontMetrics().horizontalAdvance(figure) - 8);
      text(inner, figure, ListStep::bodyStrong, ColorToken::ink, Qt::AlignRight | Qt::AlignVCenter);
      text(texts, QString::fromStdString(payee.value_or("")), ListStep::bodyStrong, ColorToken::ink,
           Qt::AlignLeft | Qt::AlignTop);
      text(texts, QString::fromStdString(SubscriptionRow::detailLine(charge, store_.today())),
           ListStep::caption, ColorToken::inkSecondary, Qt::AlignLeft | Qt::AlignBottom);
      break;
    }
  }
  painter->restore();
}

// The screen.

CommitmentsView::CommitmentsView(CofferStore& store, ReminderSetting& reminders,
                                 kit::FeedbackSink* feedback, QWidget* parent)
    : QWidget(parent),
      store_(store),
      reminders_(reminders),
      feedback_(feedback),
      actions_(std::make_unique<CommitmentActions>(store)) {
  // The alert has no state of its own: it reads and empties deleting_ through this pair of
  // functions, so deleting() and the alert tell the same story. The action receives a copy of the
  // schedule and deletes by its id, independent of the list's rows.
  removal_ = std::make_unique<ConfirmsRemoval<ScheduledTransaction>>(
      this,
      kit::Binding<std::optional<ScheduledTransaction>>{
          [this] { return deleting_; },
          [this](std::optional<ScheduledTransaction> item) { deleting_ = std::move(item); }},
      "Delete this commitment?", "Delete commitment",
      "The transactions it already recorded stay. This cannot be undone.",
      [this](ScheduledTransaction schedule) { store_.commitments().deleteSchedule(schedule.id); });

  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  model_ = new CommitmentListModel(this);
  list_ = new QListView;
  list_->setModel(model_);
  // A view does not take ownership of its delegate, so the list is made its parent to have it
  // freed along with the list.
  list_->setItemDelegate(new CommitmentRowDelegate(store_, list_));
  list_->setFrameShape(QFrame::NoFrame);
  // Row heights run from 36 to 140. With uniform sizes Qt would apply one measured height to all
  // rows.
  list_->setUniformItemSizes(false);
  // Scrolling by whole items would jump up to 140 pixels at a time.
  list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Lays the rows out again when the view is resized, so their width, and the button widgets
  // placed on them, follow the window.
  list_->setResizeMode(QListView::Adjust);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setAccessibleName(kit::interfaceText("Commitments"));
  list_->viewport()->setAutoFillBackground(false);
  // Without this policy the view would not emit customContextMenuRequested, which the row menu is
  // connected to.
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  column->addWidget(list_);
  // Sits in the same column as the list; refresh() shows one and hides the other.
  empty_ = new kit::EmptyState(
      "calendar.badge.clock", kit::interfaceText("Nothing committed yet"),
      kit::interfaceText("Add what repeats: rent, subscriptions, your salary. Tallyfern shows what "
                         "is due and what will be in your accounts at month end."));
  // In line with the rows' texts (their tile's inset and its padding).
  empty_->setContentsMargins(28, 0, 28, 0);
  column->addWidget(empty_);

  stack_ = new kit::SheetStack(content, this);
  stack_->setTitle(kit::interfaceText("Commitments"));
  // make() may return no button, in which case the toolbar goes without one.
  if (kit::PillButton* done =
          kit::SheetDoneButton::make(stack_->presentation(), [this] { kit::dismissSheet(this); }))
    stack_->addToolbarItem(done, kit::ToolbarPlacement::cancellation);
  stack_->addToolbarItem(new HowItWorksButton("commitments"), kit::ToolbarPlacement::primary);
  new_ = new kit::PillButton(QStringLiteral("+"), kit::PillButton::Kind::ink);
  new_->setAccessibleName(kit::interfaceText("New commitment"));
  new_->setToolTip(new_->accessibleName());
  new_->setFocusPolicy(Qt::StrongFocus);
  stack_->addToolbarItem(new_, kit::ToolbarPlacement::confirmation);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);
  kit::setSheetSize(this, kit::SheetSize::managing);
  kit::sheetFrame(this, 480, 600);

  connect(new_, &QAbstractButton::clicked, this, [this] { create(); });
  connect(list_, &QAbstractItemView::activated, this,
          [this](const QModelIndex& index) { activate(index.row()); });
  connect(list_, &QAbstractItemView::clicked, this,
          [this](const QModelIndex& index) { activate(index.row()); });
  connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // For a scroll area the requested position is in viewport coordinates, so it can be passed to
    // indexAt() as it is, and it is the viewport, not the list, that maps it to the screen below.
    const QModelIndex index = list_->indexAt(at);
    if (!index.isValid()) return;
    const std::vector<kit::MenuEntry> entries = menuOf(index.row());
    if (entries.empty()) return;
    kit::BuiltMenu built = kit::buildMenu(entries);
    kit::execMenuPresenter().present(*built.menu, {list_->viewport()->mapToGlobal(at), nullptr});
  });
  connect(&store_.commitmentsArea(), &CommitmentsArea::changed, this, [this] { refresh(); });
  // The rows are not rebuilt here. A repaint is enough for values the delegate asks the store for
  // while painting, which no row holds.
  connect(&store_.categoriesArea(), &CategoriesArea::changed, this,
          [this] { list_->viewport()->update(); });
  // A change of the busy state leaves the rows as they are and concerns just the buttons, so the
  // model is not touched.
  connect(actions_.get(), &CommitmentActions::busyChanged, this,
          [this] { placeAttentionControls(); });
  // Stands in for a missing sink so that the handler below needs no null check. It is static
  // because the handler keeps the pointer long after the constructor has returned.
  static kit::NoFeedbackSink silent;
  kit::FeedbackSink* sink = feedback_ != nullptr ? feedback_ : &silent;
  connect(actions_.get(), &CommitmentActions::recorded, this, [this, sink] {
    ++posted_;
    sink->play(kit::platformFeedback(kit::FeedbackKind::success));
  });
  refresh();
}

// Closes an open alert while the view and the state its callbacks use are still whole. The
// destructor is also defined here because the header only declares CommitmentActions, and
// destroying the unique_ptr to it needs the full type.
CommitmentsView::~CommitmentsView() { removal_.reset(); }

// The model comes first: placing the controls reads its rows and uses its indexes.
void CommitmentsView::refresh() {
  model_->setRows(commitmentListRows(store_));
  const bool nothing = store_.schedules().empty() && store_.subscriptions().empty();
  list_->setVisible(!nothing);
  empty_->setVisible(nothing);
  placeAttentionControls();
}

// Can be called at any time and repeatedly: it brings the widgets in line with the current rows
// and leaves matching ones alone.
void CommitmentsView::placeAttentionControls() {
  const CalendarDate today = store_.today();
  for (int i = 0; i < model_->rowCount(); ++i) {
    const CommitmentListRow& row = model_->rows()[static_cast<std::size_t>(i)];
    const QModelIndex index = model_->index(i);
    if (row.kind != Kind::attention) {
      // A widget belongs to an index, not to a kind of row, so one left where an attention row
      // used to be is taken away; otherwise its buttons would lie over another row.
      if (list_->indexWidget(index) != nullptr) list_->setIndexWidget(index, nullptr);
      continue;
    }
    const ScheduledTransaction& schedule = *row.schedule;
    // Controls are kept while what they show is: their texts follow from the
    // commitment's progress and today, and wording them is not cheap.
    const QString key = QString::fromStdString(
        schedule.id.uuidString() + "|" + std::to_string(schedule.postedCount) + "|" +
        today.isoString() + "|" + (actions_->isBusy(schedule.id) ? "busy" : "idle"));
    // A row without a widget, or with one built under a different key, falls through and gets new
    // controls. Leaving a matching widget in place also keeps the keyboard focus on its buttons.
    if (QWidget* kept = list_->indexWidget(index);
        kept != nullptr && kept->property("controlsKey").toString() == key)
      continue;
    const std::optional<std::string> note = stillWaitingNote(schedule, today);
    const std::string recordText = recordButtonText(schedule, today);
    auto* controls = new QWidget;
    controls->setProperty("controlsKey", key);
    auto* column = new QVBoxLayout(controls);
    // The widget covers the whole row, so the top margin steps past the painted name and status,
    // which end at 54, and the side margins line the buttons up with that text.
    column->setContentsMargins(28, 62, 28, 10);
    column->setSpacing(4);
    auto* line = new QHBoxLayout;
    line->setSpacing(12);
    auto* record =
        new kit::PillButton(QString::fromStdString(recordText), kit::PillButton::Kind::ink);
    // recordButton() and paidOutsideButton() find the buttons by these object names, so a name has
    // to be changed in both places.
    record->setObjectName(QStringLiteral("record"));
    auto* paid = new kit::PillButton(kit::interfaceText("Paid outside Tallyfern"),
                                     kit::PillButton::Kind::glass);
    paid->setObjectName(QStringLiteral("paidOutside"));
    for (kit::PillButton* pill : {record, paid}) {
      pill->setAccessibleName(pill->text());
      pill->setFocusPolicy(Qt::StrongFocus);
      // Both buttons are disabled together, so while one action on a commitment is running the
      // other can't be started from this row.
      pill->setEnabled(!actions_->isBusy(schedule.id));
      line->addWidget(pill);
    }
    line->addStretch(1);
    column->addLayout(line);
    if (note) {
      auto* label = new kit::KitLabel(QString::fromStdString(*note), ListStep::caption,
                                      ColorToken::inkSecondary);
      column->addWidget(label);
    }
    // The schedule is captured as a copy. The local name is a reference into the model's rows,
    // which the next refresh may replace while the button still exists.
    connect(record, &QAbstractButton::clicked, this,
            [this, schedule] { actions_->record(schedule); });
    connect(paid, &QAbstractButton::clicked, this,
            [this, schedule] { actions_->markPaidOutside(schedule); });
    // Lets the name, status and amount painted by the delegate show through the widget lying over
    // them.
    controls->setAttribute(Qt::WA_TranslucentBackground);
    // The view takes ownership of the widget and disposes of the one it replaces.
    list_->setIndexWidget(index, controls);
  }
}

// Gives null for a row outside the list as well, since the model then returns an invalid index,
// which has no widget.
QAbstractButton* CommitmentsView::recordButton(int row) const {
  QWidget* controls = list_->indexWidget(model_->index(row));
  return controls ? controls->findChild<QAbstractButton*>(QStringLiteral("record")) : nullptr;
}

QAbstractButton* CommitmentsView::paidOutsideButton(int row) const {
  QWidget* controls = list_->indexWidget(model_->index(row));
  return controls ? controls->findChild<QAbstractButton*>(QStringLiteral("paidOutside")) : nullptr;
}

// Building the menu changes nothing, hence const; the commands do change the view when chosen,
// which is what the const_cast is for.
std::vector<kit::MenuEntry> CommitmentsView::menuOf(int row) const {
  if (row < 0 || row >= model_->rowCount()) return {};
  const CommitmentListRow& item = model_->rows()[static_cast<std::size_t>(row)];
  CommitmentsView* self = const_cast<CommitmentsView*>(this);
  if (item.schedule) {
    // The commands keep their own copy, so they don't depend on the row still being there when one
    // is chosen.
    const ScheduledTransaction schedule = *item.schedule;
    return {
        kit::MenuCommand{kit::interfaceText("Edit"), "pencil",
                         [self, schedule] { self->edit(schedule); }},
        kit::MenuCommand{kit::interfaceText(schedule.isPaused ? "Resume" : "Pause"),
                         schedule.isPaused ? "play" : "pause",
                         [self, schedule] { self->actions().togglePaused(schedule); }},
        kit::MenuCommand{kit::interfaceText("Delete"), "trash",
                         [self, schedule] { self->askToDelete(schedule); }},
    };
  }
  // Lapsed charges hold a candidate too, so the kind is tested rather than the candidate; they get
  // no menu.
  if (item.kind == Kind::spotted) {
    const SubscriptionCandidate charge = *item.candidate;
    return {kit::MenuCommand{kit::interfaceText("Add as a commitment"), "plus",
                             [self, charge] { self->confirm(charge); }}};
  }
  return {};
}

void CommitmentsView::activate(int row) {
  // Also catches an invalid index, whose row is -1.
  if (row < 0 || row >= model_->rowCount()) return;
  const CommitmentListRow& item = model_->rows()[static_cast<std::size_t>(row)];
  if (item.schedule) {
    edit(*item.schedule);
  } else if (item.kind == Kind::spotted) {
    confirm(*item.candidate);
  }
}

// Shared by the three ways to open a sheet. Each sets its own state first and passes the function
// that empties it again; sheet_ is the single slot they have in common, so opening one sheet
// replaces the one before.
void CommitmentsView::present(kit::SheetHost* host, std::function<void()> clear) {
  kit::replaceSheet(this, sheet_, host, std::move(clear));
}

void CommitmentsView::edit(const ScheduledTransaction& schedule) {
  editing_ = schedule;
  // Passes on whether this screen hides amounts, so the sheet opens with the same setting; the
  // other two openers do likewise.
  present(presentScheduleEditor(this, store_, schedule, reminders_, kit::hidesAmounts(this)),
          [this] { editing_.reset(); });
}

void CommitmentsView::create() {
  isCreating_ = true;
  // An empty schedule stands where edit() passes the one to change; isCreating_ records this case
  // because there is no item to keep.
  present(presentScheduleEditor(this, store_, std::nullopt, reminders_, kit::hidesAmounts(this)),
          [this] { isCreating_ = false; });
}

void CommitmentsView::confirm(const SubscriptionCandidate& candidate) {
  // Choosing a spotted charge adds nothing by itself: it opens a sheet for the candidate, and
  // confirming_ holds it meanwhile.
  confirming_ = candidate;
  present(presentSubscriptionScheduleSheet(this, store_, candidate, kit::hidesAmounts(this)),
          [this] { confirming_.reset(); });
}

void CommitmentsView::askToDelete(const ScheduledTransaction& schedule) {
  // Has to come before update(), which reads this state through the binding: with nothing in it,
  // update() would close the alert instead of opening it.
  deleting_ = schedule;
  removal_->update();
}

}  // namespace coffer
