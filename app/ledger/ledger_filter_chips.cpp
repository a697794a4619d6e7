/*
 * Turns a transaction filter into named chips and shows them as buttons on one line that scrolls
 * sideways. ledgerFilterChips() makes plain records, each with a key, a name and a function that
 * takes its own clause out of a filter; the widget then makes one button per record. A press
 * applies that function to a fresh copy of the filter, writes the copy back through the binding
 * and rebuilds the row. Changes to the names in the store rebuild it too. Two fades laid over the
 * ends follow the scroll bar and show where chips are hidden.
 */
#include "app/ledger/ledger_filter_chips.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <map>

#include "app/kit/amount_format.h"
#include "app/kit/glass_chrome.h"
#include "app/kit/interface_text.h"
#include "app/kit/symbol_catalog.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "app/ledger/ledger_header.h"
#include "app/model/coffer_store.h"
#include "app/model/display_labels.h"
#include "core/dates/date_labels.h"
#include "core/support/app_language.h"

namespace coffer {

namespace {

// The identifiers of a set in the order of their UUID texts.
std::vector<Uuid> byText(const std::set<Uuid>& ids) {
  // Each text is made once and sorted along with its identifier, which avoids making it again in
  // every comparison. The fixed order keeps chips from changing places between rebuilds.
  std::vector<std::pair<std::string, Uuid>> keyed;
  keyed.reserve(ids.size());
  for (const Uuid& id : ids) keyed.emplace_back(id.uuidString(), id);
  std::sort(keyed.begin(), keyed.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Uuid> sorted;
  sorted.reserve(keyed.size());
  for (auto& [text, id] : keyed) sorted.push_back(id);
  return sorted;
}

// Searches `first`, then `second`, and returns the first match or null. The pointer leads into the
// vector passed in, so it holds only while that vector lives and is not changed.
template <class Record>
const Record* findIn(const Uuid& id, const std::vector<Record>& first,
                     const std::vector<Record>& second = {}) {
  for (const auto* list : {&first, &second}) {
    for (const Record& record : *list) {
      if (record.id == id) return &record;
    }
  }
  return nullptr;
}

std::function<void(TransactionFilter&)> removal(std::set<Uuid> TransactionFilter::*set,
                                                const Uuid& id) {
  // Captures which set and which identifier, not a filter, so it can run later on whatever the
  // filter has become. Erasing an identifier that is already gone does nothing.
  return [set, id](TransactionFilter& filter) { (filter.*set).erase(id); };
}

std::string says(std::string_view key, std::initializer_list<TextArgument> arguments = {}) {
  return kit::interfaceText(key, arguments).toStdString();
}

// "A – B" of two bounds, else the one there is as `low` or `high` words it,
// each bound as `text` writes it.
template <class Bound, class Text, class Low, class High>
std::optional<std::string> boundsText(const std::optional<Bound>& low,
                                      const std::optional<Bound>& high, Text text, Low lowOnly,
                                      High highOnly) {
  // A full range does not use the one-sided wordings. Quantities of 2000 and 3500 thousandths give
  // "2 – 3.5" with a decimal point, while 2000 alone as the lower bound gives "≥ 2". With neither
  // bound the result is empty and the callers add no chip.
  if (low && high) return says("{from} – {to}", {{"from", text(*low)}, {"to", text(*high)}});
  if (low) return lowOnly(text(*low));
  if (high) return highOnly(text(*high));
  return std::nullopt;
}

std::string atLeast(const std::string& bound) { return "\u2265 " + bound; }
std::string atMost(const std::string& bound) { return "\u2264 " + bound; }

// Thousandths as the interface writes a quantity: "2", "1,5", "0.628".
std::string quantityText(std::int64_t milli) {
  std::string text = std::to_string(milli / 1000);
  std::string fraction = std::to_string(milli < 0 ? -(milli % 1000) : milli % 1000);
  // Whole quantities end here without a separator. This also guarantees a digit other than zero
  // below, so the loop that strips trailing zeros stops.
  if (fraction == "0") return text;
  // Puts back the leading zeros lost in the number: 1050 leaves a fraction of "50", which is
  // padded to "050" and then trimmed to "05", giving "1.05" and not "1.5".
  fraction.insert(0, 3 - fraction.size(), '0');
  while (fraction.back() == '0') fraction.pop_back();
  return text + interfaceDecimalSeparator() + fraction;
}

// The chip of each excluded identifier of a set, named "Except …".
template <class Record>
void addExclusions(std::vector<LedgerFilterChip>& chips, const char* prefix,
                   std::set<Uuid> TransactionFilter::*set, const TransactionFilter& filter,
                   const std::vector<Record>& first, const std::vector<Record>& second = {}) {
  // An identifier without a record in the given lists has no name to show, so it gets no chip. The
  // prefix keeps these keys apart from those of included identifiers: "xc" here against "c" for a
  // category.
  for (const Uuid& id : byText(filter.*set)) {
    if (const auto* record = findIn(id, first, second)) {
      chips.push_back({std::string(prefix) + id.uuidString(),
                       says("Except {name}", {{"name", record->name}}), removal(set, id)});
    }
  }
}

// After the named things, one chip per other clause the filter sets, so
// nothing narrows the list unseen: the window unless the period capsule
// shows it, the amounts, kinds, statuses, weekdays, receipt items and the
// rest. The search text stays in the search field.
void addClauseChips(std::vector<LedgerFilterChip>& chips, const TransactionFilter& filter,
                    const CofferStore& store) {
  // Archived categories and accounts are searched as well, so an exclusion that names one of them
  // still finds its name.
  addExclusions(chips, "xc", &TransactionFilter::excludedCategoryIDs, filter, store.categories(),
                store.archivedCategories());
  addExclusions(chips, "xt", &TransactionFilter::excludedTagIDs, filter, store.tags());
  addExclusions(chips, "xp", &TransactionFilter::excludedPayeeIDs, filter, store.payees());
  addExclusions(chips, "xa", &TransactionFilter::excludedAccountIDs, filter, store.accounts(),
                store.archivedAccounts());
  if (PeriodSegments::isCustom(filter.dates)) {
    // The window is resolved against the store's today into actual first and last days, either of
    // which may be absent.
    const DateRange range = filter.dateRange(store.today());
    const auto day = [&store](const CalendarDate& date) {
      return shortLabel(date, interfaceLocale(), store.today().year);
    };
    const auto from = [](const std::string& date) { return says("From {date}", {{"date", date}}); };
    const auto until = [](const std::string& date) {
      return says("Until {date}", {{"date", date}});
    };
    if (auto text = boundsText(range.first, range.last, day, from, until)) {
      // One chip stands for both ends of the window, so removing it goes back to all time and does
      // not open just one side.
      chips.push_back(
          {"d", std::move(*text), [](TransactionFilter& f) { f.dates = DateWindow::allTime(); }});
    }
  }
  const auto money = [](const Money& amount) { return kit::amountText(amount); };
  const auto leastAmount = [](const std::string& amount) {
    return says("At least {amount}", {{"amount", amount}});
  };
  const auto mostAmount = [](const std::string& amount) {
    return says("At most {amount}", {{"amount", amount}});
  };
  // Minimum and maximum share a chip, and its removal clears both. A lone minimum reads "At least
  // …", a lone maximum "At most …".
  if (auto text =
          boundsText(filter.minimumAmount, filter.maximumAmount, money, leastAmount, mostAmount)) {
    chips.push_back({"m", std::move(*text), [](TransactionFilter& f) {
                       f.minimumAmount.reset();
                       f.maximumAmount.reset();
                     }});
  }
  // Kinds get chips only when the filter says they narrow the list. The table below, not the set,
  // fixes their order.
  if (filter.restrictsFlows()) {
    const std::pair<LedgerFlow, const char*> kinds[] = {{LedgerFlow::income, "Income"},
                                                        {LedgerFlow::expense, "Spending"},
                                                        {LedgerFlow::refund, "Refunds"},
                                                        {LedgerFlow::transfer, "Transfers"},
                                                        {LedgerFlow::valuation, "Market changes"}};
    for (const auto& [flow, key] : kinds) {
      if (!filter.flows.contains(flow)) continue;
      // The key is built from the untranslated text, so it stays the same in every interface
      // language. The lambda copies the kind because the local table is gone by the time the chip
      // is pressed.
      chips.push_back({"f" + std::string(key), says(key),
                       [each = flow](TransactionFilter& f) { f.flows.erase(each); }});
    }
  }
  const std::pair<TransactionStatus, const char*> statuses[] = {
      {TransactionStatus::pending, "Pending"},
      {TransactionStatus::cleared, "Confirmed"},
      {TransactionStatus::reconciled, "Reconciled"}};
  for (const auto& [status, key] : statuses) {
    if (!filter.statuses.contains(status)) continue;
    chips.push_back({"s" + std::string(key), says(key),
                     [each = status](TransactionFilter& f) { f.statuses.erase(each); }});
  }
  if (const auto days = filter.restrictingWeekdays()) {
    for (const std::int64_t day : *days) {
      const std::optional<std::string> name = weekdayName(day, interfaceLocale());
      // A day number without a weekday name cannot be labelled and is passed over.
      if (!name) continue;
      chips.push_back({"w" + std::to_string(day), *name,
                       [day](TransactionFilter& f) { f.weekdays.erase(day); }});
    }
  }
  // The clause has one value or none, so a single chip words whichever value is set and its
  // removal resets the clause.
  if (filter.lineCoverage) {
    chips.push_back(
        {"l",
         says(*filter.lineCoverage == LineCoverage::hasLines ? "Only transactions with items"
                                                             : "Only transactions without items"),
         [](TransactionFilter& f) { f.lineCoverage.reset(); }});
  }
  if (filter.recurrence) {
    chips.push_back({"r",
                     says(*filter.recurrence == RecurrenceKind::recurrent ? "Only what repeats"
                                                                          : "Only one-offs"),
                     [](TransactionFilter& f) { f.recurrence.reset(); }});
  }
  const std::pair<PackageUnit, const char*> units[] = {
      {PackageUnit::litre, "Only what is sold by the liter"},
      {PackageUnit::kilogram, "Only what is sold by the kilo"},
      {PackageUnit::unit, "Only what is sold by the unit"}};
  for (const auto& [unit, key] : units) {
    if (!filter.quantityUnits.contains(unit)) continue;
    chips.push_back({"u" + std::string(key), says(key),
                     [each = unit](TransactionFilter& f) { f.quantityUnits.erase(each); }});
  }
  if (!filter.productIDs.empty() || !filter.excludedProductIDs.empty()) {
    // Included and excluded products are counted together and not named one by one: two included
    // and one excluded give "3 products". Removing the chip therefore has to empty both sets.
    const auto count =
        static_cast<std::int64_t>(filter.productIDs.size() + filter.excludedProductIDs.size());
    chips.push_back(
        {"k", says("{count, plural, one {# product} other {# products}}", {{"count", count}}),
         [](TransactionFilter& f) {
           f.productIDs.clear();
           f.excludedProductIDs.clear();
         }});
  }
  const std::pair<MissingDimension, const char*> missing[] = {
      {MissingDimension::payee, "No payee"},
      {MissingDimension::category, "No category"},
      {MissingDimension::product, "No product"}};
  for (const auto& [dimension, key] : missing) {
    if (!filter.missing.contains(dimension)) continue;
    chips.push_back({"n" + std::string(key), says(key),
                     [each = dimension](TransactionFilter& f) { f.missing.erase(each); }});
  }
  for (const Uuid& id : byText(filter.scheduleIDs)) {
    const std::string* name = nullptr;
    for (const ScheduledTransaction& schedule : store.schedules())
      if (schedule.id == id) name = &schedule.name;
    // A schedule that the store does not list has no name, so no chip is made for it.
    if (name == nullptr) continue;
    chips.push_back({"h" + id.uuidString(), *name, removal(&TransactionFilter::scheduleIDs, id)});
  }
  // Bounds are held in thousandths and worded by quantityText(): a lone minimum of 1500 reads
  // "Quantity ≥ 1.5" with a decimal point.
  if (auto text = boundsText(filter.minimumQuantityMilli, filter.maximumQuantityMilli, quantityText,
                             atLeast, atMost)) {
    chips.push_back({"q", says("Quantity {range}", {{"range", *text}}), [](TransactionFilter& f) {
                       f.minimumQuantityMilli.reset();
                       f.maximumQuantityMilli.reset();
                     }});
  }
  // Follows the same pattern as the quantity, but the bounds are money and go through the amount
  // formatter.
  if (auto text =
          boundsText(filter.minimumUnitPrice, filter.maximumUnitPrice, money, atLeast, atMost)) {
    chips.push_back({"e", says("Unit price {range}", {{"range", *text}}), [](TransactionFilter& f) {
                       f.minimumUnitPrice.reset();
                       f.maximumUnitPrice.reset();
                     }});
  }
}

// One chip: the name and an "xmark" on a gold capsule.
class FilterChip final : public QAbstractButton {
 public:
  explicit FilterChip(const QString& name, QWidget* parent = nullptr) : QAbstractButton(parent) {
    setText(name);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // The spoken name tells what a press does, since the visible text is only the filter's name
    // and the mark is merely drawn.
    setAccessibleName(
        kit::interfaceText("Remove the filter {name}", {{"name", name.toStdString()}}));
  }

  static constexpr int kSideInset = 12;
  static constexpr int kSpacing = 4;
  static constexpr int kMinimumHeight = 32;
  static constexpr int kMarkSide = 9;

  QSize sizeHint() const override {
    const QFontMetrics metrics(kit::TypeRamp::font(kit::TypeRamp::Step::callout));
    // The same parts are subtracted again in paintEvent(), so the two must change together. A text
    // 60 wide gives 24 + 60 + 4 + 9 = 97, and painting leaves it exactly 60. Both use the callout
    // font for the same reason.
    const int width = 2 * kSideInset + metrics.horizontalAdvance(text()) + kSpacing + kMarkSide;
    // The minimum wins for small type: a font height of 18 gives 26, raised to 32, while a height
    // of 30 gives 38.
    return {width, std::max(kMinimumHeight, metrics.height() + 8)};
  }
  // The layout may not squeeze a chip below its full text. A long row grows wider than the
  // viewport instead, and that gives the scroll bar its range.
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const kit::KitAppearance appearance = kit::appearanceFor(this);
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath capsule;
    // A radius of half the height makes both ends half circles: a chip 32 high has a shape 31 high
    // and a radius of 15.5.
    capsule.addRoundedRect(shape, shape.height() / 2, shape.height() / 2);
    painter.fillPath(capsule, kit::tokenColor(kit::ColorToken::gold, appearance));
    const QColor ink = kit::tokenColor(kit::ColorToken::inkOnGold, appearance);
    // Custom painting draws no focus frame by itself, so the outline marks the chip that has the
    // keyboard focus.
    if (hasFocus()) {
      painter.setPen(QPen(ink, 1.5));
      painter.drawPath(capsule);
    }
    painter.setFont(kit::TypeRamp::font(kit::TypeRamp::Step::callout));
    painter.setPen(ink);
    const QRectF textRect(kSideInset, 0, width() - 2 * kSideInset - kSpacing - kMarkSide, height());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    const QRectF mark(width() - kSideInset - kMarkSide, (height() - kMarkSide) / 2.0, kMarkSide,
                      kMarkSide);
    kit::SymbolCatalog::paint(painter, "xmark", mark, ink);
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      // click() runs the removal and rebuilds the row before it returns. This button is still
      // alive then because refresh() defers deleting the old row.
      click();
      return;
    }
    QAbstractButton::keyPressEvent(event);
  }
};

}  // namespace

