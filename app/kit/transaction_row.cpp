/*
 * Lays out and paints one transaction as a list row, in a comfortable form with two text lines or
 * a compact one with columns. paint() fetches the item and its selection state from the model,
 * paintRow() asks layout() for every rectangle and every cut text, and then only draws. Fonts are
 * built once per density, and shaped lines and formatted texts are cached across rows. Those
 * caches are filled from const methods without a lock, so a delegate must stay on one thread. The
 * badge and status types also feed the accessible text, which keeps it in step with the picture.
 */
#include "app/kit/transaction_row.h"

#include <unicode/numberformatter.h>

#include <QPainter>
#include <QStaticText>
#include <algorithm>
#include <cmath>

#include "app/kit/amount_format.h"
#include "app/kit/amount_text.h"
#include "app/kit/category_icon_circle.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/symbol_catalog.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "core/money/amount_text.h"
#include "core/support/app_language.h"
#include "core/support/interface_texts.h"

namespace coffer {

// A palette slot, when there is one, wins over the token.
QColor resolvedKitColor(const KitColor& color, const kit::KitAppearance& appearance) {
  if (color.paletteSlot) return kit::paletteColor(*color.paletteSlot, appearance);
  return kit::tokenColor(color.token, appearance);
}

}  // namespace coffer

namespace coffer::kit {

namespace {

using Step = TypeRamp::Step;

constexpr double kTextLineGap = 2;
constexpr double kSecondLineGap = 4;
constexpr double kCompactColumnGap = 16;
constexpr double kPayeeColumn = 200;
constexpr double kCategoryColumn = 150;
// Added between the text block and the amount, on top of the usual spacing on either side.
constexpr double kFlexibleGap = 8;
constexpr double kChipPadding = 8;
constexpr double kBadgePadding = 4;
constexpr double kCapsuleVerticalPadding = 2;
constexpr double kBadgeSymbolGap = 2;
// Not a strict bound: cachedText() checks it before adding, and going past it drops the whole
// cache rather than the oldest entries.
constexpr std::size_t kAmountTextCacheLimit = 8192;

QString rowText(const std::string& text) { return QString::fromStdString(text); }

// Checked before a line is added, so up to 20001 lines are held before all are dropped at once.
constexpr std::size_t kShapedTextLimit = 20000;

// Lines of one font laid out once: lists repeat the same payees, categories,
// dates and tags on many rows, and shaping the text is most of a row's cost.
class ShapedTexts {
 public:
  ShapedTexts(const QFont& font, const QFontMetricsF& metrics) : font_(font), metrics_(metrics) {}

  // Returns the laid-out line, shaping it on first use. The reference lasts only until a later
  // call clears the map, so use it before calling shaped(), width() or cut() again.
  const QStaticText& shaped(const QString& text) {
    auto found = lines_.find(text);
    if (found != lines_.end()) return found->second;
    if (lines_.size() > kShapedTextLimit) lines_.clear();
    QStaticText line(text);
    line.setTextFormat(Qt::PlainText);  // outside text is never markup
    line.setPerformanceHint(QStaticText::AggressiveCaching);
    // Prepared for this font without a transform. Drawing with another font would lay the text out
    // again, which is why paintRow() passes each font along with its own shapes.
    line.prepare(QTransform(), font_);
    return lines_.emplace(text, std::move(line)).first->second;
  }
  double width(const QString& text) { return shaped(text).size().width(); }
  // The text cut with an ellipsis to `width`.
  QString cut(const QString& text, double width) {
    // Text that fits is returned whole. The parameter hides the method of the same name, hence
    // this->.
    if (this->width(text) <= width) return text;
    return metrics_.elidedText(text, Qt::ElideRight, width);
  }

