/*
 * Draws the current month as a grid of days in two ways: a calendar with dots for scheduled money
 * going out and coming in, and a heatmap tinted by each day's spending. MonthGrid does the date
 * arithmetic and the layout, and asks a callback for the widget of each day, so both pieces share
 * it and differ only in their cells. CalendarPiece reads its days from the store and refreshes on
 * the store's signals. HeatmapPiece is handed its figures and today's date, and rebuilds when they
 * change. Both throw the old grid away and build a new one, so pointers to cells do not survive a
 * redraw.
 */
#include "app/overview/calendar_pieces.h"

#include <unicode/dtfmtsym.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

#include <QEvent>
#include <QGridLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

#include "app/commitments/commitment_calendar.h"
#include "app/kit/amount_text.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"
#include "app/model/display_labels.h"
#include "app/navigation/navigator.h"
#include "app/overview/piece_chrome.h"
#include "core/dates/date_labels.h"
#include "core/support/app_language.h"

namespace coffer {

namespace calendar_pieces_parts {

std::string utf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

// Multiplies the alpha the colour already has, so a token that is itself translucent stays
// proportionally fainter.
QColor withOpacity(QColor color, double opacity) {
  color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
  return color;
}

// A clear area of a grid position.
QWidget* blank() {
  auto* area = new QWidget;
  area->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  return area;
}

}  // namespace calendar_pieces_parts

// Works out the empty places before the first day and the number of week rows. A 31-day month
// starting on a Saturday, with weeks from Monday, has 5 blanks and 36 positions, hence 6 rows; a
// 28-day month starting on a Monday has no blanks and 4 rows.
MonthGrid::Shape MonthGrid::shape(const YearMonth& month, int firstWeekday) noexcept {
  const int first = std::clamp(firstWeekday, 1, 7);
  // Converts from ICU numbering, where Sunday is 1 and Monday 2, to Monday 1 through Sunday 7. A
  // value outside 1 to 7 is clamped first.
  const std::int64_t iso = first == 1 ? 7 : first - 1;
  const CalendarDate start{month.year, month.month, 1};
  // The remainder of a negative number is negative in C++, hence the added 7: a Saturday start
  // with weeks from Sunday gives 6 - 7 = -1, which becomes 6 blanks.
  const std::int64_t blanks = ((start.weekday() - iso) % 7 + 7) % 7;
  const std::int64_t positions = blanks + month.lastDay().day;
  return {blanks, (positions + 6) / 7};
}

// The result uses ICU numbering, as shape() and header() expect. If ICU fails, 2 makes the week
// start on Monday.
int MonthGrid::firstWeekday(const icu::Locale& locale) {
  UErrorCode status = U_ZERO_ERROR;
  icu::GregorianCalendar calendar(locale, status);
  if (U_FAILURE(status)) return 2;
  return static_cast<int>(calendar.getFirstDayOfWeek());
}

// Gives seven narrow weekday names, beginning with the locale's first weekday so that they line up
// with the columns from shape().
std::vector<std::string> MonthGrid::header(const icu::Locale& locale) {
  UErrorCode status = U_ZERO_ERROR;
  icu::DateFormatSymbols symbols(locale, status);
  std::vector<std::string> sundayFirst;
  if (U_SUCCESS(status)) {
    int32_t count = 0;
    const icu::UnicodeString* names = symbols.getWeekdays(count, icu::DateFormatSymbols::STANDALONE,
                                                          icu::DateFormatSymbols::NARROW);
    // ICU leaves the first slot empty: Sunday is UCAL_SUNDAY (1).
    for (int32_t i = UCAL_SUNDAY; names != nullptr && i < count; ++i) {
      sundayFirst.push_back(calendar_pieces_parts::utf8(names[i]));
    }
  }
  // Covers an ICU failure as well as an unexpected number of names. The rotation below and the
  // constructor's seven columns both rely on exactly seven entries.
  if (sundayFirst.size() != 7) sundayFirst = {"S", "M", "T", "W", "T", "F", "S"};
  // With Monday first (2) the rotation starts at index 1, so S M T W T F S becomes M T W T F S S.
  std::rotate(sundayFirst.begin(), sundayFirst.begin() + (firstWeekday(locale) - 1),
              sundayFirst.end());
  return sundayFirst;
}

// Builds everything at once: the header in row 0 and the weeks from row 1. The callback is called
// only during construction and is not kept, so it may capture the caller's locals by reference.
MonthGrid::MonthGrid(YearMonth month, const Cell& cell, const icu::Locale& locale, QWidget* parent)
    : QWidget(parent),
      month_(month),
      shape_(shape(month, firstWeekday(locale))),
      grid_(new QGridLayout(this)) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  grid_->setContentsMargins(0, 0, 0, 0);
  grid_->setSpacing(kSpacing);
  const std::vector<std::string> names = header(locale);
  for (int column = 0; column < 7; ++column) {
    auto* label = new kit::KitLabel(QString::fromStdString(names[static_cast<std::size_t>(column)]),
                                    kit::TypeRamp::Step::caption, kit::ColorToken::inkSecondary);
    label->setAlignment(Qt::AlignCenter);
    grid_->addWidget(label, 0, column);
    grid_->setColumnStretch(column, 1);
    header_.push_back(label);
  }
  const std::int64_t last = month.lastDay().day;
  for (std::int64_t position = 0; position < shape_.rows * 7; ++position) {
    const int row = static_cast<int>(position / 7) + 1;
    const int column = static_cast<int>(position % 7);
    // With 5 blanks, position 4 gives day 0 and stays empty, while position 5 gives day 1.
    const std::int64_t day = position - shape_.blanks + 1;
    // The callback runs only for real days, in ascending order, so the view of day d ends up at
    // index d - 1 of days_. The lookups in both pieces depend on this; a callback that returned
    // null would shift all later days.
    QWidget* view = day >= 1 && day <= last ? cell(day) : nullptr;
    if (view) {
      days_.push_back(view);
    } else {
      view = calendar_pieces_parts::blank();
    }
    grid_->addWidget(view, row, column);
  }
  // Starts at row 1 so that the weeks share the spare height equally and the header keeps its own.
  for (int row = 1; row <= shape_.rows; ++row) grid_->setRowStretch(row, 1);
}

