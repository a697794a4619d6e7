/*
 * Draws a group of receipt lines as one list entry: a single line as its plain row, two or more as
 * a clickable header that opens to an inset row for each. `build` is the one place that decides
 * which form is shown; the constructor, `setGroup` and `toggleExpanded` end in it, and it hands
 * the line rows to `showLines`. Menu and product sheet actions don't touch the widgets: they
 * change the model for the whole group, and the row redraws when it is given a new group.
 */
#include "app/receipts/receipt_line_group_row.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>
#include <numeric>
#include <utility>

#include "app/kit/amount_text.h"
#include "app/kit/density_motion.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_host.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "app/receipts/product_browser.h"
#include "core/receipts/receipt_quantity_text.h"

namespace coffer {

namespace {

using kit::ColorToken;
using kit::KitLabel;
using GroupRowTextStep = kit::TypeRamp::Step;

constexpr int kGroupLineIndent = 16;

}  // namespace

ReceiptLineGroupRow::ReceiptLineGroupRow(CofferStore& store, ReceiptItemsModel& model, Group group,
                                         CurrencyCode currency, ReceiptLineRow::OnOpen onOpen,
                                         ReceiptLineRow::OnDelete onDelete, QWidget* parent)
    : QWidget(parent),
      store_(store),
      model_(model),
      group_(std::move(group)),
      currency_(std::move(currency)),
      onOpen_(std::move(onOpen)),
      onDelete_(std::move(onDelete)) {
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(8);
  connect(&chevronMotion_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    turn_ = value.toDouble();
    // The header, and the chevron with it, can be dropped by `build` while the motion is still
    // running.
    if (chevron_ == nullptr) return;
    // The mark isn't rotated but swapped halfway through the turn: at 30 degrees it still points
    // right, at 50 it points down. The equality check below makes the swap happen once per
    // crossing, not on each animation tick.
    const std::string wanted = turn_ >= 45 ? "chevron.down" : "chevron.right";
    if (chevron_->symbol() == wanted) return;
    auto* turned = new kit::SymbolMark(wanted, 12, ColorToken::inkTertiary);
    // `replaceWidget` gives back the old layout item, which the caller must delete; the old mark
    // itself is released separately.
    delete chevron_->parentWidget()->layout()->replaceWidget(chevron_, turned);
    chevron_->deleteLater();
    chevron_ = turned;
  });
  build();
}

ReceiptLineGroupRow::~ReceiptLineGroupRow() {
  if (productSheet_) productSheet_->close();
}

// Rows in the order of the group's lines; empty while a group of several is collapsed, since no
// row widgets exist then.
std::vector<ReceiptLineRow*> ReceiptLineGroupRow::lineRows() const { return ordered_; }

QString ReceiptLineGroupRow::quantityText() const {
  // The start value's type sets the type of the running sum, so it has to be 64-bit. Quantities of
  // 1000 and 2000 add up to 3000, in the unit the lines store.
  const std::int64_t sum = std::accumulate(
      group_.lines.begin(), group_.lines.end(), std::int64_t{0},
      [](std::int64_t total, const Line& line) { return total + line.quantityMilli; });
  return QString::fromStdString(coffer::quantityText(sum, std::nullopt));
}

// `isExpanded_` isn't reset here or in `build`, so a group that shrinks to one line and grows
// again comes back as open or closed as it was.
void ReceiptLineGroupRow::setGroup(Group group) {
  group_ = std::move(group);
  build();
}

