/*
 * Works out which occurrences of the commitments fall in a month and draws them as a grid of day
 * cells. A new month runs from setMonth through fillGrid, which replaces the cells, to refresh,
 * which hands the days their occurrences; a change of the schedules or a click on a day needs
 * refresh alone. The occurrences come from a small memo per thread that starts over once the
 * store's schedules differ. The step buttons and day clicks call the page's functions, and refresh
 * reads the selection back through selected_.get. build must run before fillGrid, which fills the
 * widgets it makes.
 */
#include "app/commitments/commitment_calendar.h"

#include <unicode/calendar.h>
#include <unicode/dtfmtsym.h>
#include <unicode/unistr.h>

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <utility>

#include "app/kit/amount_text.h"
#include "app/kit/density_motion.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/kit/layout_items.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"
#include "app/model/display_labels.h"
#include "core/money/amount_text.h"
#include "core/support/app_language.h"

namespace coffer {

using kit::ColorToken;
using Step = kit::TypeRamp::Step;
using Occurrence = CommitmentCalendar::Occurrence;

namespace commitment_calendar_parts {

// The month's occurrences last worked out, for the commitments they were
// worked out from: the page, its totals and the overview ask for the same
// month many times between two changes.
struct MonthMemo {
  // A copy of the store's list, compared by value at each request, so the months below hold for
  // exactly these schedules.
  std::vector<ScheduledTransaction> schedules;
  // Keyed by look-back as well as month, since a longer look-back can find more recorded
  // occurrences in the same month.
  std::map<std::pair<YearMonth, std::int64_t>, std::vector<Occurrence>> months;
};
// When this many results are kept, the next new one empties the map first, which bounds it without
// tracking which month was used last.
constexpr std::size_t kMemoMonths = 6;

// One memo per thread, so no lock is needed and a result worked out on one thread is not seen by
// another.
MonthMemo& monthMemo() {
  thread_local MonthMemo memo;
  return memo;
}

// The calendar is the one ICU picks for the locale, which need not be a Gregorian one; here it is
// asked just for the first weekday. Null when ICU reports a failure, so the caller must check.
std::unique_ptr<icu::Calendar> gregorian(const icu::Locale& locale) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(locale, status));
  if (U_FAILURE(status)) return nullptr;
  return calendar;
}

// Monday 1 ... Sunday 7.
std::int64_t isoFirstWeekday(const icu::Locale& locale) {
  const auto calendar = gregorian(locale);
  const int first =
      calendar ? static_cast<int>(calendar->getFirstDayOfWeek()) : static_cast<int>(UCAL_MONDAY);
  // ICU counts Sunday 1 to Saturday 7: Monday 2 becomes 1 and Saturday 7 becomes 6, while Sunday
  // moves to the end as 7. Without a calendar the week starts on Monday.
  return first == UCAL_SUNDAY ? 7 : first - 1;
}

std::string utf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

// Raises the first letter of each word by the locale's rules, "juillet" becoming "Juillet", for
// month names that stand alone on a button. The first flag leaves the other letters as they were.
QString capitalised(const std::string& text, const icu::Locale& locale) {
  icu::UnicodeString name = icu::UnicodeString::fromUTF8(text);
  name.toTitle(nullptr, locale, U_TITLECASE_NO_LOWERCASE | U_TITLECASE_NO_BREAK_ADJUSTMENT);
  return QString::fromStdString(utf8(name));
}

QColor withOpacity(QColor color, double opacity) {
  color.setAlphaF(color.alphaF() * opacity);
  return color;
}

}  // namespace commitment_calendar_parts

// isRecorded is not part of the text, so two occurrences that differ in nothing else share an id.
// The cast to unsigned char is needed because toupper is undefined for negative char values.
std::string Occurrence::id() const {
  std::string text = commitment->id.uuidString();
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text + date.isoString();
}

