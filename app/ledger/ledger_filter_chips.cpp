#include "app/ledger/ledger_filter_chips.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <map>

#include "app/kit/glass_chrome.h"
#include "app/kit/interface_text.h"
#include "app/kit/symbol_catalog.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"

namespace coffer {

namespace {

// The identifiers of a set in the order of their UUID texts.
std::vector<Uuid> byText(const std::set<Uuid>& ids) {
  std::vector<std::pair<std::string, Uuid>> keyed;
  keyed.reserve(ids.size());
  for (const Uuid& id : ids) keyed.emplace_back(id.uuidString(), id);
  std::sort(keyed.begin(), keyed.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Uuid> sorted;
  sorted.reserve(keyed.size());
  for (auto& [text, id] : keyed) sorted.push_back(id);
  return sorted;
}

template <class Record>
const Record* findIn(const Uuid& id, const std::vector<Record>& first,
                     const std::vector<Record>& second = {}) {
  for (const auto* list : {&first, &second}) {
    for (const Record& record : *list) {
      if (record.id == id) return &record;
    }
  }
  return nullptr;
}

std::function<void(TransactionFilter&)> removal(std::set<Uuid> TransactionFilter::*set,
                                                const Uuid& id) {
  return [set, id](TransactionFilter& filter) { (filter.*set).erase(id); };
}

// One chip: the name and an "xmark" on a gold capsule.
class FilterChip final : public QAbstractButton {
 public:
  explicit FilterChip(const QString& name, QWidget* parent = nullptr) : QAbstractButton(parent) {
    setText(name);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(
        kit::interfaceText("Remove the filter {name}", {{"name", name.toStdString()}}));
  }

  static constexpr int kSideInset = 12;
  static constexpr int kSpacing = 4;
  static constexpr int kMinimumHeight = 32;
  static constexpr int kMarkSide = 9;

  QSize sizeHint() const override {
    const QFontMetrics metrics(kit::TypeRamp::font(kit::TypeRamp::Step::callout));
    const int width = 2 * kSideInset + metrics.horizontalAdvance(text()) + kSpacing + kMarkSide;
    return {width, std::max(kMinimumHeight, metrics.height() + 8)};
  }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const kit::KitAppearance appearance = kit::appearanceFor(this);
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath capsule;
    capsule.addRoundedRect(shape, shape.height() / 2, shape.height() / 2);
    painter.fillPath(capsule, kit::tokenColor(kit::ColorToken::gold, appearance));
    const QColor ink = kit::tokenColor(kit::ColorToken::inkOnGold, appearance);
    if (hasFocus()) {
      painter.setPen(QPen(ink, 1.5));
      painter.drawPath(capsule);
    }
    painter.setFont(kit::TypeRamp::font(kit::TypeRamp::Step::callout));
    painter.setPen(ink);
    const QRectF textRect(kSideInset, 0, width() - 2 * kSideInset - kSpacing - kMarkSide, height());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    const QRectF mark(width() - kSideInset - kMarkSide, (height() - kMarkSide) / 2.0, kMarkSide,
                      kMarkSide);
    kit::SymbolCatalog::paint(painter, "xmark", mark, ink);
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      click();
      return;
    }
    QAbstractButton::keyPressEvent(event);
  }
};

}  // namespace

// The kit's edge fade turned sideways: a gradient over one end of the row,
// from clear to the ground the row sits on, telling that more chips lie
// beyond that end. Takes no pointer input.
class LedgerFilterChips::Fade final : public kit::EdgeFade {
 public:
  Fade(bool trailing, QWidget* parent)
      : kit::EdgeFade(kit::VerticalEdge::bottom, parent), trailing_(trailing) {
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    hide();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QColor ground = kit::tokenColor(kit::ColorToken::ground, kit::appearanceFor(this));
    QColor clear = ground;
    clear.setAlphaF(0.0F);
    QLinearGradient gradient(QPointF(0, 0), QPointF(width(), 0));
    gradient.setColorAt(0.0, trailing_ ? clear : ground);
    gradient.setColorAt(1.0, trailing_ ? ground : clear);
    painter.fillRect(rect(), gradient);
  }

 private:
  bool trailing_;
};

