/*
 * Shows one receipt intake as a sheet whose page follows the model's phase. Presses and the file
 * chooser write to the model; its `changed` signal comes back to `showPhase`, which builds a new
 * page, and to `showBar` and `showConfirm`, which refresh the receipt bar and the Continue button.
 * A chosen file goes through `importChosenFile` and `readPages` into the model's reading, and the
 * phases that follow bring up the shop, category and item steps. `continueStep` moves on from each
 * of those, and `finish` hands the staged receipt to the returning callback or, as a transaction
 * draft, to the navigator. Page widgets belong to the page on show, so pointers to them hold until
 * the next phase change.
 */
#include "app/receipts/receipt_intake_view.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <cstdlib>
#include <limits>

#include "app/drafts/transaction_draft.h"
#include "app/kit/alert_box.h"
#include "app/kit/amount_format.h"
#include "app/kit/amount_text.h"
#include "app/kit/design_tokens.h"
#include "app/kit/file_panel.h"
#include "app/kit/glass.h"
#include "app/kit/glass_chrome.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/progress_bar.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/theme.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"
#include "app/model/receipt_intake_reads.h"
#include "app/navigation/navigator.h"
#include "app/receipts/receipt_items_step.h"
#include "app/receipts/receipt_merchant_step.h"
#include "app/support/late_answer.h"
#include "core/money/amount_text.h"
#include "core/support/app_language.h"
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

// The phases drawn by `card`. `showPhase` feeds the answer to `cardFeedback_`, whose condition is
// met when a card follows a page that was none, so one card replacing another does not meet it.
bool isCardPhase(const ReceiptIntakeModel::Phase& phase) {
  return phase.kind == PhaseCase::blocked || phase.kind == PhaseCase::nothingFound ||
         phase.kind == PhaseCase::sideBySide;
}

// A receipt chip's capsule, in the raised fill.
class IntakeChip : public QWidget {
 public:
  // The layout has to stay a QHBoxLayout: `showBar` casts it back to one when it fills the
  // capsule.
  IntakeChip() {
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(12, 4, 12, 4);
    line->setSpacing(4);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kit::tokenColor(ColorToken::surfaceRaised, kit::appearanceFor(this)));
    // Half a pixel is taken off each side so the smoothed edge stays inside the widget. The radius
    // is half the remaining height: a chip 25 high gives an area of 24 and round ends of 12.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRoundedRect(area, area.height() / 2, area.height() / 2);
  }
};

// Drops the sign for the draft's amount text: -1250 minor units become 1250. The smallest 64-bit
// value has no positive counterpart and negating it would overflow, so it is returned as it is.
Money absoluteMoney(Money money) {
  if (money.minorUnits < 0 && money.minorUnits != std::numeric_limits<std::int64_t>::min())
    money.minorUnits = -money.minorUnits;
  return money;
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
  // As a QObject child the model is deleted with this view, so whoever made it must not use it
  // after the sheet is gone.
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
  // The bar counts and lists the papers, and the button's state in the items phase rests on their
  // lines and totals, so a write to `papers` refreshes both. A phase change needs no extra call
  // here, as `showPhase` ends in `showConfirm`.
  connect(model_, &ReceiptIntakeModel::changed, this, [this](ReceiptIntakeModel::Observed field) {
    if (field == ReceiptIntakeModel::Observed::phase) showPhase();
    if (field == ReceiptIntakeModel::Observed::papers) {
      showBar();
      showConfirm();
    }
  });
  // The model had its phase before the connection above existed, so the first page has to be asked
  // for.
  showPhase();
}

// The file panel is made for `window()`, which can be a widget other than this view, so it is
// deleted here and not left to the view's own children.
ReceiptIntakeView::~ReceiptIntakeView() {
  if (importer_) importer_->deleteLater();
  if (totalsCheck_) totalsCheck_->deleteLater();
}

// True for as long as the box exists. The box deletes itself after closing, once control is back
// in the event loop, so this can still be true for a moment after a choice was pressed.
bool ReceiptIntakeView::isSettlingDifference() const { return !totalsCheck_.isNull(); }
kit::AlertBox* ReceiptIntakeView::totalsCheck() const { return totalsCheck_; }