// Joins two sources: the recorded occurrences are found by number, counting from 0, and the due
// ones are asked of the schedule by date. The recorded ones come first, so the result is not
// sorted by date as a whole.
std::vector<Occurrence> CommitmentCalendar::occurrences(const ScheduledTransaction& schedule,
                                                        const YearMonth& month,
                                                        std::int64_t lookBack) {
  std::vector<Occurrence> found;
  // One copy of the schedule is shared by the occurrences found here, so copying them out of the
  // memo does not copy the schedule, and they stay valid after the caller's schedule is gone.
  auto shared = std::make_shared<const ScheduledTransaction>(schedule);
  const CalendarDate first{month.year, month.month, 1};
  const CalendarDate last = month.lastDay();
  const std::int64_t posted = schedule.postedCount;
  // Looks at the last lookBack numbers below posted: with 70 posted and a look-back of 62, k runs
  // from 8 to 69; with 5 posted, from 0 to 4. A look-back of zero or less finds no recorded
  // occurrence.
  for (std::int64_t k = std::max<std::int64_t>(0, posted - std::max<std::int64_t>(lookBack, 0));
       k < posted; ++k) {
    const std::optional<CalendarDate> date =
        schedule.recurrence.existingOccurrenceDate(k, schedule.startDate);
    // A number may have no date, and the look-back usually reaches beyond the month, so both cases
    // are passed over without ending the loop.
    if (!date || *date < first || *date > last) continue;
    found.push_back({shared, *date, true});
  }
  for (const CalendarDate& date : schedule.dueDates(first, last)) {
    found.push_back({shared, date, false});
  }
  return found;
}

// The pause is tested here because the version for one commitment ignores it. The order of the
// given list is kept, one commitment's occurrences after another's.
std::vector<Occurrence> CommitmentCalendar::occurrences(
    const std::vector<ScheduledTransaction>& schedules, const YearMonth& month,
    std::int64_t lookBack) {
  std::vector<Occurrence> found;
  for (const ScheduledTransaction& schedule : schedules) {
    // A paused commitment shows nothing, not even what it recorded.
    if (schedule.isPaused) continue;
    std::vector<Occurrence> own = occurrences(schedule, month, lookBack);
    found.insert(found.end(), std::make_move_iterator(own.begin()),
                 std::make_move_iterator(own.end()));
  }
  return found;
}

// Gives out copies, so a caller may move from or change its result without touching the memo.
std::vector<Occurrence> CommitmentCalendar::occurrences(const YearMonth& month,
                                                        const CofferStore& store,
                                                        std::int64_t lookBack) {
  commitment_calendar_parts::MonthMemo& memo = commitment_calendar_parts::monthMemo();
  // Must come before the lookup: the key names just a month and a look-back, so a result from
  // older schedules would otherwise be found and returned.
  if (memo.schedules != store.schedules()) {
    memo.schedules = store.schedules();
    memo.months.clear();
  }
  const std::pair<YearMonth, std::int64_t> key{month, lookBack};
  if (const auto known = memo.months.find(key); known != memo.months.end()) {
    return known->second;
  }
  // Drops every kept month at once: with six kept, asking for a seventh leaves that one alone in
  // the map.
  if (memo.months.size() >= commitment_calendar_parts::kMemoMonths) memo.months.clear();
  return memo.months.emplace(key, occurrences(memo.schedules, month, lookBack)).first->second;
}

std::vector<std::string> CommitmentCalendar::weekdaySymbols(const icu::Locale& locale) {
  UErrorCode status = U_ZERO_ERROR;
  icu::DateFormatSymbols symbols(locale, status);
  std::vector<std::string> sundayFirst;
  if (U_SUCCESS(status)) {
    int32_t count = 0;
    const icu::UnicodeString* names = symbols.getShortWeekdays(count);
    // ICU leaves the first slot empty: Sunday is UCAL_SUNDAY (1).
    for (int32_t i = UCAL_SUNDAY; names != nullptr && i < count; ++i) {
      sundayFirst.push_back(commitment_calendar_parts::utf8(names[i]));
    }
  }
  // Covers both an ICU failure, which leaves the list empty, and an unexpected count. The grid
  // counts on seven headings to fill its first row.
  if (sundayFirst.size() != 7) sundayFirst = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  // The first weekday in the calendar's numbering: Sunday 0 here.
  const std::int64_t first = commitment_calendar_parts::isoFirstWeekday(locale) % 7;
  // The names start at Sunday, so the offset must count from Sunday too: a Monday start (1) gives
  // Mon to Sun, a Sunday start (7 % 7 = 0) leaves the order alone.
  std::rotate(sundayFirst.begin(), sundayFirst.begin() + first, sundayFirst.end());
  return sundayFirst;
}