// The kit's edge fade turned sideways: a gradient over one end of the row,
// from clear to the ground the row sits on, telling that more chips lie
// beyond that end. Takes no pointer input.
class LedgerFilterChips::Fade final : public kit::EdgeFade {
 public:
  Fade(bool trailing, QWidget* parent)
      : kit::EdgeFade(kit::VerticalEdge::bottom, parent), trailing_(trailing) {
    // Opens the size limits on both axes, so that placeFades() can give the fade its own width and
    // the full height of the row.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // Starts hidden, and placeFades() shows it once there is something to scroll to.
    hide();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QColor ground = kit::tokenColor(kit::ColorToken::ground, kit::appearanceFor(this));
    QColor clear = ground;
    // Both stops share the ground's colour and differ only in alpha, so the fade follows the theme
    // without a tint of its own.
    clear.setAlphaF(0.0F);
    QLinearGradient gradient(QPointF(0, 0), QPointF(width(), 0));
    // The trailing fade gets solid towards the right end, the leading one towards the left.
    gradient.setColorAt(0.0, trailing_ ? clear : ground);
    gradient.setColorAt(1.0, trailing_ ? ground : clear);
    painter.fillRect(rect(), gradient);
  }

 private:
  bool trailing_;
};

// Included categories, tags, payees and accounts come first, then the clauses of addClauseChips().
// Each key starts with letters for its kind, which keeps equal identifiers of different kinds
// apart.
std::vector<LedgerFilterChip> ledgerFilterChips(const TransactionFilter& filter,
                                                const CofferStore& store) {
  std::vector<LedgerFilterChip> chips;
  for (const Uuid& id : byText(filter.categoryIDs)) {
    if (const auto* category = findIn(id, store.categories(), store.archivedCategories())) {
      chips.push_back(
          {"c" + id.uuidString(), category->name, removal(&TransactionFilter::categoryIDs, id)});
    }
  }
  for (const Uuid& id : byText(filter.tagIDs)) {
    if (const auto* tag = findIn(id, store.tags())) {
      chips.push_back({"t" + id.uuidString(), tag->name, removal(&TransactionFilter::tagIDs, id)});
    }
  }
  for (const Uuid& id : byText(filter.payeeIDs)) {
    if (const auto* payee = findIn(id, store.payees())) {
      chips.push_back(
          {"p" + id.uuidString(), payee->name, removal(&TransactionFilter::payeeIDs, id)});
    }
  }
  // A single account gets no chip. With two accounts there are two chips, and removing one of them
  // takes away both, since one account is left.
  if (filter.accountIDs.size() >= 2) {
    std::vector<const Account*> accounts;
    for (const Uuid& id : byText(filter.accountIDs)) {
      if (const auto* account = findIn(id, store.accounts(), store.archivedAccounts())) {
        accounts.push_back(account);
      }
    }
    // Names are counted over all the accounts found before any chip is made, so the first of two
    // equal names is marked as well. Two accounts named "Cash" in EUR and USD become "Cash · EUR"
    // and "Cash · USD", while a name used once stays as it is.
    std::map<std::string, int> uses;
    for (const Account* account : accounts) ++uses[account->name];
    for (const Account* account : accounts) {
      std::string name = account->name;
      if (uses[account->name] > 1) name += " \u00B7 " + account->currency.code();
      chips.push_back({"a" + account->id.uuidString(), std::move(name),
                       removal(&TransactionFilter::accountIDs, account->id)});
    }
  }
  addClauseChips(chips, filter, store);
  return chips;
}

