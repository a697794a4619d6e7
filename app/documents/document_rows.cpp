/*
 * Turns document entries into the tiles of a list: symbol, title, a line of details, an optional
 * expiry line and an optional amount. DocumentRowsModel holds the entries and works out a
 * DocumentLine when a row is first asked for, keeping it by entry id. DocumentRowDelegate measures
 * a row from the entry alone and paints it from that line, so its height sum and its drawing steps
 * must match. DocumentList owns both, passes on whether amounts are hidden, and turns a row back
 * into an id for the open and edit callbacks.
 */
#include "app/documents/document_rows.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QMenu>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <variant>

#include "app/kit/amount_format.h"
#include "app/kit/amount_text.h"
#include "app/kit/interface_text.h"
#include "app/kit/popup_menu.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/symbol_catalog.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "app/model/document_labels.h"
#include "core/dates/date_labels.h"
#include "core/money/amount_text.h"
#include "core/support/app_language.h"
#include "core/support/interface_texts.h"

namespace coffer {

using kit::ColorToken;
using DocumentStep = kit::TypeRamp::Step;

namespace {

// The line spacing is used by both tileHeight() and paint(); the other three only place things
// across the tile and size the symbol.
constexpr double kRowLineSpacing = 2;
constexpr double kRowColumnGap = 12;
constexpr double kRowSymbolSide = 18;
constexpr double kRowMinimumSpacer = 8;

}  // namespace

// A file without details looks like one of kind other. The switch has no default, so compilers can
// warn when a new kind is not handled; the last return covers a value outside the enumerators.
std::string documentSymbol(const std::optional<DocumentDetails>& details) {
  if (!details) return "doc";
  switch (details->kind) {
    case DocumentKind::invoice:
      return "doc.text";
    case DocumentKind::warranty:
      return "checkmark.shield";
    case DocumentKind::contract:
      return "doc.on.doc";
    case DocumentKind::other:
      return "doc";
  }
  return "doc";
}

// The user's own title comes first, then the name of the kind.
std::string documentTitle(const std::optional<DocumentDetails>& details) {
  if (!details) return documentKindTitle(DocumentKind::other);
  if (details->title) return *details->title;
  return documentKindTitle(details->kind);
}

// Only a document about to end stands out, and one that has ended steps back. Whatever else
// expiry() reports gets the ordinary secondary ink.
ColorToken documentExpiryToken(const DocumentDetails& details, const CalendarDate& today) {
  const DocumentExpiry expiry = details.expiry(today);
  if (std::holds_alternative<DocumentExpiry::EndingSoon>(expiry.value)) return ColorToken::caution;
  if (std::holds_alternative<DocumentExpiry::Ended>(expiry.value)) return ColorToken::inkTertiary;
  return ColorToken::inkSecondary;
}

// The payee's name is preferred to the memo. A payee "Corner Shop" gives "Corner Shop · " and the
// date; with neither payee nor memo the date stands alone.
DocumentLine documentLine(const DocumentEntry& entry, const CalendarDate& today) {
  DocumentLine line;
  line.id = entry.id();
  const std::optional<DocumentDetails>& details = entry.attachment.document;
  line.symbol = documentSymbol(details);
  line.title = documentTitle(details);
  const std::string date = dateLabel(entry.date, "dMMMy", interfaceLocale());
  const std::optional<std::string>& who = entry.payeeName ? entry.payeeName : entry.memo;
  line.details = who ? *who + " · " + date : date;
  // details is dereferenced once a label came back, so documentExpiryLabel() must give none for an
  // entry without details.
  if (const std::optional<std::string> label = documentExpiryLabel(details, today))
    line.expiry = DocumentLine::Expiry{*label, documentExpiryToken(*details, today)};
  line.amount = entry.amount;
  return line;
}

// The groups hold pointers into entries, so the caller must keep that vector alive and unchanged
// while using them. Each group keeps the order of the entries. Files without details and documents
// already ended go to the others.
DocumentGroups DocumentGroups::of(const std::vector<DocumentEntry>& entries, std::string_view query,
                                  const CalendarDate& today) {
  DocumentGroups groups;
  for (const DocumentEntry& entry : entries) {
    if (!entry.matches(query)) continue;
    const bool soon =
        entry.attachment.document && std::holds_alternative<DocumentExpiry::EndingSoon>(
                                         entry.attachment.document->expiry(today).value);
    (soon ? groups.endingSoon : groups.others).push_back(&entry);
  }
  return groups;
}

// Lines are kept across a reload to save the formatting. A new day drops them all, because the
// expiry text and its colour depend on today.
void DocumentRowsModel::setEntries(std::vector<DocumentEntry> entries, const CalendarDate& today) {
  if (today != today_) {
    shown_.clear();
    today_ = today;
  }
  // A line worked out for an entry that changed is worked out again.
  if (!shown_.empty()) {
    // The map points into the old entries_, so this comparison has to run before replaceRows()
    // takes the new ones. Only entries present in both lists and no longer equal lose their line.
    std::unordered_map<Uuid, const DocumentEntry*> now;
    now.reserve(entries_.size());
    for (const DocumentEntry& entry : entries_) now.emplace(entry.id(), &entry);
    for (const DocumentEntry& entry : entries) {
      const auto held = now.find(entry.id());
      if (held != now.end() && !(*held->second == entry)) shown_.erase(entry.id());
    }
  }
  replaceRows(entries_, std::move(entries), [](const DocumentEntry& entry) { return entry.id(); });
  // Keeps lines of entries that left the list from piling up. With 10 entries the limit is 2 * 10
  // + 64 = 84, so the 85th line empties the store, and rows are worked out again as they are asked
  // for.
  if (shown_.size() > 2 * entries_.size() + 64) shown_.clear();
}

// row must be below the number of entries; it is not checked. The reference survives further
// calls, since an unordered_map does not move its elements when it grows, but setEntries() may
// erase the line behind it.
const DocumentLine& DocumentRowsModel::line(std::size_t row) const {
  const DocumentEntry& entry = entries_[row];
  auto found = shown_.find(entry.id());
  if (found == shown_.end()) found = shown_.emplace(entry.id(), documentLine(entry, today_)).first;
  return found->second;
}

std::vector<DocumentLine> DocumentRowsModel::lines() const {
  std::vector<DocumentLine> all;
  all.reserve(entries_.size());
  for (std::size_t row = 0; row < entries_.size(); ++row) all.push_back(line(row));
  return all;
}

// Answers from the entry itself, so measuring a long list does not format a line for each row.
// sizeHint() reserves the third line by this and paint() draws it by line.expiry, so the two
// conditions must agree.
bool DocumentRowsModel::hasExpiry(std::size_t row) const {
  const std::optional<DocumentDetails>& details = entries_[row].attachment.document;
  return details && details->expiresOn;
}

// In this model only the spoken text depends on the flag; paint() asks the widget itself. As each
// row's text may change, each is announced.
void DocumentRowsModel::setHidesAmounts(bool hidden) {
  if (hidden == hidesAmounts_) return;
  hidesAmounts_ = hidden;
  announceChanged(std::vector<bool>(entries_.size(), true));
}

// A valid parent is a row, and rows of a flat list have no children.
int DocumentRowsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant DocumentRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() ||
      !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
    return {};
  const DocumentLine& line = this->line(static_cast<std::size_t>(index.row()));
  switch (role) {
    case Qt::DisplayRole:
      return QString::fromStdString(line.title);
    // Spoken as title, details, expiry and amount, joined by commas, with missing parts left out.
    // When amounts are hidden the word for "Hidden" is spoken instead, so a screen reader does not
    // give away the figure.
    case Qt::AccessibleTextRole: {
      std::string text = line.title + ", " + line.details;
      if (line.expiry) text += ", " + line.expiry->text;
      if (line.amount) {
        text += ", " +
                (hidesAmounts_ ? localizedInAppLanguage("Hidden") : kit::amountText(*line.amount));
      }
      return QString::fromStdString(text);
    }
    case Qt::AccessibleDescriptionRole:
      return kit::interfaceText("Opens the file");
    case kit::kRowKeyRole:
      return QString::fromStdString(line.id.uuidString());
    default:
      return {};
  }
}