// Adding 7 keeps the difference from going negative before the remainder is taken. For a month
// that begins on a Wednesday (3), a week from Monday (1) gives 9 % 7 = 2 blanks and a week from
// Sunday (7) gives 3.
std::int64_t CommitmentCalendar::leadingBlanks(const YearMonth& month, const icu::Locale& locale) {
  const CalendarDate first{month.year, month.month, 1};
  return (first.weekday() - commitment_calendar_parts::isoFirstWeekday(locale) + 7) % 7;
}

// The list is in reading order, so a cell's place alone gives its row and column. The index means
// the column for a heading, a running number for a blank and the day of the month for a day.
std::vector<CommitmentCalendar::Cell> CommitmentCalendar::cells(const YearMonth& month,
                                                                const icu::Locale& locale) {
  std::vector<Cell> all;
  const std::vector<std::string> names = weekdaySymbols(locale);
  for (std::size_t i = 0; i < names.size(); ++i) {
    all.push_back({Cell::Kind::weekday, static_cast<std::int64_t>(i), names[i], {}});
  }
  const std::int64_t blanks = leadingBlanks(month, locale);
  for (std::int64_t i = 0; i < blanks; ++i) all.push_back({Cell::Kind::blank, i, {}, {}});
  const std::int64_t days = month.lastDay().day;
  for (std::int64_t day = 1; day <= days; ++day) {
    all.push_back({Cell::Kind::day, day, {}, CalendarDate{month.year, month.month, day}});
  }
  return all;
}

// A transfer is ruled out before its amount is looked at, whatever the sign. A commitment without
// an amount does not count as money in.
bool CommitmentCalendar::isMoneyIn(const ScheduledTransaction& schedule) {
  if (schedule.template_.isTransfer()) return false;
  const std::optional<Money> amount = schedule.amount();
  return amount && amount->minorUnits > 0;
}

QString CommitmentCalendar::chipFigure(const Occurrence& occurrence, bool hidesAmounts,
                                       std::string_view localeID) {
  const std::optional<Money> amount = occurrence.schedule().amount();
  if (!amount) return {};
  // The smallest 64-bit value has no positive counterpart and std::abs on it would overflow, so
  // the largest value stands in, one minor unit short. The hidden text is made from the currency
  // and locale, without the number.
  const std::string figure =
      hidesAmounts ? hiddenAmountText(amount->currency, localeID)
                   : formatted(Money(amount->minorUnits == INT64_MIN ? INT64_MAX
                                                                     : std::abs(amount->minorUnits),
                                     amount->currency),
                               localeID);
  return kit::drawableAmountText(QString::fromStdString(figure));
}

// The uncut text, as the day's accessible name uses it; painting goes through fittedChip instead.
QString CommitmentCalendar::chipText(const Occurrence& occurrence, bool hidesAmounts,
                                     std::string_view localeID) {
  const QString name = QString::fromStdString(occurrence.schedule().name);
  const QString figure = chipFigure(occurrence, hidesAmounts, localeID);
  return figure.isEmpty() ? name : name + QLatin1Char(' ') + figure;
}