// Row and column count from zero and leave out the header, so the layout row is one higher. With 5
// blanks, day 3 is at 7, which is row 1, column 0. The day is not checked against the month.
std::pair<int, int> MonthGrid::position(std::int64_t day) const noexcept {
  const std::int64_t at = shape_.blanks + day - 1;
  return {static_cast<int>(at / 7), static_cast<int>(at % 7)};
}

// The dots are only painted, so their meaning goes into the accessible name, for example "12,
// money goes out, money comes in".
CalendarDayCell::CalendarDayCell(std::int64_t day, bool isToday, bool moneyOut, bool moneyIn,
                                 QWidget* parent)
    : QWidget(parent), day_(day), today_(isToday), out_(moneyOut), in_(moneyIn) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  QString name = QString::number(day);
  if (out_) name += QStringLiteral(", ") + kit::interfaceText("money goes out");
  if (in_) name += QStringLiteral(", ") + kit::interfaceText("money comes in");
  setAccessibleName(name);
}

std::vector<kit::ColorToken> CalendarDayCell::dots() const {
  std::vector<kit::ColorToken> shown;
  if (out_) shown.push_back(kit::ColorToken::accent);
  if (in_) shown.push_back(kit::ColorToken::positive);
  return shown;
}

// Adds up the same parts as paintEvent: a line of text, the gap and a dot. Keep the two in step,
// or the dots could be cut off in a small cell.
QSize CalendarDayCell::sizeHint() const {
  const QFontMetrics metrics(kit::TypeRamp::font(kit::TypeRamp::Step::caption));
  return {metrics.horizontalAdvance(QStringLiteral("30")) + 4, metrics.height() + kSpacing + kDot};
}