// Measured once per delegate, because sizeHint() and paint() run for many rows. The metrics and
// heights are initialised from the fonts, so the fonts must stay declared first.
struct DocumentRowDelegate::Fonts {
  QFont title = kit::TypeRamp::style(DocumentStep::bodyStrong, kit::kDefaultDensity).font;
  QFont caption = kit::TypeRamp::style(DocumentStep::caption, kit::kDefaultDensity).font;
  QFont amount = kit::TypeRamp::style(DocumentStep::amountSmall, kit::kDefaultDensity).font;
  QFontMetricsF titleMetrics{title}, captionMetrics{caption}, amountMetrics{amount};
  int titleHeight = labelHeight(title);
  int captionHeight = labelHeight(caption);
  // Measures with the single-line flag that paint() also draws with, so the height fits the text
  // as it is laid out.
  static int labelHeight(const QFont& font) {
    return QFontMetrics(font)
        .boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignLeft | Qt::TextSingleLine,
                      QStringLiteral("Ag"))
        .height();
  }
};

DocumentRowDelegate::DocumentRowDelegate(QObject* parent)
    : QStyledItemDelegate(parent), fonts_(std::make_unique<Fonts>()) {}

// Defined here, where Fonts is a complete type, which the unique_ptr needs in order to delete it.
DocumentRowDelegate::~DocumentRowDelegate() = default;

