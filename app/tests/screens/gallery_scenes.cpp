#include "gallery_scenes.h"

#include <QCoreApplication>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "app/kit/page_header.h"
#include "app/kit/theme.h"
#include "screen_gallery.h"

namespace coffer::gallery {
namespace {

// The edge the desktop draws around a window over the sheet.
class WindowEdge final : public QWidget {
 public:
  explicit WindowEdge(QWidget* parent) : QWidget(parent) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const kit::KitAppearance look = kit::appearanceFor(this);
    painter.fillRect(rect(), kit::tokenColor(kit::ColorToken::shadow, look));
    painter.setPen(kit::tokenColor(kit::ColorToken::glassEdge, look));
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
  }
};

}  // namespace

void GallerySheetLayers::setHeadedPage(const QString& title) {
  page_ = new QWidget(scene_);
  auto* column = new QVBoxLayout(page_);
  column->setContentsMargins(0, 24, 0, 24);
  column->addWidget(new kit::PageHeader(title));
  column->addStretch(1);
}

void GallerySheetLayers::addToPage(QWidget* widget) {
  static_cast<QVBoxLayout*>(page_->layout())->insertWidget(1, widget);
}

void GallerySheetLayers::addScrim() {
  if (scrim_ == nullptr) scrim_ = new GalleryScrim(scene_);
}

void GallerySheetLayers::setSheet(QWidget* content, Chrome chrome, SheetSize size, int top) {
  addScrim();
  sheet_ = new kit::SheetHost(content, scene_);
  sheet_->setWindowFlags(Qt::Widget);
  if (chrome == Chrome::full) {
    sheet_->sheetChrome();
  } else {
    sheet_->sheetChromeForwarding(false);
  }
  size_ = std::move(size);
  top_ = top;
}

GallerySheetLayers::SheetSize GallerySheetLayers::hinted(QSize minimum, int maxHeight) {
  return [minimum, maxHeight](const kit::SheetHost& sheet, QSize) {
    const QSize wanted = sheet.sizeHint().expandedTo(sheet.minimumSizeHint());
    return QSize(std::max(wanted.width(), minimum.width()),
                 std::min(std::max(wanted.height(), minimum.height()), maxHeight));
  };
}

GallerySheetLayers::SheetSize GallerySheetLayers::fixed(QSize size) {
  return [size](const kit::SheetHost&, QSize) { return size; };
}

GallerySheetLayers::SheetSize GallerySheetLayers::widthHinted(int minimumWidth, int height) {
  return [minimumWidth, height](const kit::SheetHost& sheet, QSize) {
    return QSize(std::max(sheet.minimumSizeHint().width(), minimumWidth), height);
  };
}

void GallerySheetLayers::setOver(QWidget* over, int top) {
  over_ = new WindowEdge(scene_);
  overTop_ = top;
  over->setParent(over_);
  over->setWindowFlags(Qt::Widget);
  auto* inside = new QVBoxLayout(over_);
  inside->setContentsMargins(1, 1, 1, 1);
  inside->addWidget(over);
}

void GallerySheetLayers::layOut() {
  const QRect whole = scene_->rect();
  if (page_ != nullptr) page_->setGeometry(whole);
  if (sheet_ == nullptr) return;
  scrim_->setGeometry(whole);
  scrim_->raise();
  const QSize size = size_(*sheet_, whole.size());
  sheet_->setGeometry(QRect(QPoint((whole.width() - size.width()) / 2, top_), size));
  scrim_->setSheet(sheet_->geometry());
  sheet_->raise();
  for (QWidget* widget : above_) widget->raise();
  if (over_ != nullptr) {
    const QSize box = over_->sizeHint().expandedTo(QSize(380, 0));
    over_->setGeometry(QRect(QPoint((whole.width() - box.width()) / 2, overTop_), box));
    over_->raise();
  }
}

Uuid GalleryLedgerSeed::account(const char* name, std::int64_t opening) {
  Account made{.id = Uuid::random(),
               .name = name,
               .type = AccountType::checking,
               .currency = CurrencyCode::eur(),
               .openingBalance = Money(opening, CurrencyCode::eur()),
               .openingDate = CalendarDate{2026, 1, 1}};
  environment_.accounts->save(made);
  return made.id;
}

Uuid GalleryLedgerSeed::category(const char* name, const char* symbol, std::int64_t color,
                                 CategoryKind kind) {
  Category made;
  made.id = Uuid::random();
  made.name = name;
  made.symbolName = symbol;
  made.colorIndex = color;
  made.kind = kind;
  environment_.categories->save(made);
  return made.id;
}

Uuid GalleryLedgerSeed::payee(const char* name) {
  Payee made;
  made.id = Uuid::random();
  made.name = name;
  environment_.payees->save(made);
  return made.id;
}

Entry GalleryLedgerSeed::entry(const Uuid& accountID, std::int64_t minor,
                               std::optional<Uuid> categoryID) {
  return Entry{.id = Uuid::random(),
               .accountID = accountID,
               .categoryID = categoryID,
               .amount = Money(minor, CurrencyCode::eur())};
}

Uuid GalleryLedgerSeed::save(CalendarDate date, std::optional<Uuid> payeeID,
                             TransactionStatus status, std::vector<Entry> entries) {
  LedgerTransaction made;
  made.id = Uuid::random();
  made.date = date;
  made.payeeID = payeeID;
  made.status = status;
  made.entries = std::move(entries);
  environment_.transactions->save(made);
  return made.id;
}

Uuid GalleryLedgerSeed::spend(const Uuid& from, const Uuid& in, std::int64_t minor,
                              CalendarDate date, std::optional<Uuid> payeeID,
                              TransactionStatus status) {
  return save(date, payeeID, status, {entry(from, -minor, std::nullopt), entry(from, minor, in)});
}

void settleGalleryWork(const std::vector<std::function<bool()>>& pending) {
  for (const auto& done : pending) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
}

}  // namespace coffer::gallery