 private:
  QFont font_;
  QFontMetricsF metrics_;
  std::unordered_map<QString, QStaticText> lines_;
};

// Formats a number with the interface locale's digits and grouping, 1234 as "1,234" in English,
// and falls back to plain digits when ICU reports an error.
std::string integerText(std::int64_t value) {
  // ICU calls do nothing once the status holds a failure, so the one check after the chain covers
  // both steps.
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString text = icu::number::NumberFormatter::withLocale(interfaceLocale())
                                      .formatInt(value, status)
                                      .toString(status);
  if (U_FAILURE(status)) return std::to_string(value);
  std::string result;
  text.toUTF8String(result);
  return result;
}

}  // namespace

// Everything one density needs to measure and draw text. Members are initialised in the order they
// are declared: the fonts, then the metrics made from them, then the shape caches made from both.
// Moving a cache or metric above its font would read an object that does not exist yet.
struct TransactionRowDelegate::Fonts {
  QFont body, bodyStrong, callout, caption, statusCaption, amount;
  QFontMetricsF bodyMetrics, bodyStrongMetrics, calloutMetrics, captionMetrics, amountMetrics;
  double statusSide;
  // Mutable because layout() and paintRow() are const yet add lines while measuring and drawing.
  mutable ShapedTexts bodyShapes, bodyStrongShapes, calloutShapes, captionShapes, amountShapes;