// Null outside the merchant phase, because `showPhase` clears `merchantStep_` on each change of
// page.
kit::KitLabel* ReceiptIntakeView::shopName() const noexcept {
  return merchantStep_ != nullptr ? merchantStep_->printedName() : nullptr;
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
    case PhaseCase::sideBySide:
      return kit::interfaceText("Receipt");
  }
  return {};
}

void ReceiptIntakeView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A widget gets a show event each time it is shown again, but the chooser should open by itself
  // just the first time.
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

// Opens the chooser by itself, on first showing and after `scanAnother`, and just while the model
// is in `capturing`. If the phase moved on before the queued call ran, nothing opens.
void ReceiptIntakeView::askForReceipt() {
  if (model_->phase().kind != PhaseCase::capturing) return;
  // Set before the chooser opens, so the card with its own button already lies beneath it.
  // Cancelling the chooser selects no file and writes no phase, and the user is left on that card
  // instead of a busy page.
  model_->setPhase(Phase::blocked(localizedInAppLanguage(
      "Choose a photo or a PDF of the receipt. It is read on this computer.")));
  chooseFile();
}

// One panel is made on first use and opened again later. Its signal is connected where it is made;
// connecting on each opening would import one choice several times. A call while the panel is
// visible does nothing.
void ReceiptIntakeView::chooseFile() {
  if (importer_ && importer_->isVisible()) return;
  if (!importer_) {
    importer_ =
        kit::filePanel(window(), kit::interfaceText("Choose the receipt"), kit::FileFolder::papers);
    importer_->setFileMode(QFileDialog::ExistingFile);
    importer_->setAcceptMode(QFileDialog::AcceptOpen);
    // Each ending is listed in both cases because a name filter can be matched with regard to
    // case.
    importer_->setNameFilter(kit::interfaceText("Photos and PDFs") +
                             QStringLiteral(" (*.jpg *.jpeg *.png *.heic *.pdf *.JPG *.JPEG "
                                            "*.PNG *.HEIC *.PDF)"));
    // Blocks this window alone. `open` returns at once, so the choice arrives later through
    // `fileSelected`.
    importer_->setWindowModality(Qt::WindowModal);
    connect(importer_, &QFileDialog::fileSelected, this, [this](const QString& file) {
      importChosenFile(std::filesystem::path(file.toStdString()));
    });
  }
  // Set on each opening, since the panel is reused and would otherwise stay where it was last
  // left.
  importer_->setDirectory(kit::startingFolder(kit::FileFolder::papers));
  importer_->open();
}

bool ReceiptIntakeView::isImporting() const { return importer_ && importer_->isVisible(); }

// No file or an empty path leaves the phase alone and gives a finished future. Otherwise the
// file's pages are fetched first and `readPages` takes them when they arrive.
QFuture<void> ReceiptIntakeView::importChosenFile(
    const std::optional<std::filesystem::path>& file) {
  if (!file || file->empty()) return QtFuture::makeReadyFuture();
  return deliverTo(
      this, receiptFilePages(store_, *file),
      [this](std::vector<std::vector<std::uint8_t>> pages) { return readPages(std::move(pages)); });
}

// An empty list stands for a file that gave no page, and puts up the choosing card with another
// sentence. Blocked phases compare by text too, so the first failure replaces the card that
// invited a choice; a second failure in a row writes an equal phase, which the model does not
// announce, and the card stays.
QFuture<void> ReceiptIntakeView::readPages(std::vector<std::vector<std::uint8_t>> pages) {
  if (pages.empty()) {
    model_->setPhase(
        Phase::blocked(localizedInAppLanguage("That photo couldn’t be opened. Try another one.")));
    return QtFuture::makeReadyFuture();
  }
  return model_->read(std::move(pages), recognizer_, store_);
}

void ReceiptIntakeView::tryAnotherPhoto() { scanAnother(); }

