#include "app/receipts/receipt_intake_view.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/progress_bar.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"
#include "app/model/receipt_intake_reads.h"
#include "app/navigation/navigator.h"
#include "app/receipts/receipt_items_step.h"
#include "app/support/late_answer.h"
#include "core/support/interface_texts.h"
#include "platform/vision_text_recognizer.h"

namespace coffer {

namespace {

using kit::ColorToken;
using kit::KitLabel;
using IntakeStep = kit::TypeRamp::Step;
using PhaseCase = ReceiptIntakeModel::Phase::Case;

constexpr int kIntakeSpacing = 16;
constexpr int kIntakeCardPadding = 32;
constexpr int kIntakeSymbolSide = 56;

bool isCardPhase(const ReceiptIntakeModel::Phase& phase) {
  return phase.kind == PhaseCase::blocked || phase.kind == PhaseCase::nothingFound;
}

}  // namespace

ReceiptIntakeView::ReceiptIntakeView(CofferStore& store, Navigator* navigator,
                                     ReceiptIntakeModel* model, Returning returning,
                                     std::shared_ptr<ReceiptTextRecognizer> recognizer,
                                     kit::FeedbackSink* feedback, QWidget* parent)
    : QWidget(parent),
      store_(store),
      navigator_(navigator),
      model_(model),
      returning_(std::move(returning)),
      recognizer_(recognizer ? std::move(recognizer)
                             : std::make_shared<VisionTextRecognizer>(
                                   VisionTextRecognizer::defaultLanguages())),
      feedback_(feedback),
      cardFeedback_(feedback != nullptr ? *feedback : noFeedback_, kit::FeedbackKind::error, false,
                    [](bool was, bool now) { return !was && now; }) {
  model_->setParent(this);
  pages_ = new QStackedWidget;
  stack_ = new kit::SheetStack(pages_, this);
  cancel_ = new kit::PillButton(kit::interfaceText("Cancel"), kit::PillButton::Kind::glass);
  cancel_->setAccessibleName(cancel_->text());
  continue_ = new kit::PillButton(kit::interfaceText("Continue"), kit::PillButton::Kind::ink);
  continue_->setAccessibleName(continue_->text());
  stack_->addToolbarItem(cancel_, kit::ToolbarPlacement::cancellation);
  stack_->addToolbarItem(continue_, kit::ToolbarPlacement::confirmation);
  kit::setSheetSize(this, kit::SheetSize::managing);
  kit::sheetFrame(this, kMinimumWidth, kMinimumHeight);
  setMinimumSize(kMinimumWidth, kMinimumHeight);
  kit::sheetBackground(this);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);

  connect(cancel_, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });
  connect(continue_, &QAbstractButton::clicked, this, [this] { continueStep(); });
  connect(model_, &ReceiptIntakeModel::changed, this, [this](ReceiptIntakeModel::Observed field) {
    if (field == ReceiptIntakeModel::Observed::phase) showPhase();
    if (field == ReceiptIntakeModel::Observed::printedMerchant && shopName_ != nullptr)
      shopName_->setText(QString::fromStdString(model_->printedMerchant().value_or("")));
  });
  showPhase();
}

ReceiptIntakeView::~ReceiptIntakeView() {
  if (importer_) importer_->deleteLater();
}

QString ReceiptIntakeView::title(const Phase& phase) {
  switch (phase.kind) {
    case PhaseCase::capturing:
    case PhaseCase::reading:
      return kit::interfaceText("Reading the receipt…");
    case PhaseCase::merchant:
      return kit::interfaceText("Which shop?");
    case PhaseCase::categories:
      return kit::interfaceText("Which categories?");
    case PhaseCase::items:
      return kit::interfaceText("What was bought?");
    case PhaseCase::nothingFound:
    case PhaseCase::blocked:
      return kit::interfaceText("Receipt");
  }
  return {};
}

void ReceiptIntakeView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (asked_) return;
  asked_ = true;
  // After the sheet is on screen, so the chooser opens over it.
  QMetaObject::invokeMethod(
      this,
      [self = QPointer(this)] {
        if (self) self->askForReceipt();
      },
      Qt::QueuedConnection);
}

void ReceiptIntakeView::askForReceipt() {
  if (model_->phase().kind != PhaseCase::capturing) return;
  model_->setPhase(Phase::blocked(localizedInAppLanguage(
      "Choose a photo or a PDF of the receipt. It is read on this computer.")));
  chooseFile();
}

