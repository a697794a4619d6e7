#include "app/overview/panel_model.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "app/model/coffer_store.h"
#include "app/support/error_type_name.h"
#include "app/support/late_answer.h"
#include "core/support/json_support.h"
#include "platform/system_log.h"
#include "platform/user_defaults.h"

namespace coffer {

namespace {

void logFailure(std::string_view message, const std::exception_ptr& error) {
  SystemLog::write(SystemLog::Level::error, PanelModel::kLogCategory,
                   std::string(message) + ": " + errorTypeName(error));
}

bool sameLedger(const std::weak_ptr<const void>& kept, const AppEnvironment& environment) {
  const std::weak_ptr<const void> ledger = environment.ledgerIdentity();
  return !kept.owner_before(ledger) && !ledger.owner_before(kept);
}

// A stored layout, none when nothing readable is stored; or the read's error.
struct LayoutRead {
  std::optional<PanelLayout> layout;
  std::exception_ptr error;
};

}  // namespace

PanelModel::PanelModel(PanelPlace place, PanelLayout fallback, CofferStore& store,
                       UserDefaults* defaults, QObject* parent)
    : QObject(parent),
      place_(place),
      fallback_(std::move(fallback)),
      layout_(fallback_),
      store_(store),
      defaults_(defaults),
      writes_(QtFuture::makeReadyFuture(true)),
      saving_(writes_) {}

// The saves under way go on without the model.
PanelModel::~PanelModel() = default;

void PanelModel::setEditing(bool editing) {
  if (editing_ == editing) return;
  editing_ = editing;
  emit editingChanged();
}

void PanelModel::setEditingIndicator(std::optional<IndicatorDraft> draft) {
  if (editingIndicator_ == draft) return;
  editingIndicator_ = std::move(draft);
  emit editingIndicatorChanged();
}

void PanelModel::setLayout(PanelLayout layout) {
  if (layout_ == layout) return;
  layout_ = std::move(layout);
  emit layoutChanged();
}

void PanelModel::setTemplates(std::vector<PanelTemplate> templates) {
  if (templates_ == templates) return;
  templates_ = std::move(templates);
  emit templatesChanged();
}

bool PanelModel::isAheadOf(const AppEnvironment& environment) const {
  if (unsaved_ && sameLedger(*unsaved_, environment)) return true;
  return !saving_.isFinished() && sameLedger(savingTo_, environment);
}

QFuture<void> PanelModel::load(const std::optional<AppEnvironment>& environment) {
  if (!environment) return QtFuture::makeReadyFuture();
  if (isAheadOf(*environment)) {
    // What this ledger holds is older than what is shown.
    if (unsaved_) save(*environment);
    return QtFuture::makeReadyFuture();
  }
  // An unsaved layout of a ledger no longer shown cannot be written.
  unsaved_.reset();
  const std::uint64_t load = ++loads_;
  const std::uint64_t editsAtStart = edits_;
  // The read logs its own failure; the layout shown stays then.
  return deliverTo(this, store_.panelLayout(*environment, place_),
                   [this, load, editsAtStart](PanelLayoutRead read) {
                     if (read.error) return;
                     // A later load, or an edit of the user's, is newer than this read.
                     if (load != loads_ || edits_ != editsAtStart) return;
                     setLayout(read.layout ? std::move(*read.layout) : fallback_);
                   });
}

void PanelModel::edit(const std::optional<AppEnvironment>& environment, const Change& change) {
  PanelLayout changed = layout_;
  change(changed);
  if (changed == layout_) {
    if (environment && unsaved_ && sameLedger(*unsaved_, *environment)) {
      save(*environment);
    }
    return;
  }
  ++edits_;
  setLayout(std::move(changed));
  if (environment) save(*environment);
}

void PanelModel::flush(const std::optional<AppEnvironment>& environment) {
  if (!unsaved_) return;
  if (environment && sameLedger(*unsaved_, *environment)) {
    save(*environment);
  } else if (unsaved_->expired() || environment) {
    unsaved_.reset();
  }
}

void PanelModel::save(const AppEnvironment& environment) {
  const std::uint64_t save = ++saves_;
  savingTo_ = environment.ledgerIdentity();
  // Each write starts once the one before it has ended, stored or not.
  writes_ = store_.savePanelLayout(environment, place_, layout_, writes_);
  // A save that outlives the model still ends with the write's outcome.
  QFuture<void> noted =
      deliverTo(this, writes_, [this, save, target = environment.ledgerIdentity()](bool stored) {
        // Only the latest save says whether the layout shown is stored.
        if (save != saves_) return;
        if (stored) {
          unsaved_.reset();
        } else {
          unsaved_ = target;
        }
      });
  saving_ = noted.then([writes = writes_] { return writes.result(); });
}

std::vector<PanelPieceKind> PanelModel::addableKinds() const {
  const auto& pieces = layout_.pieces();
  if (pieces.size() >= PanelLayout::maximumPieces) return {};
  std::vector<PanelPieceKind> kinds;
  for (PanelPieceKind kind : panelPieceKindAllCases) {
    const bool present = std::any_of(pieces.begin(), pieces.end(), [kind](const PanelPiece& piece) {
      return piece.kind == kind;
    });
    if (present && kind != PanelPieceKind::indicator) continue;
    if (place_ == PanelPlace::overview && isHiddenOnOverview(kind)) continue;
    kinds.push_back(kind);
  }
  return kinds;
}

void PanelModel::loadTemplates() {
  if (!defaults_) return;
  const std::string stored = defaults_->text(panelTemplatesKey(place_));
  if (stored.empty()) return;
  PanelTemplatesRead read;
  try {
    read = readPanelTemplates(stored);
  } catch (...) {
    logFailure("panel templates unreadable", std::current_exception());
    return;
  }
  if (read.skipped > 0) {
    logFailure("panel templates unreadable",
               std::make_exception_ptr(DecodingError("a template cannot be read")));
  }
  setTemplates(std::move(read.templates));
}

void PanelModel::saveTemplate(std::string_view name) {
  auto kept = withTemplate(templates_, name, layout_);
  if (!kept) return;
  setTemplates(std::move(*kept));
  storeTemplates();
}

void PanelModel::deleteTemplate(std::string_view name) {
  setTemplates(withoutTemplate(templates_, name));
  storeTemplates();
}

void PanelModel::storeTemplates() {
  if (!defaults_) return;
  try {
    defaults_->setText(panelTemplatesKey(place_), panelTemplatesText(templates_));
  } catch (...) {
    // The list shown stays changed; the stored one stays as it was.
    logFailure("panel templates not saved", std::current_exception());
  }
}

}  // namespace coffer