// For a width of 100 and a figure that takes 40 with its space, the name gets 60 and is cut to
// that. When the name's share is zero or less, or would hold the ellipsis alone, the figure is
// tried by itself.
QString CommitmentCalendar::fittedChip(const QString& name, const QString& figure,
                                       const QFontMetricsF& metrics, double width) {
  const QString whole = figure.isEmpty() ? name : name + QLatin1Char(' ') + figure;
  // Without a figure there is nothing to protect, so the name may be cut here. A text that fits
  // comes back from elidedText unchanged.
  if (metrics.horizontalAdvance(whole) <= width || figure.isEmpty())
    return metrics.elidedText(whole, Qt::ElideRight, width);
  const double nameRoom = width - metrics.horizontalAdvance(QLatin1Char(' ') + figure);
  const QString cutName = metrics.elidedText(name, Qt::ElideRight, nameRoom);
  // A name cut to its ellipsis alone says nothing: the figure alone then.
  if (nameRoom > 0 && cutName.size() > 1) return cutName + QLatin1Char(' ') + figure;
  if (metrics.horizontalAdvance(figure) <= width) return figure;
  return metrics.elidedText(name, Qt::ElideRight, width);
}

CommitmentCalendar::CommitmentCalendar(CofferStore& store, YearMonth month,
                                       kit::Binding<std::optional<CalendarDate>> selected,
                                       std::function<void(std::int64_t)> step, QWidget* parent)
    : QWidget(parent),
      store_(store),
      month_(month),
      selected_(std::move(selected)),
      step_(std::move(step)) {
  build();
  // Other kinds of commitment change are ignored, as the grid shows nothing but schedules. The
  // days stay the same, so refresh is enough and the cells are kept.
  connect(&store_.commitmentsArea(), &CommitmentsArea::changed, this,
          [this](CommitmentsChange change) {
            if (change == CommitmentsChange::schedules) refresh();
          });
  fillGrid();
}

void CommitmentCalendar::build() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* card = new kit::GlassCard(kit::GlassTone::clear, 20);
  outer->addWidget(card);
  auto* column = new QVBoxLayout;
  column->setSpacing(8);
  card->setContentLayout(column);

  auto* header = new QHBoxLayout;
  previous_ = new kit::PillButton(QString(), kit::PillButton::Kind::glass);
  next_ = new kit::PillButton(QString(), kit::PillButton::Kind::glass);
  title_ = new kit::KitLabel(QString(), Step::title3, ColorToken::ink);
  QFont titleFont = title_->font();
  titleFont.setWeight(QFont::DemiBold);
  title_->setFont(titleFont);
  title_->setHeading(true);
  header->addWidget(previous_, 0, Qt::AlignVCenter);
  header->addStretch(1);
  header->addWidget(title_, 0, Qt::AlignVCenter);
  header->addStretch(1);
  header->addWidget(next_, 0, Qt::AlignVCenter);
  column->addLayout(header);

  gridBox_ = new QWidget;
  grid_ = new QGridLayout(gridBox_);
  grid_->setContentsMargins(0, 0, 0, 0);
  grid_->setHorizontalSpacing(4);
  grid_->setVerticalSpacing(4);
  // Equal stretches share the spare width evenly among the columns, and the small minimum lets the
  // grid become narrow.
  for (int c = 0; c < 7; ++c) {
    grid_->setColumnStretch(c, 1);
    grid_->setColumnMinimumWidth(c, 10);
  }
  column->addWidget(gridBox_);
  column->addStretch(1);
  motion_ = new QVariantAnimation(this);
  motion_->setStartValue(0.0);
  motion_->setEndValue(1.0);
  // Maps progress 0 to 1 onto opacity 0.25 to 1, so halfway gives 0.625. The cast yields null when
  // no fade is installed, and the value is then dropped.
  connect(motion_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    if (auto* fade = qobject_cast<QGraphicsOpacityEffect*>(gridBox_->graphicsEffect())) {
      fade->setOpacity(0.25 + 0.75 * value.toDouble());
    }
  });
  // Setting no effect also deletes the fade, so the grid is painted directly again once it is
  // fully opaque.
  connect(motion_, &QVariantAnimation::finished, this,
          [this] { gridBox_->setGraphicsEffect(nullptr); });

  // The month is not changed here: the page moves its own and is expected to call setMonth with
  // the result. Without a step function the buttons do nothing.
  connect(previous_, &QAbstractButton::clicked, this, [this] {
    if (step_) step_(-1);
  });
  connect(next_, &QAbstractButton::clicked, this, [this] {
    if (step_) step_(1);
  });
}