QFuture<void> ReceiptIntakeView::readSide(std::size_t index) {
  return model_->readSide(index, store_);
}

// Serves both another receipt for the same transaction and, through `tryAnotherPhoto`, a new
// attempt from a card. The chooser is queued so it opens after the press that led here has been
// dealt with and the page has changed.
void ReceiptIntakeView::scanAnother() {
  model_->scanAnother();
  QMetaObject::invokeMethod(
      this,
      [self = QPointer(this)] {
        if (self) self->askForReceipt();
      },
      Qt::QueuedConnection);
}

void ReceiptIntakeView::keepWhatWasRead() { model_->keepWhatWasRead(); }

// The request is queued before the sheet is dismissed. Without a navigator the sheet just closes.
void ReceiptIntakeView::enterByHand() {
  if (navigator_) navigator_->queueNext(Navigator::ManualRequest{});
  kit::dismissSheet(this);
}

// What the Continue button does in each phase; phases that hide the button fall through to the
// default and do nothing.
void ReceiptIntakeView::continueStep() {
  switch (model_->phase().kind) {
    case PhaseCase::merchant: {
      // A second press while the first runs would make the shop twice.
      if (confirming_) return;
      confirming_ = true;
      continue_->setEnabled(false);
      // Without a chosen payee the model falls back on the typed or printed name. The last
      // argument has the printed name remembered for the shop. The flag is cleared before
      // `showConfirm`, which reads it to decide whether the button may be pressed again.
      deliverTo(this, model_->confirmShop(model_->chosenPayeeID(), store_, true), [this] {
        confirming_ = false;
        showConfirm();
      });
      return;
    }
    case PhaseCase::items:
      confirmItems();
      return;
    case PhaseCase::categories: {
      // Continuing without a category keeps the phase and marks the field in the step. The state
      // is held in the view and passed on, because the step widget lives no longer than its page.
      if (categorySelection_.empty()) {
        categoriesMissing_ = MissingField<ReceiptCategoriesStep::Field>::after(
            categoriesMissing_, ReceiptCategoriesStep::Field::chosen,
            localizedInAppLanguage("Choose at least one category."));
        if (categoriesStep_ != nullptr) categoriesStep_->setMissing(categoriesMissing_);
        return;
      }
      // The order matters. The default category is taken from the chosen ones, so these are stored
      // first, and `setPhase` builds the items page before it returns, so the lines must have
      // their categories by then.
      model_->setChosenCategories(categorySelection_);
      model_->applyDefaultCategory();
      model_->setPhase(Phase::items());
      return;
    }
    default:
      return;
  }
}

