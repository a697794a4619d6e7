/*
 * Turns a search hit into what its row shows, then measures, draws and words that content.
 * searchHitContent reads the hit and the model once and fills a SearchHitContent; height, paint
 * and searchHitAccessibleText then work from that alone. Whether its row field is set chooses
 * between the two layouts throughout. Bold spans are offsets in UTF-16 units, so each step that
 * puts text in front of a snippet has to shift them. Measuring and drawing share
 * layOutHighlighted, which only draws when it gets a painter.
 */
#include "app/search/search_hit_row.h"

#include <unicode/locid.h>

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>

#include "app/kit/design_tokens.h"
#include "app/kit/symbol_catalog.h"
#include "app/kit/theme.h"
#include "app/kit/transaction_row.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"
#include "app/search/search_model.h"
#include "app/search/search_routing.h"
#include "core/help/help_topic.h"
#include "core/money/amount_text.h"
#include "core/money/currency_choices.h"
#include "core/support/app_language.h"
#include "core/support/interface_texts.h"
#include "core/support/uuid.h"

namespace coffer {

namespace {

using Ramp = kit::TypeRamp::Step;

// Stands for the snippet in a localized phrase, so its place is found.
const QString kMarker = QStringLiteral("\u2063\u2063");

HighlightedText plain(const std::string& text) { return {QString::fromStdString(text), {}}; }

// `key` with the highlighted snippet in place of its {text}.
HighlightedText phraseAround(std::string_view key, const HighlightedText& snippet) {
  // The phrase is localized with the marker as its {text}, so the translation decides where the
  // snippet stands. Splicing the snippet in afterwards keeps its offset known, which the bold
  // spans need.
  const QString phrase =
      QString::fromStdString(localizedInAppLanguage(key, {{"text", kMarker.toStdString()}}));
  const qsizetype at = phrase.indexOf(kMarker);
  // A phrase without the marker is shown as it is, and the snippet and its spans are left out.
  if (at < 0) return {phrase, {}};
  HighlightedText result{phrase.left(at) + snippet.text + phrase.mid(at + kMarker.size()), {}};
  // Spans count from the start of the snippet, so they move by the length of the text before it.
  // In “Looks for “{text}”” the marker is found at 11, and a span (0, 3) becomes (11, 3).
  for (const auto& [start, length] : snippet.bold)
    result.bold.emplace_back(start + static_cast<int>(at), length);
  return result;
}

HighlightedText joined(const HighlightedText& a, const HighlightedText& b) {
  const QString separator = QStringLiteral(" · ");
  HighlightedText result{a.text + separator + b.text, a.bold};
  // The spans of a stay valid because a comes first; those of b move past a and the separator.
  // With 8 units in a and 3 in the separator, a span (2, 4) of b becomes (13, 4).
  const int offset = static_cast<int>(a.text.size() + separator.size());
  for (const auto& [start, length] : b.bold) result.bold.emplace_back(start + offset, length);
  return result;
}

// Returns nullopt only when no thing has the id, which differs from a thing with an empty name.
// currentName relies on this to turn to the archived list only when the id is absent from the
// current one.
template <class Things>
std::optional<std::string> nameIn(const Things& things, const Uuid& id) {
  const auto it =
      std::find_if(things.begin(), things.end(), [&](const auto& thing) { return thing.id == id; });
  if (it == things.end()) return std::nullopt;
  return it->name;
}

// The current name of a ledger thing in the app model; empty once gone.
std::string currentName(const SearchHit& hit, const CofferStore& store) {
  // Hit ids are text; one that does not parse as a Uuid gives an empty name, as does an id found
  // in no list.
  const std::optional<Uuid> id = Uuid::parse(hit.id);
  if (!id) return {};
  std::optional<std::string> name;
  switch (hit.kind) {
    case SearchKind::payee:
      name = nameIn(store.payees(), *id);
      break;
    case SearchKind::category:
      name = nameIn(store.categories(), *id);
      if (!name) name = nameIn(store.archivedCategories(), *id);
      break;
    case SearchKind::account:
      name = nameIn(store.accounts(), *id);
      if (!name) name = nameIn(store.archivedAccounts(), *id);
      break;
    case SearchKind::tag:
      name = nameIn(store.tags(), *id);
      break;
    case SearchKind::commitment:
      name = nameIn(store.schedules(), *id);
      break;
    case SearchKind::rule:
      name = nameIn(store.rules(), *id);
      break;
    default:
      break;
  }
  return name.value_or(std::string());
}

// A true result also means that hit.snippet is set, so callers dereference it without another
// check.
bool inField(const SearchHit& hit, SearchField field) {
  return hit.snippet && hit.snippet->field == field;
}

// Where the match lies in the name, the snippet itself is the title, so its bold spans show.
// Otherwise the title is looked up from the id and has no bold.
HighlightedText titleOf(const SearchHit& hit, const SearchModel& model) {
  switch (hit.kind) {
    case SearchKind::place:
      return plain(SearchRouting::placeTitle(hit.id));
    case SearchKind::action:
      return plain(SearchRouting::actionTitle(hit.id));
    case SearchKind::reportsPage: {
      const std::optional<ReportsPage> page = SearchRouting::pageOf(hit.id);
      // An id that maps to no page is shown itself rather than leaving the title blank; help
      // topics below do the same.
      return plain(page ? SearchRouting::pageTitle(*page) : hit.id);
    }
    case SearchKind::item:
      return hit.snippet ? highlightedSnippet(*hit.snippet) : HighlightedText{};
    case SearchKind::currency: {
      std::string name = officialCurrencyName(hit.id, systemLocale()).value_or(std::string());
      // The display name, which takes the custom currencies into account, is used both when there
      // is no official name and when that name is empty.
      if (name.empty())
        name = currencyDisplayName(hit.id, model.store().customCurrencies(), systemLocale());
      return plain(hit.id + " · " + name);
    }
    case SearchKind::help: {
      const std::optional<HelpTopic> topic = HelpTopic::topic(hit.id);
      return plain(topic ? localizedInAppLanguage(topic->title) : hit.id);
    }
    case SearchKind::setting:
      return plain(SearchRouting::settingTitle(hit.id));
    case SearchKind::product:
      if (inField(hit, SearchField::name)) return highlightedSnippet(*hit.snippet);
      return plain(hit.name.value_or(std::string()));
    // A transaction gets here only when searchHitContent found no row for it, so the snippet is
    // the one source of a title; without a name match the title stays empty.
    case SearchKind::transaction:
      if (inField(hit, SearchField::name)) return highlightedSnippet(*hit.snippet);
      return {};
    default:
      if (inField(hit, SearchField::name)) return highlightedSnippet(*hit.snippet);
      return plain(currentName(hit, model.store()));
  }
}

// Collects up to three parts in a fixed order: where the match lies, a line for the kind, and the
// archived mark. An archived payee matched by its printed name, with a count of 3, reads in
// English “Printed as “…” · 3 transactions · Archived”.
std::optional<HighlightedText> subtitleOf(const SearchHit& hit, const SearchModel& model) {
  std::vector<HighlightedText> parts;
  if (inField(hit, SearchField::condition))
    parts.push_back(phraseAround("Looks for “{text}”", highlightedSnippet(*hit.snippet)));
  else if (inField(hit, SearchField::printedName))
    parts.push_back(phraseAround("Printed as “{text}”", highlightedSnippet(*hit.snippet)));
  if (hit.kind == SearchKind::help) {
    if (const std::optional<HelpTopic> topic = HelpTopic::topic(hit.id))
      parts.push_back(plain(localizedInAppLanguage(topic->shownSummary())));
  } else if (hit.kind == SearchKind::item && hit.transactionID) {
    const auto row = model.rows().find(*hit.transactionID);
    // The receipt line needs the payee and date of the item's transaction, so it is left out when
    // the model holds no such row.
    if (row != model.rows().end())
      parts.push_back(plain(
          localizedInAppLanguage("Receipt from {payee}, {date}",
                                 {{"payee", row->second.payee}, {"date", row->second.dateLabel}})));
  } else if (hit.kind == SearchKind::payee && hit.count) {
    parts.push_back(plain(localizedInAppLanguage(
        "{count, plural, one {# transaction} other {# transactions}}", {{"count", *hit.count}})));
  }
  if (hit.isArchived) parts.push_back(plain(localizedInAppLanguage("Archived")));
  // No parts gives nullopt rather than an empty text, so height and paint add neither a line nor
  // the gap above it.
  if (parts.empty()) return std::nullopt;
  HighlightedText subtitle = parts.front();
  for (std::size_t i = 1; i < parts.size(); ++i) subtitle = joined(subtitle, parts[i]);
  return subtitle;
}

// When amounts are hidden only the currency is passed on, so the figure never enters the text,
// whether drawn or spoken.
std::string amountText(const Money& amount, bool hidesAmounts) {
  const std::string locale = interfaceLocale().getName();
  return hidesAmounts ? hiddenAmountText(amount.currency, locale) : formatted(amount, locale);
}

}  // namespace

HighlightedText highlightedSnippet(const SearchSnippet& snippet) {
  HighlightedText result{QString::fromStdString(snippet.text), {}};
  const qsizetype size = result.text.size();
  QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, result.text);
  // Both ends of the text count as boundaries without asking the finder, which is moved only for
  // positions in between.
  const auto isBoundary = [&](qsizetype at) {
    if (at == 0 || at == size) return true;
    boundaries.setPosition(at);
    return boundaries.isAtBoundary();
  };
  for (const SearchRange& range : snippet.highlights) {
    // Checked before the boundaries, so the finder is never set to a position outside the text. In
    // a text of 5 units, start 2 with length 3 is kept and start 3 with length 3 is skipped.
    if (range.start < 0 || range.length <= 0 || range.start + range.length > size) continue;
    // Both ends must fall between whole characters as the reader sees them. For an e followed by a
    // combining accent, a range (0, 1) would split the two and is dropped.
    if (!isBoundary(range.start) || !isBoundary(range.start + range.length)) continue;
    result.bold.emplace_back(static_cast<int>(range.start), static_cast<int>(range.length));
  }
  return result;
}

