/*
 * Builds the sheet that archives one category and lets the user pick another to take over its
 * transactions. The menu writes its choice through setReplacementID(), and refresh() then derives
 * the warning and the enabled controls from that choice, the tax profiles and the flags archiving_
 * and done_. The profiles come from a read that the first show starts, so the warning can appear
 * some time after a choice was made. archive() runs one write at a time and dismisses the sheet
 * only when the write answers true.
 */
#include "app/lists/archive_category_sheet.h"

#include <QVBoxLayout>
#include <utility>

#include "app/accounts/account_screens_internal.h"
#include "app/categories/category_menu.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/model/coffer_store.h"
#include "app/support/late_answer.h"

namespace coffer {

using kit::ColorToken;
using kit::KitLabel;

namespace {

std::optional<TaxProfile> firstProfileOf(const std::vector<TaxProfile>& profiles, const Uuid& id) {
  for (const TaxProfile& profile : profiles) {
    if (profile.categoryID == id) return profile;
  }
  return std::nullopt;
}

}  // namespace

bool archiveChangesTaxes(const std::vector<TaxProfile>& profiles, const Uuid& category,
                         const std::optional<Uuid>& replacement) {
  if (!replacement) return false;
  const std::optional<TaxProfile> old = firstProfileOf(profiles, category);
  const std::optional<TaxProfile> now = firstProfileOf(profiles, *replacement);
  if (!old && !now) return false;
  // At least one profile exists here, and the comparison is made from that one. With `old` set,
  // `now` may still be empty; without `old`, `now` must be set, which makes the dereference below
  // valid. So a category with no profile is compared as std::nullopt, whichever side it is on.
  if (old) return !old->sameTreatment(now);
  return !now->sameTreatment(std::nullopt);
}

ArchiveCategorySheet::ArchiveCategorySheet(CofferStore& store, Category category, QWidget* parent)
    : QWidget(parent), store_(store), category_(std::move(category)) {
  auto* form = new kit::Form;
  kit::FormSection* first = form->addSection();
  explanation_ = new KitLabel(
      kit::interfaceText("Archived categories no longer appear when you choose one. Move the "
                         "past transactions of {name} to another category, or leave them here.",
                         {{"name", category_.name}}),
      kit::TypeRamp::Step::body, ColorToken::inkSecondary);
  // The text holds the category's name, so a name such as "<b>Car</b>" is shown letter by letter
  // and not read as markup.
  explanation_->setTextFormat(Qt::PlainText);
  explanation_->setWordWrap(true);
  first->addRow(account_screens::paddedRow(explanation_, 10));

  kit::FormSection* move = form->addSection(kit::interfaceText("Move its transactions to"));
  // The setter goes through setReplacementID() and not straight to the field, so that a choice
  // also refreshes the warning.
  menu_ = new CategoryMenu(kit::Binding<std::optional<Uuid>>{
                               [this] { return replacementID_; },
                               [this](std::optional<Uuid> id) { setReplacementID(std::move(id)); }},
                           options(), store_.mostUsedCategoryIDs(), "Leave them in this category",
                           category_.kind, &store_, "Category");
  move->addRow(account_screens::titledRow(kit::interfaceText("Category"), menu_, 220));
  warning_ = new KitLabel(
      kit::interfaceText("{name} and the category you chose count differently for taxes: moving "
                         "its transactions changes past quarters' tax figures.",
                         {{"name", category_.name}}),
      kit::TypeRamp::Step::callout, ColorToken::goldText);
  warning_->setTextFormat(Qt::PlainText);
  warning_->setWordWrap(true);
  move->addRow(account_screens::paddedRow(warning_, 10));
  kit::formChrome(form);

  stack_ = new kit::SheetStack(form, this);
  stack_->setTitle(kit::interfaceText("Archive category"));
  cancel_ = new kit::PillButton(kit::interfaceText("Cancel"), kit::PillButton::Kind::glass);
  cancel_->setAccessibleName(cancel_->text());
  cancel_->setShortcut(QKeySequence::Cancel);
  stack_->addToolbarItem(cancel_, kit::ToolbarPlacement::cancellation);
  archive_ = new kit::PillButton(kit::interfaceText("Archive"), kit::PillButton::Kind::ink);
  archive_->setAccessibleName(archive_->text());
  stack_->addToolbarItem(archive_, kit::ToolbarPlacement::confirmation);
  connect(cancel_, &QAbstractButton::clicked, this, [this] { kit::dismissSheet(this); });
  connect(archive_, &QAbstractButton::clicked, this, [this] { archive(); });
  kit::setSheetSize(this, kit::SheetSize::valueEntry);
  kit::sheetFrame(this, kMinimumWidth, kMinimumHeight);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(stack_);
  setTabOrder(menu_, archive_);
  setTabOrder(archive_, cancel_);

  connect(&store_.categoriesArea(), &CategoriesArea::changed, this,
          [this](CategoriesChange change) {
            if (change == CategoriesChange::categories) menu_->setOptions(options());
            if (change == CategoriesChange::mostUsedCategoryIDs)
              menu_->setMostUsed(store_.mostUsedCategoryIDs());
          });
  // No profile has been read yet, so this first refresh hides the warning.
  refresh();
}

std::vector<Category> ArchiveCategorySheet::options() const {
  std::vector<Category> others;
  for (const Category& other : store_.categories()) {
    if (other.id != category_.id && other.kind == category_.kind) others.push_back(other);
  }
  return others;
}

void ArchiveCategorySheet::setReplacementID(std::optional<Uuid> id) {
  replacementID_ = std::move(id);
  refresh();
}

bool ArchiveCategorySheet::showsTaxWarning() const {
  return archiveChangesTaxes(taxProfiles_, category_.id, replacementID_);
}

void ArchiveCategorySheet::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Qt can send a show event more than once. started_ is set in readTaxProfiles() itself, so a
  // direct call before the first show also counts as the first read.
  if (started_) return;
  readTaxProfiles();
}

