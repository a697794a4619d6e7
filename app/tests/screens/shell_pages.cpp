// The gallery's shell pages: the lock screen and the privacy cover over a
// window whose content they hide.
#include <QLabel>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/shell/lock_cover.h"
#include "app/shell/lock_gate.h"
#include "core/support/app_language.h"
#include "platform/device_authenticator.h"
#include "platform/user_defaults.h"
#include "screen_gallery.h"
#include "services/settings/app_lock.h"

namespace coffer::gallery {

namespace {

// A window behind a lock that starts locked, with the settings file, the
// lock and its gate it needs for as long as it is drawn.
class LockedWindow : public QWidget {
 public:
  LockedWindow(GalleryLanguage language, bool obscured) {
    publishLanguage(language == GalleryLanguage::spanish ? AppLanguage::spanish
                                                         : AppLanguage::english);
    const std::filesystem::path file =
        std::filesystem::path(folder_.path().toStdString()) / "defaults.json";
    std::ofstream(file) << R"({"lock.enabled":true,"lock.timeoutMinutes":5})";
    defaults_ = std::make_unique<UserDefaults>(file);
    lock_ = std::make_unique<AppLock>(*defaults_);
    if (obscured) {
      lock_->setState(AppLock::Unlocked{});
      lock_->moveToBackground();
    }
    gate_ = std::make_unique<LockGate>(*lock_, std::make_shared<PamAuthenticator>());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Checking 1,234.56 €")));
    gate_->coverOf(this);
  }
  ~LockedWindow() override { qDeleteAll(findChildren<LockCover*>()); }

 private:
  QTemporaryDir folder_;
  std::unique_ptr<UserDefaults> defaults_;
  std::unique_ptr<AppLock> lock_;
  std::unique_ptr<LockGate> gate_;
};

}  // namespace

std::vector<GalleryPage> shellPages() {
  return {{QStringLiteral("shell-lock-screen"),
           [](GalleryLanguage language) {
             return std::unique_ptr<QWidget>(new LockedWindow(language, false));
           }},
          {QStringLiteral("shell-privacy-cover"), [](GalleryLanguage language) {
             return std::unique_ptr<QWidget>(new LockedWindow(language, true));
           }}};
}

}  // namespace coffer::gallery
