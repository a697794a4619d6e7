// The editor's payee section of an expense or an income. The sheet places it
// under "Payee" for an expense and "Paid by" for an income:
//   new PayeeSection(draft, store, recent.payees, suggestCategory)
// and hands it the recently used payees once they are read
// (`setRecentPayees`). It holds the typed name of the shop, person or
// company ("Who paid you" for an income), written straight into the
// draft's payee text, and under it the suggestions: the recently used
// payees while the text is blank, else the payees whose names contain what
// is typed. Each change of the payee text, and each picked suggestion, runs
// `suggestCategory` with the new text (the sheet fills an empty category
// from it).
#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "app/drafts/transaction_draft.h"
#include "app/editor/payee_suggestions.h"
#include "app/kit/row_button.h"

class QLineEdit;
class QVBoxLayout;

namespace coffer {

class CofferStore;

namespace kit {
class KitLabel;
}

// One suggestion: the payee's name in the muted colour, a row that is one
// button announced by the name. Tab passes it by: the arrow keys reach it
// from the payee field.
class PayeeSuggestionButton : public kit::RowButton {
  Q_OBJECT

 public:
  explicit PayeeSuggestionButton(QWidget* parent = nullptr);

  const Payee& payee() const noexcept { return payee_; }
  QString text() const;
  void setPayee(Payee payee);

 private:
  Payee payee_;
  kit::KitLabel* name_;
};

class PayeeSection : public QWidget {
  Q_OBJECT

 public:
  using SuggestCategory = std::function<void(const std::string& payeeText)>;

  // The draft and the store outlive the section.
  PayeeSection(TransactionDraft& draft, CofferStore& store, std::vector<Uuid> recentPayees,
               SuggestCategory suggestCategory, QWidget* parent = nullptr);

  void setRecentPayees(std::vector<Uuid> recentPayees);

  QLineEdit* field() const noexcept { return field_; }
  // "Who paid you" for an income, "Shop, person or company" otherwise.
  static QString fieldTitle(DraftShape shape);
  // Shown over the recent payees.
  kit::KitLabel* recentCaption() const noexcept { return caption_; }
  // The suggestions shown now, in order.
  std::vector<PayeeSuggestionButton*> suggestionButtons() const;
  std::vector<Payee> recentPayees() const;
  std::vector<Payee> payeeMatches() const;

  // A suggestion's action: its name becomes the payee text, then the
  // category is suggested from it.
  void choosePayee(const Payee& payee);

 protected:
  // Down from the field goes through the suggestions shown, Up back to it.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void payeeTextChanged();
  void showTitle();
  void showSuggestions();

  TransactionDraft& draft_;
  CofferStore& store_;
  std::vector<Uuid> recent_;
  SuggestCategory suggestCategory_;
  PayeeSuggestions suggestions_;
  QLineEdit* field_ = nullptr;
  QWidget* captionRow_ = nullptr;
  kit::KitLabel* caption_ = nullptr;
  QVBoxLayout* buttonColumn_ = nullptr;
  // Made as needed and kept: a clicked button is never destroyed under its
  // own signal.
  std::vector<PayeeSuggestionButton*> buttons_;
};

}  // namespace coffer