// The same month again just refreshes, so the cells survive and no fade starts. For a new month
// the grid is filled first and then faded in, so the outgoing days are never part of the motion.
void CommitmentCalendar::setMonth(const YearMonth& month) {
  if (month == month_) {
    refresh();
    return;
  }
  month_ = month;
  fillGrid();
  if (kit::currentLook().reduceMotion) return;
  const kit::Motion::Animation travel = kit::Motion::Resolver{false}.animation(
      kit::Motion::Spring::smooth, kit::Motion::Kind::travel);
  // start() does nothing on an animation that is still running, so without this stop a second
  // month change during a fade would not begin its own from the start.
  motion_->stop();
  auto* fade = new QGraphicsOpacityEffect(gridBox_);
  // Set before the effect is installed, so the new month is not painted at full strength for a
  // moment before the first step.
  fade->setOpacity(0.25);
  // The grid takes ownership of the effect and deletes one left from an interrupted fade.
  gridBox_->setGraphicsEffect(fade);
  motion_->setEasingCurve(kit::Motion::easingCurve(travel));
  motion_->setDuration(std::max(1, travel.milliseconds()));
  motion_->start();
}

bool CommitmentCalendar::isMoving() const {
  return motion_->state() == QAbstractAnimation::Running;
}

// Null for a date outside the shown month, so callers must check. The pointer lasts until the next
// fillGrid.
CommitmentDayCell* CommitmentCalendar::dayCell(const CalendarDate& date) const {
  for (CommitmentDayCell* cell : days_)
    if (cell->date() == date) return cell;
  return nullptr;
}

// Rebuilds the headings, blanks and days for month_ in the interface language.
void CommitmentCalendar::fillGrid() {
  const icu::Locale locale = interfaceLocale();
  kit::clearLayout(grid_);
  // days_ holds plain pointers to the cells that were in the layout, so it must be emptied
  // together with it.
  days_.clear();
  cells_ = cells(month_, locale);
  previous_->setText(
      QStringLiteral("\u2039  ") +
      commitment_calendar_parts::capitalised(monthName(month_.previous(), false, locale), locale));
  next_->setText(
      commitment_calendar_parts::capitalised(monthName(month_.next(), false, locale), locale) +
      QStringLiteral("  \u203A"));
  // Strips the arrow and its two spaces, three characters in each text, so a screen reader hears
  // the month alone. The count has to follow a change to those marks.
  previous_->setAccessibleName(previous_->text().mid(3));
  next_->setAccessibleName(next_->text().chopped(3));
  title_->setText(QString::fromStdString(monthTitle(month_, locale)));

  int position = 0;
  for (const Cell& cell : cells_) {
    // Seven cells to a row: position 9 lands in row 1, column 2. The headings fill row 0.
    const int row = position / 7;
    const int col = position % 7;
    ++position;
    switch (cell.kind) {
      case Cell::Kind::weekday: {
        auto* label = new kit::KitLabel(QString::fromStdString(cell.weekday), Step::caption,
                                        ColorToken::inkSecondary);
        QFont font = label->font();
        font.setWeight(QFont::DemiBold);
        label->setFont(font);
        label->setAlignment(Qt::AlignCenter);
        grid_->addWidget(label, row, col);
        break;
      }
      case Cell::Kind::blank: {
        auto* blank = new QWidget;
        // A blank just holds its column; the days beside it decide how high the row is.
        blank->setFixedHeight(1);
        grid_->addWidget(blank, row, col);
        break;
      }
      case Cell::Kind::day: {
        auto* day = new CommitmentDayCell(cell.date);
        // The click handler keeps its own copy of the date, because cell refers into cells_, which
        // the next fillGrid replaces.
        const CalendarDate date = cell.date;
        connect(day, &QAbstractButton::clicked, this, [this, date] {
          // The page stores the day first; the refresh after it then reads the page's answer, so
          // what is marked is what the page accepted.
          if (selected_.set) selected_.set(date);
          refresh();
        });
        grid_->addWidget(day, row, col);
        days_.push_back(day);
        break;
      }
    }
  }
  // The new cells have no occurrences, today mark or selection until this call.
  refresh();
}