void ReceiptIntakeView::chooseFile() {
  if (importer_ && importer_->isVisible()) return;
  if (!importer_) {
    importer_ = new QFileDialog(window(), kit::interfaceText("Choose the receipt"));
    importer_->setFileMode(QFileDialog::ExistingFile);
    importer_->setAcceptMode(QFileDialog::AcceptOpen);
    importer_->setNameFilter(kit::interfaceText("Photos and PDFs") +
                             QStringLiteral(" (*.jpg *.jpeg *.png *.heic *.pdf *.JPG *.JPEG "
                                            "*.PNG *.HEIC *.PDF)"));
    importer_->setWindowModality(Qt::WindowModal);
    connect(importer_, &QFileDialog::fileSelected, this, [this](const QString& file) {
      importChosenFile(std::filesystem::path(file.toStdString()));
    });
  }
  importer_->open();
}

bool ReceiptIntakeView::isImporting() const { return importer_ && importer_->isVisible(); }

QFuture<void> ReceiptIntakeView::importChosenFile(
    const std::optional<std::filesystem::path>& file) {
  if (!file || file->empty()) return QtFuture::makeReadyFuture();
  return deliverTo(
      this, receiptFilePages(store_, *file),
      [this](std::vector<std::vector<std::uint8_t>> pages) { return readPages(std::move(pages)); });
}

QFuture<void> ReceiptIntakeView::readPages(std::vector<std::vector<std::uint8_t>> pages) {
  if (pages.empty()) {
    model_->setPhase(
        Phase::blocked(localizedInAppLanguage("That photo couldn’t be opened. Try another one.")));
    return QtFuture::makeReadyFuture();
  }
  return model_->read(std::move(pages), recognizer_, store_);
}

void ReceiptIntakeView::tryAnotherPhoto() {
  model_->scanAnother();
  QMetaObject::invokeMethod(
      this,
      [self = QPointer(this)] {
        if (self) self->askForReceipt();
      },
      Qt::QueuedConnection);
}

void ReceiptIntakeView::keepWhatWasRead() { model_->keepWhatWasRead(); }

void ReceiptIntakeView::enterByHand() {
  if (navigator_) navigator_->queueNext(Navigator::ManualRequest{});
  kit::dismissSheet(this);
}

void ReceiptIntakeView::continueStep() {
  switch (model_->phase().kind) {
    case PhaseCase::merchant: {
      if (confirming_) return;
      confirming_ = true;
      continue_->setEnabled(false);
      deliverTo(this, model_->confirmShop(model_->chosenPayeeID(), store_, true), [this] {
        confirming_ = false;
        continue_->setEnabled(true);
      });
      return;
    }
    case PhaseCase::categories: {
      if (categorySelection_.empty()) {
        categoriesMissing_ = MissingField<ReceiptCategoriesStep::Field>::after(
            categoriesMissing_, ReceiptCategoriesStep::Field::chosen,
            localizedInAppLanguage("Choose at least one category."));
        if (categoriesStep_ != nullptr) categoriesStep_->setMissing(categoriesMissing_);
        return;
      }
      model_->setChosenCategories(categorySelection_);
      model_->applyDefaultCategory();
      model_->setPhase(Phase::items());
      return;
    }
    default:
      return;
  }
}

void ReceiptIntakeView::showPhase() {
  const Phase phase = model_->phase();
  // A card shown again for the same phase keeps its page.
  if (shown_ && *shown_ == phase) return;
  shown_ = phase;
  stack_->setTitle(title(phase));
  const bool confirms = phase.kind == PhaseCase::merchant || phase.kind == PhaseCase::categories;
  continue_->setVisible(confirms);
  continue_->setEnabled(!confirming_);

  QWidget* page = nullptr;
  categoriesStep_ = nullptr;
  itemsStep_ = nullptr;
  shopName_ = nullptr;
  progressText_ = nullptr;
  cardTitle_ = cardMessage_ = nullptr;
  cardPrimary_ = cardFallback_ = nullptr;
  switch (phase.kind) {
    case PhaseCase::capturing:
    case PhaseCase::reading:
      page = capturePanel();
      break;
    case PhaseCase::merchant:
      page = shopPage();
      break;
    case PhaseCase::categories:
      categoriesStep_ = new ReceiptCategoriesStep(
          store_, *model_,
          kit::Binding<std::vector<Uuid>>{
              [this] { return categorySelection_; },
              [this](std::vector<Uuid> chosen) { categorySelection_ = std::move(chosen); }},
          feedback_);
      page = categoriesStep_;
      break;
    case PhaseCase::items:
      itemsStep_ = new ReceiptItemsStep(store_, *model_);
      page = itemsStep_;
      break;
    case PhaseCase::nothingFound:
      page = card("doc.questionmark", kit::interfaceText("Nothing readable in that photo"),
                  kit::interfaceText("Creases, faded print or a shadow are the usual cause. Try "
                                     "another photo, or enter the transaction by hand."),
                  kit::interfaceText("Try another photo"), [this] { tryAnotherPhoto(); });
      break;
    case PhaseCase::blocked:
      page = card("doc.viewfinder", kit::interfaceText("Choose the receipt"),
                  QString::fromStdString(phase.text), kit::interfaceText("Choose a photo or a PDF"),
                  [this] { chooseFile(); });
      break;
  }
  pages_->addWidget(page);
  pages_->setCurrentWidget(page);
  if (page_ != nullptr) {
    pages_->removeWidget(page_);
    page_->hide();
    page_->deleteLater();
  }
  page_ = page;
  if (categoriesStep_ != nullptr) categoriesStep_->setFocus();
  cardFeedback_.update(isCardPhase(phase));
}