SearchHitContent searchHitContent(const SearchHit& hit, const SearchModel& model) {
  SearchHitContent content;
  // A transaction whose row is found returns early with only row and perhaps memo set. One with a
  // bad id or no row falls through to the symbol and title layout, so the hit still yields
  // content.
  if (hit.kind == SearchKind::transaction) {
    if (const std::optional<Uuid> id = Uuid::parse(hit.id)) {
      const auto row = model.rows().find(*id);
      if (row != model.rows().end()) {
        content.row = row->second;
        if (inField(hit, SearchField::memo)) content.memo = highlightedSnippet(*hit.snippet);
        return content;
      }
    }
  }
  content.symbol = std::string(SearchRouting::symbol(hit));
  content.title = titleOf(hit, model);
  content.subtitle = subtitleOf(hit, model);
  content.amount = hit.amount;
  return content;
}

// The transaction layout gives the payee and the matched memo; the other layout gives title,
// subtitle and amount, with the amount passing through the same hiding as the drawn one.
QString searchHitAccessibleText(const SearchHitContent& content, bool hidesAmounts) {
  if (content.row) {
    QString text = QString::fromStdString(content.row->payee);
    if (content.memo) text += QStringLiteral(", ") + content.memo->text;
    return text;
  }
  QString text = content.title.text;
  if (content.subtitle) text += QStringLiteral(", ") + content.subtitle->text;
  if (content.amount)
    text +=
        QStringLiteral(", ") + QString::fromStdString(amountText(*content.amount, hidesAmounts));
  return text;
}