LedgerFilterChips::LedgerFilterChips(kit::Binding<TransactionFilter> filter, CofferStore& store,
                                     QWidget* parent)
    : QWidget(parent), filter_(std::move(filter)), store_(store) {
  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Lets the row fill a wide viewport, while its minimum width still makes it scroll in a narrow
  // one.
  scroll_->setWidgetResizable(true);
  scroll_->viewport()->setAutoFillBackground(false);
  scroll_->setAutoFillBackground(false);
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scroll_);
  leadingFade_ = new Fade(false, this);
  trailingFade_ = new Fade(true, this);
  QScrollBar* bar = scroll_->horizontalScrollBar();
  connect(bar, &QScrollBar::valueChanged, this, [this] { placeFades(); });
  // The range changes when the row or the viewport gets another width, which can hide or reveal
  // chips without any scrolling.
  connect(bar, &QScrollBar::rangeChanged, this, [this] { placeFades(); });
  // The wheel scrolls the one line sideways.
  scroll_->viewport()->installEventFilter(this);
  // Chips hold copies of the names, so a renamed, archived or deleted record shows only after a
  // rebuild. Other kinds of change in this area are ignored.
  connect(&store_.categoriesArea(), &CategoriesArea::changed, this,
          [this](CategoriesChange change) {
            if (change == CategoriesChange::categories ||
                change == CategoriesChange::archivedCategories ||
                change == CategoriesChange::tags || change == CategoriesChange::payees)
              refresh();
          });
  connect(&store_.accountsArea(), &AccountsArea::changed, this, [this](AccountsChange change) {
    if (change == AccountsChange::accounts || change == AccountsChange::archivedAccounts) refresh();
  });
  // Comes last because refresh() fills the scroll area and places the fades, which must exist by
  // then.
  refresh();
}