void CommitmentCalendar::refresh() {
  std::map<CalendarDate, std::vector<Occurrence>> byDay;
  for (Occurrence& occurrence : occurrences(month_, store_)) {
    // Moving is allowed because occurrences returned a copy. Within a day the order of the
    // commitments is kept, and it decides which ones get a chip.
    byDay[occurrence.date].push_back(std::move(occurrence));
  }
  const std::optional<CalendarDate> selected =
      selected_.get ? selected_.get() : std::optional<CalendarDate>{};
  // Days without occurrences are shown an empty list too, which clears what they listed before. A
  // selected day in another month matches no cell, so none is marked.
  for (CommitmentDayCell* cell : days_) {
    auto found = byDay.find(cell->date());
    cell->show(found != byDay.end() ? std::move(found->second) : std::vector<Occurrence>{},
               cell->date() == store_.today(), selected && *selected == cell->date());
  }
}

// Painting asks for the amounts' locale and hiding afresh, so a repaint is enough to draw the
// figures anew. The event still goes on to QWidget.
bool CommitmentCalendar::event(QEvent* event) {
  if (event->type() == kit::amountFiguresRefreshEvent()) {
    for (CommitmentDayCell* cell : days_) cell->update();
  }
  return QWidget::event(event);
}

CommitmentDayCell::CommitmentDayCell(CalendarDate date, QWidget* parent)
    : QAbstractButton(parent), date_(date) {
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  describe();
}

// Replaces the cell's whole content at once. The name hides QWidget::show(), which therefore
// cannot be called without arguments on this type.
void CommitmentDayCell::show(std::vector<Occurrence> items, bool isToday, bool isSelected) {
  items_ = std::move(items);
  isToday_ = isToday;
  isSelected_ = isSelected;
  // Qt toggles a checkable button when it is clicked; this clears that state, and describe then
  // sets it from the selection alone.
  setCheckable(false);
  describe();
  update();
}

// Full texts for at most two occurrences; the shortening to the cell's width happens in paintEvent
// alone.
std::vector<QString> CommitmentDayCell::chipTexts() const {
  std::vector<QString> texts;
  const std::string locale = kit::environmentLocale(this).getName();
  const bool hidden = kit::hidesAmounts(this);
  for (std::size_t i = 0; i < items_.size() && i < kChipsShown; ++i) {
    texts.push_back(CommitmentCalendar::chipText(items_[i], hidden, locale));
  }
  return texts;
}

// Five occurrences give "+3", two or fewer give nothing.
QString CommitmentDayCell::moreText() const {
  if (items_.size() <= kChipsShown) return {};
  return QStringLiteral("+") + QString::number(items_.size() - kChipsShown);
}

// Joins the date, the chips and the rest into the one name a screen reader gets, since the painted
// content is not made of widgets.
void CommitmentDayCell::describe() {
  QStringList parts{QString::fromStdString(dayMonthLabel(date_))};
  for (const QString& chip : chipTexts()) parts << chip;
  const QString more = moreText();
  if (!more.isEmpty()) parts << more;
  setAccessibleName(parts.join(QStringLiteral(", ")));
  // The selected trait: a checkable button that is checked.
  setCheckable(isSelected_);
  // Must follow setCheckable, as setChecked is ignored on a button that is not checkable.
  setChecked(isSelected_);
}

QSize CommitmentDayCell::sizeHint() const { return {60, kMinimumHeight}; }

// The narrow minimum matches the grid's column minimum, so long names never force the calendar
// wider.
QSize CommitmentDayCell::minimumSizeHint() const { return {10, kMinimumHeight}; }

