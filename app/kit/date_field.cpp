/*
 * Shows a date as a button and lets the user change it in a calendar popup. DateButton holds the
 * selection and its written form; DateField adds a label and passes the button's signal on.
 * Opening builds a new popup with a DateCalendarPanel, whose calendar and "Today" button both
 * report back through setSelection. That method is the one path for a change: it stores the value,
 * rewrites the text, closes the popup and then emits. The popup deletes itself after closing, and
 * the QPointer to it then becomes null.
 */
#include "app/kit/date_field.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/symbol_catalog.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "core/dates/date_labels.h"
#include "core/support/app_language.h"

namespace coffer::kit {

// An invalid date gives an invalid moment, which dateFieldDay turns into year, month and day 0.
QDateTime dateFieldMoment(const CalendarDate& date) {
  return QDateTime(
      QDate(static_cast<int>(date.year), static_cast<int>(date.month), static_cast<int>(date.day)),
      QTime(12, 0));
}

CalendarDate dateFieldDay(const QDateTime& moment) {
  const QDate day = moment.date();
  return {day.year(), day.month(), day.day()};
}

namespace {

// sizeHint and paintEvent both lay the button out from these values, so a change reaches the two
// together. A text 80 wide gives 12 + 80 + 12 + 12 + 8 = 124.
constexpr double kDateLeadingPadding = 12;
constexpr double kDateTrailingPadding = 8;
constexpr double kDateSpacing = 12;
constexpr double kDateSymbolSize = 12;
constexpr double kDateMinimumHeight = 28;
constexpr double kDateCornerRadius = 10;

// A function and not a finished path, because strokeInside asks for the shape itself; fill and
// border so share one outline.
QPainterPath dateButtonShape(const QRectF& rect) {
  QPainterPath path;
  path.addRoundedRect(rect, kDateCornerRadius, kDateCornerRadius);
  return path;
}

QLocale interfaceDateLocale() {
  return QLocale(QString::fromStdString(interfaceLocale().getName()));
}

// The popup's own surface, in the look of the window it opens from.
class DatePopup : public QFrame {
 public:
  // Qt::Popup makes Qt close it on a click outside, without a call to closePopup. The translucent
  // background leaves whatever lies outside cardShape see-through.
  explicit DatePopup(QWidget* parent) : QFrame(parent, Qt::Popup) {
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintGlassSurface(painter, cardShape, QRectF(rect()), appearanceFor(this));
  }
};

// The month calendar, its chosen day drawn as the kit draws a choice: a
// disc of `accent` centred in the day's cell, the number in `onAccent`.
class KitCalendar final : public QCalendarWidget {
 public:
  using QCalendarWidget::QCalendarWidget;