QSize CalendarDayCell::minimumSizeHint() const { return sizeHint(); }

void CalendarDayCell::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const kit::KitAppearance appearance = kit::appearanceFor(this);
  QFont font = kit::TypeRamp::font(kit::TypeRamp::Step::caption);
  if (today_) font.setWeight(QFont::Bold);
  const QFontMetricsF metrics(font);
  // The dot's height is counted even on days without one, so the numbers stay at the same height
  // across a week.
  const double block = metrics.height() + kSpacing + kDot;
  const double top = (height() - block) / 2;
  painter.setFont(font);
  painter.setPen(
      kit::tokenColor(today_ ? kit::ColorToken::ink : kit::ColorToken::inkSecondary, appearance));
  painter.drawText(QRectF(0, top, width(), metrics.height()), Qt::AlignCenter,
                   QString::number(day_));
  const std::vector<kit::ColorToken> shown = dots();
  // The gap counts only between two dots, so a single dot sits exactly in the middle under the
  // number.
  const double dotsWidth =
      static_cast<double>(shown.size()) * kDot + (shown.size() > 1 ? kSpacing : 0);
  double x = (width() - dotsWidth) / 2;
  const double y = top + metrics.height() + kSpacing;
  painter.setPen(Qt::NoPen);
  for (kit::ColorToken token : shown) {
    painter.setBrush(kit::tokenColor(token, appearance));
    painter.drawEllipse(QRectF(x, y, kDot, kDot));
    x += kDot + kSpacing;
  }
}

// Collects the marks of the month containing the store's today, keyed by day of the month. Days
// without an occurrence have no entry, and a day with both kinds carries both flags.
std::map<std::int64_t, CalendarPiece::Marks> CalendarPiece::marks(const CofferStore& store) {
  std::map<std::int64_t, Marks> found;
  for (const CommitmentCalendar::Occurrence& occurrence :
       CommitmentCalendar::occurrences(YearMonth::of(store.today()), store)) {
    const ScheduledTransaction& schedule = occurrence.schedule();
    // A transfer is skipped before the map is touched, so a day with nothing but transfers gets no
    // entry.
    if (schedule.template_.isTransfer()) continue;
    Marks& day = found[occurrence.date.day];
    const std::optional<Money> amount = schedule.amount();
    if (amount && amount->minorUnits > 0) {
      day.moneyIn = true;
    } else {
      // Also taken when the schedule has no amount or an amount of zero: only a positive amount
      // counts as money coming in.
      day.moneyOut = true;
    }
  }
  return found;
}

// Raises only the first character, for locales that write month names in lower case: "mars 2024"
// becomes "Mars 2024". An empty title stays empty.
QString CalendarPiece::title(const YearMonth& month, const icu::Locale& locale) {
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(monthTitle(month, locale));
  if (text.isEmpty()) return {};
  // A character outside the basic plane takes two UTF-16 units, so the split uses its real length
  // and does not cut a pair in half.
  const int32_t firstLength = U16_LENGTH(text.char32At(0));
  icu::UnicodeString first(text, 0, firstLength);
  // Upper-casing follows the locale, which matters in Turkish, where i becomes a dotted capital.
  first.toUpper(locale);
  icu::UnicodeString rest(text, firstLength);
  return QString::fromStdString(calendar_pieces_parts::utf8(first + rest));
}

