#include "app/overview/charges_piece.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include "app/commitments/commitment_calendar.h"
#include "app/kit/amount_text.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/symbol_catalog.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"
#include "app/model/display_labels.h"
#include "app/navigation/navigator.h"
#include "app/overview/piece_chrome.h"
#include "core/dates/date_labels.h"
#include "core/support/app_language.h"

namespace coffer {

namespace charges_parts {

using kit::ColorToken;
using CaptionStep = kit::TypeRamp::Step;

QColor withOpacity(QColor color, double opacity) {
  color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
  return color;
}

ChargesPiece::Charge chargeOf(const CommitmentCalendar::Occurrence& occurrence) {
  const ScheduledTransaction& schedule = occurrence.schedule();
  std::optional<Money> amount = schedule.amount();
  if (amount && amount->minorUnits < 0) {
    // The magnitude, held at the int64 limit.
    amount->minorUnits = amount->minorUnits == std::numeric_limits<std::int64_t>::min()
                             ? std::numeric_limits<std::int64_t>::max()
                             : -amount->minorUnits;
  }
  return {schedule.name, occurrence.date, std::move(amount), occurrence.isRecorded};
}

// The calendar link: its text and a chevron on a faint rounded rectangle
// the width of the card, all of it taking the click.
class CalendarLink : public kit::RowButton {
 public:
  explicit CalendarLink(QWidget* parent = nullptr) : kit::RowButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(ChargesPiece::kLinkHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(4);
    row->addStretch(1);
    text_ = new kit::KitLabel(QString(), CaptionStep::callout, ColorToken::ink, this);
    text_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(text_, 0, Qt::AlignVCenter);
    auto* chevron = new kit::SymbolMark("chevron.right", PieceLink::kChevronSide,
                                        ColorToken::inkSecondary, this);
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    chevron->setAccessibleName(QString());
    row->addWidget(chevron, 0, Qt::AlignVCenter);
    row->addStretch(1);
  }

  kit::KitLabel* label() const noexcept { return text_; }

  void setLinkText(const QString& text) {
    text_->setText(text);
    setText(text);
    setAccessibleName(text);
    updateGeometry();
  }

  QSize sizeHint() const override {
    return layout()->sizeHint().expandedTo({0, ChargesPiece::kLinkHeight});
  }
  QSize minimumSizeHint() const override {
    return layout()->minimumSize().expandedTo({0, ChargesPiece::kLinkHeight});
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    {
      QPainter painter(this);
      painter.setRenderHint(QPainter::Antialiasing);
      QPainterPath shape;
      shape.addRoundedRect(QRectF(rect()), ChargesPiece::kLinkRadius, ChargesPiece::kLinkRadius);
      painter.fillPath(shape,
                       withOpacity(kit::tokenColor(ColorToken::ink, kit::appearanceFor(this)),
                                   ChargesPiece::kLinkOpacity));
    }
    kit::RowButton::paintEvent(event);
  }

 private:
  kit::KitLabel* text_;
};

}  // namespace charges_parts

Tick::Tick(bool isOn, QWidget* parent) : QWidget(parent), isOn_(isOn) {
  setFixedSize(kSide, kSide);
  setAccessibleName(QString());
}

void Tick::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const kit::KitAppearance appearance = kit::appearanceFor(this);
  const QRectF circle(0, 0, kSide, kSide);
  if (!isOn_) {
    const double half = kOutline / 2;
    painter.setPen(QPen(
        charges_parts::withOpacity(kit::tokenColor(kit::ColorToken::ink, appearance), kOffOpacity),
        kOutline));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle.adjusted(half, half, -half, -half));
    return;
  }
  painter.setPen(Qt::NoPen);
  painter.setBrush(kit::tokenColor(kit::ColorToken::positive, appearance));
  painter.drawEllipse(circle);
  // The fixed ink in every appearance: the light look's ink.
  const QColor mark = kit::tokenColor(kit::ColorToken::ink, appearance.light());
  const double symbol = kSide * 0.55;
  kit::SymbolCatalog::paint(painter, "checkmark",
                            QRectF((kSide - symbol) / 2, (kSide - symbol) / 2, symbol, symbol),
                            mark);
}

bool ChargesPiece::isOutgoing(const ScheduledTransaction& schedule) {
  return !CommitmentCalendar::isMoneyIn(schedule);
}

std::vector<ChargesPiece::Charge> ChargesPiece::charges(const ScheduledTransaction& schedule,
                                                        const YearMonth& month) {
  std::vector<Charge> found;
  for (const CommitmentCalendar::Occurrence& occurrence :
       CommitmentCalendar::occurrences(schedule, month, kRecordedLookBack)) {
    found.push_back(charges_parts::chargeOf(occurrence));
  }
  return found;
}

std::vector<ChargesPiece::Charge> ChargesPiece::charges(const CofferStore& store) {
  std::vector<Charge> found;
  for (const CommitmentCalendar::Occurrence& occurrence :
       CommitmentCalendar::occurrences(YearMonth::of(store.today()), store, kRecordedLookBack)) {
    if (isOutgoing(occurrence.schedule())) found.push_back(charges_parts::chargeOf(occurrence));
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const Charge& a, const Charge& b) { return a.date < b.date; });
  return found;
}