// Replaces the whole page when the phase differs from the one on show. The steps are: forget the
// old page's widgets, build the new page, swap the two, then bring the button and the feedback up
// to date.
void ReceiptIntakeView::showPhase() {
  const Phase phase = model_->phase();
  // A card shown again for the same phase keeps its page.
  if (shown_ && *shown_ == phase) return;
  shown_ = phase;
  stack_->setTitle(title(phase));
  // The box settles the totals of the items page and has no meaning over another one. Rejecting it
  // applies neither choice.
  if (phase.kind != PhaseCase::items && totalsCheck_) totalsCheck_->reject();

  QWidget* page = nullptr;
  // These point into the page about to be deleted. They are cleared before the switch because the
  // builders below set those of the new page, and because `showBar`, `shopName` and `card` take
  // null to mean that the part is absent.
  categoriesStep_ = nullptr;
  itemsStep_ = nullptr;
  merchantStep_ = nullptr;
  bar_ = nullptr;
  chipRow_ = nullptr;
  barCount_ = nullptr;
  scanAnother_ = nullptr;
  // Drops the pointers alone; the chip widgets go with the old page.
  chips_.clear();
  progressText_ = nullptr;
  cardTitle_ = cardMessage_ = nullptr;
  cardPrimary_ = cardFallback_ = nullptr;
  switch (phase.kind) {
    case PhaseCase::capturing:
    case PhaseCase::reading:
      page = capturePanel();
      break;
    case PhaseCase::merchant:
      merchantStep_ = new ReceiptMerchantStep(store_, *model_);
      page = merchantStep_;
      break;
    case PhaseCase::categories:
      // The selection lives in the view and reaches the model on Continue, so ticking a category
      // does not yet touch the receipt, and coming back to this phase shows the earlier choice.
      categoriesStep_ = new ReceiptCategoriesStep(
          store_, *model_,
          kit::Binding<std::vector<Uuid>>{
              [this] { return categorySelection_; },
              [this](std::vector<Uuid> chosen) { categorySelection_ = std::move(chosen); }},
          feedback_);
      page = categoriesStep_;
      break;
    case PhaseCase::items:
      page = itemsPage();
      break;
    case PhaseCase::nothingFound:
      page = card("doc.questionmark", kit::interfaceText("Nothing readable in that photo"),
                  kit::interfaceText("Creases, faded print or a shadow are the usual cause. Try "
                                     "another photo, or enter the transaction by hand."),
                  kit::interfaceText("Try another photo"), [this] { tryAnotherPhoto(); });
      break;
    case PhaseCase::sideBySide:
      page = sidesCard();
      break;
    case PhaseCase::blocked:
      page = card("doc.viewfinder", kit::interfaceText("Choose the receipt"),
                  QString::fromStdString(phase.text), kit::interfaceText("Choose a photo or a PDF"),
                  [this] { chooseFile(); });
      break;
  }
  // The new page is in place before the old one leaves, so the stack is not empty in between.
  // Removing a page from the stack does not delete it. The deletion is deferred because the press
  // that changed the phase may come from a button on that very page, which must outlive its own
  // signal.
  pages_->addWidget(page);
  pages_->setCurrentWidget(page);
  if (page_ != nullptr) {
    pages_->removeWidget(page_);
    page_->hide();
    page_->deleteLater();
  }
  page_ = page;
  if (categoriesStep_ != nullptr) categoriesStep_->setFocus();
  showConfirm();
  cardFeedback_.update(isCardPhase(phase));
}

// Sets the button's visibility, text and state from the model. With a returning callback the items
// phase ends in "Add", as the receipt goes back to the caller and no editor follows.
void ReceiptIntakeView::showConfirm() {
  const PhaseCase kind = model_->phase().kind;
  const bool confirms =
      kind == PhaseCase::merchant || kind == PhaseCase::categories || kind == PhaseCase::items;
  continue_->setVisible(confirms);
  const QString text = kind == PhaseCase::items && returning_ ? kit::interfaceText("Add")
                                                              : kit::interfaceText("Continue");
  continue_->setText(text);
  continue_->setAccessibleName(text);
  // While a shop is being confirmed, a refresh must not enable the button again. The items phase
  // has its own rule: one line or a total is enough, so a receipt of which just the total was read
  // can still go on.
  bool enabled = !confirming_;
  if (kind == PhaseCase::items)
    enabled = !model_->allLines().empty() || model_->receiptTotal().has_value();
  continue_->setEnabled(enabled);
}

// Ends the items phase, asking first when the totals disagree: a stated total of 20.00 against
// items of 18.50 opens the box. Without a stated total or without lines there is no difference,
// and the receipt goes straight to `finish`.
void ReceiptIntakeView::confirmItems() {
  if (model_->phase().kind != PhaseCase::items || !continue_->isEnabled()) return;
  if (model_->totalsDiffer()) {
    openTotalsCheck();
    return;
  }
  finish();
}

