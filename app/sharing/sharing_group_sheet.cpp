/*
 * Builds the sharing group sheet and runs its two writes, save and delete. The name field and the
 * switches pass each edit to editing_, so save() takes the name and the choices from there and not
 * from the widgets. saving_ and deleting_ shut each other out; each write's answer comes back
 * through deliverTo, clears its flag and closes the sheet on success. When the store reports
 * changed accounts, showPeople() makes the switches and the tab order again from editing_.
 */
#include "app/sharing/sharing_group_sheet.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/switch_style.h"
#include "app/kit/type_ramp.h"
#include "app/model/coffer_store.h"
#include "app/support/late_answer.h"

namespace coffer {

using kit::ColorToken;

namespace {

// A finished future for calls that start no write, so a caller can wait on the result in either
// case.
QFuture<void> groupSheetDone() { return QtFuture::makeReadyFuture(); }

}  // namespace

DeleteGroupConfirmation::DeleteGroupConfirmation(QWidget* over)
    : kit::DestructiveConfirmation(
          over, kit::interfaceText("Delete this group?"),
          kit::interfaceText("Its people and their shared expenses stay as they are."),
          kit::interfaceText("Delete group")) {
  setObjectName(QStringLiteral("deleteGroupConfirmation"));
}

// editing_ starts from the people and archived accounts the store has at this moment. Later lists
// of people reach it only as arguments to isMember, setMember and saved().
SharingGroupSheet::SharingGroupSheet(CofferStore& store, SharingGroup group, bool isNew,
                                     QWidget* parent)
    : QWidget(parent),
      store_(store),
      editing_(std::move(group), isNew, store.sharing().sharedPeople(), store.archivedAccounts()) {
  build();
}

void SharingGroupSheet::build() {
  form_ = new kit::Form;
  auto* nameRow = new QWidget;
  auto* nameLine = new QHBoxLayout(nameRow);
  nameLine->setContentsMargins(20, 8, 20, 8);
  name_ = new QLineEdit(QString::fromStdString(editing_.name()));
  name_->setPlaceholderText(kit::interfaceText("Name"));
  name_->setAccessibleName(kit::interfaceText("Name"));
  nameLine->addWidget(name_);
  form_->addSection()->addRow(nameRow);

  peopleSection_ = form_->addSection(kit::interfaceText("Who is in it"));
  peopleRow_ = new QWidget;
  auto* peopleColumn = new QVBoxLayout(peopleRow_);
  peopleColumn->setContentsMargins(20, 6, 20, 6);
  peopleColumn->setSpacing(4);
  peopleSection_->addRow(peopleRow_);

  // delete_ stays null for a new group, which is why orderTabs() and setBusy() test it.
  if (!editing_.isNew()) {
    delete_ = new kit::RowButton;
    delete_->setAccessibleName(kit::interfaceText("Delete group"));
    auto* line = new QHBoxLayout(delete_);
    line->setContentsMargins(20, 10, 20, 10);
    line->setSpacing(10);
    line->addWidget(new kit::SymbolMark("trash", 16, ColorToken::negative), 0, Qt::AlignVCenter);
    line->addWidget(new kit::KitLabel(kit::interfaceText("Delete group"),
                                      kit::TypeRamp::Step::bodyStrong, ColorToken::negative),
                    1, Qt::AlignVCenter);
    form_->addSection()->addRow(delete_);
    connect(delete_, &QAbstractButton::clicked, this, &SharingGroupSheet::askToDelete);
  }
  kit::formChrome(form_);

  stack_ = new kit::SheetStack(form_, this);
  stack_->setTitle(kit::interfaceText(editing_.isNew() ? "New group" : "Group"));
  cancel_ = new kit::PillButton(kit::interfaceText("Cancel"), kit::PillButton::Kind::glass);
  cancel_->setAccessibleName(cancel_->text());
  save_ = new kit::PillButton(kit::interfaceText("Save"), kit::PillButton::Kind::ink);
  save_->setAccessibleName(save_->text());
  save_->setShortcut(QKeySequence::Save);
  stack_->addToolbarItem(cancel_, kit::ToolbarPlacement::cancellation);
  stack_->addToolbarItem(save_, kit::ToolbarPlacement::confirmation);
  kit::setSheetSize(this, kit::SheetSize::managing);
  kit::sheetFrame(this, 380, 360);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);

  connect(cancel_, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });
  connect(save_, &QAbstractButton::clicked, this, [this] { save(); });
  // Return saves as well. setBusy() leaves the name field enabled, so during a write it is the
  // check at the top of save() that stops a second one.
  connect(name_, &QLineEdit::returnPressed, this, [this] { save(); });
  // Connected after the field got its starting text, so only later edits come through here.
  connect(name_, &QLineEdit::textChanged, this,
          [this](const QString& text) { editing_.setName(text.toStdString()); });
  connect(&store_.accountsArea(), &AccountsArea::changed, this, [this](AccountsChange change) {
    // The people, and the base currency that orders a person's accounts.
    if (change == AccountsChange::people || change == AccountsChange::netWorth) showPeople();
  });
  // The first fill comes last because it ends in orderTabs(), which needs the buttons made above.
  showPeople();
}