  explicit Fonts(Density density)
      : body(TypeRamp::font(Step::body, density)),
        bodyStrong(TypeRamp::font(Step::bodyStrong, density)),
        callout(TypeRamp::font(Step::callout, density)),
        caption(TypeRamp::font(Step::caption, density)),
        statusCaption(caption),
        amount(TypeRamp::font(density == Density::compact ? Step::amountSmall : Step::amountMedium,
                              density)),
        bodyMetrics(body),
        bodyStrongMetrics(bodyStrong),
        calloutMetrics(callout),
        captionMetrics(caption),
        amountMetrics(amount),
        statusSide(std::ceil(TypeRamp::size(Step::caption, density))),
        bodyShapes(body, bodyMetrics),
        bodyStrongShapes(bodyStrong, bodyStrongMetrics),
        calloutShapes(callout, calloutMetrics),
        captionShapes(caption, captionMetrics),
        amountShapes(amount, amountMetrics) {
    // Only this copy turns bold; the caption font and the metrics taken from it keep their weight.
    statusCaption.setWeight(QFont::Bold);
  }
};

// Values are given by position, so their order must follow the order of the struct's fields.
TransactionRowMeasures TransactionRowMeasures::of(Density density) noexcept {
  if (density == Density::comfortable) return {12, 20, 68, 20, 96};
  return {8, 14, 40, 15, 78};
}

StatusDot StatusDot::of(TransactionStatus status) noexcept {
  switch (status) {
    case TransactionStatus::pending:
      return {"clock", ColorToken::caution};
    case TransactionStatus::cleared:
      return {"checkmark", ColorToken::inkTertiary};
    case TransactionStatus::reconciled:
      return {"checkmark.seal.fill", ColorToken::positive};
  }
  // Reached only by a value outside the enumeration, which is shown as pending; label() falls back
  // the same way, so symbol and words agree.
  return {"clock", ColorToken::caution};
}

std::string StatusDot::label(TransactionStatus status) {
  switch (status) {
    case TransactionStatus::pending:
      return localizedInAppLanguage("Pending");
    case TransactionStatus::cleared:
      return localizedInAppLanguage("Confirmed");
    case TransactionStatus::reconciled:
      return localizedInAppLanguage("Reconciled");
  }
  return localizedInAppLanguage("Pending");
}

// Keeps the first two names and counts the rest: five names give two chips and "+3", while two or
// fewer leave `more` empty.
TagStrip TagStrip::of(const std::vector<std::string>& names) {
  TagStrip strip;
  for (std::size_t i = 0; i < names.size() && i < 2; ++i) strip.chips.push_back(names[i]);
  if (names.size() > 2) {
    strip.more = localizedInAppLanguage("+{count,number,integer}",
                                        {{"count", static_cast<std::int64_t>(names.size() - 2)}});
  }
  return strip;
}

// No badge for a transfer, however many accounts it lists, nor for a transaction with fewer than
// two accounts.
std::optional<AccountCountBadge> AccountCountBadge::of(const TransactionRowItem& item) {
  if (item.isTransfer || item.accountIDs.size() < 2) return std::nullopt;
  return AccountCountBadge{static_cast<int>(item.accountIDs.size())};
}

std::string AccountCountBadge::text() const { return integerText(count); }

std::string AccountCountBadge::label() const {
  return localizedInAppLanguage("Paid from {count,number,integer} accounts",
                                {{"count", static_cast<std::int64_t>(count)}});
}

// A transfer returns first, so it shows neither category nor date on this line. Otherwise the date
// follows the category after a middle dot when dates are shown.
std::string transactionSecondLine(const TransactionRowItem& item, bool showsDate) {
  if (item.isTransfer) return localizedInAppLanguage("Transfer");
  if (showsDate) return item.category + " \u00B7 " + item.dateLabel;
  return item.category;
}

TransactionRowDelegate::TransactionRowDelegate(Density density, bool showsDate, QObject* parent)
    : QStyledItemDelegate(parent), density_(density), showsDate_(showsDate) {
  // Index 0 is comfortable and 1 compact, as fonts() expects.
  fonts_[0] = std::make_unique<Fonts>(Density::comfortable);
  fonts_[1] = std::make_unique<Fonts>(Density::compact);
}

// Defined here because destroying the Fonts objects needs their full type, which only this source
// file has.
TransactionRowDelegate::~TransactionRowDelegate() = default;

const TransactionRowDelegate::Fonts& TransactionRowDelegate::fonts() const {
  return *fonts_[density_ == Density::comfortable ? 0 : 1];
}

template <class Make>
const QString& TransactionRowDelegate::cachedText(const std::string& key, Make make) const {
  // The default locale's name and the published language: cheap to read on
  // every row, and all that the cached texts depend on.
  std::string textsKey = icu::Locale::getDefault().getName();
  textsKey += '|';
  textsKey += toText(publishedLanguage());
  // A new locale or language drops all texts at once, so the keys need not name either. The locale
  // used for formatting is looked up only at this point, not on every row.
  if (textsKey != textsKey_ || texts_.size() > kAmountTextCacheLimit) {
    texts_.clear();
    textsKey_ = std::move(textsKey);
    textsLocale_ = interfaceLocale().getName();
  }
  auto found = texts_.find(key);
  if (found != texts_.end()) return found->second;
  // The text is made only on a miss. The reference is good until a later call clears the map, so
  // callers copy it.
  return texts_.emplace(key, make(textsLocale_)).first->second;
}

// The prefix keeps the kinds of text apart in the shared map. An amount of 1250 minor units in EUR
// gets the key "a|1250|EUR"; hidden it is "h|EUR", so one entry serves all hidden amounts of a
// currency.
const QString& TransactionRowDelegate::amountText(const Money& amount, bool hidesAmounts) const {
  std::string key = hidesAmounts ? "h|" : "a|" + std::to_string(amount.minorUnits) + "|";
  key += amount.currency.code();
  return cachedText(key, [&](const std::string& locale) {
    return hidesAmounts ? rowText(hiddenAmountText(amount.currency, locale))
                        : drawableAmountText(rowText(formatted(amount, locale, true)));
  });
}

// Works inwards from both ends: x moves right past the selection mark and the circle, `right`
// moves left past the status and the amount, and the text block gets what remains. Everything is
// centred on the row's middle. Nothing is drawn here.
TransactionRowLayout TransactionRowDelegate::layout(const TransactionRowItem& item,
                                                    std::optional<bool> isSelected,
                                                    const QRectF& rect, bool hidesAmounts) const {
  const Fonts& f = fonts();
  const TransactionRowMeasures m = TransactionRowMeasures::of(density_);
  const double side = CategoryIconCircle::metrics(density_).side;
  const double midY = rect.center().y();
  auto centred = [midY](double x, double width, double height) {
    return QRectF(x, midY - height / 2, width, height);
  };
  TransactionRowLayout out;
  double x = rect.left() + m.horizontalPadding;
  double right = rect.right() + 1 - m.horizontalPadding;

  // An empty value means the list is not choosing rows and takes no column; false still reserves
  // the column, for an empty mark.
  if (isSelected) {
    out.selection = centred(x, m.selectionSymbol, m.selectionSymbol);
    x += m.selectionSymbol + m.spacing;
  }
  out.categoryCircle = centred(x, side, side);
  x += side + m.spacing;

  out.status = centred(right - f.statusSide, f.statusSide, f.statusSide);
  right -= f.statusSide + m.spacing;
  out.amount.text = amountText(item.amount, hidesAmounts);
  out.amountColor = amountFigureColor(item.amount, true, false, hidesAmounts);
  // A minimum width keeps the amounts of different rows in one column. A longer amount is never
  // cut but widens its own rectangle and narrows the text block.
  const double amountWidth =
      std::max(m.amountColumn, std::ceil(f.amountShapes.width(out.amount.text)));
  out.amount.rect = centred(right - amountWidth, amountWidth, f.amountMetrics.height());
  right -= amountWidth + m.spacing + kFlexibleGap + m.spacing;
  // In a very narrow row the two ends cross; with x at 90 and `right` at 70 the width becomes 0,
  // not -20.
  out.textBlock = QRectF(x, rect.top(), std::max(0.0, right - x), rect.height());

  const auto badge = AccountCountBadge::of(item);
  TagStrip tags;
  // Takes the chips directly instead of calling TagStrip::of(), which would format the "+n" text
  // for every row; that text comes from the cache below. The limit of two must match the one
  // there.
  for (std::size_t i = 0; i < item.tags.size() && i < 2; ++i) tags.chips.push_back(item.tags[i]);
  const double capsuleHeight = f.captionMetrics.height() + 2 * kCapsuleVerticalPadding;
  const double badgeSymbol = std::ceil(f.captionMetrics.ascent());
  double badgeWidth = 0;
  if (badge) {
    out.badgeText = cachedText("b|" + std::to_string(badge->count),
                               [&](const std::string&) { return rowText(badge->text()); });
    // Padding on both sides, symbol, gap and number: a 10 pixel symbol and a 7 pixel number give 8
    // + 10 + 2 + 7 = 27.
    badgeWidth = 2 * kBadgePadding + badgeSymbol + kBadgeSymbolGap +
                 std::ceil(f.captionShapes.width(out.badgeText));
  }
  std::optional<QString> more;
  if (item.tags.size() > 2) {
    // Keyed by the full number of tags, on which the text depends. More than two tags guarantee
    // that `more` is set, so reading it is valid.
    more = cachedText("m|" + std::to_string(item.tags.size()),
                      [&](const std::string&) { return rowText(*TagStrip::of(item.tags).more); });
  }
  // Lays the tag strip from `at` on the line centred at `lineY`.
  auto placeTags = [&](double at, double lineY) {
    for (const std::string& name : tags.chips) {
      const QString text = rowText(name);
      // Text 30.4 wide gives a chip of 31 + 16 = 47, and the next one starts 4 further on. Chips
      // are not checked against the room left; paintRow() clips what runs past the text block.
      const double width = std::ceil(f.captionShapes.width(text)) + 2 * kChipPadding;
      out.chips.push_back({QRectF(at, lineY - capsuleHeight / 2, width, capsuleHeight), text});
      at += width + kSecondLineGap;
    }
    if (more) {
      const QString& text = *more;
      const double width = std::ceil(f.captionShapes.width(text));
      out.more = TransactionRowLayout::Text{
          QRectF(at, lineY - f.captionMetrics.height() / 2, width, f.captionMetrics.height()),
          text};
    }
  };

  if (density_ == Density::comfortable) {
    // Both lines and their gap are centred as one block: heights of 20 and 16 make 38, so the top
    // lies 19 above the middle.
    const double top =
        midY - (f.bodyStrongMetrics.height() + kTextLineGap + f.calloutMetrics.height()) / 2;
    const QString payee = rowText(item.payee);
    out.payee = {QRectF(x, top, out.textBlock.width(), f.bodyStrongMetrics.height()),
                 f.bodyStrongShapes.cut(payee, out.textBlock.width())};
    const double lineTop = top + f.bodyStrongMetrics.height() + kTextLineGap;
    const double lineY = lineTop + f.calloutMetrics.height() / 2;
    const QString second =
        item.isTransfer
            ? cachedText("t", [](const std::string&) { return interfaceText("Transfer"); })
            : rowText(transactionSecondLine(item, showsDate_));
    // The badge's room is set aside before the line is cut, so a long category cannot push it out.
    // In a block of 200 a badge of 27 reserves 31, and a text of 180 is cut to 169.
    const double reserved = badge ? badgeWidth + kSecondLineGap : 0;
    const double room = std::max(0.0, out.textBlock.width() - reserved);
    const double width = std::min(room, std::ceil(f.calloutShapes.width(second)));
    out.secondLine = TransactionRowLayout::Text{
        QRectF(x, lineTop, width, f.calloutMetrics.height()), f.calloutShapes.cut(second, width)};
    double at = x + width + kSecondLineGap;
    if (badge) {
      out.badge = QRectF(at, lineY - capsuleHeight / 2, badgeWidth, capsuleHeight);
      at += badgeWidth + kSecondLineGap;
    }
    placeTags(at, lineY);
  } else {
    const QString date = showsDate_ ? rowText(item.dateLabel) : QString();
    const double dateWidth = showsDate_ ? std::ceil(f.calloutShapes.width(date)) : 0;
    // Where the block is too narrow for both columns and the date, the
    // columns give up room in proportion, so the date is never cut.
    const double wanted = kPayeeColumn + kCompactColumnGap + kCategoryColumn +
                          (showsDate_ ? kCompactColumnGap + dateWidth : 0);
    // The share of their full width the two columns keep. A date 50 wide makes `wanted` 432, of
    // which 82 are gaps and date. A block of 257 leaves 175 of the 350 wanted, so the share is 0.5
    // and the columns become 100 and 75. A wider block does not stretch them beyond 200 and 150,
    // and one under 82 reduces them to 0.
    const double kept =
        std::clamp((out.textBlock.width() - (wanted - kPayeeColumn - kCategoryColumn)) /
                       (kPayeeColumn + kCategoryColumn),
                   0.0, 1.0);
    // Rounded down, so the two columns together never take more than their share.
    const double payeeColumn = std::floor(kPayeeColumn * kept);
    const double categoryColumn = std::floor(kCategoryColumn * kept);
    const double payeeWidth = std::min(payeeColumn, out.textBlock.width());
    const QString payee = rowText(item.payee);
    out.payee = {centred(x, payeeWidth, f.bodyMetrics.height()),
                 f.bodyShapes.cut(payee, payeeWidth)};
    // Moves on by the column and not by the payee's own width, so short and long names leave the
    // category at the same place.
    double at = x + payeeColumn + kCompactColumnGap;
    const double reserved = badge ? badgeWidth + kSecondLineGap : 0;
    // The badge stands inside the category column and takes its room from the label: at the full
    // 150, a badge of 27 leaves 119.
    const double labelRoom = std::max(0.0, categoryColumn - reserved);
    const QString category = rowText(item.category);
    const double labelWidth = std::min(labelRoom, std::ceil(f.calloutShapes.width(category)));
    out.category = TransactionRowLayout::Text{centred(at, labelWidth, f.calloutMetrics.height()),
                                              f.calloutShapes.cut(category, labelRoom)};
    if (badge) out.badge = centred(at + labelWidth + kSecondLineGap, badgeWidth, capsuleHeight);
    // Counted from the start of the category column, whether or not a badge was placed, so the
    // date stays in line.
    at += categoryColumn + kCompactColumnGap;
    if (showsDate_) {
      out.date =
          TransactionRowLayout::Text{centred(at, dateWidth, f.calloutMetrics.height()), date};
      at += dateWidth + kCompactColumnGap;
    }
    placeTags(at, midY);
  }
  return out;
}

// Joins the row's facts for assistive technology from the item itself, so no text is cut as it is
// on screen. The second line differs by density just as in the picture: compact rows give the
// category and the date as separate parts.
std::string transactionRowAccessibleText(const TransactionRowItem& item, Density density,
                                         bool showsDate, bool hidesAmounts) {
  std::vector<std::string> parts{item.payee};
  if (density == Density::comfortable) {
    parts.push_back(transactionSecondLine(item, showsDate));
  } else {
    parts.push_back(item.category);
    if (showsDate) parts.push_back(item.dateLabel);
  }
  if (const auto badge = AccountCountBadge::of(item)) parts.push_back(badge->label());
  const TagStrip tags = TagStrip::of(item.tags);
  for (const std::string& chip : tags.chips) parts.push_back(chip);
  if (tags.more) parts.push_back(*tags.more);
  // A hidden amount is spoken as a word, so the figure is not given away here either.
  parts.push_back(hidesAmounts ? localizedInAppLanguage("Hidden")
                               : kit::amountText(item.amount, true));
  parts.push_back(StatusDot::label(item.status));
  std::string text;
  for (const std::string& part : parts) {
    // An empty part leaves no stray comma: "Cafe", "" and "Pending" become "Cafe, Pending".
    if (part.empty()) continue;
    if (!text.empty()) text += ", ";
    text += part;
  }
  return text;
}

// Draws what layout() has measured, changing the painter only between its own save and restore.
// Each text must use the same font and shapes as in layout(), or its width would no longer fit its
// rectangle.
void TransactionRowDelegate::paintRow(QPainter& painter, const TransactionRowItem& item,
                                      std::optional<bool> isSelected, const QRectF& rect,
                                      bool hidesAmounts, const KitAppearance& appearance) const {
  const Fonts& f = fonts();
  const TransactionRowLayout lay = layout(item, isSelected, rect, hidesAmounts);
  auto color = [&appearance](ColorToken token) { return tokenColor(token, appearance); };
  // One line already cut to its room, drawn on its baseline (no text
  // layout per call).
  auto text = [&painter](const TransactionRowLayout::Text& part, const QFont& font,
                         ShapedTexts& shapes, const QColor& pen,
                         Qt::Alignment alignment = Qt::AlignLeft) {
    const QStaticText& line = shapes.shaped(part.text);
    double x = part.rect.left();
    // Aligned by the line's own width, because drawStaticText() takes a point and knows no
    // alignment.
    if (alignment & (Qt::AlignRight | Qt::AlignHCenter)) {
      const double advance = line.size().width();
      x = alignment & Qt::AlignRight ? part.rect.right() - advance
                                     : part.rect.center().x() - advance / 2;
    }
    painter.setFont(font);
    painter.setPen(pen);
    // The point is the top left corner of the text, so half its height is taken off the centre.
    painter.drawStaticText(QPointF(x, part.rect.center().y() - line.size().height() / 2), line);
  };
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  if (lay.selection) {
    // Reading the optional is valid: layout() sets the selection rectangle only when a value is
    // present.
    SymbolCatalog::paint(painter, *isSelected ? "checkmark.circle.fill" : "circle", *lay.selection,
                         color(*isSelected ? ColorToken::accent : ColorToken::inkTertiary));
  }
  CategoryIconCircle::paint(painter, lay.categoryCircle, item.symbolName,
                            resolvedKitColor(item.tint, appearance), false, density_, appearance);

  painter.save();
  // Holds back tag chips that layout() placed beyond the block, which would otherwise run into the
  // amount.
  painter.setClipRect(lay.textBlock);
  const bool comfortable = density_ == Density::comfortable;
  text(lay.payee, comfortable ? f.bodyStrong : f.body,
       comfortable ? f.bodyStrongShapes : f.bodyShapes, color(ColorToken::ink));
  if (lay.secondLine) {
    text(*lay.secondLine, f.callout, f.calloutShapes, color(ColorToken::inkSecondary));
  }
  if (lay.category) {
    text(*lay.category, f.callout, f.calloutShapes, color(ColorToken::inkSecondary));
  }
  if (lay.date) text(*lay.date, f.callout, f.calloutShapes, color(ColorToken::inkTertiary));
  const QColor track = color(ColorToken::surface3);
  if (lay.badge) {
    painter.fillPath(capsuleShape(*lay.badge), track);
    // Must be computed as in layout(), where the badge's width was made to hold this symbol.
    const double symbol = std::ceil(f.captionMetrics.ascent());
    const QRectF inner = lay.badge->adjusted(kBadgePadding, 0, -kBadgePadding, 0);
    SymbolCatalog::paint(painter, "building.columns",
                         QRectF(inner.left(), inner.center().y() - symbol / 2, symbol, symbol),
                         color(ColorToken::inkSecondary));
    text({inner.adjusted(symbol + kBadgeSymbolGap, 0, 0, 0), lay.badgeText}, f.caption,
         f.captionShapes, color(ColorToken::inkSecondary));
  }
  for (const auto& chip : lay.chips) {
    painter.fillPath(capsuleShape(chip.rect), track);
    text(chip, f.caption, f.captionShapes, color(ColorToken::inkSecondary), Qt::AlignHCenter);
  }
  if (lay.more) text(*lay.more, f.caption, f.captionShapes, color(ColorToken::inkTertiary));
  // Ends the clip, since the amount and the status lie outside the text block.
  painter.restore();

  text(lay.amount, f.amount, f.amountShapes, color(lay.amountColor), Qt::AlignRight);
  const StatusDot dot = StatusDot::of(item.status);
  SymbolCatalog::paint(painter, dot.symbol, lay.status, color(dot.color));
  painter.restore();
}

void TransactionRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
  // The model hands over a plain pointer, which must stay valid while the row is painted. A null
  // one leaves the row blank.
  const auto* item = index.data(TransactionRowRole::item).value<const TransactionRowItem*>();
  if (item == nullptr) return;
  // An invalid variant is not the same as false: it means there is no selection column at all.
  const QVariant choosing = index.data(TransactionRowRole::selection);
  const std::optional<bool> isSelected =
      choosing.isValid() ? std::optional<bool>(choosing.toBool()) : std::nullopt;
  paintRow(*painter, *item, isSelected, option.rect, hidesAmounts(option.widget),
           appearanceFor(option.widget));
}

// The height depends on the density and its fonts, never on the item, so all rows of a list are
// equally tall. Line heights of 20 and 16 need 20 + 2 + 16 = 38 and give way to a larger minimum;
// bigger fonts can exceed it and then set the height.
QSize TransactionRowDelegate::sizeHint(const QStyleOptionViewItem& option,
                                       const QModelIndex&) const {
  const Fonts& f = fonts();
  const TransactionRowMeasures m = TransactionRowMeasures::of(density_);
  const double content =
      density_ == Density::comfortable
          ? f.bodyStrongMetrics.height() + kTextLineGap + f.calloutMetrics.height()
          : CategoryIconCircle::metrics(density_).side;
  return {option.rect.width(), static_cast<int>(std::ceil(std::max(m.minimumHeight, content)))};
}

}  // namespace coffer::kit