// Puts up the choice between two ways to settle the totals and returns without waiting. Either
// choice closes the box, changes the model and calls `finish` directly, so the totals are not
// asked about twice. One box at a time.
void ReceiptIntakeView::openTotalsCheck() {
  if (totalsCheck_) return;
  auto* box = new kit::AlertBox(this);
  box->setAttribute(Qt::WA_DeleteOnClose);
  const QString heading = kit::interfaceText("The items don’t add up to the receipt total");
  box->setWindowTitle(heading);
  QVBoxLayout* column = box->column();
  auto* titleLabel = new KitLabel(heading, IntakeStep::title3, ColorToken::ink, box);
  titleLabel->setHeading(true);
  titleLabel->setWordWrap(true);
  titleLabel->setMinimumWidth(320);
  column->addWidget(titleLabel);
  auto* message = new KitLabel(kit::interfaceText("Choose how to settle it, or cancel and correct "
                                                  "the items against the receipt."),
                               IntakeStep::body, ColorToken::inkSecondary, box);
  message->setWordWrap(true);
  column->addWidget(message);
  column->addSpacing(12);
  const auto choice = [box, column](const QString& text, kit::PillButton::Kind kind) {
    auto* button = new kit::PillButton(text, kind, box);
    button->setAccessibleName(text);
    column->addWidget(button);
    return button;
  };
  // May still point to a button of an earlier box, and the style of the next button depends on it
  // being null when no difference is offered.
  addDifference_ = nullptr;
  if (model_->difference()) {
    addDifference_ =
        choice(kit::interfaceText("Add the difference as an item"), kit::PillButton::Kind::ink);
    // With 20.00 stated and items of 18.50, the model gets the difference of 1.50 as an item under
    // this name before `finish` takes the receipt.
    connect(addDifference_, &QAbstractButton::clicked, this, [this, box] {
      box->accept();
      model_->addDifference(localizedInAppLanguage("Difference"));
      finish();
    });
  }
  useItemsTotal_ =
      choice(kit::interfaceText("Use the items’ total as the receipt total"),
             addDifference_ != nullptr ? kit::PillButton::Kind::glass : kit::PillButton::Kind::ink);
  connect(useItemsTotal_, &QAbstractButton::clicked, this, [this, box] {
    box->accept();
    model_->useItemsTotal();
    finish();
  });
  cancelSettling_ = choice(kit::interfaceText("Cancel"), kit::PillButton::Kind::glass);
  // Cancelling leaves the model as it is and the items page open for corrections.
  connect(cancelSettling_, &QAbstractButton::clicked, box, &QDialog::reject);
  totalsCheck_ = box;
  box->open();
  // With the focus on Cancel, a space bar pressed straight away does not change the receipt.
  cancelSettling_->setFocus();
}

// Turns the intake into a draft for the transaction editor: shop, memo, amount, direction,
// categories, date, and the staged receipt with the declined suggestions. The first account is
// proposed, or none when there are no accounts.
std::shared_ptr<TransactionDraft> ReceiptIntakeView::receiptDraft() const {
  const std::vector<Account>& accounts = store_.accounts();
  auto draft = std::make_shared<TransactionDraft>(
      store_.today(), model_->currency(),
      accounts.empty() ? std::nullopt : std::optional<Uuid>(accounts.front().id));
  if (const auto payee = model_->merchantName(store_)) draft->setPayeeText(*payee);
  if (const auto memo = model_->receiptsMemo(store_)) draft->setMemo(*memo);
  const std::string locale = kit::amountLocaleID();
  // None when no paper has a total or a line. The amount field is then left unfilled, and the
  // items' total stands in for the sign and the split.
  const std::optional<Money> total = model_->receiptTotal();
  // Signed, so a refund's parts come out as its income and a discount line
  // still lowers its category.
  const Money signedTotal = total.value_or(model_->itemsTotal());
  // The text carries no sign; the direction goes into the shape. A total of -1250 minor units is
  // written as 12.50 and the draft becomes income.
  if (total) draft->setAmountText(plainAmountText(absoluteMoney(*total), locale));
  if (signedTotal.minorUnits < 0) draft->setShape(DraftShape::income);
  // The parts are already turned by the direction: a refund of -1250 made of -1000 and -250 gives
  // 1000 and 250. In a purchase of 2000 made of 2300 and -300, the second part stays negative.
  const std::vector<ReceiptIntakeModel::CategoryAmount> entries =
      model_->transactionSplit(signedTotal);
  // With nothing to split, the first chosen category stands for the whole. A single entry needs no
  // split either, since its amount equals the total; two or more become parts.
  if (entries.empty()) {
    if (!model_->chosenCategories().empty())
      draft->setCategoryID(model_->chosenCategories().front());
  } else if (entries.size() == 1) {
    draft->setCategoryID(entries.front().categoryID);
  } else {
    std::vector<TransactionDraft::Part> parts;
    for (const auto& entry : entries) {
      parts.push_back(TransactionDraft::Part{Uuid::timeOrdered(), std::nullopt, entry.categoryID,
                                             plainAmountText(entry.amount, locale)});
    }
    draft->setIsSplit(true);
    draft->setParts(std::move(parts));
  }
  // The draft was made with today's date and keeps it when the receipt gave none.
  if (model_->date() && *model_->date() != draft->date()) draft->setDate(*model_->date());
  draft->setStatus(TransactionStatus::cleared);
  draft->setStaged(model_->stagedReceipt());
  draft->setStagedDeclines(model_->declines());
  return draft;
}

