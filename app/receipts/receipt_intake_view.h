// The receipt intake sheet: one intake model (made by the caller, held for
// the sheet's life) and, for each of its phases, what belongs to it: the
// progress panel while the file chooser opens or a receipt is read, the
// shop, the categories and the items steps, the card that asks for a
// receipt and the card that says nothing could be read. On first showing
// it asks for a receipt: the file chooser opens over the "Choose the
// receipt" card. A chosen file becomes page pictures on the store's pool
// and the model reads them.
//
// It is opened by the navigator (no `returning`: "Enter by hand" queues the
// editor for a transaction typed by hand) or by a transaction's items
// sheet (with `returning`). The categories the receipt covers are the
// sheet's own selection, kept across steps; Continue in the categories
// step refuses an empty one with a note, otherwise hands it to the model.
#pragma once

#include <QFileDialog>
#include <QPointer>
#include <QWidget>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/kit/feedback.h"
#include "app/kit/glass.h"
#include "app/receipts/receipt_categories_step.h"
#include "app/receipts/receipt_intake_model.h"

class QStackedWidget;

namespace coffer {

class CofferStore;
class Navigator;
class ReceiptItemsStep;
class ReceiptMerchantStep;
class TransactionDraft;
class ReceiptTextRecognizer;

namespace kit {
class AlertBox;
class AmountText;
class KitLabel;
class PillButton;
class RowButton;
class SheetStack;
}  // namespace kit

class ReceiptIntakeView : public QWidget {
  Q_OBJECT

 public:
  using Returning = std::function<void(const StagedReceipt&, const std::vector<SuggestionKey>&)>;
  using Phase = ReceiptIntakeModel::Phase;

  static constexpr int kMinimumWidth = 620;
  static constexpr int kMinimumHeight = 560;

  // The sheet takes `model` as its child. Without `recognizer` pages are
  // read by the on-device recognizer in its default languages.
  ReceiptIntakeView(CofferStore& store, Navigator* navigator, ReceiptIntakeModel* model,
                    Returning returning = {},
                    std::shared_ptr<ReceiptTextRecognizer> recognizer = nullptr,
                    kit::FeedbackSink* feedback = nullptr, QWidget* parent = nullptr);
  ~ReceiptIntakeView() override;

  ReceiptIntakeModel& model() noexcept { return *model_; }
  const std::vector<Uuid>& categorySelection() const noexcept { return categorySelection_; }
  const std::optional<MissingField<ReceiptCategoriesStep::Field>>& categoriesMissing()
      const noexcept {
    return categoriesMissing_;
  }

  // The start step: in `capturing`, the "Choose the receipt" card and the
  // file chooser; in any other phase nothing.
  void askForReceipt();
  // The file chooser's answer; none (cancelled) changes nothing. Done when
  // the read of its pages has ended.
  QFuture<void> importChosenFile(const std::optional<std::filesystem::path>& file);
  // No pages: the card says the file could not be opened; otherwise the
  // model reads them. Done when the read has ended.
  QFuture<void> readPages(std::vector<std::vector<std::uint8_t>> pages);
  // The card actions.
  void tryAnotherPhoto();
  // Of receipts side by side, the one at `index` (left to right) read alone.
  // Done when the read has ended.
  QFuture<void> readSide(std::size_t index);
  void chooseFile();
  void keepWhatWasRead();
  void enterByHand();
  // The toolbar's confirm button: Continue in the shop and the categories
  // steps, "Add" or "Continue" in the items step.
  void continueStep();
  bool isConfirmingShop() const noexcept { return confirming_; }
  // The items step's confirm: the totals check when the receipts' totals
  // and the items disagree, else finish().
  void confirmItems();
  // The end: the staged receipt to `returning`, or a new transaction in
  // the editor; then the sheet closes.
  void finish();
  // The new transaction filled from the receipt (finish() without
  // `returning`).
  std::shared_ptr<TransactionDraft> receiptDraft() const;
  // "Scan another receipt" and "Try another photo".
  void scanAnother();

  // The totals check while it is open.
  bool isSettlingDifference() const;
  kit::AlertBox* totalsCheck() const;
  // "Add the difference as an item": null while there is no difference.
  kit::PillButton* addDifferenceChoice() const noexcept { return addDifference_; }
  kit::PillButton* useItemsTotalChoice() const noexcept { return useItemsTotal_; }
  kit::PillButton* cancelSettling() const noexcept { return cancelSettling_; }

