// The step of a receipt intake that settles the shop: the name as printed,
// the shops the matcher proposed for it with why, any other shop picked
// from the shop list, or a new shop with its name and up to four shops of
// similar names offered instead. The step only records the choice in the
// intake model; Continue of the intake sheet confirms it. Its one write is
// "Don’t suggest these shops again", which declines every candidate and
// moves the intake on with a new shop.
#pragma once

#include <QFuture>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "core/categories/payee.h"
#include "core/categories/payee_matcher.h"
#include "core/support/uuid.h"

class QLineEdit;

namespace coffer {

class CofferStore;
class PayeeBrowser;
class ReceiptIntakeModel;

namespace kit {
class Form;
class FormSection;
class KitLabel;
class RowButton;
class SheetHost;
}  // namespace kit

class ReceiptMerchantStep : public QWidget {
  Q_OBJECT

 public:
  ReceiptMerchantStep(CofferStore& store, ReceiptIntakeModel& model, QWidget* parent = nullptr);
  ~ReceiptMerchantStep() override;

  // Why the matcher proposed a shop, in the interface language.
  static QString reason(PayeeMatchTier tier);
  // The shops offered for the typed name, at most four: the matcher's
  // matches, then the shops whose name holds it (those starting with it
  // first), the receipt's candidates and repeats left out. None for a
  // trimmed name under two characters.
  std::vector<Payee> suggestions() const;

  // "Choose another shop…": the shop list, whose pick becomes the choice.
  PayeeBrowser* browse();
  bool isBrowsing() const;
  PayeeBrowser* browser() const;
  // "Don’t suggest these shops again"; done when the intake moved on.
  QFuture<void> declineCandidates();

  // One row of the shop choices: the shop (none for the new-shop row), its
  // button, whether it carries the checkmark.
  struct ChoiceRow {
    std::optional<Uuid> payeeID;
    kit::RowButton* button = nullptr;
    kit::KitLabel* title = nullptr;
    kit::KitLabel* note = nullptr;
    bool isChosen = false;
  };
  kit::Form* form() const noexcept { return form_; }
  kit::KitLabel* printedName() const noexcept { return printed_; }
  kit::FormSection* choiceSection() const noexcept { return choices_; }
  // Candidates, then the shop chosen from the list, then the new shop.
  const std::vector<ChoiceRow>& choiceRows() const noexcept { return choiceRows_; }
  kit::RowButton* browseButton() const noexcept { return browse_; }
  kit::FormSection* noteSection() const noexcept { return noteSection_; }
  kit::RowButton* declineButton() const noexcept { return decline_; }
  kit::FormSection* newShopSection() const noexcept { return newShop_; }
  QLineEdit* nameField() const noexcept { return name_; }
  const std::vector<kit::RowButton*>& suggestionButtons() const noexcept { return suggested_; }
  kit::KitLabel* newShopCaption() const noexcept { return caption_; }

 private:
  void build();
  void showChoices();
  void showNewShop();

  CofferStore& store_;
  ReceiptIntakeModel& model_;
  QPointer<PayeeBrowser> browser_;
  QPointer<kit::SheetHost> browserSheet_;

  kit::Form* form_ = nullptr;
  kit::KitLabel* printed_ = nullptr;
  kit::FormSection* choices_ = nullptr;
  std::vector<ChoiceRow> choiceRows_;
  kit::RowButton* browse_ = nullptr;
  kit::FormSection* noteSection_ = nullptr;
  kit::RowButton* decline_ = nullptr;
  kit::FormSection* newShop_ = nullptr;
  QLineEdit* name_ = nullptr;
  std::vector<kit::RowButton*> suggested_;
  kit::KitLabel* caption_ = nullptr;
};

}  // namespace coffer