// Text beyond maxLines is not laid out, so it is neither drawn nor counted in the returned height,
// and no ellipsis marks the cut.
double layOutHighlighted(const HighlightedText& text, const QFont& font, double width, int maxLines,
                         QPainter* painter, QPointF origin) {
  QTextLayout layout(text.text, font);
  QList<QTextLayout::FormatRange> formats;
  for (const auto& [start, length] : text.bold) {
    QTextLayout::FormatRange range;
    range.start = start;
    range.length = length;
    // Only the weight is set, so family and size still come from the given font, and the colour
    // comes from the painter's pen. Callers therefore set the pen before drawing.
    range.format.setFontWeight(QFont::Bold);
    formats.append(range);
  }
  layout.setFormats(formats);
  QTextOption option;
  // Lines break between words where possible, but a single word wider than the line is broken
  // inside instead of running out of the row.
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  double y = 0;
  for (int lines = 0; lines < maxLines; ++lines) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    // Callers subtract insets, so the width can fall below zero: a row 40 wide less the memo inset
    // of 48 gives -8, which becomes 1.
    line.setLineWidth(std::max(1.0, width));
    // Lines are placed relative to zero, and draw adds the origin, so y ends as the height of the
    // text alone.
    line.setPosition(QPointF(0, y));
    y += line.height();
  }
  layout.endLayout();
  if (painter) layout.draw(painter, origin);
  return y;
}