void LedgerFilterChips::refresh() {
  // The records, the buttons and the row are all made anew. Pointers taken from the button list
  // before a refresh must not be kept, as those buttons are on their way to deletion.
  chips_ = ledgerFilterChips(filter_.get(), store_);
  buttons_.clear();
  auto* row = new QWidget;
  row->setAutoFillBackground(false);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(8);
  for (const LedgerFilterChip& chip : chips_) {
    auto* button = new FilterChip(QString::fromStdString(chip.name), row);
    connect(button, &QAbstractButton::clicked, this, [this, remove = chip.remove] {
      // The filter is read at the moment of the press, so changes made since the chip was built
      // are kept and only this chip's clause goes.
      TransactionFilter filter = filter_.get();
      remove(filter);
      filter_.set(std::move(filter));
      refresh();
    });
    line->addWidget(button, 0, Qt::AlignVCenter);
    buttons_.push_back(button);
  }
  // Keeps the chips together at the start when they do not fill the line.
  line->addStretch(1);
  // The old row may hold the chip that was pressed: it goes later.
  if (QWidget* old = scroll_->takeWidget()) old->deleteLater();
  // setWidget() deletes at once a widget the scroll area still holds, so the old row has to be
  // taken out first.
  scroll_->setWidget(row);
  row_ = row;
  // Without chips the row takes no room.
  const bool any = !chips_.empty();
  // The height comes from the new row's hint and is fixed on both the scroll area and this widget,
  // so the parent layout closes the gap when the last chip goes.
  const int height = any ? row->sizeHint().height() : 0;
  scroll_->setFixedHeight(height);
  setFixedHeight(height);
  placeFades();
}