// The link is created once and stays, while the grid is replaced at each refresh. The layout must
// therefore exist before the refresh at the end.
CalendarPiece::CalendarPiece(CofferStore& store, Navigator& navigator, QWidget* parent)
    : PieceCard({.title = QString(), .tone = kit::GlassTone::clear}, parent),
      store_(store),
      navigator_(navigator),
      holder_(new QWidget) {
  holder_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  auto* column = new QVBoxLayout(holder_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  link_ = new PieceLink([] { return kit::interfaceText("Open Commitments"); },
                        [this] { openCommitments(); });
  column->addWidget(link_, 0, Qt::AlignLeft);
  setBody(holder_);
  // Schedules decide the marks. A new session revision also triggers a refresh, and each refresh
  // reads today and the month again from the store.
  connect(&store_.commitmentsArea(), &CommitmentsArea::changed, this,
          [this](CommitmentsChange change) {
            if (change == CommitmentsChange::schedules) refreshCall_.schedule();
          });
  connect(&store_.sessionArea(), &SessionArea::changed, this, [this](SessionChange change) {
    if (change == SessionChange::revision) refreshCall_.schedule();
  });
  refresh();
}

// Returns null for a day outside the month. The cast holds because refresh() fills the grid with
// nothing but CalendarDayCell; the pointer is valid until the next refresh.
CalendarDayCell* CalendarPiece::cell(std::int64_t day) const {
  if (!grid_ || day < 1 || day > static_cast<std::int64_t>(grid_->dayViews().size())) {
    return nullptr;
  }
  return static_cast<CalendarDayCell*>(grid_->dayViews()[static_cast<std::size_t>(day - 1)]);
}

void CalendarPiece::openCommitments() { navigator_.show(Destination::commitments); }

void CalendarPiece::refresh() {
  refreshCall_.done();
  // Today is read once and used for the title, the month and the bold day, so these cannot
  // disagree if the date changes during the drawing.
  const CalendarDate today = store_.today();
  const YearMonth month = YearMonth::of(today);
  const icu::Locale locale = interfaceLocale();
  titleLabel()->setText(title(month, locale));
  setAccessibleName(titleLabel()->text());
  const std::map<std::int64_t, Marks> days = marks(store_);
  delete grid_;
  grid_ = new MonthGrid(
      month,
      [&](std::int64_t day) -> QWidget* {
        const auto found = days.find(day);
        const Marks mark = found == days.end() ? Marks{} : found->second;
        return new CalendarDayCell(day, day == today.day, mark.moneyOut, mark.moneyIn);
      },
      locale);
  // Index 0 puts the new grid above the link, which is already in the layout; appending would
  // place it below. The stretch of 1 gives it the spare height.
  static_cast<QVBoxLayout*>(holder_->layout())->insertWidget(0, grid_, 1);
}

bool CalendarPiece::event(QEvent* event) {
  // No amounts are shown here, so unlike the heatmap this piece need not follow the hiding of
  // amounts.
  if (event->type() == QEvent::LanguageChange) refreshCall_.schedule();
  return PieceCard::event(event);
}

HeatmapTile::HeatmapTile(CalendarDate date, double opacity, bool isToday, QWidget* parent)
    : QAbstractButton(parent), date_(date), opacity_(opacity), today_(isToday) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
}

QSize HeatmapTile::sizeHint() const { return {24, 18}; }
QSize HeatmapTile::minimumSizeHint() const { return {10, 10}; }

// Paints the tint, then the border of today, then the focus ring, so the ring stays visible on
// today's tile.
void HeatmapTile::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const kit::KitAppearance appearance = kit::appearanceFor(this);
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
  painter.fillPath(
      shape, calendar_pieces_parts::withOpacity(kit::tokenColor(tint_, appearance), opacity_));
  const QColor ink = kit::tokenColor(kit::ColorToken::ink, appearance);
  if (today_) {
    // A pen draws half its width on either side of the path, so the outline moves inwards by half
    // and its radius shrinks with it; otherwise the outer half would be cut off at the widget's
    // edge.
    const double half = kBorder / 2;
    painter.setPen(QPen(ink, kBorder));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), kCornerRadius - half,
                            kCornerRadius - half);
  }
  if (hasFocus()) {
    painter.setPen(QPen(kit::tokenColor(kit::ColorToken::accent, appearance), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kCornerRadius - 1,
                            kCornerRadius - 1);
  }
}

// Starting at 1 keeps the result usable as a divisor for an empty list or one without positive
// totals.
std::int64_t HeatmapPiece::peak(const std::vector<DaySpend>& days) noexcept {
  std::int64_t largest = 1;
  for (const DaySpend& day : days) largest = std::max(largest, day.total.minorUnits);
  return largest;
}