std::vector<LedgerFilterChip> ledgerFilterChips(const TransactionFilter& filter,
                                                const CofferStore& store) {
  std::vector<LedgerFilterChip> chips;
  for (const Uuid& id : byText(filter.categoryIDs)) {
    if (const auto* category = findIn(id, store.categories(), store.archivedCategories())) {
      chips.push_back(
          {"c" + id.uuidString(), category->name, removal(&TransactionFilter::categoryIDs, id)});
    }
  }
  for (const Uuid& id : byText(filter.tagIDs)) {
    if (const auto* tag = findIn(id, store.tags())) {
      chips.push_back({"t" + id.uuidString(), tag->name, removal(&TransactionFilter::tagIDs, id)});
    }
  }
  for (const Uuid& id : byText(filter.payeeIDs)) {
    if (const auto* payee = findIn(id, store.payees())) {
      chips.push_back(
          {"p" + id.uuidString(), payee->name, removal(&TransactionFilter::payeeIDs, id)});
    }
  }
  if (filter.accountIDs.size() >= 2) {
    std::vector<const Account*> accounts;
    for (const Uuid& id : byText(filter.accountIDs)) {
      if (const auto* account = findIn(id, store.accounts(), store.archivedAccounts())) {
        accounts.push_back(account);
      }
    }
    std::map<std::string, int> uses;
    for (const Account* account : accounts) ++uses[account->name];
    for (const Account* account : accounts) {
      std::string name = account->name;
      if (uses[account->name] > 1) name += " \u00B7 " + account->currency.code();
      chips.push_back({"a" + account->id.uuidString(), std::move(name),
                       removal(&TransactionFilter::accountIDs, account->id)});
    }
  }
  return chips;
}

LedgerFilterChips::LedgerFilterChips(kit::Binding<TransactionFilter> filter, CofferStore& store,
                                     QWidget* parent)
    : QWidget(parent), filter_(std::move(filter)), store_(store) {
  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setWidgetResizable(true);
  scroll_->viewport()->setAutoFillBackground(false);
  scroll_->setAutoFillBackground(false);
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scroll_);
  leadingFade_ = new Fade(false, this);
  trailingFade_ = new Fade(true, this);
  QScrollBar* bar = scroll_->horizontalScrollBar();
  connect(bar, &QScrollBar::valueChanged, this, [this] { placeFades(); });
  connect(bar, &QScrollBar::rangeChanged, this, [this] { placeFades(); });
  // The wheel scrolls the one line sideways.
  scroll_->viewport()->installEventFilter(this);
  connect(&store_.categoriesArea(), &CategoriesArea::changed, this,
          [this](CategoriesChange change) {
            if (change == CategoriesChange::categories ||
                change == CategoriesChange::archivedCategories ||
                change == CategoriesChange::tags || change == CategoriesChange::payees)
              refresh();
          });
  connect(&store_.accountsArea(), &AccountsArea::changed, this, [this](AccountsChange change) {
    if (change == AccountsChange::accounts || change == AccountsChange::archivedAccounts) refresh();
  });
  refresh();
}

void LedgerFilterChips::refresh() {
  chips_ = ledgerFilterChips(filter_.get(), store_);
  buttons_.clear();
  auto* row = new QWidget;
  row->setAutoFillBackground(false);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(8);
  for (const LedgerFilterChip& chip : chips_) {
    auto* button = new FilterChip(QString::fromStdString(chip.name), row);
    connect(button, &QAbstractButton::clicked, this, [this, remove = chip.remove] {
      TransactionFilter filter = filter_.get();
      remove(filter);
      filter_.set(std::move(filter));
      refresh();
    });
    line->addWidget(button, 0, Qt::AlignVCenter);
    buttons_.push_back(button);
  }
  line->addStretch(1);
  // The old row may hold the chip that was pressed: it goes later.
  if (QWidget* old = scroll_->takeWidget()) old->deleteLater();
  scroll_->setWidget(row);
  row_ = row;
  // Without chips the row takes no room.
  const bool any = !chips_.empty();
  const int height = any ? row->sizeHint().height() : 0;
  scroll_->setFixedHeight(height);
  setFixedHeight(height);
  placeFades();
}

bool LedgerFilterChips::hidesLeadingChips() const { return leadingFade_->isVisibleTo(this); }

bool LedgerFilterChips::hidesTrailingChips() const { return trailingFade_->isVisibleTo(this); }

void LedgerFilterChips::placeFades() {
  const QScrollBar* bar = scroll_->horizontalScrollBar();
  const int side = std::min(kFadeWidth, width() / 2);
  leadingFade_->setGeometry(0, 0, side, height());
  trailingFade_->setGeometry(width() - side, 0, side, height());
  leadingFade_->setVisible(bar->value() > bar->minimum());
  trailingFade_->setVisible(bar->value() < bar->maximum());
  leadingFade_->raise();
  trailingFade_->raise();
}

void LedgerFilterChips::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeFades();
}

bool LedgerFilterChips::eventFilter(QObject* watched, QEvent* event) {
  if (watched == scroll_->viewport() && event->type() == QEvent::Wheel) {
    const auto* wheel = static_cast<QWheelEvent*>(event);
    const QPoint delta = wheel->angleDelta();
    QScrollBar* bar = scroll_->horizontalScrollBar();
    const int steps = delta.x() != 0 ? delta.x() : delta.y();
    bar->setValue(bar->value() - steps * bar->singleStep() / 40);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace coffer