// The gap belongs to the top of each row except the first. sizeHint() adds the same gap; if only
// one of them changed, tiles would be squeezed or stretched.
QRect DocumentRowDelegate::tileRect(const QRect& rowRect, int row) {
  return rowRect.adjusted(0, row > 0 ? kGap : 0, 0, 0);
}

// With a title height of 20 and a caption height of 16 this is 20 + 2 + 16 = 38, or 56 with an
// expiry line, plus the inset above and below.
int DocumentRowDelegate::tileHeight(bool hasExpiry) const {
  const Fonts& f = *fonts_;
  double height = f.titleHeight + kRowLineSpacing + f.captionHeight;
  if (hasExpiry) height += kRowLineSpacing + f.captionHeight;
  return static_cast<int>(std::ceil(height)) + 2 * kInset;
}

QSize DocumentRowDelegate::sizeHint(const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
  // The cast is unchecked, here and in paint(), so this delegate may only serve a
  // DocumentRowsModel.
  const auto* rows = static_cast<const DocumentRowsModel*>(index.model());
  return {option.rect.width(), tileHeight(rows->hasExpiry(static_cast<std::size_t>(index.row()))) +
                                   (index.row() > 0 ? kGap : 0)};
}

void DocumentRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
  const Fonts& f = *fonts_;
  const DocumentLine& line = static_cast<const DocumentRowsModel*>(index.model())
                                 ->line(static_cast<std::size_t>(index.row()));
  const auto* view = qobject_cast<const DocumentList*>(option.widget);
  const kit::KitAppearance look = kit::appearanceFor(option.widget);
  const bool hidden = kit::hidesAmounts(option.widget);
  const std::string locale = kit::environmentLocale(option.widget).getName();
  auto color = [&look](ColorToken token) { return kit::tokenColor(token, look); };

  const QRectF tile = tileRect(option.rect, index.row());
  const QRectF content = tile.adjusted(kInset, kInset, -kInset, -kInset);
  kit::beginTilePaint(*painter, view, index, tile, color(ColorToken::accentWash));
  // The symbol stands on the title's line.
  const double symbolTop = content.top() + (f.titleHeight - kRowSymbolSide) / 2;
  kit::SymbolCatalog::paint(*painter, line.symbol,
                            QRectF(content.left(), symbolTop, kRowSymbolSide, kRowSymbolSide),
                            color(ColorToken::inkSecondary));

  // The amount is drawn before the text because its width decides how much room the left column
  // has. It is rounded up so that the box is not narrower than the figure.
  double trailing = 0;
  QString amountText;
  if (line.amount) {
    amountText =
        hidden ? QString::fromStdString(hiddenAmountText(line.amount->currency, locale))
               : kit::drawableAmountText(QString::fromStdString(formatted(*line.amount, locale)));
    trailing = std::ceil(f.amountMetrics.horizontalAdvance(amountText));
    const QRectF box(content.right() - trailing, content.top(), trailing, f.titleHeight);
    painter->setFont(f.amount);
    painter->setPen(color(kit::amountFigureColor(*line.amount, true, false, hidden)));
    painter->drawText(box, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, amountText);
  }
  const double left = content.left() + kRowSymbolSide + kRowColumnGap;
  // In a content box 300 wide with an amount of 60, the text starts at 18 + 12 = 30 and gets 300 -
  // 30 - 68 = 202. In a very narrow tile the width stops at 0 instead of going negative.
  const double width =
      std::max(0.0, content.right() - left - (trailing > 0 ? trailing + kRowMinimumSpacer : 0));
  // Text too long for its box is cut at the end with an ellipsis, so it does not run into the
  // amount.
  auto text = [painter](const QRectF& box, const QFont& font, const QFontMetricsF& metrics,
                        const QColor& pen, const std::string& shown) {
    painter->setFont(font);
    painter->setPen(pen);
    painter->drawText(
        box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        metrics.elidedText(QString::fromStdString(shown), Qt::ElideRight, box.width()));
  };
  double y = content.top();
  text(QRectF(left, y, width, f.titleHeight), f.title, f.titleMetrics, color(ColorToken::ink),
       line.title);
  // These steps down repeat the sum in tileHeight(); a line added here needs its height added
  // there.
  y += f.titleHeight + kRowLineSpacing;
  text(QRectF(left, y, width, f.captionHeight), f.caption, f.captionMetrics,
       color(ColorToken::inkSecondary), line.details);
  if (line.expiry) {
    y += f.captionHeight + kRowLineSpacing;
    text(QRectF(left, y, width, f.captionHeight), f.caption, f.captionMetrics,
         color(line.expiry->token), line.expiry->text);
  }
  // Pairs with the save that beginTilePaint() must have made, so a return added in between would
  // leave the painter unbalanced.
  painter->restore();
}