// The future is tested first, so a later day stays faint even if it already has an amount. Zero
// and negative amounts count as no spending. Otherwise the opacity rises in a straight line from
// kLeastOpacity: 2,500 against a peak of 10,000 gives a share of 2,500, a quarter of the way to
// full.
HeatmapPiece::Look HeatmapPiece::look(std::int64_t amount, std::int64_t peak,
                                      bool isFuture) noexcept {
  if (isFuture) return {kit::ColorToken::ink, kFutureOpacity};
  if (amount < 1) return {kit::ColorToken::ink, kNoSpendingOpacity};
  const std::int64_t scale = std::max<std::int64_t>(peak, 1);
  // The product with 10,000 can exceed 64 bits for large amounts, so it is formed in 128 bits. An
  // amount above the peak is then held at full opacity.
  const __int128 share = static_cast<__int128>(amount) * 10'000 / scale;
  const auto s = static_cast<double>(std::min<__int128>(share, 10'000));
  return {kit::ColorToken::accent, kLeastOpacity + (1 - kLeastOpacity) * s / 10'000};
}

HeatmapPiece::HeatmapPiece(std::vector<DaySpend> days, bool isLoaded, bool readFailed,
                           CalendarDate today, std::function<void(CalendarDate)> open,
                           QWidget* parent)
    : PieceCard({.title = kit::interfaceText("Day by day"), .tone = kit::GlassTone::clear}, parent),
      days_(std::move(days)),
      isLoaded_(isLoaded),
      readFailed_(readFailed),
      today_(today),
      open_(std::move(open)),
      holder_(new QWidget) {
  holder_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  auto* column = new QVBoxLayout(holder_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  setBody(holder_);
  rebuild();
}

void HeatmapPiece::setFigures(std::vector<DaySpend> days, bool isLoaded, bool readFailed) {
  // Unchanged figures leave the tiles alone, which avoids formatting a whole month of labels again
  // and keeps the focus.
  if (days == days_ && isLoaded == isLoaded_ && readFailed == readFailed_) return;
  days_ = std::move(days);
  isLoaded_ = isLoaded;
  readFailed_ = readFailed;
  rebuild();
}

// Today decides the month shown, the outlined tile and which days are disabled, so a new date
// needs a full rebuild.
void HeatmapPiece::setToday(CalendarDate today) {
  if (today == today_) return;
  today_ = today;
  rebuild();
}

// Also null while the piece is loading or failed, since rebuild() creates a grid only in the shown
// state.
HeatmapTile* HeatmapPiece::tile(std::int64_t day) const {
  if (!grid_ || day < 1 || day > static_cast<std::int64_t>(grid_->dayViews().size())) {
    return nullptr;
  }
  return static_cast<HeatmapTile*>(grid_->dayViews()[static_cast<std::size_t>(day - 1)]);
}

void HeatmapPiece::rebuild() {
  rebuildCall_.done();
  titleLabel()->setText(kit::interfaceText("Day by day"));
  setAccessibleName(titleLabel()->text());
  // The grid, the spinner and the failure label belong to this content, so their pointers are
  // cleared at once; the early return below may leave some of them null.
  delete content_;
  grid_ = nullptr;
  spinner_ = nullptr;
  failed_ = nullptr;
  builtHidden_ = kit::hidesAmounts(this);
  // A failed read counts as missing figures only when there are no days to draw; with days at hand
  // they are still shown. An empty list without a failure draws a month of zero amounts.
  state_ = pieceState(isLoaded_ && !(readFailed_ && days_.empty()), isLoaded_);
  if (state_ != PieceState::shown) {
    const PieceWaiting waiting = pieceWaiting(state_, titleLabel()->text());
    content_ = waiting.body;
    spinner_ = waiting.spinner;
    failed_ = waiting.failed;
    holder_->layout()->addWidget(content_);
    return;
  }
  const YearMonth month = YearMonth::of(today_);
  // Keyed by the day; entries of another month are left out, two of one
  // day added up.
  std::map<std::int64_t, std::int64_t> totals;
  for (const DaySpend& entry : days_) {
    if (entry.date.year != month.year || entry.date.month != month.month) continue;
    std::int64_t& total = totals[entry.date.day];
    // On overflow the built-in stores a wrapped value, which is replaced here by the limit on the
    // side of the added amount. Overflow needs two numbers of the same sign, so that sign gives
    // the direction.
    if (__builtin_add_overflow(total, entry.total.minorUnits, &total)) {
      total = entry.total.minorUnits > 0 ? std::numeric_limits<std::int64_t>::max()
                                         : std::numeric_limits<std::int64_t>::min();
    }
  }
  // The scale comes from the day totals, not from single entries: two entries of 600 and 700 on
  // one day make 1,300, which may be the month's largest. It starts at 1, so it is never zero.
  std::int64_t top = 1;
  for (const auto& [day, total] : totals) top = std::max(top, total);
  // Days without an entry still show a zero amount and need a currency; with no entries at all
  // this is the euro.
  const CurrencyCode currency = days_.empty() ? CurrencyCode::eur() : days_.front().total.currency;
  content_ = new QWidget;
  auto* column = new QVBoxLayout(content_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  const icu::Locale locale = interfaceLocale();
  // One formatter for the month's labels: making one is most of a label's cost.
  const std::unique_ptr<icu::SimpleDateFormat> dayMonth = bestDateFormat("dMMMM", locale);
  grid_ = new MonthGrid(
      month,
      [&](std::int64_t day) -> QWidget* {
        const CalendarDate date{month.year, month.month, day};
        const auto found = totals.find(day);
        const std::int64_t amount = found == totals.end() ? 0 : found->second;
        // Strictly after today, so today itself can be clicked. With today the 12th, tiles from
        // the 13th on are disabled.
        const bool future = today_ < date;
        const Look tint = look(amount, top, future);
        auto* tile = new HeatmapTile(date, tint.opacity, date == today_);
        tile->setTint(tint.tint);
        tile->setEnabled(!future);
        const QString label = QString::fromStdString(dateText(dayMonth.get(), date));
        // Asks for the amount in the form valid for this widget now, which is why the labels must
        // be rebuilt when hiding changes.
        const QString figure =
            QString::fromStdString(sentenceAmount(Money(amount, currency), this));
        tile->setToolTip(label + QStringLiteral(" · ") + figure);
        tile->setAccessibleName(label + QStringLiteral(", ") + figure);
        // The date is captured by value because the locals of this function are gone when the
        // click comes. An empty open_ makes the click do nothing.
        connect(tile, &QAbstractButton::clicked, this, [this, date] {
          if (open_) open_(date);
        });
        return tile;
      },
      locale);
  column->addWidget(grid_, 1);
  auto* caption =
      new kit::KitLabel(kit::interfaceText("Darker, more spent · a click shows the day"),
                        kit::TypeRamp::Step::caption, kit::ColorToken::inkSecondary);
  caption->setWordWrap(true);
  column->addWidget(caption);
  holder_->layout()->addWidget(content_);
}

bool HeatmapPiece::event(QEvent* event) {
  // Tooltips and accessible names hold amounts and dates as finished text, so either change calls
  // for a rebuild.
  if (event->type() == kit::amountFiguresRefreshEvent() ||
      event->type() == QEvent::LanguageChange) {
    rebuildCall_.schedule();
  }
  return PieceCard::event(event);
}

void HeatmapPiece::showEvent(QShowEvent* event) {
  // Rebuilds before showing if the hiding of amounts has changed since the labels were made, so
  // that a tooltip does not reveal a figure that is now hidden.
  if (builtHidden_ != kit::hidesAmounts(this)) rebuild();
  PieceCard::showEvent(event);
}

}  // namespace coffer
