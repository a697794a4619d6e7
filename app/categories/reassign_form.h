// The form of a sheet that deletes something others use: a section that
// reads its uses (busy, then a sentence, or "Try again"), "Move them to"
// with the chosen replacement's row, its name on the right and the row that
// moves them to none, a note under them, and the delete row; inside the
// sheet's stack with its Cancel button. The sheet connects the rows.
#pragma once

#include <QString>

class QWidget;

namespace coffer {

namespace kit {
class BusyIndicator;
class Form;
class FormSection;
class KitLabel;
class PillButton;
class SheetStack;
}  // namespace kit

namespace account_screens {
class ActionRow;
}

struct ReassignForm {
  // The labels of the rows.
  struct Texts {
    QString replacement;
    QString none;
    QString remove;
  };

  kit::SheetStack* stack = nullptr;
  kit::Form* form = nullptr;
  QWidget* loadingRow = nullptr;
  kit::BusyIndicator* loading = nullptr;
  kit::KitLabel* usageText = nullptr;
  account_screens::ActionRow* retry = nullptr;
  kit::FormSection* move = nullptr;
  account_screens::ActionRow* replacement = nullptr;
  kit::KitLabel* replacementName = nullptr;
  account_screens::ActionRow* none = nullptr;
  kit::KitLabel* moveNote = nullptr;
  account_screens::ActionRow* remove = nullptr;
  kit::PillButton* cancel = nullptr;

  // Builds it into `sheet`, titled with the thing's own name.
  static ReassignForm build(QWidget& sheet, const Texts& texts, const QString& title);
};

}  // namespace coffer