// Ends the intake in one of two ways, the callback taking precedence over the navigator; with
// neither, the sheet closes and the receipt goes nowhere. The model belongs to this view, so
// everything is taken from it before the sheet is dismissed.
void ReceiptIntakeView::finish() {
  if (returning_) {
    returning_(model_->stagedReceipt(), model_->declines());
  } else if (navigator_) {
    navigator_->queueNext(Navigator::EditorRequest{receiptDraft()});
  }
  kit::dismissSheet(this);
}

// The payee's name comes first, then the printed name, then a general word; an empty printed name
// counts as none.
QString ReceiptIntakeView::chipName(const StagedPaper& paper) const {
  if (const auto name = store_.payeeName(paper.payeeID)) return QString::fromStdString(*name);
  if (paper.printedMerchant && !paper.printedMerchant->empty())
    return QString::fromStdString(*paper.printedMerchant);
  return QString::fromStdString(localizedInAppLanguage("Receipt"));
}

QWidget* ReceiptIntakeView::itemsPage() {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  itemsStep_ = new ReceiptItemsStep(store_, *model_);
  column->addWidget(itemsStep_, 1);

  auto* bar = new kit::FloatingChrome(kit::VerticalEdge::bottom);
  auto* barColumn = new QVBoxLayout(bar);
  barColumn->setContentsMargins(16, 12, 16, 12);
  barColumn->setSpacing(8);
  // The chips sit in a scroll area without visible bars, so a long row of receipts does not force
  // the sheet wider.
  auto* chips = new QScrollArea;
  chips->setFrameShape(QFrame::NoFrame);
  chips->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  chips->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  chips->setWidgetResizable(true);
  chips->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  chips->setStyleSheet(
      QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: "
                     "transparent; }"));
  chips->viewport()->setAutoFillBackground(false);
  chipRow_ = new QWidget;
  chipRow_->setAutoFillBackground(false);
  auto* chipLine = new QHBoxLayout(chipRow_);
  chipLine->setContentsMargins(0, 0, 0, 0);
  chipLine->setSpacing(8);
  // Makes the scroll area the grandparent of `chipRow_`, with the viewport between them. `showBar`
  // reaches it by two `parentWidget` steps, so another widget put in between would make it hide
  // and size the wrong one.
  chips->setWidget(chipRow_);
  barColumn->addWidget(chips);
  auto* countLine = new QHBoxLayout;
  countLine->setSpacing(16);
  barCount_ = new KitLabel(QString(), IntakeStep::caption, ColorToken::inkSecondary);
  countLine->addWidget(barCount_, 0, Qt::AlignVCenter);
  countLine->addStretch(1);
  countLine->addSpacing(8);
  scanAnother_ = new kit::RowButton;
  scanAnother_->setAccessibleName(kit::interfaceText("Scan another receipt"));
  auto* scanLine = new QHBoxLayout(scanAnother_);
  scanLine->setContentsMargins(6, 4, 6, 4);
  scanLine->setSpacing(6);
  scanLine->addWidget(new kit::SymbolMark("doc.badge.plus", 14, ColorToken::accent), 0,
                      Qt::AlignVCenter);
  scanLine->addWidget(new KitLabel(kit::interfaceText("Scan another receipt"), IntakeStep::caption,
                                   ColorToken::accent),
                      0, Qt::AlignVCenter);
  connect(scanAnother_, &QAbstractButton::clicked, this, [this] { scanAnother(); });
  countLine->addWidget(scanAnother_, 0, Qt::AlignVCenter);
  barColumn->addLayout(countLine);
  column->addWidget(bar);
  // Has to be set before `showBar`, which returns at once while `bar_` is null.
  bar_ = bar;
  showBar();
  return page;
}

