/*
 * Checks how a panel's layout is loaded, changed, saved and retried, and how its named templates
 * are kept. A change shows at once through edit, while the write runs behind it and saving() gives
 * its outcome; a failed write leaves the layout unsaved until a later edit, flush or load writes
 * it again. Passing no environment to edit changes only what is shown, which the tests use to set
 * up a state without touching the ledger. Stored values are checked by reading the database
 * directly, not through the model.
 */
#include "app/overview/panel_model.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/tests/support/pool_hold.h"
#include "app/tests/support/store_fixture.h"
#include "db/repositories/ledger_setting_values.h"
#include "db/repositories/sql_ledger_settings.h"
#include "platform/user_defaults.h"

namespace coffer {
namespace panel_model_test {
namespace {

using Kind = PanelPieceKind;
using testing::LogRecorder;
using testing::PoolHold;
using testing::StoreSpace;
using testing::TempFolder;
using testing::waitFor;

const PanelLayout& standard() { return PanelLayout::standard(); }
// The position is that in the standard layout, not in the edited one, so an id still names the
// same piece after moves and removals.
const Uuid& pieceID(std::size_t at) { return standard().pieces()[at].id; }

// `count` pieces of distinct kinds, then indicators.
PanelLayout layoutOf(std::size_t count) {
  std::vector<PanelPiece> pieces;
  for (std::size_t i = 0; i < count; ++i) {
    // The ids depend only on the position, so two calls with the same count give equal layouts.
    // Comparisons such as the one with layoutOf(3) rely on this.
    pieces.emplace_back(PanelLayout::fixedID(static_cast<std::int64_t>(100 + i)),
                        i < 12 ? panelPieceKindAllCases[i] : Kind::indicator, 1, 1);
  }
  return PanelLayout(std::move(pieces));
}

class PanelModelTest : public ::testing::Test {
 protected:
  // Models made here share one store and one set of user defaults, so a second model finds what
  // the first has saved.
  std::unique_ptr<PanelModel> makeModel(PanelPlace place = PanelPlace::overview) {
    return std::make_unique<PanelModel>(place, standard(), space.store, &defaults);
  }
  const std::optional<AppEnvironment>& environment() const { return space.store.environment(); }
  // Reads the row behind the model's back; nullopt means that no layout has been stored.
  std::optional<PanelLayout> stored() {
    return SqlLedgerSettings(space.environment.database).panelLayout(PanelPlace::overview);
  }
  // Puts raw text into the row that stored() reads, so that a value savePanelLayout would not
  // produce can be loaded.
  void storeText(const std::string& text) {
    space.space.write([&](Connection& db) {
      db.prepare(
            "INSERT OR REPLACE INTO ledgerSetting (key, value, createdAt, updatedAt) "
            "VALUES ('panel.overview', ?, 't', 't')")
          .bindAll(text)
          .run();
    });
  }
  // Every later write of the ledger's settings is copied, in order.
  void recordWrites() {
    // The ledger row holds just the latest value, so a skipped or reordered write would not show
    // there. Both triggers are needed, as the first save may insert the row and later ones update
    // it.
    space.space.write([](Connection& db) {
      db.exec(R"sql(
CREATE TABLE settingWrites (n INTEGER PRIMARY KEY AUTOINCREMENT, value TEXT);
CREATE TRIGGER settingInserted AFTER INSERT ON ledgerSetting
  BEGIN INSERT INTO settingWrites (value) VALUES (NEW.value); END;
CREATE TRIGGER settingUpdated AFTER UPDATE ON ledgerSetting
  BEGIN INSERT INTO settingWrites (value) VALUES (NEW.value); END;
)sql");
    });
  }
  std::vector<std::optional<PanelLayout>> writes() {
    return space.space.read([](Connection& db) {
      std::vector<std::optional<PanelLayout>> found;
      Statement rows = db.prepare("SELECT value FROM settingWrites ORDER BY n");
      while (rows.step()) found.push_back(ledger_setting_values::readPanelLayout(rows.text(0)));
      return found;
    });
  }
  // Writes of the ledger's settings fail until allowed again.
  void refuseWrites() {
    // ABORT undoes the statement and reports an error, so the row keeps its earlier value. Inserts
    // and updates are both refused, whichever way a save is written.
    space.space.write([](Connection& db) {
      db.exec(R"sql(
CREATE TRIGGER noInsert BEFORE INSERT ON ledgerSetting BEGIN SELECT RAISE(ABORT, 'no'); END;
CREATE TRIGGER noUpdate BEFORE UPDATE ON ledgerSetting BEGIN SELECT RAISE(ABORT, 'no'); END;
)sql");
    });
  }
  void allowWrites() {
    space.space.write(
        [](Connection& db) { db.exec("DROP TRIGGER noInsert; DROP TRIGGER noUpdate;"); });
  }

