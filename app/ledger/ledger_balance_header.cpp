/*
 * Shows a title, an amount, an optional caption and an optional button for one headline, under a
 * host that decides whether there is anything to show. New inputs reach the host's follow(), which
 * works out a headline and then creates, updates or hides its single header. Within the header,
 * showTexts() is the common last step of construction, a new headline and a language change; it
 * rewrites the texts, the visibility of caption and button, and the spoken name. The title's
 * opacity effect is installed only for the length of a fade.
 */
#include "app/ledger/ledger_balance_header.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "app/kit/amount_text.h"
#include "app/kit/button_styles.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/theme.h"
#include "core/dates/date_labels.h"
#include "core/money/money.h"
#include "core/support/app_language.h"
#include "core/support/interface_texts.h"

namespace coffer {

namespace {

QString balanceQText(const std::string& text) { return QString::fromStdString(text); }

// The look is read on each call, so a change of the reduced-motion setting applies from the next
// animation on.
kit::Motion::Animation settleMotion() {
  return kit::Motion::Resolver{kit::currentLook().reduceMotion}.animation(
      kit::Motion::Spring::snappy, kit::Motion::Kind::settle);
}

}  // namespace

std::string LedgerBalanceHeader::title(const LedgerBalanceHeadline& headline,
                                       const CalendarDate& today) {
  if (std::holds_alternative<LedgerBalanceHeadline::Filtered>(headline.value))
    return localizedInAppLanguage("Filtered");
  const auto& balance = std::get<LedgerBalanceHeadline::Balance>(headline.value);
  if (!balance.day) return localizedInAppLanguage("Balance");
  return localizedInAppLanguage("Balance on {day}", {{"day", dayLabel(*balance.day, today.year)}});
}

// With a `currentYear` of 2025, 3 March 2025 is formatted by "dMMMM" and 3 March 2024 by "dMMMMy",
// which adds the year.
std::string LedgerBalanceHeader::dayLabel(const CalendarDate& day, std::int64_t currentYear) {
  // dateLabel gives the ISO text for a day that does not exist.
  return dateLabel(day, day.year == currentYear ? "dMMMM" : "dMMMMy", interfaceLocale());
}

std::optional<std::string> LedgerBalanceHeader::caption(const LedgerBalanceHeadline& headline) {
  const auto* filtered = std::get_if<LedgerBalanceHeadline::Filtered>(&headline.value);
  if (!filtered) return std::nullopt;
  return localizedInAppLanguage("{count, plural, one {# transaction} other {# transactions}}",
                                {{"count", filtered->count}});
}

int LedgerBalanceHeader::sidePadding(kit::Density density) noexcept {
  return density == kit::Density::comfortable ? 20 : 24;
}

LedgerBalanceHeader::LedgerBalanceHeader(LedgerBalanceHeadline headline, CalendarDate today,
                                         std::function<void()> showAll, kit::Density density,
                                         QWidget* parent)
    : QWidget(parent),
      headline_(std::move(headline)),
      today_(today),
      showAll_(std::move(showAll)),
      density_(density) {
  layout_ = new QHBoxLayout(this);
  layout_->setSpacing(kSpacing);
  column_ = new QWidget(this);
  auto* lines = new QVBoxLayout(column_);
  lines->setContentsMargins(0, 0, 0, 0);
  lines->setSpacing(kLineSpacing);
  title_ = new kit::KitLabel({}, kit::TypeRamp::Step::bodyStrong, kit::ColorToken::inkSecondary,
                             column_);
  amount_ =
      new kit::AmountText(headline_.amount(), kit::AmountText::Size::large, false, false, column_);
  caption_ =
      new kit::KitLabel({}, kit::TypeRamp::Step::caption, kit::ColorToken::inkSecondary, column_);
  lines->addWidget(title_);
  lines->addWidget(amount_);
  lines->addWidget(caption_);
  layout_->addWidget(column_, 1, Qt::AlignTop);

  button_ = new kit::StyledButton(kit::interfaceText("All"), kit::ButtonStyle::secondary, this);
  // Reads the member at the time of the click, so the callback from the latest setHeadline() runs,
  // not the one given at construction.
  connect(button_, &QAbstractButton::clicked, this, [this] {
    if (showAll_) showAll_();
  });
  layout_->addWidget(button_, 0, Qt::AlignTop);

  fadeIn_ = new QVariantAnimation(this);
  fadeIn_->setStartValue(0.0);
  fadeIn_->setEndValue(1.0);
  // `fade_` is null between fades, so a value that arrives without an effect installed is ignored.
  connect(fadeIn_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    if (fade_) fade_->setOpacity(value.toDouble());
  });
  connect(fadeIn_, &QVariantAnimation::finished, this, [this] {
    // The effect draws through a pixmap: it goes as soon as the fade ends.
    title_->setGraphicsEffect(nullptr);
    // setGraphicsEffect(nullptr) deletes the effect, so the pointer must be cleared with it;
    // showTexts() takes null as the sign to install a new one.
    fade_ = nullptr;
  });
  // These two come last because they touch the labels, the amount and the button made above. The
  // labels start empty and get their first texts here, without a fade.
  setDensity(density);
  showTexts(false);
}

LedgerBalanceHeader::~LedgerBalanceHeader() = default;

kit::KitLabel* LedgerBalanceHeader::captionLabel() const {
  // isVisibleTo() asks whether the caption would show if the header did, so the answer is right
  // even before the window is on screen; isVisible() would be false until then.
  return caption_->isVisibleTo(this) ? caption_ : nullptr;
}

