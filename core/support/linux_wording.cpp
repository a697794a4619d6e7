/*
 * Replaces interface texts that mention Apple or Android features, Mac shortcuts or tapping with
 * wordings that suit a Linux desktop. A text goes in through wordedForLinux, which asks
 * linuxWordingOf for an entry in one constant table and hands back the text it was given when
 * there is none. Matching is on the whole text, so a sentence that merely contains a listed phrase
 * is left alone. The result is still English: the "Click the one to keep" wording, for example, is
 * itself a key of the Spanish ledger texts, so a translation has to be looked up with the reworded
 * text. Nothing here is modified at run time, so the functions can be called in any order.
 */
#include "core/support/linux_wording.h"

#include <algorithm>

namespace coffer {

namespace {

// Each original text (an interface key, exactly as the catalogue holds it)
// with its Linux wording. Shortcuts: Command becomes Ctrl, Option Alt.
constexpr LinuxWording kLinuxWordings[] = {
    // The export screen's CSV button names two spreadsheet programs.
    {"Export as CSV (opens in Excel or Numbers)", "Export as CSV (opens in a spreadsheet)"},
    // recordTransaction (explanation)
    {"Choose New in the toolbar, or press Command-N, and choose expense or income. Write the "
     "amount, choose the account it came out of or went into, the category and, if you like, the "
     "payee and a description. Once saved, the account’s balance and the budget follow it.\n\nAn "
     "income needs no category: without one it is filed under Other.",
     "Choose New in the toolbar, or press Ctrl+N, and choose expense or income. Write the amount, "
     "choose the account it came out of or went into, the category and, if you like, the payee and "
     "a description. Once saved, the account’s balance and the budget follow it.\n\nAn income "
     "needs no category: without one it is filed under Other."},
    // transfer (explanation)
    {"Open the menu beside New in the toolbar and choose Transfer, or press Option-Command-N, and "
     "say from which account, to which, how much and on what day. In Accounts, Move money does the "
     "same. A transfer has no category: moving money is not spending it, so it changes both "
     "balances and nothing in the budget.",
     "Open the menu beside New in the toolbar and choose Transfer, or press Ctrl+Alt+N, and say "
     "from which account, to which, how much and on what day. In Accounts, Move money does the "
     "same. A transfer has no category: moving money is not spending it, so it changes both "
     "balances and nothing in the budget."},
    // joining (explanation)
    {"Select the two transactions and choose Join (on Android, the join button above the list, or "
     "swipe a row to start). A check shows what the joined transaction will keep before anything "
     "changes. Afterwards Undo is offered for a while, and gives both back as they were.",
     "Select the two transactions and choose Join. A check shows what the joined transaction will "
     "keep before anything changes. Afterwards Undo is offered for a while, and gives both back as "
     "they were."},
    // scanShortcut (summary)
    {"Straight to the camera from outside Tallyfern.",
     "Straight to reading a receipt from outside Tallyfern."},
    // scanShortcut (explanation)
    {"On the Mac, Shift-Command-R reads a receipt from a photo or a file at any time, and the menu "
     "beside New in the toolbar has Scan receipt. On the iPhone, add the Scan receipt control to "
     "the Control Centre or use the icon’s quick action; on Android, press and hold the icon or "
     "add its Quick Settings tile.",
     "Ctrl+Shift+R reads a receipt from a photo or a file at any time, and the menu beside New in "
     "the toolbar has Scan receipt. From outside Tallyfern, right-click its icon in your desktop’s "
     "launcher or dock and choose Scan receipt; the command “tallyfern --scan-receipt” does the "
     "same, so a keyboard shortcut of your desktop can run it."},
    // scanShortcut (example)
    {"At the till: open the Control Centre, tap the control and photograph the receipt.",
     "Back home with the week’s receipts: right-click Tallyfern in the launcher, choose Scan "
     "receipt and pick the first photo."},
    // assistant (explanation)
    {"Press Command-J, or the assistant’s button at the end of the toolbar, and ask a question the "
     "way you would ask a person: how much you spent on restaurants this month, what you pay in "
     "subscriptions, how much is left in a category. The answer is a figure Tallyfern works out, "
     "and it shows you where it comes from.\n\nYour question never leaves your Mac: Tallyfern "
     "understands it from its own words, and every figure is worked out from your own data.",
     "Press Ctrl+J, or the assistant’s button at the end of the toolbar, and ask a question the "
     "way you would ask a person: how much you spent on restaurants this month, what you pay in "
     "subscriptions, how much is left in a category. The answer is a figure Tallyfern works out, "
     "and it shows you where it comes from.\n\nYour question never leaves this computer: Tallyfern "
     "understands it from its own words, and every figure is worked out from your own data."},
    // exportBackup (explanation)
    {"In the File menu, Export saves your transactions as a file to open in a spreadsheet, and "
     "every report can be saved as an Excel workbook. In Settings, under Your data, keep a daily "
     "copy on this Mac that can be restored from there, and make a copy for another device, sealed "
     "with a passphrase you choose. The key that opens your data never goes into a copy.",
     "In the File menu, Export saves your transactions as a file to open in a spreadsheet, and "
     "every report can be saved as an Excel workbook. In Settings, under Your data, keep a daily "
     "copy on this computer that can be restored from there, and make a copy for another device, "
     "sealed with a passphrase you choose. The key that opens your data never goes into a copy."},
    // hideAmounts (explanation)
    {"Press Shift-Command-H, or turn on Hide amounts in Settings, and every figure in the app "
     "shows as dots, with its currency, until you turn it off. Colours that would say something "
     "about a figure are hidden too.",
     "Press Ctrl+Shift+H, or turn on Hide amounts in Settings, and every figure in the app shows "
     "as dots, with its currency, until you turn it off. Colours that would say something about a "
     "figure are hidden too."},
    // appLock (summary)
    {"Face ID, Touch ID or your fingerprint to open Tallyfern.",
     "Your system password to open Tallyfern."},
    // appLock (explanation)
    {"In Settings, turn on the lock: Tallyfern then asks for Touch ID or your Mac’s password when "
     "it opens and when you come back after the time you choose. A failed attempt never lets you "
     "in.",
     "In Settings, turn on the lock: Tallyfern then asks for your system password, the one you "
     "sign in to this computer with, when it opens and when you come back after the time you "
     "choose. A failed attempt never lets you in."},
    // language (example)
    {"Your phone is in English and you want Tallyfern in Spanish: choose Español.",
     "Your computer is in English and you want Tallyfern in Spanish: choose Español."},
    // updates (explanation)
    {"On the iPhone and on Android, new versions come from the App Store and Google Play and "
     "install like any other app. On the Mac, choose Tallyfern › Check for Updates… in the menu "
     "bar, or Check for updates in Settings › General: it opens the page with what each version "
     "changed and the download.\n\nA new version keeps your data as it was: nothing of yours is "
     "touched.",
     "In Settings › General, choose Check for updates: it opens the page with what each version "
     "changed and the download.\n\nA new version keeps your data as it was: nothing of yours is "
     "touched."},
    // updates (example)
    {"You read the Mac has a new look: Check for Updates… shows version 1.1 and what it changed.",
     "You read there is a new look: Check for updates shows version 1.1 and what it changed."},
    // The top bar's tooltips
    {"Search everything (\u2318K)", "Search everything (Ctrl+K)"},
    {"Ask Tallyfern (\u2318J)", "Ask Tallyfern (Ctrl+J)"},
    // The bank application set-up, waiting for the e-mailed sign-in link
    {"This Mac could not wait for the link. Paste it instead.",
     "This computer could not wait for the link. Paste it instead."},
    {"Open the email on this Mac and press its link. Tallyfern goes on by itself.",
     "Open the email on this computer and press its link. Tallyfern goes on by itself."},
    // The settings: the app lock, the scanner note and the privacy notes,
    // which hold beside a bank and a sync server the user sets up.
    {"Require Touch ID or your Mac password", "Require your system password"},
    {"Shortcuts and Spotlight: search for “Scan receipt”. It is already there.",
     "Right-click Tallyfern in your desktop’s launcher and choose “Scan receipt”, or run "
     "“tallyfern --scan-receipt”. It is already there."},
    {"Your data is encrypted. The key stays in this device’s secure storage: it never goes to "
     "iCloud or any server, and it is not in your exports.",
     "Your data is encrypted. The key stays in this computer’s keyring: it never goes to a sync "
     "server or any other server, and it is not in your exports."},
    {"Tallyfern keeps everything on this device. There is no account and no server holding your "
     "data.",
     "Tallyfern keeps everything on this computer. There is no Tallyfern account and no server "
     "of ours holding your data."},
    {"Nothing to sign up for, and no server holding your data.",
     "Nothing to sign up for, and no server of ours holding your data."},
    {"Tallyfern never connects to the internet. You type exchange rates yourself.",
     "Tallyfern connects to the internet only for a bank or a sync server you set up yourself. "
     "You type exchange rates yourself."},
    // The sync section: the user's own sync server, no vendor's cloud.
    {"iCloud", "Sync"},
    {"Sync with iCloud", "Sync with your server"},
    {"Your Mac, iPhone and iPad keep the same data through your own iCloud, encrypted end to end: "
     "neither Apple nor Tallyfern can read it. Receipt photos and documents go too, sealed on the "
     "device before they leave.",
     "Your computers keep the same data through your own sync server, encrypted end to end: "
     "neither the server nor Tallyfern can read it. Receipt photos and documents go too, sealed "
     "on this computer before they leave."},
    {"Sign in to iCloud on this device to sync.",
     "Sign in to your sync server on this computer to sync."},
    {"Your iCloud is full.", "Your sync server is full."},
    {"iCloud was signed out or changed on this device, so sync stopped. Your data here is as it "
     "was.",
     "The sync server account was signed out or changed, so sync stopped. Your data here is as it "
     "was."},
    {"Tallyfern’s data was removed from iCloud, so sync stopped. Your data here is as it was.",
     "Tallyfern’s data was removed from the sync server, so sync stopped. Your data here is as it "
     "was."},
    {"This device already has data", "This computer already has data"},
    {"If this is the first device you sync, send its data. If another device already syncs, use "
     "what is in iCloud: this device’s data is replaced by it.",
     "If this is the first computer you sync, send its data. If another one already syncs, use "
     "what is on the server: this computer’s data is replaced by it, once a copy of it is set "
     "aside."},
    {"Use what is in iCloud", "Use what is on the server"},
    {"Send this device’s data", "Send this computer’s data"},
    // Texts that click where a phone taps: the receipt's items, the joining of
    // transactions and the help.
    {"Each item goes in the category shown under it. Tap it to move the item; the amounts above "
     "follow.",
     "Each item goes in the category shown under it. Click it to move the item; the amounts "
     "above follow."},
    {"Each price is kept as its own line, because the shop charged both. Tap one to correct it.",
     "Each price is kept as its own line, because the shop charged both. Click one to correct "
     "it."},
    {"Tap the one to keep. It keeps its attachments and tags; the others are removed.",
     "Click the one to keep. It keeps its attachments and tags; the others are removed."},
    {"In Accounts, tap “New account”. Give it a name, a type and a currency, and the balance "
     "it had on the day you start; from then on its balance is that opening plus everything "
     "you record in it.\n\nYou can also create one from any account picker, with “New "
     "account”, without leaving what you were doing.",
     "In Accounts, click “New account”. Give it a name, a type and a currency, and the "
     "balance it had on the day you start; from then on its balance is that opening plus "
     "everything you record in it.\n\nYou can also create one from any account picker, with "
     "“New account”, without leaving what you were doing."},
    {"Tap an account to see its transactions and how its balance moved.",
     "Click an account to see its transactions and how its balance moved."},
    {"After a scan, check the items: tap one to change its name, quantity, price or category, "
     "or delete a line read by mistake. If the items and the total do not agree, the "
     "difference is shown and you decide: correct it, or note it as a difference. Once saved, "
     "the items are in the transaction, under “Items on this receipt”, and can still be "
     "corrected.",
     "After a scan, check the items: click one to change its name, quantity, price or "
     "category, or delete a line read by mistake. If the items and the total do not agree, "
     "the difference is shown and you decide: correct it, or note it as a difference. Once "
     "saved, the items are in the transaction, under “Items on this receipt”, and can still "
     "be corrected."},
    {"The reader read the milk at 10.50 instead of 1.05: tap the line and change it.",
     "The reader read the milk at 10.50 instead of 1.05: click the line and change it."},
    {"In Budget, tap a category to assign it money for the month; Left to assign goes down as "
     "you do. When an envelope runs short, move money into it from another. You can also "
     "start a month with what you assigned the month before.",
     "In Budget, click a category to assign it money for the month; Left to assign goes down "
     "as you do. When an envelope runs short, move money into it from another. You can also "
     "start a month with what you assigned the month before."},
    {"A commitment is a transaction that repeats: the rent on the 1st, a subscription, the "
     "salary on the 28th. You say what it is, how much, from which account and how "
     "often.\n\nWhen one comes due Tallyfern shows it, and you record it with one tap or mark "
     "it as paid outside Tallyfern. It can also record itself on the day, if you prefer, and "
     "a reminder can warn you a few days before.\n\nTallyfern also finds subscriptions in "
     "your history from charges that repeat, so you can see what you pay without realizing it.",
     "A commitment is a transaction that repeats: the rent on the 1st, a subscription, the "
     "salary on the 28th. You say what it is, how much, from which account and how "
     "often.\n\nWhen one comes due Tallyfern shows it, and you record it with one click or "
     "mark it as paid outside Tallyfern. It can also record itself on the day, if you prefer, "
     "and a reminder can warn you a few days before.\n\nTallyfern also finds subscriptions in "
     "your history from charges that repeat, so you can see what you pay without realizing it."},
    {"Reports shows the period you choose: what came in and what went out, where it went, and "
     "your net worth over time. Tap a bar or a row to see the transactions behind it.",
     "Reports shows the period you choose: what came in and what went out, where it went, and "
     "your net worth over time. Click a bar or a row to see the transactions behind it."},
    {"The last three months by category: Groceries first, and tapping it opens those "
     "transactions.",
     "The last three months by category: Groceries first, and clicking it opens those "
     "transactions."},
    {"Each account keeps its own currency, chosen when you open it. Use any official "
     "currency, or create your own, such as MLC or USDT.\n\nTo add up accounts in different "
     "currencies, Tallyfern needs an exchange rate: what one is worth in the other. Type your "
     "own, or fetch the ones central banks publish (for the Cuban peso, the Banco Central de "
     "Cuba’s). A rate you type is used before a published one. An account with no rate is "
     "left out of your net worth, and Tallyfern tells you so.\n\nEach pair of currencies "
     "shows the rate that applies today. Tap it to see how it has moved, and to edit or "
     "delete any day. Under every rate you also see it the other way round, which is where a "
     "rate typed upside down shows.",
     "Each account keeps its own currency, chosen when you open it. Use any official "
     "currency, or create your own, such as MLC or USDT.\n\nTo add up accounts in different "
     "currencies, Tallyfern needs an exchange rate: what one is worth in the other. Type your "
     "own, or fetch the ones central banks publish (for the Cuban peso, the Banco Central de "
     "Cuba’s). A rate you type is used before a published one. An account with no rate is "
     "left out of your net worth, and Tallyfern tells you so.\n\nEach pair of currencies "
     "shows the rate that applies today. Click it to see how it has moved, and to edit or "
     "delete any day. Under every rate you also see it the other way round, which is where a "
     "rate typed upside down shows."},
};

}  // namespace

// Gives access to the whole table, for callers that need to go through every pair instead of
// asking about one text. The span points at the constant array itself, so it costs no copy, stays
// valid for the life of the program and grows with the array when a pair is added. The order is
// that of the rows above, grouped by topic, with no sorting to rely on.
std::span<const LinuxWording> linuxWordings() { return kLinuxWordings; }

// Returns the Linux wording of a text, or nullopt when the table has no entry for it, so a caller
// can tell "no separate wording" from a wording that was found. The comparison is exact, including
// case, punctuation, curly quotes and line breaks: "iCloud" gives "Sync", while "icloud" gives
// nullopt. "Sync with iCloud" needs a row of its own, because the shorter "iCloud" row is never
// applied inside a longer text. When an interface text is edited, its key in the table has to
// change with it, or the lookup quietly stops matching. An empty text matches no row.
std::optional<std::string_view> linuxWordingOf(std::string_view original) {
  // A linear search from the first row, needed because the table is not sorted. A text with no
  // entry is compared with every row before the search gives up. If two rows had the same key, the
  // earlier one would win and the later one would never be used. The lambda captures the view by
  // value, which copies a pointer and a length and not the characters. Over a plain array
  // std::begin yields a pointer, which is why the result can be declared as const auto*.
  const auto* found =
      std::find_if(std::begin(kLinuxWordings), std::end(kLinuxWordings),
                   [original](const LinuxWording& w) { return w.original == original; });
  // find_if reports a miss by returning the end pointer, which lies one past the last row and must
  // not be dereferenced, so this test has to come before onLinux is read. A miss is an ordinary
  // outcome and not an error: a text such as "Undo" has no row because it needs no other wording
  // on Linux.
  if (found == std::end(kLinuxWordings)) return std::nullopt;
  // The view returned here refers to the table and not to the argument, so it remains valid after
  // the caller's text is gone. The wording is returned as it stands and is not looked up again, so
  // a row must hold the final text and cannot lead on to another row.
  return found->onLinux;
}

// The form to use when some text is needed in every case: "Your iCloud is full." becomes "Your
// sync server is full.", and "Undo" comes back as it went in. Without an entry, value_or returns
// the same view that was passed, pointing at the caller's own characters. The caller therefore has
// to keep that text alive for as long as it uses the result; a view made from a temporary
// std::string would be left dangling once the statement ends. With an entry, the result points
// into the constant table instead and does not depend on the argument.
std::string_view wordedForLinux(std::string_view text) {
  return linuxWordingOf(text).value_or(text);
}

}  // namespace coffer
