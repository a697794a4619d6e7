// The model behind one place's panel, on the user-interface thread: the
// pieces it shows (a PanelLayout read from the open ledger, the fallback
// while nothing is stored), whether it is being customised, the indicator
// whose editor is open and the user's templates of the place (kept in the
// user defaults, so they belong to this computer, not to a space).
//
// Every change of the layout goes through edit(): it is shown at once and
// written whole, one write after another in the order of the changes, each
// save waiting for the one before it. A save holds its own copy of the
// database handle, so it finishes even when the model or the space's
// environment has gone. A failed write is logged and the layout is marked
// unsaved for that database: the next edit or flush() (the page calls it
// when it is hidden) writes it again, and a load of the same ledger keeps
// the layout shown instead of reading back the older one.
//
// Placed by the overview page: one model for PanelPlace::overview with
// PanelLayout::standard() as fallback, the app model (which reads and
// writes the layouts) and the user defaults; its layout task (keyed on the app model's generation)
// calls load(store.environment()) and then loadTemplates().
#pragma once

#include <QFuture>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "app/model/app_environment.h"
#include "core/reports/panel_layout.h"
#include "core/reports/panel_template.h"
#include "core/support/uuid.h"

namespace coffer {

class CofferStore;
class UserDefaults;

// The item of the indicator editor sheet.
struct IndicatorDraft {
  // Fresh for each draft.
  Uuid id = Uuid::random();
  // The indicator piece being edited; none edits no piece.
  std::optional<Uuid> replacing;
  PanelIndicator indicator;
  friend bool operator==(const IndicatorDraft&, const IndicatorDraft&) = default;
};

class PanelModel : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kLogCategory = "panels";

  // Changes the layout in place.
  using Change = std::function<void(PanelLayout&)>;

  // `store` reads and writes the layouts; `defaults` keeps the templates
  // (none: templates are neither read nor kept). Both outlive the model and
  // its saves.
  PanelModel(PanelPlace place, PanelLayout fallback, CofferStore& store, UserDefaults* defaults,
             QObject* parent = nullptr);
  ~PanelModel() override;

  PanelPlace place() const noexcept { return place_; }
  const PanelLayout& fallback() const noexcept { return fallback_; }
  const PanelLayout& layout() const noexcept { return layout_; }
  bool isEditing() const noexcept { return editing_; }
  void setEditing(bool editing);
  const std::optional<IndicatorDraft>& editingIndicator() const noexcept {
    return editingIndicator_;
  }
  void setEditingIndicator(std::optional<IndicatorDraft> draft);
  const std::vector<PanelTemplate>& templates() const noexcept { return templates_; }

  // The latest save, finished once the model has taken in its outcome
  // (after every save before it): whether its write was stored. A finished
  // true future before any save; a model gone first still ends it.
  QFuture<bool> saving() const { return saving_; }
  // Whether the last write of the layout shown failed, so the ledger holds
  // an older one.
  bool hasUnsavedLayout() const noexcept { return unsaved_.has_value(); }

  // Replaces the layout with the place's stored one, or the fallback when
  // nothing readable is stored; with no environment nothing changes. A read
  // that fails is logged and keeps the layout; an edit made while the read
  // runs wins over it. Never fails to the caller.
  QFuture<void> load(const std::optional<AppEnvironment>& environment);
  // Applies `change` to a copy of the layout; when the copy differs it is
  // shown and, with an environment, saved. A change that leaves the layout
  // as it was saves only an unsaved layout again.
  void edit(const std::optional<AppEnvironment>& environment, const Change& change);
  // Writes an unsaved layout again to the environment's ledger; an unsaved
  // layout of another ledger (a space since closed) is given up.
  void flush(const std::optional<AppEnvironment>& environment);

  // The kinds that may be added now, in their declared order: none once the
  // panel is full; else every kind not on the panel yet (an indicator
  // always), less those the overview never shows when this is its panel.
  std::vector<PanelPieceKind> addableKinds() const;

  // Replaces the templates with the stored list; leaves them when nothing
  // is stored or the stored text cannot be read (logged). Templates within
  // the list that cannot be read are left out.
  void loadTemplates();
  // Keeps the current layout under the trimmed name, replacing a template
  // of the same name ignoring case, at the end; a blank name does nothing.
  void saveTemplate(std::string_view name);
  // Removes the templates named exactly `name`.
  void deleteTemplate(std::string_view name);

 signals:
  void layoutChanged();
  void editingChanged();
  void editingIndicatorChanged();
  void templatesChanged();

 private:
  void setLayout(PanelLayout layout);
  void setTemplates(std::vector<PanelTemplate> templates);
  void storeTemplates();
  void save(const AppEnvironment& environment);
  // Whether the layout shown may be newer than what the environment's
  // ledger holds: a save to it is under way or the last one failed.
  bool isAheadOf(const AppEnvironment& environment) const;

  PanelPlace place_;
  PanelLayout fallback_;
  PanelLayout layout_;
  bool editing_ = false;
  std::optional<IndicatorDraft> editingIndicator_;
  std::vector<PanelTemplate> templates_;
  CofferStore& store_;
  UserDefaults* defaults_;

  // The chain of writes on the pool, and its latest link as the model has
  // taken it in.
  QFuture<bool> writes_;
  QFuture<bool> saving_;
  // The ledger the latest save writes to.
  std::weak_ptr<const void> savingTo_;
  std::uint64_t saves_ = 0;
  // The ledger whose write of the layout shown failed.
  std::optional<std::weak_ptr<const void>> unsaved_;
  std::uint64_t loads_ = 0;
  std::uint64_t edits_ = 0;
};

}  // namespace coffer
