/*
 * Lists the ledger spaces as rows and carries out what is asked of them: open, rename, delete,
 * add. The model's list is the source: each listChanged throws the rows away and builds them
 * again, and a change of the store's environment decides whether the section shows at all. Naming
 * and deleting go in two steps, with the pending request kept in naming_ or deleting_ while a
 * dialog is up and taken out when it is confirmed. Asynchronous changes pass through watch, which
 * turns a failure into the section's alert.
 */
#include "app/settings/spaces_section.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QUnhandledException>
#include <QVBoxLayout>
#include <exception>

#include "app/accounts/account_screens_internal.h"
#include "app/kit/alert_box.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/popup_menu.h"
#include "app/kit/row_button.h"
#include "app/kit/text_field_alert.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"
#include "app/model/session_area.h"
#include "app/model/space_book_model.h"
#include "app/settings/settings_rows.h"
#include "app/support/late_answer.h"
#include "services/spaces/space_book.h"

namespace coffer {

using kit::ColorToken;

namespace {

QString refusal(const std::exception& error) {
  return QString::fromStdString(SpaceBook::refusalMessage(error));
}

QString shownName(const LedgerSpace& space) {
  return QString::fromStdString(SpaceBook::displayName(space));
}

// The section's failure alert: "Spaces", the sentence and "OK".
class SpacesAlert final : public kit::AlertBox {
 public:
  SpacesAlert(QWidget* over, const QString& message) : kit::AlertBox(over) {
    setObjectName(QStringLiteral("spacesSectionAlert"));
    // The alert deletes itself once closed; the section holds it in a QPointer, which then reads
    // null.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kit::interfaceText("Spaces"));
    auto* title = new kit::KitLabel(windowTitle(), kit::TypeRamp::Step::title3, ColorToken::ink);
    title->setHeading(true);
    auto* text = new kit::KitLabel(message, kit::TypeRamp::Step::body, ColorToken::inkSecondary);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setMinimumWidth(280);
    auto* ok = new kit::PillButton(kit::interfaceText("OK"), kit::PillButton::Kind::ink);
    ok->setAccessibleName(ok->text());
    // OK ends the dialog as a rejection, which makes no difference here: the section listens to
    // finished, sent for either result.
    connect(ok, &QAbstractButton::clicked, this, &QDialog::reject);
    column()->addWidget(title);
    column()->addWidget(text);
    column()->addSpacing(12);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    column()->addLayout(buttons);
  }
};

}  // namespace

// The environment is tested before it is read, so a store without one counts as not on disk.
bool showsSpaceSections(const CofferStore& store) {
  return store.environment() && store.environment()->isOnDisk && !store.isShowingExample();
}

bool showsSpacesSection(const CofferStore& store) {
  return showsSpaceSections(store) || store.isShowingExample();
}

SpacesSection::SpacesSection(kit::Form& form, CofferStore& store, SpaceBookModel& spaces)
    : QObject(&form),
      store_(store),
      spaces_(spaces),
      section_(form.addSection(
          settings_rows::text("Spaces"),
          settings_rows::text("Each space keeps its own accounts, transactions, budget and "
                              "receipts apart: home, the business, someone else’s money."))) {
  exampleNote_ = new kit::KitLabel(
      settings_rows::text("You are looking at the example. Open a space to go back to your own "
                          "data."),
      kit::TypeRamp::Step::callout, ColorToken::inkSecondary);
  exampleNote_->setWordWrap(true);
  exampleNoteRow_ = settings_rows::padded(exampleNote_, 10);
  // The note keeps the first place even while hidden. rebuild inserts the spaces from index 1, so
  // they land between it and the "New space" row added next.
  section_->addRow(exampleNoteRow_);
  new_ =
      new account_screens::ActionRow(settings_rows::text("New space"), "plus", ColorToken::accent);
  newRow_ = account_screens::rowFor(new_);
  section_->addRow(newRow_);
  connect(new_, &QAbstractButton::clicked, this, [this] { startNaming(std::nullopt); });
  connect(&spaces_, &SpaceBookModel::listChanged, this, [this] { rebuild(); });
  connect(&store_.sessionArea(), &SessionArea::changed, this, [this](SessionChange change) {
    if (change == SessionChange::environment) followStore();
  });
  // rebuild comes first because it records showsExample_; followStore then finds it equal to the
  // store's answer and does not build the rows a second time.
  rebuild();
  followStore();
}

// Sets the section's visibility on each call, but rebuilds only when the example was entered or
// left, since that alters which row is marked open without a change of the list.
void SpacesSection::followStore() {
  section_->setVisible(showsSpacesSection(store_));
  // Over the example no space is the open one.
  if (showsExample_ != store_.isShowingExample()) rebuild();
}

// Repeats the rule of the menu built in rebuild, which must be kept in step: with one space the
// titles are "Rename" alone, with two or more "Delete" follows. The space itself plays no part,
// only the count.
std::vector<QString> SpacesSection::menuTitles(const LedgerSpace&) const {
  std::vector<QString> titles{settings_rows::text("Rename")};
  if (spaces_.list().spaces().size() >= 2) titles.push_back(settings_rows::text("Delete"));
  return titles;
}

// Replaces all rows in a fixed order: remember the focus, take the old rows out of the section,
// insert new ones, move the focus over, and only then let the old widgets go.
void SpacesSection::rebuild() {
  // The space whose row holds the focus: its new row takes it before the old
  // one goes, so no focused button is destroyed.
  std::optional<Uuid> focused;
  // focusWidget gives the child of the section last given the focus, so this also works while the
  // window is inactive.
  const QWidget* focus = section_->focusWidget();
  for (const Row& row : rows_) {
    if (focus != nullptr && row.row->isAncestorOf(focus)) focused = row.space.id;
  }
  std::vector<QWidget*> old;
  for (Row& row : rows_) {
    // Taken out now so that the indexes for the new rows start again at 1, but kept alive in old
    // until the focus has moved.
    section_->takeRow(row.row);
    old.push_back(row.row);
  }
  rows_.clear();
  // A copy of the list, so the loop keeps its spaces even if the model changes meanwhile.
  const SpaceList list = spaces_.list();
  const Uuid current = list.currentSpace().id;
  showsExample_ = store_.isShowingExample();
  exampleNoteRow_->setVisible(showsExample_);
  int index = 1;
  for (const LedgerSpace& space : list.spaces()) {
    Row made;
    made.space = space;
    made.isCurrent = !showsExample_ && space.id == current;
    auto* content = new QWidget;
    auto* line = new QHBoxLayout(content);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    made.mark = new kit::SymbolMark(made.isCurrent ? "checkmark.circle.fill" : "circle", 18,
                                    made.isCurrent ? ColorToken::accent : ColorToken::inkSecondary);
    line->addWidget(made.mark);
    made.name = new kit::KitLabel(shownName(space), kit::TypeRamp::Step::body, ColorToken::ink);
    made.name->setTextFormat(Qt::PlainText);
    line->addWidget(made.name);
    line->addStretch(1);
    line->addSpacing(8);
    if (!made.isCurrent) {
      made.open = new kit::PillButton(settings_rows::text("Open"), kit::PillButton::Kind::glass);
      made.open->setAccessibleName(made.open->text() + QStringLiteral(" ") + shownName(space));
      // Each callback holds its own copy of the space, as rows_ is cleared on the next rebuild.
      connect(made.open, &QAbstractButton::clicked, this, [this, space] { open(space); });
      line->addWidget(made.open);
    }
    auto* dots = new kit::SymbolMark("ellipsis.circle", 20, ColorToken::accent);
    // The entries come from a function that reads the list when it is called, so "Delete" follows
    // the count at that moment.
    made.menu = new kit::PopUpMenuButton(
        [this, space] {
          std::vector<kit::MenuEntry> entries{kit::MenuCommand{
              settings_rows::text("Rename"), "pencil", [this, space] { startNaming(space); }}};
          if (spaces_.list().spaces().size() >= 2) {
            entries.push_back(kit::MenuCommand{settings_rows::text("Delete"), "trash",
                                               [this, space] { askDelete(space); }});
          }
          return entries;
        },
        dots);
    // The mark alone gives no size hint: the button is the mark's size.
    made.menu->setFixedSize(dots->size());
    made.menu->setAccessibleName(
        kit::interfaceText("More for {name}", {{"name", SpaceBook::displayName(space)}}));
    line->addWidget(made.menu);
    made.row = settings_rows::padded(content, 6);
    // One element for assistive technologies; the open space's is the chosen one.
    made.row->setAccessibleName(shownName(space));
    made.row->setProperty("selected", made.isCurrent);
    section_->insertRow(index++, made.row);
    rows_.push_back(made);
  }
  for (const Row& row : rows_) {
    // An empty focused matches no row. When "Open" was pressed and its space became the open one,
    // the new row has no such button, so its menu takes the focus.
    if (focused == row.space.id) {
      // A hidden widget cannot take the focus, so the row is shown first.
      if (row.row->isHidden()) row.row->show();
      (row.open != nullptr ? static_cast<QWidget*>(row.open) : row.menu)
          ->setFocus(Qt::OtherFocusReason);
    }
  }
  // Deferred, because the rebuild may have been started by a click on a button in one of these
  // rows, whose handler is still running.
  for (QWidget* row : old) row->deleteLater();
}

// naming_ has two levels: empty means no prompt is pending, a filled outer value with an empty
// inner one means a new space, and both filled means a rename of that space.
void SpacesSection::startNaming(std::optional<LedgerSpace> space) {
  // Must come before naming_ is set: the old prompt's finished handler resets naming_ and would
  // wipe the new request.
  if (prompt_) prompt_->reject();
  naming_ = space;
  const bool creating = !space.has_value();
  auto* prompt = new kit::TextFieldAlert(
      section_->window(), settings_rows::text(creating ? "New space" : "Rename space"),
      settings_rows::text("Name"), settings_rows::text(creating ? "Create" : "Save"),
      creating ? QString() : QString::fromStdString(space->name.value_or(std::string())));
  prompt_ = prompt;
  // This counts on accepted being sent before finished: commitName has to read naming_ before the
  // handler below empties it.
  connect(prompt, &QDialog::accepted, this, [this, prompt] { commitName(prompt->text()); });
  connect(prompt, &QDialog::finished, this, [this] { naming_.reset(); });
  prompt->open();
}

// Takes the request out of naming_ first, so a second call for the same prompt does nothing. A
// refusal thrown by the model becomes the alert; a rename leaves made empty and returns a finished
// future.
QFuture<void> SpacesSection::commitName(const QString& typed) {
  if (!naming_) return QtFuture::makeReadyFuture();
  const std::optional<LedgerSpace> renamed = *naming_;
  naming_.reset();
  const std::string name = typed.toStdString();
  std::optional<LedgerSpace> made;
  try {
    if (renamed) {
      spaces_.rename(renamed->id, name);
    } else {
      made = spaces_.add(name);
    }
  } catch (const std::exception& error) {
    setProblem(refusal(error));
    return QtFuture::makeReadyFuture();
  }
  if (!made) return QtFuture::makeReadyFuture();
  // The new, empty space is opened at once.
  return open(*made);
}

// Waits for a change and shows its failure as the section's problem. The returned future finishes
// after that, and without the exception, since the handlers below have consumed it.
QFuture<void> SpacesSection::watch(QFuture<void> change) {
  // Shared, because the handlers and the final step run after this function has returned. The
  // order of the handlers matters: QUnhandledException is itself a std::exception, so the general
  // handler placed first would take the wrapper and lose the refusal inside it.
  auto failed = std::make_shared<std::optional<QString>>();
  // A worker's exception comes wrapped; its refusal is said as it is.
  QFuture<void> settled =
      change
          .onFailed([failed](const QUnhandledException& wrapped) {
            try {
              if (wrapped.exception()) std::rethrow_exception(wrapped.exception());
              *failed = refusal(std::exception());
            } catch (const std::exception& error) {
              *failed = refusal(error);
            } catch (...) {
              *failed = refusal(std::exception());
            }
          })
          .onFailed([failed](const std::exception& error) { *failed = refusal(error); })
          .onFailed([failed] { *failed = refusal(std::exception()); });
  return deliverTo(this, settled, [this, failed] {
    if (*failed) setProblem(*failed);
  });
}

QFuture<void> SpacesSection::open(const LedgerSpace& space) {
  return watch(spaces_.switchTo(space, store_));
}

void SpacesSection::askDelete(const LedgerSpace& space) {
  if (confirmation_) confirmation_->reject();
  // Set after the older box is rejected, since that box's handler resets deleting_.
  deleting_ = space;
  auto* box = new kit::DestructiveConfirmation(
      section_->window(), settings_rows::text("Delete this space?"),
      settings_rows::text("Its accounts, transactions, budget, receipts and copies are deleted "
                          "from this device. This cannot be undone."),
      settings_rows::text("Delete space"));
  // The focus starts on Cancel, so a key pressed at once does not confirm the deletion.
  box->cancelButton()->setFocus();
  confirmation_ = box;
  connect(box, &QDialog::accepted, this, [this] { confirmDelete(); });
  connect(box, &QDialog::rejected, this, [this] { deleting_.reset(); });
  box->open();
}

// Does nothing unless a deletion is pending, and clears it before starting, so one confirmation
// removes one space.
QFuture<void> SpacesSection::confirmDelete() {
  if (!deleting_) return QtFuture::makeReadyFuture();
  const LedgerSpace space = *deleting_;
  deleting_.reset();
  return watch(spaces_.remove(space, store_));
}

// Replaces the current problem and its alert; no value just takes both down.
void SpacesSection::setProblem(std::optional<QString> problem) {
  problem_ = std::move(problem);
  if (alert_) {
    kit::AlertBox* box = alert_.data();
    // Cleared before the box goes, so that its finished handler no longer matches alert_ and
    // cannot erase the new problem.
    alert_.clear();
    box->hide();
    box->deleteLater();
  }
  if (!problem_) return;
  auto* box = new SpacesAlert(section_->window(), *problem_);
  alert_ = box;
  // Closing the alert counts as having read the problem, but only while this box is still the
  // current one.
  connect(box, &QDialog::finished, this, [this, box] {
    if (alert_ == box) {
      alert_.clear();
      problem_.reset();
    }
  });
  box->open();
}

}  // namespace coffer
