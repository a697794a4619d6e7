/*
 * Builds the general settings sections: language, appearance, app lock and hidden amounts, plus a
 * row that opens the help sheet. A settings section is made only when its object was supplied, so
 * code after construction has to allow for missing controls. Controls read their setting directly
 * and write it through settings_rows::store(); refresh() then brings switches, menus and dependent
 * rows back in line with what is stored. Language and dark tone are written later, from the event
 * loop.
 */
#include "app/settings/general_sections.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <array>
#include <functional>
#include <vector>

#include "app/accounts/account_screens_internal.h"
#include "app/help/how_it_works_view.h"
#include "app/kit/choice_menu.h"
#include "app/kit/form_style.h"
#include "app/kit/interface_text.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_frame.h"
#include "app/kit/sheet_host.h"
#include "app/kit/switch_style.h"
#include "app/settings/settings_rows.h"
#include "services/settings/amount_privacy.h"
#include "services/settings/app_lock.h"
#include "services/settings/interface_settings.h"

namespace coffer {

using kit::ColorToken;
using settings_rows::padded;

namespace {

// Minutes, with 0 meaning at once. A value added here needs a fitting name from lockDelayName(),
// which spells out 0, 1 and 60 and words the rest as a plural.
constexpr std::array<std::int64_t, 5> kLockDelays = {0, 1, 5, 15, 60};

// Runs `change` once the event under way has ended: a change of language or
// dark tone builds the windows again, the control that chose it with them.
void afterThisEvent(std::function<void()> change) {
  // The application object is the receiver, so the queued call still runs when the control that
  // asked for it is gone. `change` must therefore capture nothing that belongs to the control or
  // its section.
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(change), Qt::QueuedConnection);
}

QWidget* captionRow(const char* key) { return kit::formNote(settings_rows::text(key)); }

}  // namespace

// English and Español are left untranslated, so that speakers can find their own language whatever
// the interface shows now. The system choice leaves the switch for the translated text at the end.
QString languageChoiceName(AppLanguage language) {
  switch (language) {
    case AppLanguage::english:
      return QStringLiteral("English");
    case AppLanguage::spanish:
      return QStringLiteral("Español");
    case AppLanguage::system:
      break;
  }
  return settings_rows::text("Same as device");
}

QString appearanceChoiceName(AppAppearance appearance) {
  switch (appearance) {
    case AppAppearance::light:
      return settings_rows::text("Light");
    case AppAppearance::dark:
      return settings_rows::text("Dark");
    case AppAppearance::system:
      break;
  }
  return settings_rows::text("Same as device");
}

// Any tone other than night is named Midnight, so a third tone would need its own case here.
QString darkToneChoiceName(DarkTone tone) {
  return settings_rows::text(tone == DarkTone::night ? "Night" : "Midnight");
}

QString lockDelayName(std::int64_t minutes) {
  if (minutes == 60) return settings_rows::text("1 hour");
  if (minutes == 1) return settings_rows::text("1 minute");
  if (minutes == 0) return settings_rows::text("Immediately");
  // Reached by 5 and 15 among the offered delays, giving "5 minutes" in English. The exact
  // comparisons above mean that 120 would read as 120 minutes, not as hours.
  return kit::interfaceText("{count,number,integer} minutes", {{"count", minutes}});
}

HowItWorksSection::HowItWorksSection(kit::Form& form) : QObject(&form) {
  kit::FormSection* section = form.addSection();
  row_ =
      new account_screens::ActionRow(settings_rows::text("How it works"), "book", ColorToken::ink);
  section->addRow(account_screens::rowFor(row_));
  section->addRow(captionRow("What each part of the app is for, with an example."));
  connect(row_, &QAbstractButton::clicked, this, [this] { open(); });
}

void HowItWorksSection::open() {
  // One help sheet at a time: sheet_ is tested here and set once the host exists.
  if (sheet_) return;
  auto* stack = new kit::SheetStack(new HowItWorksView);
  stack->setTitle(HowItWorksView::title());
  auto* host = new kit::SheetHost(stack, row_->window());
  // Added after the host is made because its action closes that host. The QPointer turns the
  // action into nothing if the host has been destroyed by then.
  stack->addToolbarItem(kit::SheetDoneButton::make(kit::ScreenPresentation::sheet,
                                                   [host = QPointer<kit::SheetHost>(host)] {
                                                     if (host) host->reject();
                                                   }),
                        kit::ToolbarPlacement::confirmation);
  sheet_ = host;
  host->sheetChrome();
  host->present();
}