// Rebuilds the bar from the papers, on building the items page and on each write to them. On other
// pages there is no bar and nothing happens.
void ReceiptIntakeView::showBar() {
  if (bar_ == nullptr) return;
  const std::vector<StagedPaper>& papers = model_->papers();
  bar_->setVisible(!papers.empty());
  // No papers would also give the text for one, but the bar is hidden then.
  barCount_->setText(papers.size() < 2
                         ? kit::interfaceText("One receipt so far")
                         : kit::interfaceText("{count} receipts in this transaction",
                                              {{"count", std::to_string(papers.size())}}));
  auto* line = static_cast<QHBoxLayout*>(chipRow_->layout());
  // A remove press reaches this loop inside its own `clicked` signal, by way of `removePaper` and
  // the model's `changed`. Hence the capsules are hidden now and deleted later. The button's
  // parent is the capsule, as the capsule's layout took it in.
  for (const Chip& chip : chips_) {
    QWidget* capsule = chip.remove->parentWidget();
    line->removeWidget(capsule);
    capsule->hide();
    capsule->deleteLater();
  }
  // What is left in the layout is the stretch of the previous run. `takeAt` gives up ownership, so
  // the item is deleted here; otherwise each refresh would add one more stretch.
  chips_.clear();
  while (QLayoutItem* item = line->takeAt(0)) delete item;
  // A single receipt gets no chip, as the count below already tells of it; from two on, each can
  // be seen and removed.
  chipRow_->parentWidget()->parentWidget()->setVisible(papers.size() >= 2);
  if (papers.size() < 2) return;
  // `paper` refers into the model's vector, which may have been replaced by the time a chip is
  // pressed, so the remove handler keeps a copy of the id.
  for (const StagedPaper& paper : papers) {
    auto* capsule = new IntakeChip;
    auto* capsuleLine = static_cast<QHBoxLayout*>(capsule->layout());
    Chip chip{.paperID = paper.id};
    chip.name = new KitLabel(chipName(paper), IntakeStep::caption, ColorToken::ink);
    capsuleLine->addWidget(chip.name, 0, Qt::AlignVCenter);
    // The printed total is shown where there is one, else the sum of the paper's items in the
    // intake's currency.
    chip.amount =
        new kit::AmountText(paper.statedTotal.value_or(paper.itemsTotal(model_->currency())),
                            kit::AmountText::Size::small);
    capsuleLine->addWidget(chip.amount, 0, Qt::AlignVCenter);
    chip.remove = new kit::RowButton;
    chip.remove->setAccessibleName(kit::interfaceText("Remove this receipt"));
    auto* removeLine = new QHBoxLayout(chip.remove);
    removeLine->setContentsMargins(2, 2, 2, 2);
    removeLine->addWidget(new kit::SymbolMark("xmark.circle.fill", 14, ColorToken::inkTertiary));
    // The chips are dropped later, so the pressed one outlives its press.
    connect(chip.remove, &QAbstractButton::clicked, this,
            [this, id = paper.id] { model_->removePaper(id); });
    capsuleLine->addWidget(chip.remove, 0, Qt::AlignVCenter);
    line->addWidget(capsule);
    chips_.push_back(chip);
  }
  line->addStretch(1);
  // Measured after the chips are in, since the scroll area does not take its height from its
  // content by itself.
  chipRow_->parentWidget()->parentWidget()->setFixedHeight(chipRow_->sizeHint().height());
}

