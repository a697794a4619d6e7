/*
 * Keeps the payee field, the draft's payee text and the suggestion rows in step. Typing writes to
 * the draft, and the draft's change signal then updates the field, asks for a category and refills
 * the suggestions, so edits made elsewhere take the same path. The suggestions come from an index
 * of the store's payees that is rebuilt when the store reports a payee change. Suggestion buttons
 * are pooled: they are refilled or hidden and never removed, and an event filter moves the focus
 * between them and the field.
 */
#include "app/editor/payee_section.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "app/editor/editor_widgets_internal.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/model/coffer_store.h"

namespace coffer {

PayeeSuggestionButton::PayeeSuggestionButton(QWidget* parent) : kit::RowButton(parent) {
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(16, 6, 16, 6);
  name_ = new kit::KitLabel(QString(), kit::TypeRamp::Step::body, kit::ColorToken::inkSecondary);
  name_->setElided(true);
  line->addWidget(name_, 1, Qt::AlignVCenter);
  setFocusPolicy(Qt::ClickFocus);
}

QString PayeeSuggestionButton::text() const { return name_->text(); }

// Buttons are reused, so this replaces the whole payee, the visible name and the announced name
// together; a click reads the payee back.
void PayeeSuggestionButton::setPayee(Payee payee) {
  payee_ = std::move(payee);
  const QString name = QString::fromStdString(payee_.name);
  name_->setText(name);
  setAccessibleName(name);
}

PayeeSection::PayeeSection(TransactionDraft& draft, CofferStore& store,
                           std::vector<Uuid> recentPayees, SuggestCategory suggestCategory,
                           QWidget* parent)
    : QWidget(parent),
      draft_(draft),
      store_(store),
      recent_(std::move(recentPayees)),
      suggestCategory_(std::move(suggestCategory)),
      suggestions_(store.payees()) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  field_ = new QLineEdit(QString::fromStdString(draft_.payeeText()));
  field_->installEventFilter(this);
  column->addWidget(editor_widgets::editorRow(field_, 6));
  caption_ = new kit::KitLabel(kit::interfaceText("Recently used"), kit::TypeRamp::Step::caption,
                               kit::ColorToken::inkTertiary);
  captionRow_ = editor_widgets::editorRow(caption_, 4);
  column->addWidget(captionRow_);
  buttonColumn_ = new QVBoxLayout;
  buttonColumn_->setContentsMargins(0, 0, 0, 0);
  buttonColumn_->setSpacing(0);
  column->addLayout(buttonColumn_);
  showTitle();

  // textEdited fires for the user's typing but not for setText, so a text copied from the draft
  // into the field is not written back to the draft.
  connect(field_, &QLineEdit::textEdited, this,
          [this](const QString& text) { draft_.setPayeeText(text.toStdString()); });
  connect(&draft_, &TransactionDraft::changed, this, [this](TransactionDraft::Observed field) {
    if (field == TransactionDraft::Observed::payeeText) {
      payeeTextChanged();
    } else if (field == TransactionDraft::Observed::shape) {
      showTitle();
    }
  });
  connect(&store_.categoriesArea(), &CategoriesArea::changed, this,
          [this](CategoriesChange change) {
            if (change != CategoriesChange::payees) return;
            // The index holds its own list and lower-cased names, so it is made anew before the
            // rows are refilled from it.
            suggestions_ = PayeeSuggestions(store_.payees());
            showSuggestions();
          });
  showSuggestions();
}

void PayeeSection::setRecentPayees(std::vector<Uuid> recentPayees) {
  recent_ = std::move(recentPayees);
  showSuggestions();
}

QString PayeeSection::fieldTitle(DraftShape shape) {
  return kit::interfaceText(shape == DraftShape::income ? "Who paid you"
                                                        : "Shop, person or company");
}

// isHidden is used because isVisible is also false while a parent is not on screen; this way the
// list is right even before the sheet is shown.
std::vector<PayeeSuggestionButton*> PayeeSection::suggestionButtons() const {
  std::vector<PayeeSuggestionButton*> shown;
  for (PayeeSuggestionButton* button : buttons_) {
    if (!button->isHidden()) shown.push_back(button);
  }
  return shown;
}

std::vector<Payee> PayeeSection::recentPayees() const {
  return suggestions_.recent(draft_.payeeText(), recent_);
}

std::vector<Payee> PayeeSection::payeeMatches() const {
  return suggestions_.matches(draft_.payeeText());
}

void PayeeSection::choosePayee(const Payee& payee) {
  draft_.setPayeeText(payee.name);
  // Setting the text can already ask for a category through the draft's signal. This call makes
  // sure a pick asks for one whatever the draft reports.
  if (suggestCategory_) suggestCategory_(payee.name);
  field_->setFocus(Qt::OtherFocusReason);
}

// Treats the field and the shown buttons as one line, with the field at 0. With two suggestions,
// Down from the field goes from 0 to 1, and Down from the last would go from 2 to 3, which is
// outside the line, so the focus stays. Up from the field gives -1 and is left to the default
// handling. A watched object that is not in the line gets the index one past the end and is passed
// on too.
bool PayeeSection::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Down || key == Qt::Key_Up) {
      std::vector<QWidget*> line{field_};
      for (PayeeSuggestionButton* button : suggestionButtons()) line.push_back(button);
      const auto at = std::find(line.begin(), line.end(), watched) - line.begin();
      const auto next = at + (key == Qt::Key_Down ? 1 : -1);
      if (at < std::ssize(line) && next >= 0 && next < std::ssize(line)) {
        line[static_cast<std::size_t>(next)]->setFocus(Qt::OtherFocusReason);
        return true;
      }
      // A button would hand the arrow on to the next control of the form.
      if (at > 0 && at < std::ssize(line)) return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void PayeeSection::payeeTextChanged() {
  const QString text = QString::fromStdString(draft_.payeeText());
  // Setting an equal text would still move the cursor to the end, which would disturb typing in
  // the middle of a name.
  if (field_->text() != text) field_->setText(text);
  if (suggestCategory_) suggestCategory_(draft_.payeeText());
  showSuggestions();
}

void PayeeSection::showTitle() {
  const QString title = fieldTitle(draft_.shape());
  field_->setPlaceholderText(title);
  field_->setAccessibleName(title);
}

// Refills the pooled buttons from the draft's current text. The pool only grows: if three payees
// were shown and now one is, the first button gets the new payee and the other two are hidden with
// their old ones.
void PayeeSection::showSuggestions() {
  // A blank text gives the recent payees, two characters the matches: never
  // both.
  std::vector<Payee> shown = recentPayees();
  const bool recent = !shown.empty();
  // With a blank text and no known recent payee this gives an empty list as well, since a blank
  // text is too short to match, so caption and buttons all disappear.
  if (!recent) shown = payeeMatches();
  captionRow_->setVisible(recent);
  while (buttons_.size() < shown.size()) {
    auto* button = new PayeeSuggestionButton;
    connect(button, &QAbstractButton::clicked, this, [this, button] {
      // The copy is needed: setting the payee text can refill this very button, and a reference to
      // its payee would change while choosePayee still uses it.
      const Payee payee = button->payee();
      choosePayee(payee);
    });
    button->installEventFilter(this);
    buttonColumn_->addWidget(button);
    buttons_.push_back(button);
  }
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    if (i < shown.size()) buttons_[i]->setPayee(shown[i]);
    buttons_[i]->setVisible(i < shown.size());
  }
}

}  // namespace coffer
