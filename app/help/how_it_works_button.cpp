/*
 * Opens a help topic in a sheet when the button is clicked and keeps track of whether that sheet
 * is up. A click, Return or Enter ends in openSheet, which builds the content and its host, and
 * the host's finished signal puts the state back. setShowing is the one place that changes the
 * flag and announces it.
 */
#include "app/help/how_it_works_button.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <memory>

#include "app/help/help_topic_sheet.h"
#include "app/help/help_widgets_internal.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_host.h"

namespace coffer {

namespace {

constexpr int kButtonSymbolSide = 18;

}  // namespace

HowItWorksButton::HowItWorksButton(std::string topicID, QWidget* parent)
    : kit::PressableArea(parent), topicID_(std::move(topicID)) {
  setObjectName(QStringLiteral("howItWorksButton"));
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(8, 6, 8, 6);
  line->setSpacing(6);
  line->addWidget(new help::HelpSymbol("questionmark.circle", kButtonSymbolSide, this), 0,
                  Qt::AlignVCenter);
  label_ = new kit::KitLabel(kit::interfaceText("How it works"), kit::TypeRamp::Step::bodyStrong,
                             kit::ColorToken::accent, this);
  line->addWidget(label_, 0, Qt::AlignVCenter);
  setText(label_->text());
  setAccessibleName(label_->text());
  connect(this, &QAbstractButton::clicked, this, &HowItWorksButton::openSheet);
}

void HowItWorksButton::openSheet() {
  // One sheet at a time: a further click while it is open does nothing.
  if (isShowing_) return;
  // "Done" closes this sheet only: the host it stands in, once made.
  auto host = std::make_shared<QPointer<kit::SheetHost>>();
  // The content needs the callback before the host exists, so both share a holder that is filled
  // just below. It is a QPointer, so a host already destroyed reads as null.
  auto* content = new HelpTopicSheet(topicID_, [host] {
    if (*host) (*host)->reject();
  });
  *host = new kit::SheetHost(content, window());
  sheet_ = *host;
  // QDialog emits finished for accept and reject alike, so the state is reset however the dialog
  // ends.
  connect(sheet_, &QDialog::finished, this, [this] {
    // Cleared before the signal goes out, so listeners to showingChanged(false) already find
    // sheet() null.
    sheet_ = nullptr;
    setShowing(false);
  });
  sheet_->sheetChrome();
  setShowing(true);
  sheet_->present();
}

void HowItWorksButton::setShowing(bool showing) {
  if (isShowing_ == showing) return;
  isShowing_ = showing;
  emit showingChanged(showing);
}

void HowItWorksButton::paintEvent(QPaintEvent* event) {
  kit::PressableArea::paintEvent(event);
  if (!hasFocus()) return;
  QPainter painter(this);
  // The ring's pen is 2 wide and centred on its path; moving the path in by 1 keeps the whole
  // stroke inside the button.
  help::paintHelpFocusRing(painter, QRectF(rect()).adjusted(1, 1, -1, -1), 8, this);
}

void HowItWorksButton::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    click();
    return;
  }
  kit::PressableArea::keyPressEvent(event);
}

kit::SheetHost* HowItWorksButton::sheet() const noexcept { return sheet_; }

}  // namespace coffer