// The text is settled when the page is built. That is enough, because `capturing` and `reading`
// are different phases and each gets a panel of its own.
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

// Builds the page for a phase that needs a decision: symbol, heading, message, the primary button,
// then those in `more`. A last button offers a way out without another photo, and which one
// depends on the papers and on how the sheet was opened.
QWidget* ReceiptIntakeView::card(const char* symbol, const QString& title, const QString& message,
                                 const QString& primary, std::function<void()> onPrimary,
                                 std::vector<std::pair<QString, std::function<void()>>> more) {
  const bool several = !more.empty();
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
  for (auto& [text, onClick] : more) {
    auto* button = new kit::PillButton(text, kit::PillButton::Kind::glass);
    button->setAccessibleName(text);
    connect(button, &QAbstractButton::clicked, this, std::move(onClick));
    actions->addWidget(button);
  }
  // With papers settled, the way out is to go on with them. Without any, it is typing the
  // transaction by hand, which is not offered when a caller waits for a receipt; `cardFallback_`
  // then stays null and the code below adds nothing.
  if (!model_->papers().empty()) {
    cardFallback_ =
        new kit::PillButton(kit::interfaceText("Keep what was read"), kit::PillButton::Kind::glass);
    connect(cardFallback_, &QAbstractButton::clicked, this, [this] { keepWhatWasRead(); });
  } else if (!returning_) {
    cardFallback_ =
        new kit::PillButton(kit::interfaceText("Enter by hand"), kit::PillButton::Kind::glass);
    connect(cardFallback_, &QAbstractButton::clicked, this, [this] { enterByHand(); });
  }
  actions->addStretch(1);
  column->addLayout(actions);
  if (cardFallback_ != nullptr) {
    cardFallback_->setAccessibleName(cardFallback_->text());
    // Below a row of several choices, on a row of its own.
    if (!several) {
      // The row holds a stretch, the primary button and a stretch, so the count is 3 and the
      // button goes in at 2, before the closing stretch, which keeps both buttons centred.
      actions->insertWidget(actions->count() - 1, cardFallback_);
    } else {
      auto* below = new QHBoxLayout;
      below->addStretch(1);
      below->addWidget(cardFallback_);
      below->addStretch(1);
      column->addLayout(below);
    }
  }
  column->addStretch(1);
  return page;
}

// Receipts side by side or one above the other: one button a receipt, left
// to right or top to bottom, and another photo for a picture cropped to one.
QWidget* ReceiptIntakeView::sidesCard() {
  const std::size_t count = model_->receiptsSideBySide();
  const bool stacked = model_->receiptsOneAboveAnother();
  // Two receipts are named by their place; any other count is numbered from one, so index 2 of
  // three reads "Receipt 3".
  const auto sideText = [count, stacked](std::size_t index) {
    if (count == 2 && stacked)
      return index == 0 ? kit::interfaceText("Upper receipt") : kit::interfaceText("Lower receipt");
    if (count == 2)
      return index == 0 ? kit::interfaceText("Left receipt") : kit::interfaceText("Right receipt");
    return kit::interfaceText("Receipt {number}",
                              {{"number", static_cast<std::int64_t>(index + 1)}});
  };
  // The index is captured by value, as the handlers outlive the loop. The returned future is not
  // kept: the outcome shows through the model's phase.
  const auto reader = [this](std::size_t index) { return [this, index] { readSide(index); }; };
  std::vector<std::pair<QString, std::function<void()>>> more;
  // Starts at 1 because receipt 0 is the card's primary button. Three receipts give one primary
  // button, two more, and the one for another photo.
  for (std::size_t i = 1; i < count; ++i) more.emplace_back(sideText(i), reader(i));
  more.emplace_back(kit::interfaceText("Try another photo"), [this] { tryAnotherPhoto(); });
  return card("doc.on.doc", kit::interfaceText("More than one receipt in this photo"),
              kit::interfaceText("Choose the receipt to read, or crop the photo to one receipt "
                                 "and choose it again."),
              sideText(0), reader(0), std::move(more));
}

}  // namespace coffer