void ReceiptLineGroupRow::build() {
  const bool several = group_.lines.size() >= 2;
  if (!several) {
    if (headerBox_ != nullptr) {
      headerBox_->hide();
      headerBox_->deleteLater();
      headerBox_ = nullptr;
      header_ = nullptr;
      name_ = quantity_ = nullptr;
      total_ = nullptr;
      caution_ = chevron_ = nullptr;
      drawnHeader_.reset();
      drawnFirst_.reset();
    }
    // Clearing `linesColumn_` has to come before `showLines`, which then falls back to `column_`
    // and places the lone row without an inset. The cleared pointers and drawn values also make a
    // later group of several build its header and box anew.
    if (linesBox_ != nullptr) {
      for (auto& [id, row] : rows_) row->setParent(nullptr), row->deleteLater();
      rows_.clear();
      ordered_.clear();
      linesBox_->hide();
      linesBox_->deleteLater();
      linesBox_ = nullptr;
      linesColumn_ = nullptr;
      note_ = nullptr;
    }
    showLines();
    return;
  }
  // With no `linesBox_`, existing rows can only be sitting directly in `column_`, as left by the
  // single-line form.
  if (!rows_.empty() && linesBox_ == nullptr) {
    // The single line's row goes; the header and the inset rows take over.
    for (auto& [id, row] : rows_) row->hide(), row->deleteLater();
    rows_.clear();
    ordered_.clear();
  }
  const std::pair<std::size_t, std::optional<Money>> header{group_.lines.size(),
                                                            model_.total(group_.lines)};
  // The header is rebuilt only when something it displays has changed: the line count, the total,
  // the first line's text or the summed quantity. A plain open or close therefore keeps the button
  // that was just clicked, and the chevron in mid-turn.
  const bool headerChanged = !drawnHeader_ || *drawnHeader_ != header || !drawnFirst_ ||
                             drawnFirst_->rawText != group_.lines.front().rawText ||
                             quantity_ == nullptr || quantity_->text() != quantityText();
  if (headerChanged) {
    drawnHeader_ = header;
    drawnFirst_ = group_.lines.front();
    if (headerBox_ != nullptr) {
      headerBox_->hide();
      // Deletion is deferred because `build` can be reached from a signal of a widget inside this
      // box.
      headerBox_->deleteLater();
    }
    headerBox_ = new QWidget;
    auto* holder = new QVBoxLayout(headerBox_);
    holder->setContentsMargins(0, 4, 0, 0);
    header_ = new kit::RowButton;
    header_->setAccessibleName(QString::fromStdString(group_.lines.front().rawText));
    header_->setAccessibleDescription(
        kit::interfaceText("Charged at more than one price. Opens to show each."));
    connect(header_, &QAbstractButton::clicked, this, [this] { toggleExpanded(); });
    auto* line = new QHBoxLayout(header_);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(16);
    name_ = new KitLabel(QString::fromStdString(group_.lines.front().rawText),
                         GroupRowTextStep::body, ColorToken::ink);
    name_->setWordWrap(true);
    // Room for two wrapped lines and two spare pixels: a line spacing of 17 gives a limit of 36.
    name_->setMaximumHeight(2 * name_->fontMetrics().lineSpacing() + 2);
    // The labels and marks lie on top of the button, so they let the mouse through for the click
    // to reach `header_`.
    name_->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->addWidget(name_, 1, Qt::AlignVCenter);
    quantity_ = new KitLabel(quantityText(), GroupRowTextStep::caption, ColorToken::inkSecondary);
    quantity_->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->addWidget(quantity_, 0, Qt::AlignVCenter);
    caution_ = nullptr;
    if (header.second) {
      total_ = new kit::AmountText(*header.second, kit::AmountText::Size::small);
    } else {
      caution_ = new kit::SymbolMark("exclamationmark.triangle", 14, ColorToken::caution);
      caution_->setAccessibleName(kit::interfaceText("No amount"));
      // Without a total the triangle takes the amount's place, and `total_` and `caution_` point
      // to the same widget.
      total_ = caution_;
    }
    total_->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->addWidget(total_, 0, Qt::AlignVCenter);
    chevron_ = new kit::SymbolMark(isExpanded_ ? "chevron.down" : "chevron.right", 12,
                                   ColorToken::inkTertiary);
    chevron_->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->addWidget(chevron_, 0, Qt::AlignVCenter);
    holder->addWidget(header_);
    // Index 0 keeps a rebuilt header above a `linesBox_` that is already in the column.
    column_->insertWidget(0, headerBox_);
  } else {
    drawnFirst_ = group_.lines.front();
  }
  if (linesBox_ == nullptr) {
    linesBox_ = new QWidget;
    linesColumn_ = new QVBoxLayout(linesBox_);
    linesColumn_->setContentsMargins(kGroupLineIndent, 0, 0, 4);
    linesColumn_->setSpacing(8);
    note_ = new KitLabel(
        kit::interfaceText("Each price is its own line, because the shop charged both."),
        GroupRowTextStep::caption, ColorToken::inkTertiary);
    note_->setWordWrap(true);
    linesColumn_->addWidget(note_);
    column_->addWidget(linesBox_);
  }
  linesBox_->setVisible(isExpanded_);
  if (isExpanded_) {
    showLines();
  } else {
    for (auto& [id, row] : rows_) row->hide(), row->deleteLater();
    rows_.clear();
    ordered_.clear();
  }
}

// Reuses rows by line id. Each match moves from `rows_` to `kept`, so what remains in `rows_`
// after the loop belongs to lines that have left the group and is removed.
void ReceiptLineGroupRow::showLines() {
  QVBoxLayout* into = linesColumn_ != nullptr ? linesColumn_ : column_;
  std::map<Uuid, ReceiptLineRow*> kept;
  ordered_.clear();
  int at = 0;
  for (const Line& line : group_.lines) {
    ReceiptLineRow* row = nullptr;
    if (const auto found = rows_.find(line.id); found != rows_.end()) {
      row = found->second;
      rows_.erase(found);
      row->setLine(line);
    } else {
      row = new ReceiptLineRow(store_, model_, line, currency_, onOpen_, onDelete_);
    }
    // A new row has index -1 and is always inserted. Inserting from 0 pushes the note down: with
    // lines A and B the column goes from note, to A and note, to A, B and note. A kept row already
    // in its place isn't touched.
    if (into->indexOf(row) != at) {
      into->removeWidget(row);
      into->insertWidget(at, row);
    }
    ++at;
    kept.emplace(line.id, row);
    ordered_.push_back(row);
  }
  for (auto& [id, row] : rows_) row->hide(), row->deleteLater();
  rows_ = std::move(kept);
}