// Asks relative to this widget, so the answer is right even while the window itself is not shown.
bool LedgerFilterChips::hidesLeadingChips() const { return leadingFade_->isVisibleTo(this); }

bool LedgerFilterChips::hidesTrailingChips() const { return trailingFade_->isVisibleTo(this); }

void LedgerFilterChips::placeFades() {
  const QScrollBar* bar = scroll_->horizontalScrollBar();
  // Each fade gets at most half the width, so the two do not overlap in a very narrow row: a width
  // of 30 allows 15 each.
  const int side = std::min(kFadeWidth, width() / 2);
  leadingFade_->setGeometry(0, 0, side, height());
  trailingFade_->setGeometry(width() - side, 0, side, height());
  // With a range of 0 to 200, position 0 shows only the trailing fade, 80 shows both and 200 only
  // the leading one. When all chips fit, minimum and maximum are equal and both fades stay hidden.
  leadingFade_->setVisible(bar->value() > bar->minimum());
  trailingFade_->setVisible(bar->value() < bar->maximum());
  leadingFade_->raise();
  trailingFade_->raise();
}

void LedgerFilterChips::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeFades();
}

bool LedgerFilterChips::eventFilter(QObject* watched, QEvent* event) {
  if (watched == scroll_->viewport() && event->type() == QEvent::Wheel) {
    const auto* wheel = static_cast<QWheelEvent*>(event);
    const QPoint delta = wheel->angleDelta();
    QScrollBar* bar = scroll_->horizontalScrollBar();
    // Real sideways movement wins, and a plain vertical wheel is used only when there is none.
    const int steps = delta.x() != 0 ? delta.x() : delta.y();
    // A usual wheel notch of 120 moves the row by three single steps, 120 / 40. A positive turn
    // goes back towards the start, and setValue() keeps the result within the range.
    bar->setValue(bar->value() - steps * bar->singleStep() / 40);
    // Reports the event as handled, so the viewport does not scroll a second time for the same
    // turn.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace coffer