 protected:
  // The chosen day skips the base painting altogether, so none of the calendar's text formats
  // apply to it. The disc is 2 less than the shorter side of the cell: a 40 by 30 cell gets one of
  // 28, and a cell under 2 gets 0 instead of a negative size. Saving and restoring the painter
  // keeps the pen and the bold font from the cells drawn next.
  void paintCell(QPainter* painter, const QRect& rect, QDate date) const override {
    if (date != selectedDate()) {
      QCalendarWidget::paintCell(painter, rect, date);
      return;
    }
    const KitAppearance look = appearanceFor(this);
    const double side = std::max(0, std::min(rect.width(), rect.height()) - 2);
    QRectF disc(0, 0, side, side);
    disc.moveCenter(QRectF(rect).center());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(capsuleShape(disc), tokenColor(ColorToken::accent, look));
    painter->setPen(tokenColor(ColorToken::onAccent, look));
    QFont font = painter->font();
    font.setWeight(QFont::DemiBold);
    painter->setFont(font);
    painter->drawText(rect, Qt::AlignCenter, QString::number(date.day()));
    painter->restore();
  }
};

// The calendar in the kit's colours: the chosen day a disc of the accent, the
// month and the arrows in ink on the popup's surface, weekends like weekdays.
void tintCalendar(QCalendarWidget* calendar, const KitAppearance& look) {
  // Colours go into the style sheet as #AARRGGBB, which keeps their alpha. They are resolved at
  // this call and don't follow a later change of appearance.
  auto c = [&](ColorToken token) { return tokenColor(token, look).name(QColor::HexArgb); };
  // %1 is the ink, %2 the tertiary ink for disabled days and %3 the surface fill. The selection
  // background is transparent so that no rectangle shows around the disc.
  calendar->setStyleSheet(
      QStringLiteral(
          "QCalendarWidget { background: %3; }"
          "QCalendarWidget QWidget#qt_calendar_navigationbar { background: transparent; }"
          "QCalendarWidget QToolButton { color: %1; background: transparent; border: none;"
          " font-weight: 600; padding: 2px 6px; }"
          "QCalendarWidget QToolButton::menu-indicator { image: none; width: 0; }"
          "QCalendarWidget QAbstractItemView { background: %3; alternate-background-color: %3;"
          " color: %1; selection-background-color: transparent; selection-color: %1; }"
          "QCalendarWidget QAbstractItemView:disabled { color: %2; }")
          .arg(c(ColorToken::ink), c(ColorToken::inkTertiary),
               cardFill(GlassTone::clear, look).name(QColor::HexArgb)));
  // The weekday names lie on the same surface; the chosen day's cell keeps
  // it too, under the disc KitCalendar draws.
  QPalette palette = calendar->palette();
  palette.setColor(QPalette::AlternateBase, cardFill(GlassTone::clear, look));
  palette.setColor(QPalette::Base, cardFill(GlassTone::clear, look));
  calendar->setPalette(palette);
  // Qt gives weekends a text colour of their own; Monday's format replaces it.
  const QTextCharFormat weekday = calendar->weekdayTextFormat(Qt::Monday);
  for (Qt::DayOfWeek day : {Qt::Saturday, Qt::Sunday}) calendar->setWeekdayTextFormat(day, weekday);
  QTextCharFormat header;
  header.setForeground(tokenColor(ColorToken::inkSecondary, look));
  header.setBackground(cardFill(GlassTone::clear, look));
  calendar->setHeaderTextFormat(header);
  // Qt fills the month's bar with a colour of its own: it stands on the
  // popup's surface instead.
  if (auto* bar = calendar->findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar")))
    bar->setAutoFillBackground(false);
  const QColor arrow = tokenColor(ColorToken::ink, look);
  // The arrows are found by the object names Qt gives them inside the calendar. If a name isn't
  // found, that button keeps Qt's icon.
  if (auto* previous = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_prevmonth")))
    previous->setIcon(SymbolCatalog::icon("chevron.left", QSize(14, 14), arrow));
  if (auto* next = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_nextmonth")))
    next->setIcon(SymbolCatalog::icon("chevron.right", QSize(14, 14), arrow));
}

}  // namespace

// The calendar and the "Today" button are made without a parent; adding them to the column, which
// is installed on this panel, hands them over to it.
DateCalendarPanel::DateCalendarPanel(const QString& title, QWidget* parent)
    : QWidget(parent),
      calendar_(new KitCalendar),
      today_(new PillButton(interfaceText("Today"), PillButton::Kind::glass)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(8);
  calendar_->setLocale(interfaceDateLocale());
  calendar_->setAccessibleName(title);
  calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  calendar_->setGridVisible(false);
  tintCalendar(calendar_, appearanceFor(this));
  column->addWidget(calendar_);
  column->addWidget(today_, 0, Qt::AlignLeft);
}

// The selection starts at the current moment, so there is a text to measure before a form sets its
// own date.
DateButton::DateButton(const QString& title, QWidget* parent)
    : QAbstractButton(parent), title_(title), selection_(QDateTime::currentDateTime()) {
  setAccessibleName(title);
  refresh();
  setFont(TypeRamp::font(TypeRamp::Step::body));
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  connect(this, &QAbstractButton::clicked, this, &DateButton::open);
}

// An equal value returns at once: no signal is sent and an open popup stays. Otherwise the text is
// already rewritten and the popup closed when listeners run. Changes made by code emit just as
// picks do.
void DateButton::setSelection(const QDateTime& selection) {
  if (selection == selection_) return;
  selection_ = selection;
  refresh();
  // Picking a day closes the calendar.
  closePopup();
  emit selectionChanged(selection_);
}

QString DateButton::dateText() const { return dateText_; }

// The text is kept because measuring, painting and the accessible description all use it. The
// button's width depends on it, hence updateGeometry.
void DateButton::refresh() {
  const QDate day = selection_.date();
  const CalendarDate date{day.year(), day.month(), day.day()};
  dateText_ = QString::fromStdString(dateLabel(date, "dMMMy", interfaceLocale()));
  setAccessibleDescription(dateText_);
  updateGeometry();
  update();
}

// The date is only written anew; the selection stays, so nothing is emitted.
void DateButton::changeEvent(QEvent* event) {
  QAbstractButton::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) refresh();
}

// Closing merely schedules the deletion, so for a moment popup_ can still point to a hidden popup.
// Visibility tells the two apart.
bool DateButton::isOpen() const { return popup_ != nullptr && popup_->isVisible(); }

void DateButton::open() {
  if (isOpen()) return;
  auto* popup = new DatePopup(this);
  auto* layout = new QVBoxLayout(popup);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* panel = new DateCalendarPanel(title_);
  layout->addWidget(panel);
  // Set before the connection below, so that showing the present date isn't taken for a pick.
  panel->calendar()->setSelectedDate(selection_.date());
  // The day comes from the calendar and the time from the old selection: 14 March 09:30 with the
  // 20th picked becomes 20 March 09:30. The panel outlives this call although setSelection closes
  // the popup, since its deletion is deferred.
  connect(panel->calendar(), &QCalendarWidget::selectionChanged, this, [this, panel] {
    setSelection(QDateTime(panel->calendar()->selectedDate(), selection_.time()));
  });
  // "Today" takes the current time of day as well. It closes the popup itself because setSelection
  // does not when the value is equal.
  connect(panel->todayButton(), &QAbstractButton::clicked, this, [this] {
    setSelection(QDateTime::currentDateTime());
    closePopup();
  });
  popup_ = popup;
  popup->adjustSize();
  // The popup's top left corner goes to the button's bottom left one, in screen coordinates.
  popup->move(mapToGlobal(QPoint(0, height())));
  popup->show();
}

void DateButton::closePopup() {
  if (popup_ != nullptr) popup_->close();
}

QSize DateButton::sizeHint() const {
  const QFontMetricsF metrics(font());
  const double width = kDateLeadingPadding + metrics.horizontalAdvance(dateText()) + kDateSpacing +
                       kDateSymbolSize + kDateTrailingPadding;
  const double height = std::max(kDateMinimumHeight, metrics.height());
  return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))};
}