// Paints from top to bottom, with y as the top of the next piece. With both fonts 15 high, the
// number starts at 4, the chips at 21 and 40, and the "+N" text at 59.
void CommitmentDayCell::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const kit::KitAppearance look = kit::appearanceFor(this);
  const QRectF box = QRectF(rect());
  QPainterPath back;
  back.addRoundedRect(box, 12, 12);
  painter.fillPath(back, isSelected_ ? kit::tokenColor(ColorToken::accentWash, look)
                                     : commitment_calendar_parts::withOpacity(
                                           kit::tokenColor(ColorToken::ink, look), 0.035));
  if (hasFocus()) {
    painter.setPen(QPen(kit::tokenColor(ColorToken::accent, look), 1.5));
    painter.drawPath(back);
  }

  const double inset = 4;
  double y = inset;
  const double width = box.width() - 2 * inset;
  QFont dayFont = kit::TypeRamp::font(Step::caption);
  dayFont.setWeight(isToday_ ? QFont::Bold : QFont::DemiBold);
  painter.setFont(dayFont);
  const QFontMetricsF dayMetrics(dayFont);
  const QString number = QString::number(date_.day);
  const double lineHeight = dayMetrics.height();
  if (isToday_) {
    const double capsuleWidth = dayMetrics.horizontalAdvance(number) + 8;
    // At least as wide as it is high, so a single digit sits in a circle: a digit 7 wide gives 15,
    // raised to a line height of 16.
    QRectF capsule(inset, y, std::max(capsuleWidth, lineHeight), lineHeight);
    QPainterPath pill;
    pill.addRoundedRect(capsule, lineHeight / 2, lineHeight / 2);
    painter.fillPath(pill, kit::tokenColor(ColorToken::gold, look));
    painter.setPen(kit::tokenColor(ColorToken::inkOnGold, look));
    painter.drawText(capsule, Qt::AlignCenter, number);
  } else {
    painter.setPen(kit::tokenColor(ColorToken::ink, look));
    painter.drawText(QRectF(inset, y, width, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, number);
  }
  y += lineHeight + 2;

  QFont chipFont = kit::TypeRamp::font(Step::caption);
  const QFontMetricsF chipMetrics(chipFont);
  const std::string locale = kit::environmentLocale(this).getName();
  const bool hidden = kit::hidesAmounts(this);
  const std::size_t shown = std::min(items_.size(), static_cast<std::size_t>(kChipsShown));
  for (std::size_t i = 0; i < shown; ++i) {
    const Occurrence& item = items_[i];
    const bool moneyIn = CommitmentCalendar::isMoneyIn(item.schedule());
    // Money in keeps its color even when recorded; the strike-out below is what marks a recorded
    // occurrence in either case.
    const ColorToken ink = moneyIn           ? ColorToken::positive
                           : item.isRecorded ? ColorToken::inkSecondary
                                             : ColorToken::ink;
    const QColor fill = commitment_calendar_parts::withOpacity(
        kit::tokenColor(moneyIn ? ColorToken::positive : ColorToken::blueAccent, look), 0.18);
    const double height = chipMetrics.height() + 2;
    QRectF chip(inset, y, width, height);
    QPainterPath shape;
    shape.addRoundedRect(chip, 6, 6);
    painter.fillPath(shape, fill);
    QFont font = chipFont;
    font.setStrikeOut(item.isRecorded);
    painter.setFont(font);
    painter.setPen(kit::tokenColor(ink, look));
    // The text is fitted to this inner box, not to the chip: a cell 80 wide leaves a chip of 72
    // and 64 for the text.
    const QRectF textBox = chip.adjusted(4, 0, -4, 0);
    painter.drawText(
        textBox, Qt::AlignLeft | Qt::AlignVCenter,
        CommitmentCalendar::fittedChip(QString::fromStdString(item.schedule().name),
                                       CommitmentCalendar::chipFigure(item, hidden, locale),
                                       chipMetrics, textBox.width()));
    y += height + 2;
  }
  const QString more = moreText();
  if (!more.isEmpty()) {
    painter.setFont(chipFont);
    painter.setPen(kit::tokenColor(ColorToken::inkSecondary, look));
    painter.drawText(QRectF(inset, y, width, chipMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, more);
  }
}

}  // namespace coffer