void ReceiptLineGroupRow::toggleExpanded() {
  if (group_.lines.size() < 2) return;
  isExpanded_ = !isExpanded_;
  const double target = isExpanded_ ? 90 : 0;
  chevronMotion_.stop();
  if (kit::currentLook().reduceMotion) {
    turn_ = target;
    // With reduced motion the signal is sent by hand, so the same handler swaps the chevron in one
    // step.
    emit chevronMotion_.valueChanged(target);
  } else {
    const kit::Motion::Animation motion = kit::Motion::Resolver{false}.animation(
        kit::Motion::Spring::snappy, kit::Motion::Kind::travel);
    // Starting from the current angle lets a second click reverse an unfinished turn without a
    // jump.
    chevronMotion_.setStartValue(turn_);
    chevronMotion_.setEndValue(target);
    chevronMotion_.setDuration(std::max(1, motion.milliseconds()));
    chevronMotion_.setEasingCurve(kit::Motion::easingCurve(motion));
    chevronMotion_.start();
  }
  build();
}

std::unique_ptr<QMenu> ReceiptLineGroupRow::contextMenu() {
  auto menu = std::make_unique<QMenu>();
  // The menu belongs to the caller and may outlive this row, so each action checks the guarded
  // pointer first.
  const QPointer self(this);
  QMenu* link = menu->addMenu(kit::interfaceText("Link to a product"));
  const std::string first = group_.lines.empty() ? std::string() : group_.lines.front().rawText;
  link->addAction(kit::interfaceText("Create product “{name}”", {{"name", first}}), [self, first] {
    if (self) self->linkAll(first);
  });
  if (!group_.lines.empty() && group_.lines.front().productID) {
    link->addAction(kit::interfaceText("Don’t link to a product"), [self] {
      if (self) self->chooseForAll(std::nullopt);
    });
  }
  link->addSeparator();
  link->addAction(kit::interfaceText("See all products…"), [self] {
    if (self) self->browseProducts();
  });
  menu->addSeparator();
  menu->addAction(kit::interfaceText("Delete"), [self] {
    if (self) self->deleteAll();
  });
  return menu;
}

void ReceiptLineGroupRow::linkAll(const std::string& named) {
  if (group_.lines.empty()) return;
  // The lines and the model reference are copied to locals because a model change can lead to a
  // new group, or to this row going away, before the loop ends. No member is read after the first
  // model call.
  const std::vector<Line> lines = group_.lines;
  ReceiptItemsModel& model = model_;
  model.linkProduct(named, lines.front());
  // The product is created or linked through the first line, then looked up by name; without an id
  // the other lines stay as they are.
  const std::optional<Uuid> id = model.productID(named);
  if (!id) return;
  for (const Line& line : lines) model.chooseProduct(id, line);
}

// An empty `productID` is passed on as it is, which is how the menu unlinks the whole group.
void ReceiptLineGroupRow::chooseForAll(const std::optional<Uuid>& productID) {
  const std::vector<Line> lines = group_.lines;
  ReceiptItemsModel& model = model_;
  for (const Line& line : lines) model.chooseProduct(productID, line);
}

void ReceiptLineGroupRow::deleteAll() {
  const std::vector<Line> lines = group_.lines;
  model_.removeLines(lines);
}

void ReceiptLineGroupRow::browseProducts() {
  // One sheet at a time, and none for an empty group, whose front line is read below.
  if (productSheet_ || group_.lines.empty()) return;
  const QPointer self(this);
  auto* browser = new ProductBrowser(
      model_.products(), group_.lines.front().productID,
      [self](const Uuid& id) {
        if (self) self->chooseForAll(id);
      },
      [self](const std::string& name) {
        if (self) self->linkAll(name);
      });
  productSheet_ = presentProductBrowser(browser, this);
}

void ReceiptLineGroupRow::contextMenuEvent(QContextMenuEvent* event) {
  // `geometry()` is in the coordinates of the header's parent, so the position is mapped there
  // first. A press outside the header goes to the base class, which ignores it and lets it travel
  // on to the parent.
  if (group_.lines.size() < 2 || header_ == nullptr ||
      !header_->geometry().contains(header_->parentWidget()->mapFrom(this, event->pos()))) {
    QWidget::contextMenuEvent(event);
    return;
  }
  std::unique_ptr<QMenu> menu = contextMenu();
  menu->exec(event->globalPos());
}

}  // namespace coffer