SearchHitPainter::SearchHitPainter(kit::Density density)
    : density_(density),
      transactionRow_(std::make_unique<kit::TransactionRowDelegate>(density, true)) {}

// Defined here because the header only declares TransactionRowDelegate, and unique_ptr needs the
// complete type to delete it.
SearchHitPainter::~SearchHitPainter() = default;

double SearchHitPainter::height(const SearchHitContent& content, double width) const {
  if (content.row) {
    const double rowHeight = std::max(kit::TransactionRowMeasures::of(density_).minimumHeight,
                                      density_ == kit::Density::compact ? 40.0 : 56.0);
    if (!content.memo) return rowHeight;
    // The gap of 2, the inset and the limit of two lines are repeated in paint; they have to
    // change together or the memo will not fit the height reported here.
    return rowHeight + 2 +
           layOutHighlighted(*content.memo, kit::TypeRamp::font(Ramp::caption, density_),
                             width - kMemoInset, 2);
  }
  // An estimate made without measuring the amount: the circle, the gaps and a fixed 120 are taken
  // off. A row 600 wide leaves 396 for the texts, and a very narrow one still gets 40.
  const double textWidth = std::max(40.0, width - kIconSize - 12 * 3 - 8 - 120);
  double texts =
      layOutHighlighted(content.title, kit::TypeRamp::font(Ramp::body, density_), textWidth, 2);
  if (content.subtitle)
    texts += 2 + layOutHighlighted(*content.subtitle, kit::TypeRamp::font(Ramp::caption, density_),
                                   textWidth, 2);
  // The circle with its margin of 8 makes every such row at least 48 high; texts of 50 make it 58.
  return std::max({kMinimumHeight, kIconSize + 8, texts + 8});
}