  StoreSpace space;
  TempFolder settings;
  // Declared after the folder because its path comes from it; members are initialized in the order
  // of declaration.
  UserDefaults defaults{std::filesystem::path(settings.file("defaults.json"))};
};

TEST_F(PanelModelTest, LoadShowsTheStoredLayoutOrTheFallback) {
  auto model = makeModel();
  const PanelLayout two = layoutOf(2);
  const auto showTwo = [&](PanelLayout& layout) { layout = two; };

  // Nothing stored, and stored values that are no readable layout.
  for (const char* damaged : {"", "not json", R"({"pieces": 3})", "[]"}) {
    // Moves the model off the fallback first; otherwise a load that did nothing would pass as
    // well.
    model->edit(std::nullopt, showTwo);
    if (*damaged) storeText(damaged);
    waitFor(model->load(environment()));
    EXPECT_EQ(model->layout(), standard()) << damaged;
  }

  SqlLedgerSettings(space.environment.database)
      .savePanelLayout(two, PanelPlace::overview, timestampNow());
  // The spy starts while the standard layout shows, so the one signal counted is the first load's
  // change to the two pieces.
  QSignalSpy changes(model.get(), &PanelModel::layoutChanged);
  waitFor(model->load(environment()));
  EXPECT_EQ(model->layout(), two);
  // Loading the same again wakes nobody.
  waitFor(model->load(environment()));
  EXPECT_EQ(changes.count(), 1);

  // No space open: nothing is read and nothing changes.
  model->edit(std::nullopt, [](PanelLayout& layout) { layout = PanelLayout(); });
  waitFor(model->load(std::nullopt));
  EXPECT_TRUE(model->layout().pieces().empty());
  EXPECT_EQ(stored(), two);
}

TEST_F(PanelModelTest, AFailedReadKeepsTheLayoutAndIsLogged) {
  auto model = makeModel();
  AppEnvironment closed(AppDatabase::inMemory(), CurrencyCode::eur(), false, {});
  // Closed before the load, so that the read fails instead of finding an empty ledger.
  closed.database.close();
  // Three pieces differ from the fallback. This tells a failed read, which keeps what is shown,
  // from a missing row, which brings the fallback.
  model->edit(std::nullopt, [](PanelLayout& layout) { layout = layoutOf(3); });
  LogRecorder log;
  waitFor(model->load(closed));
  EXPECT_EQ(model->layout(), layoutOf(3));
  EXPECT_EQ(log.messages(PanelModel::kLogCategory),
            (std::vector<std::string>{"panel read failed: CofferDBError"}));
}

TEST_F(PanelModelTest, EveryRealChangeIsWrittenWholeInItsOrder) {
  auto model = makeModel();
  recordWrites();
  QSignalSpy changes(model.get(), &PanelModel::layoutChanged);

  // Changes that leave the layout as it was: nothing redraws or is written.
  model->edit(environment(), [](PanelLayout& l) { l.move(pieceID(2), 2); });
  model->edit(environment(), [](PanelLayout& l) { l.resize(pieceID(0), 2, 1); });
  // The id is new, but the standard panel already has a charges piece, so the second one is not
  // added.
  model->edit(environment(),
              [](PanelLayout& l) { l.add(PanelPiece(Uuid::random(), Kind::charges, 1, 1)); });
  model->edit(environment(), [](PanelLayout& l) { l.remove(Uuid::random()); });
  EXPECT_EQ(changes.count(), 0);

  // Three quick changes, the last a reset: three writes, in order.
  std::vector<PanelLayout> shown;
  model->edit(environment(), [](PanelLayout& l) { l.move(pieceID(0), 6); });
  // The layout is copied straight after each edit, before its write has to be done. The copies are
  // therefore what the three writes must hold, in this order.
  shown.push_back(model->layout());
  model->edit(environment(), [](PanelLayout& l) { l.resize(pieceID(1), 2, 2); });
  shown.push_back(model->layout());
  model->edit(environment(), [&](PanelLayout& l) { l = model->fallback(); });
  shown.push_back(model->layout());
  EXPECT_EQ(changes.count(), 3);
  // Waiting for the last save is enough: the earlier writes must have run before it.
  EXPECT_TRUE(waitFor(model->saving()));

  const std::vector<std::optional<PanelLayout>> expected(shown.begin(), shown.end());
  EXPECT_EQ(writes(), expected);
  // The reset overwrote the row rather than removing it.
  EXPECT_EQ(stored(), standard());
  EXPECT_FALSE(model->hasUnsavedLayout());
}

TEST_F(PanelModelTest, WithoutASpaceAChangeIsOnlyShown) {
  auto model = makeModel();
  model->edit(std::nullopt, [](PanelLayout& l) { l.remove(pieceID(0)); });
  EXPECT_EQ(model->layout().pieces().size(), 6u);
  // With nothing to write, saving() still ends with true, so a caller can wait for it without
  // asking first.
  EXPECT_TRUE(waitFor(model->saving()));
  EXPECT_EQ(stored(), std::nullopt);
  EXPECT_FALSE(model->hasUnsavedLayout());
}

TEST_F(PanelModelTest, AFailedWriteIsWrittenAgainLater) {
  using Retry = std::function<void(PanelModel&, const std::optional<AppEnvironment>&)>;
  const struct {
    const char* name;
    Retry retry;
  } cases[] = {
      {"a later change",
       [](PanelModel& m, const auto& e) {
         m.edit(e, [](PanelLayout& l) { l.move(l.pieces().back().id, 0); });
       }},
      {"a change that changes nothing",
       [](PanelModel& m, const auto& e) {
         // Such an edit normally writes nothing, but here it must still write the layout left
         // unsaved.
         m.edit(e, [](PanelLayout& l) { l.remove(Uuid::random()); });
       }},
      {"leaving the page", [](PanelModel& m, const auto& e) { m.flush(e); }},
      {"loading the same ledger", [](PanelModel& m, const auto& e) { waitFor(m.load(e)); }},
  };
  const PanelLayout before = layoutOf(4);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each round starts from the same four stored pieces, because the round before has overwritten
    // them.
    SqlLedgerSettings(space.environment.database)
        .savePanelLayout(before, PanelPlace::overview, timestampNow());
    auto model = makeModel();
    waitFor(model->load(environment()));
    refuseWrites();
    LogRecorder log;
    model->edit(environment(), [](PanelLayout& l) { l.remove(l.pieces().front().id); });
    EXPECT_FALSE(waitFor(model->saving()));
    EXPECT_TRUE(model->hasUnsavedLayout());
    EXPECT_EQ(log.messages(PanelModel::kLogCategory),
              (std::vector<std::string>{"panel write failed: CofferDBError"}));
    EXPECT_EQ(stored(), before);
    // Leaving the page while writes still fail keeps it unsaved.
    model->flush(environment());
    // The flush has started a new write, and saving() now gives that one's outcome rather than the
    // first failure's.
    EXPECT_FALSE(waitFor(model->saving()));
    EXPECT_TRUE(model->hasUnsavedLayout());

    allowWrites();
    c.retry(*model, environment());
    EXPECT_TRUE(waitFor(model->saving()));
    EXPECT_FALSE(model->hasUnsavedLayout());
    EXPECT_EQ(stored(), model->layout());
    // Rules out a false pass by loading: had the model read the old row instead of writing its own
    // layout, stored and shown would also be equal.
    EXPECT_NE(model->layout(), before);
  }
}

TEST_F(PanelModelTest, AnUnsavedLayoutOfAClosedSpaceIsGivenUp) {
  auto model = makeModel();
  AppEnvironment gone(AppDatabase::inMemory(), CurrencyCode::eur(), false, {});
  gone.database.close();
  // The unsaved layout belongs to the closed ledger. The flush below names another one, so it must
  // drop the layout rather than write it there.
  model->edit(gone, [](PanelLayout& l) { l.remove(pieceID(0)); });
  EXPECT_FALSE(waitFor(model->saving()));
  ASSERT_TRUE(model->hasUnsavedLayout());

  // The open space's own layout shows; nothing of the other is written here.
  SqlLedgerSettings(space.environment.database)
      .savePanelLayout(layoutOf(2), PanelPlace::overview, timestampNow());
  model->flush(environment());
  EXPECT_FALSE(model->hasUnsavedLayout());
  waitFor(model->load(environment()));
  EXPECT_EQ(model->layout(), layoutOf(2));
  EXPECT_EQ(stored(), layoutOf(2));
}

TEST_F(PanelModelTest, ASaveFinishesAfterTheModelAndItsEnvironmentHaveGone) {
  auto model = makeModel();
  QFuture<bool> saving;
  {
    // Holding the pool keeps the write waiting until the block ends. By then the model and the
    // environment copy are gone, so the write must own all it uses.
    PoolHold hold(space.store.pool());
    std::optional<AppEnvironment> copy = *environment();
    model->edit(copy, [](PanelLayout& l) { l.remove(pieceID(1)); });
    saving = model->saving();
    copy.reset();
    model.reset();
  }
  // It still ends with the write's outcome, the model gone.
  while (!saving.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  // Checked before result(), which needs a future that really holds a value.
  ASSERT_FALSE(saving.isCanceled());
  EXPECT_TRUE(saving.result());
  ASSERT_TRUE(stored());
  EXPECT_EQ(stored()->pieces().size(), 6u);
}

TEST_F(PanelModelTest, ALoadNeverUndoesANewerChange) {
  SqlLedgerSettings(space.environment.database)
      .savePanelLayout(layoutOf(5), PanelPlace::overview, timestampNow());
  auto model = makeModel();
  QFuture<void> loading;
  {
    // The read waits while the user changes the layout (shown only, so the
    // read surely answers the older one).
    PoolHold hold(space.store.pool());
    loading = model->load(environment());
    model->edit(std::nullopt, [](PanelLayout& l) { l.remove(pieceID(0)); });
  }
  waitFor(loading);
  // The edit took one of the seven standard pieces away, leaving six. Had the late read been
  // applied, the five stored ones would show.
  EXPECT_EQ(model->layout().pieces().size(), 6u);
  EXPECT_EQ(stored(), layoutOf(5));
  model->edit(environment(), [](PanelLayout& l) { l.move(pieceID(1), 3); });
  EXPECT_TRUE(waitFor(model->saving()));
  EXPECT_EQ(stored(), model->layout());

  // A load while a write to the same ledger waits keeps what is shown: the
  // ledger's writer is held, so a read would answer the older layout.
  std::promise<void> held;
  std::promise<void> release;
  std::thread writer([&] {
    // The thread stays inside its write until released, so the model's own write to this ledger
    // has to wait behind it.
    space.environment.database.writer().write([&](Connection&) {
      held.set_value();
      release.get_future().wait();
    });
  });
  // Without this wait the edit could reach the writer first and be saved before the load.
  held.get_future().wait();
  model->edit(environment(), [](PanelLayout& l) { l.remove(pieceID(1)); });
  // The load has to finish while the write is still pending. If it waited for that write, this
  // line would never return, since the release comes only below.
  waitFor(model->load(environment()));
  EXPECT_EQ(model->layout().pieces().size(), 5u);
  // Must come before the join, as the thread ends only after its release.
  release.set_value();
  writer.join();
  EXPECT_TRUE(waitFor(model->saving()));
  EXPECT_EQ(stored(), model->layout());
}

TEST_F(PanelModelTest, AddableKindsAreThoseNotOnThePanelYet) {
  auto model = makeModel();
  EXPECT_EQ(model->addableKinds(), (std::vector<Kind>{Kind::merchants, Kind::dailyHeatmap,
                                                      Kind::calendar, Kind::indicator}));

  // Eleven pieces: the one kind missing and the indicator; twelve: none.
  model->edit(std::nullopt, [](PanelLayout& l) {
    l = layoutOf(12);
    // Removes the seventh of twelve pieces, whose kind is merchants, which makes that the one kind
    // to be offered again.
    l.remove(l.pieces()[6].id);
  });
  EXPECT_EQ(model->addableKinds(), (std::vector<Kind>{Kind::merchants, Kind::indicator}));
  model->edit(std::nullopt, [](PanelLayout& l) { l = layoutOf(12); });
  // Eleven pieces still allowed the indicator and twelve do not, so the limit is on the number of
  // pieces, not on the kinds.
  EXPECT_TRUE(model->addableKinds().empty());

  // On the overview the excluded kinds are never offered, elsewhere they are.
  model->edit(std::nullopt, [](PanelLayout& l) { l = PanelLayout(); });
  EXPECT_EQ(model->addableKinds().size(), panelPieceKindAllCases.size() - 2);
  EXPECT_EQ(model->addableKinds().front(), Kind::charges);
  auto money = makeModel(PanelPlace::money);
  money->edit(std::nullopt, [](PanelLayout& l) { l = layoutOf(1); });
  // Only the kind already on the panel is missing here. The empty overview lacks two, which are
  // those excluded by its place.
  EXPECT_EQ(money->addableKinds().size(), panelPieceKindAllCases.size() - 1);
  EXPECT_EQ(money->addableKinds().front(), Kind::untilPayday);
}

TEST_F(PanelModelTest, TemplatesAreKeptOnThisComputer) {
  auto model = makeModel();
  model->saveTemplate("   ");
  EXPECT_TRUE(model->templates().empty());
  EXPECT_EQ(defaults.text("panelTemplates.overview"), "");

  model->saveTemplate("weekend");
  model->edit(std::nullopt, [](PanelLayout& l) { l.remove(pieceID(0)); });
  const PanelLayout smaller = model->layout();
  model->saveTemplate("Work");
  // The name is trimmed and matched without regard to case, so this replaces "weekend". The new
  // entry takes the current layout and goes to the end, after "Work".
  model->saveTemplate(" WEEKEND \n");
  const std::vector<PanelTemplate> kept{{"Work", smaller}, {"WEEKEND", smaller}};
  EXPECT_EQ(model->templates(), kept);

  // Another model, as the next start makes it, reads them back.
  UserDefaults reread(defaults.file());
  // Built by hand because makeModel would pass the defaults already in memory. Reading the file
  // anew proves that the templates were written to it.
  auto later = std::make_unique<PanelModel>(PanelPlace::overview, standard(), space.store, &reread);
  later->loadTemplates();
  EXPECT_EQ(later->templates(), kept);
  // Templates belong to their place.
  auto money = makeModel(PanelPlace::money);
  money->loadTemplates();
  EXPECT_TRUE(money->templates().empty());

  // Deleting takes the exact name only.
  later->deleteTemplate("work");
  EXPECT_EQ(later->templates(), kept);
  later->deleteTemplate("Work");
  // Saving ignores case but deleting does not, so "work" above left the entry alone and "Work"
  // removes it.
  EXPECT_EQ(later->templates(), (std::vector<PanelTemplate>{{"WEEKEND", smaller}}));
  EXPECT_EQ(UserDefaults(defaults.file()).text("panelTemplates.overview"),
            panelTemplatesText(later->templates()));

  // Applying one is a change like any other.
  later->edit(environment(), [&](PanelLayout& l) { l = later->templates().front().layout; });
  EXPECT_TRUE(waitFor(later->saving()));
  EXPECT_EQ(stored(), smaller);
}

TEST_F(PanelModelTest, DamagedStoredTemplatesAreIgnored) {
  auto model = makeModel();
  model->saveTemplate("Mine");
  const auto mine = model->templates();
  LogRecorder log;
  // Text that is no JSON, an object in place of a list, and a list cut short. Each one leaves the
  // templates as they were and logs one message.
  for (const char* damaged : {"not json", R"({"name": "x"})", "[1, 2"}) {
    defaults.setText("panelTemplates.overview", damaged);
    model->loadTemplates();
    EXPECT_EQ(model->templates(), mine) << damaged;
  }
  EXPECT_EQ(log.messages(PanelModel::kLogCategory),
            std::vector<std::string>(3, "panel templates unreadable: DecodingError"));

  // A damaged template leaves the others readable.
  defaults.setText("panelTemplates.overview",
                   R"([{"name": "Lost"}, {"name": "Found", "layout": {"pieces": []}}])");
  // A new model has no templates of its own, so "Mine" cannot remain from before. "Lost" has no
  // layout and is dropped, while an empty list of pieces is a valid layout.
  auto later = makeModel();
  later->loadTemplates();
  EXPECT_EQ(later->templates(), (std::vector<PanelTemplate>{{"Found", PanelLayout()}}));

  // Without user defaults there are none to read or keep.
  PanelModel bare(PanelPlace::overview, standard(), space.store, nullptr);
  bare.saveTemplate("Mine");
  bare.loadTemplates();
  // The template stays in memory for as long as the model lives, and loading without user defaults
  // does not clear it.
  EXPECT_EQ(bare.templates().size(), 1u);
}

}  // namespace
}  // namespace panel_model_test
}  // namespace coffer
