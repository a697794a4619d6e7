// The gallery's space switcher, on a bar as the top bar lays it after the
// brand: with one space (nothing shown), with several (its menu open below
// it), while a switch runs, and after a switch failed (the alert over the
// space that is current again).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFuture>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>

#include "app/kit/design_tokens.h"
#include "app/kit/kit_label.h"
#include "app/kit/theme.h"
#include "app/model/coffer_store.h"
#include "app/model/space_book_model.h"
#include "app/shell/space_switcher.h"
#include "app/shell/write_failure_alert.h"
#include "app/tests/support/waiting.h"
#include "core/dates/clock.h"
#include "gallery_scenes.h"
#include "screen_gallery.h"
#include "services/spaces/space_book.h"

namespace coffer::gallery {

namespace {

using kit::ColorToken;
using kit::KitLabel;
using Step = kit::TypeRamp::Step;

const Uuid kWork = *Uuid::parse("0B5A3C1E-7D44-4E43-9B8A-2E6F0D1C9A11");
const Uuid kShop = *Uuid::parse("6C0D2B9F-1A3E-4F5D-8C7B-9E8D7C6B5A40");

enum class Scene { oneSpace, severalWithMenu, switching, failed };

// Holds a background step until it is opened.
class Gate {
 public:
  void wait() {
    std::unique_lock lock(mutex_);
    opened_.wait(lock, [this] { return isOpen_; });
  }
  void open() {
    {
      std::lock_guard lock(mutex_);
      isOpen_ = true;
    }
    opened_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool isOpen_ = false;
};

class SwitcherWindow final : public GroundedWindow {
 public:
  SwitcherWindow(GalleryLanguage language, Scene scene) {
    const std::filesystem::path data(folder_.path().toStdString());
    book_ = std::make_shared<SpaceBook>(data);
    std::vector<LedgerSpace> spaces = {
        {LedgerSpace::defaultID(), galleryText(language, "Home", "Casa").toStdString()}};
    if (scene != Scene::oneSpace) {
      spaces.push_back({kWork, galleryText(language, "Work", "Trabajo").toStdString()});
      spaces.push_back({kShop, galleryText(language, "The shop", "La tienda").toStdString()});
    }
    book_->setList(SpaceList(spaces, LedgerSpace::defaultID()));
    model_ = std::make_unique<SpaceBookModel>(book_);
    store_ = std::make_unique<CofferStore>(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}),
                                           std::nullopt, nullptr);
    store_->setEnvironment(
        AppEnvironment(AppDatabase::inMemory(), CurrencyCode::eur(), true, std::nullopt));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 8, 8, 8);
    bar->setSpacing(8);
    auto* brand = new KitLabel(QStringLiteral("Tallyfern"), Step::title3, ColorToken::ink);
    QFont font = brand->font();
    font.setWeight(QFont::Medium);
    brand->setFont(font);
    bar->addWidget(brand);
    switcher_ = new SpaceSwitcher(*store_, *model_, nullptr, [] {});
    bar->addWidget(switcher_);
    bar->addSpacing(24);
    bar->addWidget(
        new KitLabel(galleryText(language, "Overview", "Resumen"), Step::callout, ColorToken::ink));
    bar->addStretch(1);
    column->addLayout(bar);
    column->addStretch(1);

    if (scene == Scene::severalWithMenu) showMenu();
    if (scene == Scene::switching) startSwitch();
    if (scene == Scene::failed) failSwitch();
  }
  // The switch's worker writes the list once more when the held reopening
  // fails: it ends before the folder goes.
  ~SwitcherWindow() override {
    gate_->open();
    testing::spinUntil([this] { return switched_.isFinished(); });
    delete switcher_;
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    GroundedWindow::resizeEvent(event);
    if (alert_ != nullptr) placeAlert(*alert_, rect());
    // The menu hangs under the button once the bar is laid out.
    if (menu_ != nullptr) QTimer::singleShot(0, this, [this] { placeMenu(); });
  }

 private:
  // A switch under way: the store reopens on a maker that waits until the
  // picture is taken.
  void startSwitch() {
    store_->setEnvironmentMaker([gate = gate_]() -> AppEnvironment {
      gate->wait();
      throw std::runtime_error("drawn");
    });
    switched_ = model_->switchTo({kWork, std::nullopt}, *store_);
    QElapsedTimer timer;
    timer.start();
    // The list names the new space as soon as the switch has begun.
    const QString before = switcher_->label();
    while (switcher_->label() == before && timer.elapsed() < 5000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
  }

  void placeMenu() {
    menu_->move(
        switcher_->mapTo(this, QPoint(0, switcher_->height() + kit::PopUpMenuButton::kDropGap)));
    menu_->raise();
  }

  // The menu as it drops under the button, drawn into the window.
  void showMenu() {
    kit::BuiltMenu built = kit::buildMenu(switcher_->entries());
    built.menu->ensurePolished();
    built.menu->adjustSize();
    built.menu->setActiveAction(built.selectable.front());
    menu_ = new QLabel(this);
    menu_->setPixmap(built.menu->grab());
    menu_->adjustSize();
  }

  // A real switch that cannot reopen (the store has nowhere to open a
  // space), then the alert with its sentence drawn in the window.
  void failSwitch() {
    QFuture<void> switched = model_->switchTo({kWork, std::nullopt}, *store_);
    QElapsedTimer timer;
    timer.start();
    while (!switched.isFinished() && timer.elapsed() < 5000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QCoreApplication::processEvents();
    std::string sentence;
    try {
      switched.waitForFinished();
    } catch (const std::exception& error) {
      sentence = SpaceBook::refusalMessage(error);
    }
    alert_ = new WriteFailureAlertBox(this, "Spaces");
    alert_->setWindowFlags(Qt::Widget);
    alert_->setMessage(QString::fromStdString(sentence));
  }

  std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
  QTemporaryDir folder_;
  QFuture<void> switched_ = QtFuture::makeReadyFuture();
  std::shared_ptr<SpaceBook> book_;
  std::unique_ptr<SpaceBookModel> model_;
  std::unique_ptr<CofferStore> store_;
  SpaceSwitcher* switcher_;
  QLabel* menu_ = nullptr;
  WriteFailureAlertBox* alert_ = nullptr;
};

GalleryPage switcherPage(const char* name, Scene scene) {
  return {QString::fromUtf8(name), [scene](GalleryLanguage language) {
            return std::unique_ptr<QWidget>(new SwitcherWindow(language, scene));
          }};
}

}  // namespace

std::vector<GalleryPage> spaceSwitcherPages() {
  return {
      switcherPage("shell-space-switcher-one-space", Scene::oneSpace),
      switcherPage("shell-space-switcher-several", Scene::severalWithMenu),
      switcherPage("shell-space-switcher-switching", Scene::switching),
      switcherPage("shell-space-switcher-failed", Scene::failed),
  };
}

}  // namespace coffer::gallery