// Model and delegate are children of the list and are deleted with it. Either callback may be
// empty, in which case its action does nothing.
DocumentList::DocumentList(std::function<void(const Uuid&)> open,
                           std::function<void(const Uuid&)> edit, QWidget* parent)
    : kit::TileList(parent),
      model_(new DocumentRowsModel(this)),
      delegate_(new DocumentRowDelegate(this)),
      open_(std::move(open)),
      edit_(std::move(edit)) {
  setObjectName(QStringLiteral("documentList"));
  setRows(model_, delegate_);
  setAccessibleDescription(kit::interfaceText("Opens the file"));
}

void DocumentList::setEntries(std::vector<DocumentEntry> entries, const CalendarDate& today) {
  // The flag is set before the entries, so the new rows already speak their amounts the right way.
  model_->setHidesAmounts(kit::hidesAmounts(this));
  model_->setEntries(std::move(entries), today);
}

bool DocumentList::event(QEvent* event) {
  // The model's spoken text and the painted figures are separate, so both have to be renewed.
  if (event->type() == kit::amountFiguresRefreshEvent()) {
    model_->setHidesAmounts(kit::hidesAmounts(this));
    viewport()->update();
  }
  return QListView::event(event);
}

// Points into the model's entries, so it holds only until they are next replaced. An invalid index
// gives null.
const Uuid* DocumentList::idAt(const QModelIndex& index) const {
  if (!index.isValid()) return nullptr;
  return &model_->entries()[static_cast<std::size_t>(index.row())].id();
}

QRect DocumentList::tileRect(const QRect& rowRect, int row) const {
  return DocumentRowDelegate::tileRect(rowRect, row);
}

void DocumentList::openAt(const QModelIndex& index) {
  const Uuid* id = idAt(index);
  // The id is passed as a copy, because the callback may reload the list and so free the entry it
  // came from.
  if (id != nullptr && open_) open_(Uuid(*id));
}

void DocumentList::editAt(const QModelIndex& index) {
  const Uuid* id = idAt(index);
  if (id != nullptr && edit_) edit_(Uuid(*id));
}

// From the keyboard the menu belongs to the current row and opens at its centre; otherwise it
// belongs to the row under the pointer, whose position is first mapped to the viewport. Empty
// space opens no menu.
void DocumentList::contextMenuEvent(QContextMenuEvent* event) {
  const QModelIndex index = event->reason() == QContextMenuEvent::Keyboard
                                ? currentIndex()
                                : indexAt(viewport()->mapFrom(this, event->pos()));
  if (!index.isValid()) return;
  // The list can change while the menu is open. A persistent index follows its row, and once the
  // row is removed it turns invalid, so editAt() does nothing.
  const QPersistentModelIndex held(index);
  const QPoint at = event->reason() == QContextMenuEvent::Keyboard
                        ? viewport()->mapToGlobal(visualRect(index).center())
                        : event->globalPos();
  kit::BuiltMenu built = kit::buildMenu(
      {kit::MenuCommand{kit::interfaceText("Edit"), "pencil", [this, held] { editAt(held); }}});
  kit::execMenuPresenter().present(*built.menu,
                                   {at, nullptr, event->reason() == QContextMenuEvent::Keyboard});
}

}  // namespace coffer