// The setting pointers are copied into the callbacks below, so the supplied objects must outlive
// the form and its controls.
GeneralSettingsSections::GeneralSettingsSections(kit::Form& form, GeneralSettingsObjects objects)
    : QObject(&form), objects_(objects) {
  if (LanguageSetting* language = objects_.language) {
    kit::FormSection* section = form.addSection(settings_rows::text("Language"));
    language_ = kit::choiceMenu<AppLanguage>(
        QStringLiteral("App language"),
        kit::Binding<AppLanguage>{[language] { return language->language(); },
                                  [language](AppLanguage chosen) {
                                    // Captures the setting and the choice by value and not `this`,
                                    // because by the time it runs these sections may have been
                                    // replaced.
                                    afterThisEvent([language, chosen] {
                                      settings_rows::store([&] { language->setLanguage(chosen); });
                                    });
                                  }},
        {AppLanguage::system, AppLanguage::english, AppLanguage::spanish},
        [](const AppLanguage& choice) { return languageChoiceName(choice); }, {}, true);
    section->addRow(padded(language_));
    section->addRow(
        captionRow("Changes the language of the app. Your accounts and amounts stay as they are."));
  }
  if (AppearanceSetting* look = objects_.appearance) {
    kit::FormSection* section = form.addSection(settings_rows::text("Appearance"));
    appearance_ = kit::choiceMenu<AppAppearance>(
        QStringLiteral("Appearance"),
        kit::Binding<AppAppearance>{[look] { return look->appearance(); },
                                    [this, look](AppAppearance chosen) {
                                      settings_rows::store([&] { look->setAppearance(chosen); });
                                      // Appearance is stored at once, and the refresh shows or
                                      // hides the dark tone row to suit the choice.
                                      refresh();
                                    }},
        {AppAppearance::system, AppAppearance::light, AppAppearance::dark},
        [](const AppAppearance& choice) { return appearanceChoiceName(choice); }, {}, true);
    darkTone_ = kit::choiceMenu<DarkTone>(
        QStringLiteral("Dark mode"),
        kit::Binding<DarkTone>{[look] { return look->darkTone(); },
                               [look](DarkTone chosen) {
                                 // Deferred like the language: storing the tone right here would
                                 // rebuild the windows while this menu is still handling the
                                 // choice.
                                 afterThisEvent([look, chosen] {
                                   settings_rows::store([&] { look->setDarkTone(chosen); });
                                 });
                               }},
        {DarkTone::midnight, DarkTone::night},
        [](const DarkTone& tone) { return darkToneChoiceName(tone); }, {}, true);
    darkToneRow_ = padded(darkTone_);
    section->addRow(padded(appearance_));
    section->addRow(darkToneRow_);
    section->addRow(captionRow(
        "Follows your device unless you choose otherwise. Only the look changes, never your "
        "data."));
  }
  if (AppLock* lock = objects_.lock) {
    kit::FormSection* section = form.addSection(settings_rows::text("App lock"));
    lock_ = settings_rows::makeSwitch("Require Touch ID or your Mac password");
    delay_ = kit::choiceMenu<std::int64_t>(
        QStringLiteral("Lock after"),
        kit::Binding<std::int64_t>{[lock] { return lock->timeoutMinutes(); },
                                   [lock](std::int64_t minutes) {
                                     // No refresh is needed, since no other row depends on the
                                     // delay.
                                     settings_rows::store(
                                         [&] { lock->setTimeoutMinutes(minutes); });
                                   }},
        std::vector<std::int64_t>(kLockDelays.begin(), kLockDelays.end()),
        [](const std::int64_t& minutes) { return lockDelayName(minutes); }, {}, true);
    delayRow_ = padded(delay_);
    lockCaption_ = captionRow("When you switch apps, Tallyfern always hides its contents.");
    section->addRow(padded(lock_));
    section->addRow(delayRow_);
    section->addRow(lockCaption_);
    connect(lock_, &QAbstractButton::toggled, this, [this, lock](bool on) {
      settings_rows::store([&] { lock->setEnabled(on); });
      // Reads the lock's state back: if setEnabled() left it unchanged, the switch returns to the
      // actual state, and the two dependent rows follow that state too.
      refresh();
    });
  }
  if (AmountPrivacy* privacy = objects_.privacy) {
    kit::FormSection* section = form.addSection(settings_rows::text("On screen"));
    hide_ = settings_rows::makeSwitch("Hide amounts");
    section->addRow(padded(hide_));
    section->addRow(
        captionRow("Replaces every amount with dots, so you can use Tallyfern in public or take "
                   "screenshots. Nothing is deleted or changed."));
    connect(hide_, &QAbstractButton::toggled, this, [this, privacy](bool on) {
      settings_rows::store([&] { privacy->setHidden(on); });
      // Emitted after the store, so a listener that reads the privacy setting finds the result of
      // this change.
      emit amountsHiddenChanged();
    });
  }
  refresh();
}

void GeneralSettingsSections::refresh() {
  for (kit::ChoiceMenu* menu : {language_, appearance_, darkTone_, delay_}) {
    // A menu is null when its section was not built, which relies on the pointers starting as
    // null.
    if (menu != nullptr) menu->picker()->refresh();
  }
  if (objects_.appearance != nullptr) {
    // The system choice keeps the row as well, because the device itself may be in dark mode; only
    // an explicit light choice hides it.
    darkToneRow_->setVisible(objects_.appearance->appearance() != AppAppearance::light);
  }
  if (objects_.lock != nullptr) {
    const bool on = objects_.lock->isEnabled();
    {
      // Without the block, a changed state would emit toggled, and its handler would write the
      // setting again and call refresh() from within itself.
      const QSignalBlocker block(lock_);
      lock_->setChecked(on);
    }
    delayRow_->setVisible(on);
    lockCaption_->setVisible(on);
  }
  if (objects_.privacy != nullptr) {
    // Here the block also keeps a plain refresh from emitting amountsHiddenChanged().
    const QSignalBlocker block(hide_);
    hide_->setChecked(objects_.privacy->isHidden());
  }
}

}  // namespace coffer
