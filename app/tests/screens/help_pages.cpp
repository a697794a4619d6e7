// The gallery's help pages: the "How it works" list as its window shows it
// (one row focused), a short and a long topic page reached from the list, a
// topic told in its Linux wording, a topic's sheet with "Done" over the page
// whose button opened it, and the button itself, plain and focused.
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <memory>

#include "app/help/help_topic_sheet.h"
#include "app/help/help_topic_view.h"
#include "app/help/how_it_works_button.h"
#include "app/help/how_it_works_view.h"
#include "app/kit/design_tokens.h"
#include "app/kit/kit_label.h"
#include "app/kit/page_header.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/theme.h"
#include "core/support/app_language.h"
#include "screen_gallery.h"

namespace coffer::gallery {

namespace {

void publishHelpLanguage(GalleryLanguage language) {
  publishLanguage(language == GalleryLanguage::spanish ? AppLanguage::spanish
                                                       : AppLanguage::english);
}

// The "How it works" window: the list in a stack of its own, optionally with
// one topic opened from it.
std::unique_ptr<QWidget> helpWindow(GalleryLanguage language, const char* openedID,
                                    int focusedRow = -1) {
  publishHelpLanguage(language);
  auto window = std::make_unique<GroundedWindow>();
  auto* list = new HowItWorksView;
  auto* stack = new kit::SheetStack(list);
  stack->setTitle(HowItWorksView::title());
  auto* column = new QVBoxLayout(window.get());
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(stack);
  if (openedID != nullptr) list->open(*HelpTopic::topic(openedID));
  if (focusedRow >= 0) {
    QWidget* row = list->rows()[static_cast<std::size_t>(focusedRow)];
    QMetaObject::invokeMethod(
        row,
        [row] {
          QApplication::setActiveWindow(row->window());
          row->setFocus(Qt::TabFocusReason);
        },
        Qt::QueuedConnection);
  }
  return window;
}

// A page of the main window with the button on it.
QWidget* budgetPage(GalleryLanguage language, HowItWorksButton** button, QWidget* parent) {
  auto* page = new QWidget(parent);
  kit::sheetBackground(page);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 24, 0, 24);
  *button = new HowItWorksButton("envelopes");
  column->addWidget(new kit::PageHeader(galleryText(language, "Budget", "Presupuesto"), *button));
  column->addStretch(1);
  return page;
}

// The budget page, dimmed, with the button's sheet open over it.
class HelpSheetScene : public QWidget {
 public:
  explicit HelpSheetScene(GalleryLanguage language) {
    publishHelpLanguage(language);
    HowItWorksButton* button = nullptr;
    page_ = budgetPage(language, &button, this);
    sheet_ = new kit::SheetHost(new HelpTopicSheet("envelopes", {}), this);
    sheet_->setWindowFlags(Qt::Widget);
    sheet_->sheetChrome();
  }

 protected:
  void resizeEvent(QResizeEvent*) override {
    page_->setGeometry(rect());
    const QSize size =
        sheet_->minimumSizeHint().expandedTo(QSize(HelpTopicSheet::kMinimumWidth, 600));
    sheet_->setGeometry(QRect(QPoint((width() - size.width()) / 2, 72), size));
    sheet_->raise();
  }

 private:
  QWidget* page_;
  kit::SheetHost* sheet_;
};

// The dimming between the page and the sheet, and the sheet's edge.
class HelpScrim final : public QWidget {
 public:
  HelpScrim(QWidget* parent, QWidget* sheet) : QWidget(parent), sheet_(sheet) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setProperty("galleryScrim", true);
    parent->installEventFilter(this);
  }

 protected:
  // Covers the window, whatever its size.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
      setGeometry(parentWidget()->rect());
    return false;
  }

  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const kit::KitAppearance look = kit::appearanceFor(this);
    painter.fillRect(rect(), kit::tokenColor(kit::ColorToken::scrim, look));
    painter.setPen(kit::tokenColor(kit::ColorToken::glassEdge, look));
    painter.drawRect(QRectF(sheet_->geometry()).adjusted(-0.5, -0.5, 0.5, 0.5));
  }

 private:
  QWidget* sheet_;
};

std::unique_ptr<QWidget> helpSheet(GalleryLanguage language) {
  auto scene = std::make_unique<HelpSheetScene>(language);
  auto* sheet = scene->findChild<kit::SheetHost*>();
  auto* scrim = new HelpScrim(scene.get(), sheet);
  scrim->setGeometry(scene->rect());
  scrim->stackUnder(sheet);
  return scene;
}

// The button on its page, and the same button with the keyboard focus.
std::unique_ptr<QWidget> helpButtons(GalleryLanguage language) {
  publishHelpLanguage(language);
  auto window = std::make_unique<GroundedWindow>();
  auto* column = new QVBoxLayout(window.get());
  column->setContentsMargins(0, 0, 0, 0);
  HowItWorksButton* plain = nullptr;
  column->addWidget(budgetPage(language, &plain, nullptr));
  auto* focusedRow = new QHBoxLayout;
  focusedRow->setContentsMargins(32, 0, 32, 0);
  auto* focused = new HowItWorksButton("commitments");
  focusedRow->addWidget(new kit::KitLabel(galleryText(language, "Focused:", "Con el foco:"),
                                          kit::TypeRamp::Step::caption,
                                          kit::ColorToken::inkSecondary));
  focusedRow->addWidget(focused);
  focusedRow->addStretch(1);
  column->addLayout(focusedRow);
  column->addStretch(1);
  QMetaObject::invokeMethod(
      focused,
      [focused] {
        QApplication::setActiveWindow(focused->window());
        focused->setFocus(Qt::TabFocusReason);
      },
      Qt::QueuedConnection);
  return window;
}

}  // namespace

std::vector<GalleryPage> helpPages() {
  return {
      {QStringLiteral("help-list"), [](GalleryLanguage l) { return helpWindow(l, nullptr, 1); }},
      {QStringLiteral("help-topic-short"),
       [](GalleryLanguage l) { return helpWindow(l, "language"); }},
      {QStringLiteral("help-topic-long"),
       [](GalleryLanguage l) { return helpWindow(l, "currencies"); }},
      {QStringLiteral("help-topic-linux"),
       [](GalleryLanguage l) { return helpWindow(l, "scanShortcut"); }},
      {QStringLiteral("help-sheet"), [](GalleryLanguage l) { return helpSheet(l); }},
      {QStringLiteral("help-button"), [](GalleryLanguage l) { return helpButtons(l); }},
  };
}

}  // namespace coffer::gallery
