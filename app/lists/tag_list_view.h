// The tag screens. `TagListView` lists every tag with its colour and how
// many transactions carry it (counted again at each revision of the app
// model); pressing a tag opens `TagEditorView`, which renames, recolours or
// deletes it. A name another tag already has, by the app model's one rule
// for tag names, joins the two on Save, and the editor says so first. Save
// and deletion are each one write, ignored while it runs; the editor closes
// only once the write went through.
#pragma once

#include <QFuture>
#include <QListView>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/kit/destructive_confirmation.h"
#include "app/kit/missing_field.h"
#include "app/kit/sheet_host.h"
#include "app/support/keyed_task.h"
#include "core/categories/tag.h"
#include "core/support/missing_field.h"

class QLineEdit;

namespace coffer {

class CofferStore;
class ColorIndexPicker;

namespace kit {
class Form;
class KitLabel;
class PillButton;
class SheetStack;
}  // namespace kit

namespace account_screens {
class ActionRow;
}

namespace tag_rows {
class Model;
}

// "On N transactions" in the interface language.
QString tagUsesText(std::int64_t uses);

// The tags as rows of the list look: a dot of the tag's colour, its name and
// its count; a click, or Return, Enter or Space, opens the row's tag.
class TagRows : public QListView {
  Q_OBJECT

 public:
  struct Row {
    Uuid id;
    QString name;
    std::int64_t colorIndex = 0;
    std::int64_t uses = 0;
    friend bool operator==(const Row&, const Row&) = default;
  };

  explicit TagRows(std::function<void(const Uuid&)> open, QWidget* parent = nullptr);
  void setRows(std::vector<Row> rows);
  const std::vector<Row>& rows() const;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  tag_rows::Model* model_;
  std::function<void(const Uuid&)> open_;
};

class TagListView : public QWidget {
  Q_OBJECT

 public:
  explicit TagListView(CofferStore& store, QWidget* parent = nullptr);
  ~TagListView() override;

  using Uses = std::unordered_map<Uuid, std::int64_t>;
  const Uses& uses() const noexcept { return uses_; }
  std::int64_t usesOf(const Uuid& id) const;
  // Whether the counts of the current revision have answered.
  bool hasCounts() const noexcept { return counted_; }

  kit::SheetHost* edit(const Tag& tag);

  kit::SheetStack* stack() const noexcept { return stack_; }
  kit::KitLabel* emptyNote() const noexcept { return empty_; }
  TagRows* rows() const noexcept { return rows_; }
  kit::PillButton* doneButton() const noexcept { return done_; }
  kit::SheetHost* openSheet() const noexcept { return sheet_; }

  static constexpr int kMinimumWidth = 400;
  static constexpr int kMinimumHeight = 480;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void count(RunTicket ticket);
  void refresh();

  CofferStore& store_;
  Uses uses_;
  bool counted_ = false;
  bool placed_ = false;
  KeyedTask<std::int64_t> task_;
  QPointer<kit::SheetHost> sheet_;

  kit::SheetStack* stack_ = nullptr;
  kit::KitLabel* empty_ = nullptr;
  TagRows* rows_ = nullptr;
  kit::PillButton* done_ = nullptr;
};

class TagEditorView : public QWidget {
  Q_OBJECT

 public:
  TagEditorView(CofferStore& store, Tag tag, std::int64_t uses, QWidget* parent = nullptr);

  const Tag& tag() const noexcept { return tag_; }
  // The name trimmed of white space and line breaks.
  std::string trimmedName() const;
  // The tag that saving would join this one into; none keeps it apart.
  std::optional<Tag> joinedTag() const;
  std::int64_t colorIndex() const noexcept { return colorIndex_; }
  void setColorIndex(std::int64_t index);
  const std::optional<MissingField<NameField>>& missing() const noexcept { return missing_; }
  bool isSaving() const noexcept { return saving_; }
  bool isDeleting() const noexcept { return deleting_; }

  QFuture<void> save();
  // "Delete tag": the confirmation, then `confirmDeletion` from its button.
  kit::DestructiveConfirmation* askToDelete();
  QFuture<void> confirmDeletion();

  kit::SheetStack* stack() const noexcept { return stack_; }
  QLineEdit* nameField() const noexcept { return name_; }
  kit::MissingNote<NameField>* nameNote() const noexcept { return nameNote_; }
  kit::KitLabel* joinNote() const noexcept { return joinNote_; }
  kit::KitLabel* usesLine() const noexcept { return usesLine_; }
  ColorIndexPicker* colorPicker() const noexcept { return colors_; }
  account_screens::ActionRow* deleteButton() const noexcept { return delete_; }
  kit::PillButton* cancelButton() const noexcept { return cancel_; }
  kit::PillButton* saveButton() const noexcept { return save_; }
  kit::DestructiveConfirmation* confirmation() const noexcept { return confirmation_; }

  static constexpr int kMinimumWidth = 400;
  static constexpr int kMinimumHeight = 420;

 private:
  void refresh();
  void setMissing(std::optional<MissingField<NameField>> missing);

  CofferStore& store_;
  Tag tag_;
  std::int64_t uses_;
  std::int64_t colorIndex_;
  std::optional<MissingField<NameField>> missing_;
  bool saving_ = false;
  bool deleting_ = false;
  bool done_ = false;
  std::unique_ptr<kit::GoesToMissing<NameField>> goesToMissing_;

  kit::SheetStack* stack_ = nullptr;
  kit::Form* form_ = nullptr;
  QLineEdit* name_ = nullptr;
  kit::MissingNote<NameField>* nameNote_ = nullptr;
  kit::KitLabel* joinNote_ = nullptr;
  kit::KitLabel* usesLine_ = nullptr;
  ColorIndexPicker* colors_ = nullptr;
  account_screens::ActionRow* delete_ = nullptr;
  kit::PillButton* cancel_ = nullptr;
  kit::PillButton* save_ = nullptr;
  QPointer<kit::DestructiveConfirmation> confirmation_;
};

// Presents the editor over `presenter`'s window in the shared sheet chrome.
kit::SheetHost* presentTagEditor(QWidget* presenter, CofferStore& store, Tag tag,
                                 std::int64_t uses);

class PlacePages;
// The tag list as the Tags place of the main window.
void addTagListPlace(PlacePages& pages);

}  // namespace coffer