QSize DateButton::minimumSizeHint() const { return sizeHint(); }

void DateButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const KitAppearance look = appearanceFor(this);
  const QRectF box(rect());
  painter.fillPath(dateButtonShape(box), tokenColor(ColorToken::surface, look));
  strokeInside(painter, dateButtonShape, box, tokenColor(ColorToken::hairline, look));

  const QString text = dateText();
  const QFontMetricsF metrics(font());
  const double textWidth = metrics.horizontalAdvance(text);
  painter.setFont(font());
  painter.setPen(tokenColor(ColorToken::ink, look));
  // The extra 1 leaves room for rounding, so the last letter isn't clipped.
  painter.drawText(QRectF(kDateLeadingPadding, 0, textWidth + 1, box.height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
  const QRectF symbol(kDateLeadingPadding + textWidth + kDateSpacing,
                      (box.height() - kDateSymbolSize) / 2, kDateSymbolSize, kDateSymbolSize);
  SymbolCatalog::paint(painter, "calendar", symbol, tokenColor(ColorToken::goldText, look));
}

DateField::DateField(const QString& title, const QDateTime& selection, QWidget* parent)
    : QWidget(parent),
      label_(new KitLabel(title, TypeRamp::Step::body, ColorToken::ink)),
      button_(new DateButton(title)) {
  // Set before the signal is connected, so the field doesn't announce its initial value.
  button_->setSelection(selection);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  row->addWidget(label_);
  row->addStretch(1);
  row->addWidget(button_);
  connect(button_, &DateButton::selectionChanged, this, &DateField::selectionChanged);
}

// The stretch stays in the row, so the button keeps its trailing place, and its accessible name
// still carries the title.
void DateField::setLabelHidden(bool hidden) { label_->setHidden(hidden); }

}  // namespace coffer::kit