  // The receipts bar under the items step; null in other phases or before
  // a receipt is read.
  struct Chip {
    Uuid paperID;
    kit::KitLabel* name = nullptr;
    kit::AmountText* amount = nullptr;
    kit::RowButton* remove = nullptr;
  };
  QWidget* receiptsBar() const noexcept { return bar_; }
  kit::KitLabel* receiptCount() const noexcept { return barCount_; }
  kit::RowButton* scanAnotherButton() const noexcept { return scanAnother_; }
  // One per receipt, shown with two receipts or more.
  const std::vector<Chip>& chips() const noexcept { return chips_; }
  // A chip's name: the shop's, else the printed one, else "Receipt".
  QString chipName(const StagedPaper& paper) const;

  bool isImporting() const;
  QFileDialog* importer() const noexcept { return importer_; }

  kit::SheetStack* stack() const noexcept { return stack_; }
  QStackedWidget* pages() const noexcept { return pages_; }
  kit::PillButton* cancelButton() const noexcept { return cancel_; }
  kit::PillButton* continueButton() const noexcept { return continue_; }
  // The capture panel's line.
  kit::KitLabel* progressText() const noexcept { return progressText_; }
  // The card on show: its title, message and buttons.
  kit::KitLabel* cardTitle() const noexcept { return cardTitle_; }
  kit::KitLabel* cardMessage() const noexcept { return cardMessage_; }
  kit::PillButton* cardPrimary() const noexcept { return cardPrimary_; }
  // "Keep what was read" or "Enter by hand"; null when the card offers none.
  kit::PillButton* cardFallback() const noexcept { return cardFallback_; }
  // The shop step and its printed shop name.
  ReceiptMerchantStep* merchantStep() const noexcept { return merchantStep_; }
  kit::KitLabel* shopName() const noexcept;
  ReceiptCategoriesStep* categoriesStep() const noexcept { return categoriesStep_; }
  ReceiptItemsStep* itemsStep() const noexcept { return itemsStep_; }

  // The step title of a phase.
  static QString title(const Phase& phase);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void showPhase();
  QWidget* capturePanel();
  QWidget* itemsPage();
  void showBar();
  void showConfirm();
  void openTotalsCheck();
  // `more` are further buttons after the primary one.
  QWidget* card(const char* symbol, const QString& title, const QString& message,
                const QString& primary, std::function<void()> onPrimary,
                std::vector<std::pair<QString, std::function<void()>>> more = {});
  QWidget* sidesCard();

  CofferStore& store_;
  QPointer<Navigator> navigator_;
  ReceiptIntakeModel* model_;
  Returning returning_;
  std::shared_ptr<ReceiptTextRecognizer> recognizer_;
  kit::FeedbackSink* feedback_;
  kit::NoFeedbackSink noFeedback_;
  kit::FeedbackTrigger<bool> cardFeedback_;
  std::vector<Uuid> categorySelection_;
  std::optional<MissingField<ReceiptCategoriesStep::Field>> categoriesMissing_;
  bool asked_ = false;
  bool confirming_ = false;
  std::optional<Phase> shown_;

  kit::SheetStack* stack_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  QWidget* page_ = nullptr;
  kit::PillButton* cancel_ = nullptr;
  kit::PillButton* continue_ = nullptr;
  kit::KitLabel* progressText_ = nullptr;
  kit::KitLabel* cardTitle_ = nullptr;
  kit::KitLabel* cardMessage_ = nullptr;
  kit::PillButton* cardPrimary_ = nullptr;
  kit::PillButton* cardFallback_ = nullptr;
  ReceiptMerchantStep* merchantStep_ = nullptr;
  QPointer<kit::AlertBox> totalsCheck_;
  // The totals check's choices, gone with it.
  QPointer<kit::PillButton> addDifference_;
  QPointer<kit::PillButton> useItemsTotal_;
  QPointer<kit::PillButton> cancelSettling_;
  QWidget* bar_ = nullptr;
  QWidget* chipRow_ = nullptr;
  kit::KitLabel* barCount_ = nullptr;
  kit::RowButton* scanAnother_ = nullptr;
  std::vector<Chip> chips_;
  ReceiptCategoriesStep* categoriesStep_ = nullptr;
  ReceiptItemsStep* itemsStep_ = nullptr;
  QPointer<QFileDialog> importer_;
};

}  // namespace coffer