void SearchHitPainter::paint(QPainter& painter, const SearchHitContent& content, const QRectF& rect,
                             bool hidesAmounts, const kit::KitAppearance& look) const {
  // The painter belongs to the caller, so each way out, the early return included, must restore
  // its pen, brush, font and hints.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor secondary = kit::tokenColor(kit::ColorToken::inkSecondary, look);
  const QColor primary = kit::tokenColor(kit::ColorToken::ink, look);
  if (content.row) {
    // Asking for the height of a content without its memo gives the transaction row's own part of
    // the rectangle; the memo starts 2 below it.
    const double rowHeight = height(SearchHitContent{.row = content.row}, rect.width());
    transactionRow_->paintRow(painter, *content.row, std::nullopt,
                              QRectF(rect.topLeft(), QSizeF(rect.width(), rowHeight)), hidesAmounts,
                              look);
    if (content.memo) {
      painter.setPen(secondary);
      layOutHighlighted(*content.memo, kit::TypeRamp::font(Ramp::caption, density_),
                        rect.width() - kMemoInset, 2, &painter,
                        QPointF(rect.left() + kMemoInset, rect.top() + rowHeight + 2));
    }
    painter.restore();
    return;
  }
  // The symbol on its circle.
  const QRectF circle(rect.left(), rect.center().y() - kIconSize / 2, kIconSize, kIconSize);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kit::tokenColor(kit::ColorToken::surface2, look));
  painter.drawEllipse(circle);
  const double symbolSize = kit::TypeRamp::size(Ramp::body, density_) + 2;
  kit::SymbolCatalog::paint(painter, content.symbol,
                            QRectF(circle.center().x() - symbolSize / 2,
                                   circle.center().y() - symbolSize / 2, symbolSize, symbolSize),
                            secondary);

  // The chevron, then the amount, at the trailing edge.
  const QFont caption = kit::TypeRamp::font(Ramp::caption, density_);
  const double chevronSize = kit::TypeRamp::size(Ramp::caption, density_);
  // This is the right edge still free, and it moves left as things are placed. With right at 600
  // and a chevron of 12 it goes to 588, then 576 after the gap; an amount 70 wide is drawn from
  // 506 and leaves 498.
  double trailing = rect.right() - chevronSize;
  kit::SymbolCatalog::paint(
      painter, "chevron.right",
      QRectF(trailing, rect.center().y() - chevronSize / 2, chevronSize, chevronSize),
      kit::tokenColor(kit::ColorToken::inkTertiary, look));
  trailing -= 12;
  if (content.amount) {
    const QFont amountFont = kit::TypeRamp::font(Ramp::callout, density_);
    const QString amount = QString::fromStdString(amountText(*content.amount, hidesAmounts));
    // Measured in the same font that draws it, so the rectangle fits the amount and the texts get
    // the rest.
    const double amountWidth = QFontMetricsF(amountFont).horizontalAdvance(amount);
    painter.setFont(amountFont);
    painter.setPen(primary);
    painter.drawText(QRectF(trailing - amountWidth, rect.top(), amountWidth, rect.height()),
                     Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, amount);
    trailing -= amountWidth + 8;
  }

  // The texts, centred beside the circle.
  const double left = circle.right() + 12;
  const double textWidth = std::max(40.0, trailing - left - 8);
  const QFont body = kit::TypeRamp::font(Ramp::body, density_);
  const double titleHeight = layOutHighlighted(content.title, body, textWidth, 2);
  // The gap of 2 counts only with a subtitle, so a title alone is centred by its own height.
  const double subtitleHeight =
      content.subtitle ? 2 + layOutHighlighted(*content.subtitle, caption, textWidth, 2) : 0;
  // Title and subtitle are centred as one block. In a row from 0 to 64, a title of 20 and a
  // subtitle of 16 with its gap make 38, so the title starts at 13 and the subtitle at 35.
  double y = rect.center().y() - (titleHeight + subtitleHeight) / 2;
  painter.setPen(primary);
  // Font, width and line limit must equal those of the measuring calls above, or the text would
  // wrap differently from the heights used to centre it.
  layOutHighlighted(content.title, body, textWidth, 2, &painter, QPointF(left, y));
  if (content.subtitle) {
    painter.setPen(secondary);
    layOutHighlighted(*content.subtitle, caption, textWidth, 2, &painter,
                      QPointF(left, y + titleHeight + 2));
  }
  painter.restore();
}

}  // namespace coffer
