#include "app/overview/panel_model.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrent>
#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "app/support/error_type_name.h"
#include "core/dates/timestamp.h"
#include "core/support/json_support.h"
#include "db/repositories/sql_ledger_settings.h"
#include "platform/system_log.h"
#include "platform/user_defaults.h"

namespace coffer {

namespace {

void logFailure(std::string_view message, const std::exception_ptr& error) {
  SystemLog::write(SystemLog::Level::error, PanelModel::kLogCategory,
                   std::string(message) + ": " + errorTypeName(error));
}

bool sameDatabase(const std::weak_ptr<DatabasePool>& kept, const AppDatabase& database) {
  const std::shared_ptr<DatabasePool>& handle = database.writerHandle();
  return !kept.owner_before(handle) && !handle.owner_before(kept);
}

// A stored layout, none when nothing readable is stored; or the read's error.
struct LayoutRead {
  std::optional<PanelLayout> layout;
  std::exception_ptr error;
};

}  // namespace

PanelModel::PanelModel(PanelPlace place, PanelLayout fallback, QThreadPool& pool,
                       UserDefaults* defaults, QObject* parent)
    : QObject(parent),
      place_(place),
      fallback_(std::move(fallback)),
      layout_(fallback_),
      pool_(pool),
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

bool PanelModel::isAheadOf(const AppDatabase& database) const {
  if (unsaved_ && sameDatabase(*unsaved_, database)) return true;
  return !saving_.isFinished() && sameDatabase(savingTo_, database);
}

QFuture<void> PanelModel::load(const std::optional<AppEnvironment>& environment) {
  if (!environment) return QtFuture::makeReadyFuture();
  const AppDatabase& database = environment->database;
  if (isAheadOf(database)) {
    // What this ledger holds is older than what is shown.
    if (unsaved_) save(database);
    return QtFuture::makeReadyFuture();
  }
  // An unsaved layout of a ledger no longer shown cannot be written.
  unsaved_.reset();
  const std::uint64_t load = ++loads_;
  const std::uint64_t editsAtStart = edits_;
  return QtConcurrent::run(&pool_,
                           [database, place = place_] {
                             LayoutRead read;
                             try {
                               read.layout = SqlLedgerSettings(database).panelLayout(place);
                             } catch (...) {
                               read.error = std::current_exception();
                             }
                             return read;
                           })
      // On the application object: a model gone by then skips the answer.
      .then(qApp, [self = QPointer<PanelModel>(this), load, editsAtStart](LayoutRead read) {
        if (!self) return;
        PanelModel* model = self.data();
        if (read.error) {
          logFailure("panel read failed", read.error);
          return;
        }
        // A later load, or an edit of the user's, is newer than this read.
        if (load != model->loads_ || model->edits_ != editsAtStart) return;
        model->setLayout(read.layout ? std::move(*read.layout) : model->fallback_);
      });
}

void PanelModel::edit(const std::optional<AppEnvironment>& environment, const Change& change) {
  PanelLayout changed = layout_;
  change(changed);
  if (changed == layout_) {
    if (environment && unsaved_ && sameDatabase(*unsaved_, environment->database)) {
      save(environment->database);
    }
    return;
  }
  ++edits_;
  setLayout(std::move(changed));
  if (environment) save(environment->database);
}

void PanelModel::flush(const std::optional<AppEnvironment>& environment) {
  if (!unsaved_) return;
  if (environment && sameDatabase(*unsaved_, environment->database)) {
    save(environment->database);
  } else if (unsaved_->expired() || environment) {
    unsaved_.reset();
  }
}

void PanelModel::save(const AppDatabase& database) {
  const std::uint64_t save = ++saves_;
  savingTo_ = database.writerHandle();
  // Each write starts once the one before it has ended, stored or not.
  writes_ = writes_.then(&pool_, [database, layout = layout_, place = place_](bool) {
    try {
      SqlLedgerSettings(database).savePanelLayout(layout, place, timestampNow());
      return true;
    } catch (...) {
      // Logged here, so a save that outlives the model is still told.
      logFailure("panel write failed", std::current_exception());
      return false;
    }
  });
  // On the application object: a save that outlives the model still ends
  // with the write's outcome.
  saving_ = writes_.then(qApp, [self = QPointer<PanelModel>(this), save,
                                target = database.writerHandle()](bool stored) {
    // Only the latest save says whether the layout shown is stored.
    if (self && save == self->saves_) {
      if (stored) {
        self->unsaved_.reset();
      } else {
        self->unsaved_ = std::weak_ptr<DatabasePool>(target);
      }
    }
    return stored;
  });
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