ChargesPiece::Window ChargesPiece::visibleRows(std::size_t total, std::size_t recorded) noexcept {
  const auto signedTotal = static_cast<std::int64_t>(total);
  std::int64_t start = std::min(static_cast<std::int64_t>(recorded) - 2,
                                signedTotal - static_cast<std::int64_t>(kRowsShown));
  start = std::clamp<std::int64_t>(start, 0, signedTotal);
  const auto first = static_cast<std::size_t>(start);
  return {first, std::min(kRowsShown, total - first)};
}

ChargesPiece::ChargesPiece(CofferStore& store, Navigator& navigator, QWidget* parent)
    : PieceCard({.title = QString(),
                 .tone = kit::GlassTone::ink,
                 .accessory = new kit::KitLabel(QString(), kit::TypeRamp::Step::amountLarge,
                                                kit::ColorToken::ink)},
                parent),
      store_(store),
      navigator_(navigator),
      holder_(new QWidget) {
  count_ = static_cast<kit::KitLabel*>(accessory());
  auto* column = new QVBoxLayout(holder_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  holder_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  column->addStretch(1);
  auto* link = new charges_parts::CalendarLink;
  link_ = link;
  linkText_ = link->label();
  connect(link_, &QAbstractButton::clicked, this, [this] { openCalendar(); });
  column->addSpacing(8);
  column->addWidget(link_);
  setBody(holder_);
  connect(&store_.commitmentsArea(), &CommitmentsArea::changed, this,
          [this](CommitmentsChange change) {
            if (change == CommitmentsChange::schedules) refreshCall_.schedule();
          });
  connect(&store_.sessionArea(), &SessionArea::changed, this, [this](SessionChange change) {
    if (change == SessionChange::revision) refreshCall_.schedule();
  });
  refresh();
}

void ChargesPiece::openCalendar() { navigator_.show(Destination::commitments); }

void ChargesPiece::refresh() {
  refreshCall_.done();
  const CalendarDate today = store_.today();
  std::vector<Charge> found = charges(store_);
  const bool hidden = kit::hidesAmounts(this);
  // A write that left this month's charges as they were draws nothing new.
  if (!stale_ && hidden == builtHidden_ && today == builtToday_ && found == charges_) return;
  stale_ = false;
  builtHidden_ = hidden;
  builtToday_ = today;
  charges_ = std::move(found);
  const icu::Locale locale = interfaceLocale();
  titleLabel()->setText(kit::interfaceText(
      "Commitments of {month}", {{"month", monthName(YearMonth::of(today), false, locale)}}));
  setAccessibleName(titleLabel()->text());
  const std::size_t recorded = static_cast<std::size_t>(std::count_if(
      charges_.begin(), charges_.end(), [](const Charge& charge) { return charge.isRecorded; }));
  const Window window = visibleRows(charges_.size(), recorded);
  shown_.assign(charges_.begin() + static_cast<std::ptrdiff_t>(window.start),
                charges_.begin() + static_cast<std::ptrdiff_t>(window.start + window.count));
  count_->setText(QStringLiteral("%1/%2").arg(recorded).arg(charges_.size()));
  static_cast<charges_parts::CalendarLink*>(link_)->setLinkText(kit::interfaceText(
      "See the {count} in the calendar", {{"count", std::to_string(charges_.size())}}));

  delete list_;
  rows_.clear();
  names_.clear();
  details_.clear();
  list_ = new QWidget;
  auto* rows = new QVBoxLayout(list_);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  for (const Charge& charge : shown_) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, kRowMargin, 0, kRowMargin);
    line->setSpacing(8);
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    kit::ColorToken tone = kit::ColorToken::ink;
    if (charge.isRecorded) {
      tone = kit::ColorToken::inkSecondary;
    } else if (charge.date < today) {
      tone = kit::ColorToken::negative;
    }
    auto* name = new PieceText(QString::fromStdString(charge.name), kit::TypeRamp::Step::callout,
                               tone, {.strikeOut = charge.isRecorded});
    name->setElided(true);
    texts->addWidget(name);
    QString detail = QString::fromStdString(dayMonthLabel(charge.date));
    if (charge.amount) {
      detail +=
          QStringLiteral(" · ") + QString::fromStdString(sentenceAmount(*charge.amount, this));
    }
    auto* when =
        new kit::KitLabel(detail, kit::TypeRamp::Step::caption, kit::ColorToken::inkTertiary);
    when->setElided(true);
    texts->addWidget(when);
    line->addLayout(texts, 1);
    line->addSpacing(8);
    line->addWidget(new Tick(charge.isRecorded), 0, Qt::AlignVCenter);
    row->setAccessibleName(name->text() + QStringLiteral(", ") + detail);
    row->setAccessibleDescription(kit::interfaceText(charge.isRecorded ? "Recorded" : "To record"));
    rows->addWidget(row);
    rows_.push_back(row);
    names_.push_back(name);
    details_.push_back(when);
  }
  static_cast<QVBoxLayout*>(holder_->layout())->insertWidget(0, list_);
}

bool ChargesPiece::event(QEvent* event) {
  if (event->type() == kit::amountFiguresRefreshEvent() ||
      event->type() == QEvent::LanguageChange) {
    stale_ = true;
    refreshCall_.schedule();
  }
  return PieceCard::event(event);
}

void ChargesPiece::showEvent(QShowEvent* event) {
  if (builtHidden_ != kit::hidesAmounts(this)) refresh();
  PieceCard::showEvent(event);
}

}  // namespace coffer
