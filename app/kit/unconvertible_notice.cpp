/*
 * Turns a set of currencies without an exchange rate into one localized warning and draws it
 * beside a caution symbol. The codes are sorted, joined into a list by ICU and placed in a
 * sentence; an empty set gives no sentence. The widget keeps the set, and a change of set or
 * language goes through refresh(), which rewords the label and hides or shows the widget. The
 * label draws the words, while paintEvent() draws the symbol in the left margin the constructor
 * reserves.
 */
#include "app/kit/unconvertible_notice.h"

#include <unicode/listformatter.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <algorithm>
#include <memory>

#include "app/kit/symbol_catalog.h"
#include "app/kit/theme.h"
#include "core/support/app_language.h"
#include "core/support/interface_texts.h"

namespace coffer::kit {

namespace {

constexpr int kNoticeSymbolGap = 6;

// The margin and the painted symbol both take their size from here, so the symbol cannot run into
// the text.
int noticeSymbolSide(const QFont& font) { return QFontMetrics(font).ascent(); }

}  // namespace

std::vector<std::string> sortedCurrencyTexts(const CurrencyCodeSet& currencies) {
  std::vector<std::string> texts;
  texts.reserve(currencies.size());
  for (const CurrencyCode& code : currencies) texts.push_back(code.code());
  std::sort(texts.begin(), texts.end());
  return texts;
}

std::string conjunctiveList(const std::vector<std::string>& texts) {
  std::vector<icu::UnicodeString> items;
  items.reserve(texts.size());
  for (const std::string& text : texts) items.push_back(icu::UnicodeString::fromUTF8(text));
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::ListFormatter> formatter(icu::ListFormatter::createInstance(
      interfaceLocale(), ULISTFMT_TYPE_AND, ULISTFMT_WIDTH_WIDE, status));
  icu::UnicodeString joined;
  if (U_SUCCESS(status)) {
    formatter->format(items.data(), static_cast<int32_t>(items.size()), joined, status);
  }
  std::string result;
  // This covers a formatter that could not be created, which is not touched above, as well as a
  // failed format call. The fallback joins with plain commas, as in "CHF, GBP, USD".
  if (U_FAILURE(status)) {
    for (std::size_t i = 0; i < texts.size(); ++i) result += (i == 0 ? "" : ", ") + texts[i];
    return result;
  }
  joined.toUTF8String(result);
  return result;
}

std::optional<std::string> unconvertibleMessage(const CurrencyCodeSet& currencies) {
  if (currencies.empty()) return std::nullopt;
  return localizedInAppLanguage(
      "No exchange rate for {currencies}, so those amounts are not counted here. Add one in "
      "Exchange rates.",
      {{"currencies", conjunctiveList(sortedCurrencyTexts(currencies))}});
}

UnconvertibleNotice::UnconvertibleNotice(CurrencyCodeSet currencies, QWidget* parent)
    : QWidget(parent),
      currencies_(std::move(currencies)),
      message_(new KitLabel(QString(), TypeRamp::Step::caption, ColorToken::caution, this)) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  message_->setWordWrap(true);
  message_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(noticeSymbolSide(message_->font()) + kNoticeSymbolGap, 0, 0, 0);
  layout->addWidget(message_, 1);
  refresh();
}

void UnconvertibleNotice::setCurrencies(CurrencyCodeSet currencies) {
  currencies_ = std::move(currencies);
  refresh();
}

void UnconvertibleNotice::refresh() {
  const auto message = unconvertibleMessage(currencies_);
  message_->setText(message ? QString::fromStdString(*message) : QString());
  setAccessibleName(message_->text());
  if (!message) {
    hide();
    hiddenWhileEmpty_ = true;
  } else if (hiddenWhileEmpty_) {
    hiddenWhileEmpty_ = false;
    if (parentWidget() != nullptr) show();
  }
  updateGeometry();
}

void UnconvertibleNotice::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // With a line height of 16 and an ascent of 12, the symbol starts 2 below the label's top.
  const int side = noticeSymbolSide(message_->font());
  // The symbol sits on the first line of the message.
  const int top = message_->y() + (QFontMetrics(message_->font()).height() - side) / 2;
  SymbolCatalog::paint(painter, "exclamationmark.triangle.fill", QRectF(0, top, side, side),
                       tokenColor(ColorToken::caution, appearanceFor(this)));
}

void UnconvertibleNotice::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) refresh();
}

}  // namespace coffer::kit