QWidget* ReceiptIntakeView::capturePanel() {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  column->setSpacing(kIntakeSpacing);
  column->addStretch(1);
  const bool reading = model_->phase().kind == PhaseCase::reading;
  const QString text = reading ? kit::interfaceText("Reading the receipt…")
                               : kit::interfaceText("Opening the file chooser");
  column->addWidget(new kit::BusyIndicator(text), 0, Qt::AlignHCenter);
  progressText_ = new KitLabel(text, IntakeStep::caption, ColorToken::inkSecondary);
  column->addWidget(progressText_, 0, Qt::AlignHCenter);
  column->addStretch(1);
  return page;
}

QWidget* ReceiptIntakeView::shopPage() {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(kIntakeCardPadding, kIntakeCardPadding, kIntakeCardPadding,
                             kIntakeCardPadding);
  column->setSpacing(kIntakeSpacing);
  column->addStretch(1);
  column->addWidget(new KitLabel(kit::interfaceText("Printed on the receipt"), IntakeStep::caption,
                                 ColorToken::inkSecondary),
                    0, Qt::AlignHCenter);
  shopName_ = new KitLabel(QString::fromStdString(model_->printedMerchant().value_or("")),
                           IntakeStep::title3, ColorToken::ink);
  shopName_->setWordWrap(true);
  shopName_->setAlignment(Qt::AlignHCenter);
  column->addWidget(shopName_);
  column->addStretch(1);
  return page;
}

QWidget* ReceiptIntakeView::card(const char* symbol, const QString& title, const QString& message,
                                 const QString& primary, std::function<void()> onPrimary) {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(kIntakeCardPadding, kIntakeCardPadding, kIntakeCardPadding,
                             kIntakeCardPadding);
  column->setSpacing(kIntakeSpacing);
  column->addStretch(1);
  column->addWidget(new kit::SymbolMark(symbol, kIntakeSymbolSide, ColorToken::inkTertiary), 0,
                    Qt::AlignHCenter);
  cardTitle_ = new KitLabel(title, IntakeStep::title3, ColorToken::ink);
  cardTitle_->setHeading(true);
  cardTitle_->setWordWrap(true);
  cardTitle_->setAlignment(Qt::AlignHCenter);
  column->addWidget(cardTitle_);
  cardMessage_ = new KitLabel(message, IntakeStep::body, ColorToken::inkSecondary);
  cardMessage_->setWordWrap(true);
  cardMessage_->setAlignment(Qt::AlignHCenter);
  column->addWidget(cardMessage_);
  auto* actions = new QHBoxLayout;
  actions->setSpacing(12);
  actions->addStretch(1);
  cardPrimary_ = new kit::PillButton(primary, kit::PillButton::Kind::ink);
  cardPrimary_->setAccessibleName(primary);
  connect(cardPrimary_, &QAbstractButton::clicked, this, std::move(onPrimary));
  actions->addWidget(cardPrimary_);
  if (!model_->papers().empty()) {
    cardFallback_ =
        new kit::PillButton(kit::interfaceText("Keep what was read"), kit::PillButton::Kind::glass);
    connect(cardFallback_, &QAbstractButton::clicked, this, [this] { keepWhatWasRead(); });
  } else if (!returning_) {
    cardFallback_ =
        new kit::PillButton(kit::interfaceText("Enter by hand"), kit::PillButton::Kind::glass);
    connect(cardFallback_, &QAbstractButton::clicked, this, [this] { enterByHand(); });
  }
  if (cardFallback_ != nullptr) {
    cardFallback_->setAccessibleName(cardFallback_->text());
    actions->addWidget(cardFallback_);
  }
  actions->addStretch(1);
  column->addLayout(actions);
  column->addStretch(1);
  return page;
}

}  // namespace coffer