kit::TallyfernSwitch* SharingGroupSheet::switchFor(const Uuid& personID) const {
  for (const auto& [id, toggle] : switches_)
    if (id == personID) return toggle;
  return nullptr;
}

void SharingGroupSheet::showPeople() {
  const std::vector<Person> people = store_.sharing().sharedPeople();
  std::vector<std::pair<Uuid, std::string>> shown;
  shown.reserve(people.size());
  for (const Person& person : people) shown.emplace_back(person.id(), person.name);
  // The same ids and names keep the existing switches, and with them the keyboard focus. With no
  // switches the rest runs even so: on a first call with nobody listed both lists are empty and
  // compare equal, yet the row still has to be hidden.
  if (shown == shownPeople_ && !switches_.empty()) return;
  shownPeople_ = std::move(shown);

  // Deleting a widget also takes it out of its layout, so the column is empty before the new
  // switches go in.
  for (auto& entry : switches_) delete entry.second;
  switches_.clear();
  auto* column = static_cast<QVBoxLayout*>(peopleRow_->layout());
  for (const Person& person : people) {
    // The name as stored, never translated; the switch shows it as plain text.
    auto* toggle = new kit::TallyfernSwitch(QString::fromStdString(person.name), peopleRow_);
    toggle->setAccessibleName(toggle->label());
    // Set before toggled is connected, so showing the present choice does not count as an edit.
    toggle->setChecked(editing_.isMember(person));
    column->addWidget(toggle);
    const Uuid id = person.id();
    connect(toggle, &QAbstractButton::toggled, this, [this, id](bool on) {
      // The handler keeps only the id and looks the person up at each toggle, so setMember gets
      // the accounts they have now. For someone no longer listed nothing changes.
      for (const Person& listed : store_.sharing().sharedPeople()) {
        if (listed.id() == id) {
          editing_.setMember(listed, on);
          return;
        }
      }
    });
    switches_.emplace_back(id, toggle);
  }
  // With nobody listed the section shows its heading alone.
  peopleRow_->setVisible(!switches_.empty());
  orderTabs();
}

void SharingGroupSheet::orderTabs() {
  std::vector<QWidget*> order{name_};
  for (const auto& entry : switches_) order.push_back(entry.second);
  if (delete_ != nullptr) order.push_back(delete_);
  order.push_back(cancel_);
  order.push_back(save_);
  // Each call links one neighbouring pair. A saved group with two people gives name, two switches,
  // delete, cancel and save: six widgets, five calls.
  for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void SharingGroupSheet::setBusy(bool busy) {
  save_->setEnabled(!busy);
  if (delete_ != nullptr) delete_->setEnabled(!busy);
}

QFuture<void> SharingGroupSheet::save() {
  if (saving_ || deleting_) return groupSheetDone();
  saving_ = true;
  setBusy(true);
  // The group is put together before the write starts, so text typed while the write runs is not
  // part of it.
  const SharingGroup group = editing_.saved(store_.sharing().sharedPeople());
  return deliverTo(this, store_.sharing().saveSharingGroup(group), [this](bool saved) {
    // Cleared whatever the answer is, so a save that failed can be pressed again.
    saving_ = false;
    setBusy(false);
    if (saved) kit::dismissSheet(this);
  });
}

void SharingGroupSheet::askToDelete() {
  // confirmation_ is set while a question is open, so a second press does not put another over it.
  if (editing_.isNew() || confirmation_ || saving_ || deleting_) return;
  confirmation_ = new DeleteGroupConfirmation(window());
  connect(confirmation_, &QDialog::accepted, this, [this] { deleteGroup(); });
  // Closed, it deletes itself later: a new ask must not wait for that.
  connect(confirmation_, &QDialog::finished, this, [this] { confirmation_ = nullptr; });
  confirmation_->open();
}

QFuture<void> SharingGroupSheet::deleteGroup() {
  // The same conditions are checked again, because the state may have changed between the question
  // and its answer.
  if (editing_.isNew() || saving_ || deleting_) return groupSheetDone();
  // With no space open there is nothing to delete from, so the sheet closes without starting a
  // write.
  if (!store_.environment()) {
    kit::dismissSheet(this);
    return groupSheetDone();
  }
  deleting_ = true;
  setBusy(true);
  return deliverTo(this, store_.sharing().deleteSharingGroup(editing_.group().id),
                   [this](bool deleted) {
                     deleting_ = false;
                     setBusy(false);
                     // A failed delete is in the alert over the sheet, which stays open.
                     if (deleted) kit::dismissSheet(this);
                   });
}

kit::SheetHost* presentSharingGroupSheet(QWidget* presenter, CofferStore& store, SharingGroup group,
                                         bool isNew) {
  auto* sheet = new SharingGroupSheet(store, std::move(group), isNew);
  // A null presenter is allowed; the host then gets no window to stand over.
  auto* host = new kit::SheetHost(sheet, presenter != nullptr ? presenter->window() : nullptr);
  host->sheetChrome();
  host->present();
  sheet->nameField()->setFocus();
  return host;
}

}  // namespace coffer
