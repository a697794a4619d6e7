// The settings' own sections of the general pane: the "How it works" row,
// the language, the look (with the dark tone while the look may be dark),
// the app lock (with its delay while it is on) and hidden amounts. Every
// control writes straight through to its settings object. A new language or
// dark tone is handed over once the event that chose it has ended, since
// the windows are built again in it.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>

#include "app/kit/sheet_host.h"
#include "core/support/app_language.h"

namespace coffer {

class AmountPrivacy;
class AppLock;
class AppearanceSetting;
class LanguageSetting;

namespace account_screens {
class ActionRow;
}
namespace kit {
class ChoiceMenu;
class Form;
class FormSection;
class TallyfernSwitch;
}  // namespace kit

// What the general sections work on; a null one leaves its section out.
struct GeneralSettingsObjects {
  LanguageSetting* language = nullptr;
  AppearanceSetting* appearance = nullptr;
  AppLock* lock = nullptr;
  AmountPrivacy* privacy = nullptr;
};

// The names of the choices, in the interface language ("English" and
// "Español" as they stand in every language).
QString languageChoiceName(AppLanguage language);
QString appearanceChoiceName(AppAppearance appearance);
QString darkToneChoiceName(DarkTone tone);
QString lockDelayName(std::int64_t minutes);

// The "How it works" row alone, first of the general group: opens the help
// topics in a sheet.
class HowItWorksSection : public QObject {
  Q_OBJECT

 public:
  explicit HowItWorksSection(kit::Form& form);

  account_screens::ActionRow* row() const noexcept { return row_; }
  // The open sheet; null while none is.
  kit::SheetHost* sheet() const noexcept { return sheet_; }
  void open();

 private:
  account_screens::ActionRow* row_;
  QPointer<kit::SheetHost> sheet_;
};

class GeneralSettingsSections : public QObject {
  Q_OBJECT

 public:
  GeneralSettingsSections(kit::Form& form, GeneralSettingsObjects objects);

  kit::ChoiceMenu* languageMenu() const noexcept { return language_; }
  kit::ChoiceMenu* appearanceMenu() const noexcept { return appearance_; }
  kit::ChoiceMenu* darkToneMenu() const noexcept { return darkTone_; }
  kit::TallyfernSwitch* lockSwitch() const noexcept { return lock_; }
  kit::ChoiceMenu* lockDelayMenu() const noexcept { return delay_; }
  QWidget* lockCaption() const noexcept { return lockCaption_; }
  kit::TallyfernSwitch* hideAmountsSwitch() const noexcept { return hide_; }

  // Shows the objects' values again (they may change elsewhere).
  void refresh();

 signals:
  // Amounts were hidden or shown from here.
  void amountsHiddenChanged();

 private:
  GeneralSettingsObjects objects_;
  kit::ChoiceMenu* language_ = nullptr;
  kit::ChoiceMenu* appearance_ = nullptr;
  kit::ChoiceMenu* darkTone_ = nullptr;
  QWidget* darkToneRow_ = nullptr;
  kit::TallyfernSwitch* lock_ = nullptr;
  kit::ChoiceMenu* delay_ = nullptr;
  QWidget* delayRow_ = nullptr;
  QWidget* lockCaption_ = nullptr;
  kit::TallyfernSwitch* hide_ = nullptr;
};

}  // namespace coffer