QAbstractButton* LedgerBalanceHeader::showAllButton() const {
  return button_->isVisibleTo(this) ? button_ : nullptr;
}

void LedgerBalanceHeader::setHeadline(LedgerBalanceHeadline headline, CalendarDate today,
                                      std::function<void()> showAll) {
  // Must be compared before the next line overwrites the old headline. An unchanged amount is left
  // alone and does not animate again.
  const bool amountChanged = headline.amount() != headline_.amount();
  headline_ = std::move(headline);
  today_ = today;
  showAll_ = std::move(showAll);
  // Set ahead of showTexts(), which builds the spoken name from the amount's accessible name.
  if (amountChanged) amount_->setMoney(headline_.amount(), settleMotion());
  showTexts(true);
}

void LedgerBalanceHeader::setDensity(kit::Density density) {
  density_ = density;
  const int side = sidePadding(density);
  layout_->setContentsMargins(side, kVerticalPadding, side, kVerticalPadding);
  title_->setDensity(density);
  caption_->setDensity(density);
  amount_->setDensity(density);
}

void LedgerBalanceHeader::showTexts(bool animated) {
  const QString title = balanceQText(LedgerBalanceHeader::title(headline_, today_));
  // Compares with the text still on the label, so this has to stay ahead of setText() below. An
  // unchanged title does not fade again.
  if (animated && title != title_->text()) {
    // A title that changes during a fade reuses the installed effect: stop() before the end does
    // not emit finished, so the effect has not been removed.
    if (!fade_) {
      fade_ = new QGraphicsOpacityEffect(title_);
      title_->setGraphicsEffect(fade_);
    }
    const kit::Motion::Animation motion = settleMotion();
    fadeIn_->stop();
    fadeIn_->setEasingCurve(kit::Motion::easingCurve(motion));
    // A motion of 0 ms becomes 1 ms; the fade still runs, and its end removes the effect.
    fadeIn_->setDuration(std::max(1, motion.milliseconds()));
    // The title is fully transparent when its text is swapped below, so the new text fades in from
    // nothing.
    fade_->setOpacity(0.0);
    fadeIn_->start();
  }
  title_->setText(title);
  const auto captionText = caption(headline_);
  caption_->setText(captionText ? balanceQText(*captionText) : QString());
  caption_->setVisible(captionText.has_value());
  button_->setText(kit::interfaceText("All"));
  button_->setAccessibleName(kit::interfaceText("All accounts"));
  // The button always exists and is only hidden without a callback, so a later headline that
  // brings one can show it again.
  button_->setVisible(static_cast<bool>(showAll_));
  // Joins the parts for a screen reader in reading order: title, amount, then the caption if there
  // is one, as in "Filtered", the amount, "3 transactions".
  QString spoken = title + QStringLiteral(", ") + amount_->accessibleName();
  if (captionText) spoken += QStringLiteral(", ") + balanceQText(*captionText);
  column_->setAccessibleName(spoken);
}

void LedgerBalanceHeader::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The texts are translated when they are set, so they have to be made again for the new
  // language; the amount is not set here.
  if (event->type() == QEvent::LanguageChange) showTexts(false);
}

LedgerBalanceHeaderHost::LedgerBalanceHeaderHost(Inputs inputs, kit::Density density,
                                                 QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)), density_(density) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // Maximum makes the size hint the upper limit of the height. With the header hidden and no
  // margins, the layout asks for nothing and the host collapses.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  follow();
}

void LedgerBalanceHeaderHost::setInputs(Inputs inputs) {
  inputs_ = std::move(inputs);
  follow();
}

void LedgerBalanceHeaderHost::setDensity(kit::Density density) {
  density_ = density;
  // Without a header the value is only kept, and follow() passes it to the header it creates.
  if (header_) header_->setDensity(density);
}

LedgerBalanceHeader* LedgerBalanceHeaderHost::header() const {
  return header_ && header_->isVisibleTo(this) ? header_ : nullptr;
}

std::optional<CalendarDate> LedgerBalanceHeaderHost::headlineDay(const Inputs& inputs) {
  // Comparing the optional with false is true only when it holds false. `!inputs.newestFirst`
  // would also be true for an empty one and would date the balance of a list that is not in date
  // order.
  if (inputs.newestFirst == false) return inputs.firstDay;
  return std::nullopt;
}

std::optional<LedgerBalanceHeadline> LedgerBalanceHeaderHost::headline(const Inputs& inputs) {
  try {
    return LedgerBalanceHeadline::make(inputs.account, inputs.runs, inputs.history,
                                       headlineDay(inputs), inputs.movements,
                                       static_cast<std::int64_t>(inputs.movements.size()));
  } catch (const MoneyError&) {
    // A sum beyond the range of minor units: no figure rather than a wrong one.
    return std::nullopt;
  }
}

void LedgerBalanceHeaderHost::follow() {
  const auto made = headline(inputs_);
  if (!made) {
    // The header is hidden, not deleted; header() reports null meanwhile, and the next figure
    // updates and shows the same widget.
    if (header_) header_->hide();
    updateGeometry();
    return;
  }
  if (!header_) {
    // Made on the first figure only, so that one appears without animation; later ones go through
    // setHeadline(), which animates what changed.
    header_ = new LedgerBalanceHeader(*made, inputs_.today, inputs_.showAll, density_, this);
    layout()->addWidget(header_);
  } else {
    header_->setHeadline(*made, inputs_.today, inputs_.showAll);
    header_->show();
  }
  updateGeometry();
}

}  // namespace coffer
