/*
 * Shows the intake model's view of the shop and writes the user's choices back to it. The fixed
 * widgets are made once by build; the choice rows and the suggestion buttons are thrown away and
 * made again by showChoices and showNewShop. A click or an edit does not touch the rows directly:
 * it sets a value in the model, whose changed signal then redraws what depends on it. Both redraw
 * methods need the sections from build, so build has to run first.
 */
#include "app/receipts/receipt_merchant_step.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "app/categories/payee_browser.h"
#include "app/kit/form_style.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_host.h"
#include "app/kit/type_ramp.h"
#include "app/model/categories_area.h"
#include "app/model/coffer_store.h"
#include "app/receipts/receipt_intake_model.h"
#include "core/support/unicode_text.h"

namespace coffer {

namespace {

using kit::ColorToken;
using kit::KitLabel;
using MerchantStep = kit::TypeRamp::Step;
using MerchantObserved = ReceiptIntakeModel::Observed;

// Serves twice in suggestions: as the number of matches asked of the matcher and as the cap on the
// finished list.
constexpr std::size_t kMostSuggestions = 4;

// Installing the layout on the row hands it over to the row, so callers don't delete it. The
// shared margins keep the contents of all these rows on the same left and right edges.
QHBoxLayout* merchantRowLine(QWidget* row) {
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(20, 10, 20, 10);
  line->setSpacing(8);
  return line;
}

// The list is copied first, so taking rows out cannot disturb the loop. Deletion is put off with
// deleteLater because a rebuild can start from a click on one of these same rows, and a button
// must not be destroyed while its own signal is being delivered. Hiding keeps the row off the
// screen until then.
void dropMerchantRows(kit::FormSection* section) {
  const std::vector<QWidget*> rows = section->rows();
  for (QWidget* row : rows) {
    section->takeRow(row);
    row->hide();
    row->deleteLater();
  }
}

}  // namespace

// The signals are connected after build, since their handlers use its widgets. The two calls at
// the end fill the sections for the state the model already has.
ReceiptMerchantStep::ReceiptMerchantStep(CofferStore& store, ReceiptIntakeModel& model,
                                         QWidget* parent)
    : QWidget(parent), store_(store), model_(model) {
  build();
  connect(&model_, &ReceiptIntakeModel::changed, this, [this](MerchantObserved field) {
    switch (field) {
      case MerchantObserved::printedMerchant:
        printed_->setText(QString::fromStdString(model_.printedMerchant().value_or("")));
        break;
      // Both fields affect both sections: the candidates decide the choice rows and are left out
      // of the suggestions, and the choice moves the checkmark and shows or hides the new-shop
      // section.
      case MerchantObserved::merchantCandidates:
      case MerchantObserved::chosenPayeeID:
        showChoices();
        showNewShop();
        break;
      case MerchantObserved::typedMerchant:
        // While the user types, the model already equals the field. Setting the text again would
        // send the cursor to the end and clear the undo history, so it is done only when the value
        // came from elsewhere.
        if (name_->text().toStdString() != model_.typedMerchant())
          name_->setText(QString::fromStdString(model_.typedMerchant()));
        showNewShop();
        break;
      default:
        break;
    }
  });
  // Shop names and the suggestions are read from the store, so a change there can make rows of
  // both sections out of date.
  connect(&store_.categoriesArea(), &CategoriesArea::changed, this, [this] {
    showChoices();
    showNewShop();
  });
  showChoices();
  showNewShop();
}

// The browser's pick callback captures this step, so its sheet is closed along with it. The
// pointer is null when no sheet was opened or the sheet is already gone.
ReceiptMerchantStep::~ReceiptMerchantStep() {
  if (browserSheet_) browserSheet_->close();
}

QString ReceiptMerchantStep::reason(PayeeMatchTier tier) {
  switch (tier) {
    case PayeeMatchTier::alias:
      return kit::interfaceText("You confirmed this name before");
    case PayeeMatchTier::normalized:
      return kit::interfaceText("The same name, ignoring company suffixes");
    case PayeeMatchTier::similar:
      return kit::interfaceText("Some words in common, so check it");
  }
  // Reached only by a value outside the named tiers; the empty text makes addRow leave out the
  // note label.
  return {};
}

// Makes the parts that last as long as the step. Rows that depend on candidates or on the typed
// name are left to showChoices and showNewShop.
void ReceiptMerchantStep::build() {
  form_ = new kit::Form;

  kit::FormSection* printedSection =
      form_->addSection(kit::interfaceText("Printed on the receipt"));
  auto* printedRow = new QWidget;
  QHBoxLayout* printedLine = merchantRowLine(printedRow);
  printed_ = new KitLabel(QString::fromStdString(model_.printedMerchant().value_or("")),
                          MerchantStep::bodyStrong, ColorToken::ink);
  printed_->setWordWrap(true);
  printed_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  printedLine->addWidget(printed_, 1);
  printedSection->addRow(printedRow);

  choices_ = form_->addSection(kit::interfaceText("Shop"));
  // Made and connected here but put into the section by showChoices, which has to place it after
  // the rows it rebuilds.
  browse_ = new kit::RowButton;
  browse_->setAccessibleName(kit::interfaceText("Choose another shop…"));
  QHBoxLayout* browseLine = merchantRowLine(browse_);
  browseLine->addWidget(new kit::SymbolMark("list.bullet", 16, ColorToken::accent), 0,
                        Qt::AlignVCenter);
  browseLine->addWidget(new KitLabel(kit::interfaceText("Choose another shop…"), MerchantStep::body,
                                     ColorToken::accent),
                        1, Qt::AlignVCenter);
  connect(browse_, &QAbstractButton::clicked, this, [this] { browse(); });

  noteSection_ = form_->addSection();
  auto* note = new KitLabel(kit::interfaceText("Once you choose, Tallyfern remembers this name. "
                                               "The next receipt printed with it goes straight "
                                               "through."),
                            MerchantStep::caption, ColorToken::inkSecondary);
  note->setWordWrap(true);
  note->setContentsMargins(20, 10, 20, 4);
  noteSection_->addRow(note);
  decline_ = new kit::RowButton;
  decline_->setAccessibleName(kit::interfaceText("Don’t suggest these shops again"));
  QHBoxLayout* declineLine = merchantRowLine(decline_);
  declineLine->addWidget(new KitLabel(kit::interfaceText("Don’t suggest these shops again"),
                                      MerchantStep::body, ColorToken::inkSecondary),
                         1, Qt::AlignVCenter);
  noteSection_->addRow(decline_);
  connect(decline_, &QAbstractButton::clicked, this, [this] { declineCandidates(); });

  newShop_ = form_->addSection(kit::interfaceText("Save it as"));
  auto* nameRow = new QWidget;
  QHBoxLayout* nameLine = merchantRowLine(nameRow);
  name_ = new QLineEdit(QString::fromStdString(model_.typedMerchant()));
  name_->setPlaceholderText(kit::interfaceText("Name"));
  name_->setAccessibleName(kit::interfaceText("Name"));
  name_->setFont(kit::TypeRamp::font(MerchantStep::body));
  nameLine->addWidget(name_, 1);
  newShop_->addRow(nameRow);
  // textEdited fires for the user's own edits and not for setText, so a name arriving from the
  // model is not written straight back to it.
  connect(name_, &QLineEdit::textEdited, this,
          [this](const QString& text) { model_.setTypedMerchant(text.toStdString()); });
  auto* captionRow = new QWidget;
  QHBoxLayout* captionLine = merchantRowLine(captionRow);
  caption_ = new KitLabel(QString(), MerchantStep::caption, ColorToken::inkSecondary);
  caption_->setWordWrap(true);
  captionLine->addWidget(caption_, 1);
  // The name row is row 0 and this caption row 1; showNewShop relies on that when it inserts
  // suggestions between them.
  newShop_->addRow(captionRow);

  kit::formChrome(form_);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(form_);
}

void ReceiptMerchantStep::showChoices() {
  // The browse button stays; every other row is made again.
  choices_->takeRow(browse_);
  // The browse button has to be out of the section by now, because this deletes whatever rows are
  // left in it.
  dropMerchantRows(choices_);
  choiceRows_.clear();
  const std::vector<PayeeMatch>& candidates = model_.merchantCandidates();
  const std::optional<Uuid>& chosen = model_.chosenPayeeID();
  choices_->header()->setText(candidates.empty()
                                  ? kit::interfaceText("Shop")
                                  : kit::interfaceText("Is this a shop you already have?"));
  // A shop missing from the store still gets a row, titled "Unknown".
  const auto shopName = [this](const Uuid& id) {
    const std::optional<std::string> name = store_.payeeName(id);
    return name ? QString::fromStdString(*name) : kit::interfaceText("Unknown");
  };
  const auto addRow = [&](std::optional<Uuid> payeeID, const QString& title, const QString& note,
                          bool isChosen) {
    auto* button = new kit::RowButton;
    // The title and the note are separate labels, so the button's spoken name joins them, as in
    // "Bakery, You confirmed this name before".
    button->setAccessibleName(note.isEmpty() ? title : title + QStringLiteral(", ") + note);
    QHBoxLayout* line = merchantRowLine(button);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    auto* titleLabel = new KitLabel(title, MerchantStep::body, ColorToken::ink);
    titleLabel->setWordWrap(true);
    column->addWidget(titleLabel);
    KitLabel* noteLabel = nullptr;
    if (!note.isEmpty()) {
      noteLabel = new KitLabel(note, MerchantStep::caption, ColorToken::inkSecondary);
      noteLabel->setWordWrap(true);
      column->addWidget(noteLabel);
    }
    line->addLayout(column, 1);
    line->addSpacing(8);
    if (isChosen) {
      auto* check = new kit::SymbolMark("checkmark", 16, ColorToken::accent);
      check->setAccessibleName(kit::interfaceText("Selected"));
      line->addWidget(check, 0, Qt::AlignVCenter);
    }
    choices_->addRow(button);
    choiceRows_.push_back({payeeID, button, titleLabel, noteLabel, isChosen});
    return button;
  };
  // With candidates A and B and the choice C from the shop list, the rows become A, B, C with the
  // checkmark, the new-shop row and the browse button. With the choice B, no extra row is made and
  // B carries the checkmark.
  bool chosenIsCandidate = false;
  for (const PayeeMatch& candidate : candidates) {
    // An empty choice compares unequal to every id, so no candidate is marked then.
    const bool isChosen = chosen == candidate.payeeID;
    chosenIsCandidate = chosenIsCandidate || isChosen;
    kit::RowButton* row =
        addRow(candidate.payeeID, shopName(candidate.payeeID), reason(candidate.tier), isChosen);
    // The id is copied into the handler, as the model's candidate list may have been replaced by
    // the time of the click.
    connect(row, &QAbstractButton::clicked, this,
            [this, id = candidate.payeeID] { model_.setChosenPayeeID(id); });
  }
  // This row gets no click handler: it stands for the shop that is already chosen.
  if (chosen && !chosenIsCandidate)
    addRow(*chosen, shopName(*chosen), kit::interfaceText("Chosen by you"), true);
  // Stands for "no shop chosen", so it is checked exactly when the choice is empty, and a click on
  // it empties the choice.
  kit::RowButton* none = addRow(std::nullopt, kit::interfaceText("None of these: it’s a new shop"),
                                QString(), !chosen.has_value());
  connect(none, &QAbstractButton::clicked, this, [this] { model_.setChosenPayeeID(std::nullopt); });
  choices_->addRow(browse_);
  // The note and the decline button speak of the proposed shops, so they go when there are none.
  noteSection_->setVisible(!candidates.empty());
}

// Collects ids in order of preference first and filters them afterwards. For the folded key "ba",
// a shop folded to "bakery" holds it at position 0 and goes to the first group, while "urban"
// holds it at position 2 and goes to the second.
std::vector<Payee> ReceiptMerchantStep::suggestions() const {
  const std::string name(text::trimmed(model_.typedMerchant()));
  // This also keeps out the empty name, which find would report at position 0 of every shop.
  if (text::characterCount(name) < 2) return {};
  std::vector<Uuid> ids;
  for (const PayeeMatch& match : store_.payeeMatcher().candidates(
           name, PayeeTextSource::receipt, static_cast<int>(kMostSuggestions)))
    ids.push_back(match.payeeID);
  const std::string key = text::folded(name);
  std::vector<Uuid> starting;
  std::vector<Uuid> holding;
  for (const Payee& payee : store_.payees()) {
    const std::string payeeKey = text::folded(payee.name);
    const std::size_t at = payeeKey.find(key);
    if (at == std::string::npos) continue;
    (at == 0 ? starting : holding).push_back(payee.id);
  }
  ids.insert(ids.end(), starting.begin(), starting.end());
  ids.insert(ids.end(), holding.begin(), holding.end());
  std::set<Uuid> seen;
  // Seeding the set with the candidates lets one insert test below drop both them and repeated
  // ids.
  for (const PayeeMatch& candidate : model_.merchantCandidates()) seen.insert(candidate.payeeID);
  std::vector<Payee> found;
  for (const Uuid& id : ids) {
    // The cap counts shops accepted, not ids looked at, so a skipped id does not use up a place.
    if (found.size() == kMostSuggestions) break;
    if (!seen.insert(id).second) continue;
    const auto payee = std::find_if(store_.payees().begin(), store_.payees().end(),
                                    [&](const Payee& p) { return p.id == id; });
    // An id the store's list does not hold is passed over.
    if (payee != store_.payees().end()) found.push_back(*payee);
  }
  return found;
}

// The old buttons are removed before the early return, so none are left behind when a shop gets
// chosen and the section hides.
void ReceiptMerchantStep::showNewShop() {
  for (kit::RowButton* button : suggested_) {
    newShop_->takeRow(button);
    button->hide();
    button->deleteLater();
  }
  suggested_.clear();
  const bool isNew = !model_.chosenPayeeID().has_value();
  newShop_->setVisible(isNew);
  if (!isNew) return;
  const std::vector<Payee> offered = suggestions();
  // Starts after the name field in row 0. Two suggestions take rows 1 and 2 and push the caption
  // to row 3.
  int index = 1;
  for (const Payee& payee : offered) {
    const QString title = kit::interfaceText("Is it {name}?", {{"name", payee.name}});
    auto* button = new kit::RowButton;
    button->setAccessibleName(title);
    QHBoxLayout* line = merchantRowLine(button);
    line->addWidget(new kit::SymbolMark("arrow.turn.down.right", 16, ColorToken::accent), 0,
                    Qt::AlignVCenter);
    auto* label = new KitLabel(title, MerchantStep::body, ColorToken::accent);
    label->setWordWrap(true);
    line->addWidget(label, 1, Qt::AlignVCenter);
    // Accepting a suggestion chooses that existing shop; the model's change then hides this whole
    // section.
    connect(button, &QAbstractButton::clicked, this,
            [this, id = payee.id] { model_.setChosenPayeeID(id); });
    newShop_->insertRow(index++, button);
    suggested_.push_back(button);
  }
  // The first text claims that nothing looks similar, so it needs both lists empty: no suggestions
  // here and no candidates above.
  caption_->setText(
      offered.empty() && model_.merchantCandidates().empty()
          ? kit::interfaceText("No shop of yours looks like this, so it will be saved as a new "
                               "one. Check the name: creased paper is often misread.")
          : kit::interfaceText(
                "Saved as a new shop. Next time, the name printed above goes straight to it."));
}

bool ReceiptMerchantStep::isBrowsing() const { return !browser_.isNull(); }
PayeeBrowser* ReceiptMerchantStep::browser() const { return browser_; }

// Returns the browser already open instead of opening a second. The guarded pointer turns null
// when the browser is destroyed, after which the next press makes a new one with the current
// choice.
PayeeBrowser* ReceiptMerchantStep::browse() {
  if (browser_) return browser_;
  browser_ = new PayeeBrowser(store_, model_.chosenPayeeID(), std::nullopt,
                              [this](const Uuid& id) { model_.setChosenPayeeID(id); });
  browserSheet_ = presentPayeeBrowser(browser_, this);
  return browser_;
}

// The button's handler drops the future; it is there for callers that need to know when the work
// is done.
QFuture<void> ReceiptMerchantStep::declineCandidates() {
  return model_.declineMerchantCandidates(store_);
}

}  // namespace coffer