QFuture<void> ArchiveCategorySheet::readTaxProfiles() {
  started_ = true;
  return deliverTo(this, store_.taxes().taxProfiles(),
                   [this](ReadResult<std::vector<TaxProfile>> read) {
                     // A failed read shows no warning, as with no profile at all.
                     if (auto* profiles = std::get_if<std::vector<TaxProfile>>(&read)) {
                       taxProfiles_ = std::move(*profiles);
                     } else {
                       store_.reportWriteFailure(std::get<std::exception_ptr>(read));
                       // Drops what an earlier read may have stored, so the warning is not judged
                       // by old profiles.
                       taxProfiles_.clear();
                     }
                     // Set after a failed read too: it tells that a read has ended, not that it
                     // found profiles.
                     profilesRead_ = true;
                     refresh();
                   });
}

// Works from the fields alone, so callers change the state first and then call it. Cancel is left
// enabled throughout, even during the write.
void ArchiveCategorySheet::refresh() {
  menu_->update();
  warning_->setVisible(showsTaxWarning());
  archive_->setEnabled(!archiving_ && !done_);
  menu_->setEnabled(!archiving_ && !done_);
}

// A call during the write or after a successful one does nothing and returns a finished future.
// When the write answers false, both flags end up false, so the menu and the button are enabled
// again and replacementID_ still holds the choice for another try.
QFuture<void> ArchiveCategorySheet::archive() {
  if (archiving_ || done_) return QtFuture::makeReadyFuture();
  archiving_ = true;
  refresh();
  return deliverTo(this, store_.archiveCategory(category_.id, replacementID_), [this](bool done) {
    archiving_ = false;
    done_ = done;
    refresh();
    if (done) kit::dismissSheet(this);
  });
}

kit::SheetHost* presentArchiveCategory(QWidget* presenter, CofferStore& store, Category category) {
  auto* sheet = new ArchiveCategorySheet(store, std::move(category));
  auto* host = new kit::SheetHost(sheet, presenter != nullptr ? presenter->window() : nullptr);
  host->sheetChrome();
  host->present();
  sheet->menu()->setFocus();
  return host;
}

}  // namespace coffer
