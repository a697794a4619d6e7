// The "Spaces" section of the general pane: a row per space (its mark, its
// name, "Open" unless it is the open one, and a menu with "Rename" and,
// from two spaces on, "Delete"), then "New space". A name is asked for in a
// prompt; a new space is opened at once; a deletion is confirmed first; a
// refusal or failure is said in the section's own alert. Shown over a ledger
// on disk and over the example, which it leaves for the space opened (then
// no row is the open one, and a line says how to go back).
#pragma once

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>
#include <vector>

#include "app/kit/alert_box.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/text_field_alert.h"
#include "core/ledger/ledger_space.h"

namespace coffer {

class CofferStore;
class SpaceBookModel;

namespace account_screens {
class ActionRow;
}
namespace kit {
class Form;
class FormSection;
class KitLabel;
class PillButton;
class PopUpMenuButton;
class SymbolMark;
}  // namespace kit

// Whether the sync section stands: a ledger on disk, not the example.
bool showsSpaceSections(const CofferStore& store);
// Whether the spaces section stands: a ledger on disk, or the example.
bool showsSpacesSection(const CofferStore& store);

class SpacesSection : public QObject {
  Q_OBJECT

 public:
  struct Row {
    LedgerSpace space;
    QWidget* row = nullptr;
    kit::SymbolMark* mark = nullptr;
    kit::KitLabel* name = nullptr;
    kit::PillButton* open = nullptr;
    kit::PopUpMenuButton* menu = nullptr;
    bool isCurrent = false;
  };

  SpacesSection(kit::Form& form, CofferStore& store, SpaceBookModel& spaces);

  kit::FormSection* section() const noexcept { return section_; }
  const std::vector<Row>& rows() const noexcept { return rows_; }
  account_screens::ActionRow* newButton() const noexcept { return new_; }
  // The line over the rows while the example is shown.
  kit::KitLabel* exampleNote() const noexcept { return exampleNote_; }
  // The titles of a row's menu, in order.
  std::vector<QString> menuTitles(const LedgerSpace& space) const;

  // The prompt, the confirmation and the failure alert while each is up.
  kit::TextFieldAlert* namePrompt() const noexcept { return prompt_; }
  kit::DestructiveConfirmation* deleteConfirmation() const noexcept { return confirmation_; }
  const std::optional<QString>& problem() const noexcept { return problem_; }
  kit::AlertBox* problemAlert() const noexcept { return alert_; }

  // No space: a new one.
  void startNaming(std::optional<LedgerSpace> space);
  // The prompt's confirming button; a new space is then opened, its
  // opening returned.
  QFuture<void> commitName(const QString& typed);
  QFuture<void> open(const LedgerSpace& space);
  void askDelete(const LedgerSpace& space);
  QFuture<void> confirmDelete();
  void setProblem(std::optional<QString> problem);

 private:
  void rebuild();
  void followStore();
  QFuture<void> watch(QFuture<void> change);

  CofferStore& store_;
  SpaceBookModel& spaces_;
  kit::FormSection* section_;
  kit::KitLabel* exampleNote_;
  QWidget* exampleNoteRow_;
  account_screens::ActionRow* new_;
  QWidget* newRow_;
  bool showsExample_ = false;
  std::vector<Row> rows_;
  std::optional<std::optional<LedgerSpace>> naming_;
  std::optional<LedgerSpace> deleting_;
  std::optional<QString> problem_;
  QPointer<kit::TextFieldAlert> prompt_;
  QPointer<kit::DestructiveConfirmation> confirmation_;
  QPointer<kit::AlertBox> alert_;
};

}  // namespace coffer
