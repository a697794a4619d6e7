/*
 * Supplies the help topics the app can show and adapts their texts for Linux. The rows are
 * constant text written with a general body and, for some topics, a second desktop wording. The
 * first request for the list copies those rows, works out one Linux explanation per topic and
 * keeps the result for the rest of the run; later requests and searches by id read that same copy.
 * The explanation is therefore settled once in advance, while the summary and the example are
 * adapted each time they are asked for. No call has to come first, because a search builds the
 * list itself when needed.
 */
#include <algorithm>
#include <array>
#include <vector>

#include "core/help/help_topic.h"
#include "core/support/linux_wording.h"

namespace coffer {

namespace {

// The topics as written, in display order: id, symbol, title, summary, body,
// example, place, the other desktop's wording.
const HelpTopic kHelpTopicRows[] = {
    {"newAccount", "building.columns", "Adding an account",
     "Each place your money is: a current account, cash, a card.",
     "In Accounts, tap “New account”. Give it a name, a type and a currency, and the balance it "
     "had on the day you start; from then on its balance is that opening plus everything you "
     "record in it.\n\nYou can also create one from any account picker, with “New account”, "
     "without leaving what you were doing.",
     "Your bank account had 1,240.00 on 1 October. You add it as a current account in euros, with "
     "an opening balance of 1,240.00 on that day.",
     Destination::accounts, std::nullopt},
    {"recordTransaction", "plus", "Recording a transaction",
     "An expense or an income, typed by hand.",
     "Tap + and choose expense or income. Write the amount, choose the account it came out of or "
     "went into, the category and, if you like, the payee and a description. Once saved, the "
     "account’s balance and the budget follow it.\n\nAn income needs no category: without one it "
     "is filed under Other.",
     "A 12.50 lunch paid by card: expense, 12.50, Card, Restaurants, payee Bar Quenbor.",
     Destination::transactions,
     "Choose New in the toolbar, or press Command-N, and choose expense or income. Write the "
     "amount, choose the account it came out of or went into, the category and, if you like, the "
     "payee and a description. Once saved, the account’s balance and the budget follow it.\n\nAn "
     "income needs no category: without one it is filed under Other."},
    {"transfer", "arrow.left.arrow.right", "Moving money between your accounts",
     "From one account of yours to another, without it counting as spending.",
     "Tap +, choose Transfer, and say from which account, to which, how much and on what day. A "
     "transfer has no category: moving money is not spending it, so it changes both balances and "
     "nothing in the budget.",
     "You take 200 out at a cash machine: a transfer of 200 from your current account to Cash.",
     Destination::transactions,
     "Open the menu beside New in the toolbar and choose Transfer, or press Option-Command-N, and "
     "say from which account, to which, how much and on what day. In Accounts, Move money does the "
     "same. A transfer has no category: moving money is not spending it, so it changes both "
     "balances and nothing in the budget."},
    {"splitting", "arrow.branch", "Splitting a transaction",
     "One payment, several categories or several accounts.",
     "One supermarket receipt can be food and household; one purchase can be paid partly by card "
     "and partly in cash. Split the transaction and give each part its amount and its category, or "
     "its account.\n\nThe parts have to add up to the total; until they do, the form tells you how "
     "much is missing.\n\nMoney coming in does not need a category: if you leave it empty, it goes "
     "to Other.",
     "60 at the pharmacy, 45 of medicine and 15 of toiletries. Two parts: 45 to Health and 15 to "
     "Personal care.",
     Destination::transactions, std::nullopt},
    {"editDelete", "pencil", "Changing or deleting a transaction",
     "Fix what you recorded, and undo a delete.",
     "Open a transaction to see it and change it. To delete it, swipe it or use its menu (on "
     "Android, press and hold it); the app asks first, and afterwards offers Undo for a few "
     "seconds, which brings it back exactly as it was, with its tags and receipt items.\n\nA "
     "reconciled transaction is locked: to change its date, payee or amounts, take it out of that "
     "status first.",
     "You recorded 45.00 instead of 4.50: open it, change the amount and save.",
     Destination::transactions,
     "Double-click a transaction to open it beside the list and change it. To delete it, "
     "right-click it and choose Delete; the app asks first, and afterwards offers Undo for a few "
     "seconds, which brings it back exactly as it was, with its tags and receipt items.\n\nA "
     "reconciled transaction is locked: to change its date, payee or amounts, take it out of that "
     "status first."},
    {"joining", "arrow.triangle.merge", "Joining two transactions",
     "When the same payment is recorded twice.",
     "Select the two transactions and choose Join (on Android, the join button above the list, or "
     "swipe a row to start). A check shows what the joined transaction will keep before anything "
     "changes. Afterwards Undo is offered for a while, and gives both back as they were.",
     "You typed the Mercadona purchase and then imported it from the bank: join the two and one is "
     "left.",
     Destination::transactions, std::nullopt},
    {"searchFilter", "magnifyingglass", "Searching and filtering",
     "Find any transaction in your whole history.",
     "In Transactions, type in the search field to find a payee, a category, a description or a "
     "tag. The filter narrows by dates, accounts, categories, payees, tags, amounts, status and "
     "more, over your whole history and not only what is on screen. While a filter is on, its "
     "button is filled.",
     "Every restaurant over 30 in the last three months: filter by Restaurants, a minimum of 30 "
     "and the last 3 months.",
     Destination::transactions, std::nullopt},
    {"accountBalance", "chart.line.uptrend.xyaxis", "An account’s balance and its transactions",
     "Tap an account to see its transactions and how its balance moved.",
     "Tap an account in the Overview or in Accounts. Its transactions open with its balance at the "
     "top; as you scroll, the figure shows what the account had at the end of the day at the top, "
     "and each day says how it ended. On the Mac, the table has a Balance column.\n\nWith another "
     "filter as well, the figure becomes what the transactions you can see add up to.",
     "You scroll down to 3 October and the top reads “Balance on 3 October”, with what the account "
     "had that evening.",
     Destination::accounts,
     "Click an account in the Overview or in Accounts. Its transactions open with its balance in "
     "the head, and each day says how the account ended it.\n\nWith another filter as well, the "
     "head shows what the transactions you can see add up to."},
    {"archiveAccount", "archivebox", "Archiving an account",
     "Put away an account you no longer use, keeping its history.",
     "From the account’s menu, choose Archive. It leaves the lists and the pickers and its balance "
     "stops counting in your net worth, but its transactions stay. To bring it back, turn on “Show "
     "archived” in Accounts and choose Unarchive (on Android, open it and turn off Archived).",
     "You closed an old savings account: archive it, and its history is still there.",
     Destination::accounts,
     "Right-click the account and choose Archive. It leaves the lists and the pickers and its "
     "balance stops counting in your net worth, but its transactions stay. To bring it back, "
     "choose “Archived ones” among the kinds in Accounts, right-click it and choose Unarchive."},
    {"deleteAccount", "trash", "Deleting an account",
     "Remove an account, or move its transactions to another first.",
     "Deleting an account says first what it will take with it: how many transactions go and "
     "whether any were reconciled. Before deleting, you can move all its transactions to another "
     "account in the same currency, so the history outlives the account. A deleted account cannot "
     "be brought back; archiving is the gentler choice.",
     "You opened “Card 2” by mistake: move its transactions to Card, then delete it.",
     Destination::accounts, std::nullopt},
    {"accountTypes", "creditcard", "Account types", "What an account is, and whether it is a debt.",
     "The type says what kind of account it is: current, savings, cash, card, investment, loan, "
     "property or other. It decides the icon, the heading the account goes under, and whether its "
     "balance is money you have or money you owe.\n\nIf none fits, make your own: a name, an icon, "
     "a color, and two answers: whether it is a debt and whether its money counts toward your "
     "budget.\n\nThe eight that come with the app cannot be renamed or removed.",
     "“Cash in dollars” as a type of your own, with the banknote icon, not a debt, its money "
     "counting toward your budget.",
     Destination::accounts, std::nullopt},
    {"receipts", "camera", "Scanning receipts",
     "A photo of the receipt becomes a transaction with its items.",
     "Photograph a receipt and Tallyfern reads the shop, the date, the total and each item. You "
     "choose the categories, then correct anything misread. Each category’s amount follows its "
     "items.\n\nThe photo, and everything read from it, stays on this device.\n\nWith the items "
     "saved, Tallyfern follows the price of each product over time.",
     "A supermarket receipt of 47.30 with food and a detergent. You choose Groceries and Home; the "
     "detergent goes to Home and the rest stays in Groceries.",
     std::nullopt, std::nullopt},
    {"receiptItems", "list.bullet.rectangle", "Correcting a receipt’s items",
     "Fix a line the reader got wrong, before or after saving.",
     "After a scan, check the items: tap one to change its name, quantity, price or category, or "
     "delete a line read by mistake. If the items and the total do not agree, the difference is "
     "shown and you decide: correct it, or note it as a difference. Once saved, the items are in "
     "the transaction, under “Items on this receipt”, and can still be corrected.",
     "The reader read the milk at 10.50 instead of 1.05: tap the line and change it.", std::nullopt,
     std::nullopt},
    {"scanShortcut", "doc.viewfinder", "Scanning without opening the app",
     "Straight to the camera from outside Tallyfern.",
     "On the iPhone, add the Scan receipt control to the Control Centre, use the quick action that "
     "appears when you press and hold the Tallyfern icon, or ask Shortcuts for it. On Android, "
     "press and hold the icon for the Scan receipt shortcut, pin it to your home screen, or add "
     "its tile to Quick Settings.",
     "At the till: open the Control Centre, tap the control and photograph the receipt.",
     std::nullopt,
     "On the Mac, Shift-Command-R reads a receipt from a photo or a file at any time, and the menu "
     "beside New in the toolbar has Scan receipt. On the iPhone, add the Scan receipt control to "
     "the Control Centre or use the icon’s quick action; on Android, press and hold the icon or "
     "add its Quick Settings tile."},
    {"envelopes", "envelope", "Budget",
     "Decide what each part of your money is for before you spend it.",
     "Each spending category works like an envelope. At the start of the month you assign the "
     "money you have across them, and as you spend, each one goes down. The figure on the right is "
     "what is left in it.\n\n“Left to assign” is the money you have not given to any category yet. "
     "If it is negative, you have assigned more than you have.\n\nWhen a category runs short, move "
     "money from another one rather than leaving it in the red. What is left over can carry over "
     "to next month, category by category.",
     "You are paid 1,800. You put 650 in Rent, 300 in Groceries and 100 in Going out, and 750 is "
     "left to assign. Halfway through the month Going out is spent, so you move 40 from Groceries "
     "to cover it.",
     Destination::budget, std::nullopt},
    {"assignMove", "arrow.up.arrow.down", "Assigning and moving budget money",
     "Give each envelope its money, and move it when plans change.",
     "In Budget, tap a category to assign it money for the month; Left to assign goes down as you "
     "do. When an envelope runs short, move money into it from another. You can also start a month "
     "with what you assigned the month before.",
     "Going out is spent by the 20th: move 40 from Groceries to Going out.", Destination::budget,
     std::nullopt},
    {"targets", "target", "Category targets",
     "An amount each month or a sum by a date, and how far along you are.",
     "In Budget, open a category and give it a target: an amount each month, or a total to reach "
     "by a date. The category then says how much it still needs and how far along it is.",
     "A 1,200 trip in June: a target of 1,200 by 1 June, and the budget says how much to set "
     "aside.",
     Destination::budget, std::nullopt},
    {"commitments", "calendar.badge.clock", "Commitments", "What your money has already promised.",
     "A commitment is a transaction that repeats: the rent on the 1st, a subscription, the salary "
     "on the 28th. You say what it is, how much, from which account and how often.\n\nWhen one "
     "comes due Tallyfern shows it, and you record it with one tap or mark it as paid outside "
     "Tallyfern. It can also record itself on the day, if you prefer, and a reminder can warn you "
     "a few days before.\n\nTallyfern also finds subscriptions in your history from charges that "
     "repeat, so you can see what you pay without realizing it.",
     "“Gym”, 39.90 every month from your card, starting on the 5th. On the 5th it shows as due; "
     "you record it, and the next one moves to the following month.",
     Destination::commitments, std::nullopt},
    {"reminders", "bell", "Reminders and notices",
     "A word before a payment is due, and at the end of the day.",
     "In Settings, under Notifications, choose what Tallyfern tells you: a reminder before a "
     "commitment is due, a notice at the end of the day if something is waiting, and budget "
     "notices when an envelope is running out. Each commitment can have its own reminder.",
     "The rent is due on the 1st: a reminder two days before.", Destination::settings,
     std::nullopt},
    {"reports", "chart.bar.xaxis", "Reports",
     "Where your money goes, month by month, and your net worth.",
     "Reports shows the period you choose: what came in and what went out, where it went, and your "
     "net worth over time. Tap a bar or a row to see the transactions behind it.",
     "The last three months by category: Groceries first, and tapping it opens those transactions.",
     Destination::reports, std::nullopt},
    {"analyze", "slider.horizontal.3", "Analyze: your own questions",
     "Group and measure your transactions your way.",
     "In Reports, Analyze lets you choose what to look at (transactions or receipt items), how to "
     "group it (category, payee, account, month, day of the week, product…) and what to measure "
     "(the total, how many, the typical amount, the share…), with any filter. Each row opens its "
     "transactions.",
     "The typical amount per shop for groceries this year, to see where your shopping costs least.",
     Destination::reports, std::nullopt},
    {"assistant", "questionmark.bubble", "The assistant", "Ask about your money in your own words.",
     "Ask a question the way you would ask a person: how much you spent on restaurants this month, "
     "what you pay in subscriptions, how much is left in a category. The answer is a figure "
     "Tallyfern works out, and it shows you where it comes from.\n\nIt answers about your own "
     "money. When it cannot answer something, it says so and suggests questions it can.\n\nYour "
     "question never leaves your device: Tallyfern understands it from its own words, and every "
     "figure is worked out on your device from your own data.",
     "“How much did I spend at Mercadona in September?” The total, and the transactions that add "
     "up to it.",
     std::nullopt,
     "Press Command-J, or the assistant’s button at the end of the toolbar, and ask a question the "
     "way you would ask a person: how much you spent on restaurants this month, what you pay in "
     "subscriptions, how much is left in a category. The answer is a figure Tallyfern works out, "
     "and it shows you where it comes from.\n\nYour question never leaves your Mac: Tallyfern "
     "understands it from its own words, and every figure is worked out from your own data."},
    {"rules", "line.3.horizontal.decrease.circle", "Rules",
     "Sort transactions into categories automatically.",
     "A rule says: when a transaction looks like this, do that. The condition looks at the payee, "
     "the description, the amount or the account; the action sets a category, a description or "
     "tags.\n\nRules are most useful when you import a bank statement: everything arrives in one "
     "category, and the rules sort it. You can also apply them to the transactions you already "
     "have.\n\nWhile you write a rule, the screen tells you how many transactions it would change, "
     "so nothing changes category without you knowing.",
     "If the payee contains “Mercadona”, the category is Groceries. From then on, every Mercadona "
     "transaction you import goes to Groceries.",
     Destination::rules, std::nullopt},
    {"importing", "list.bullet", "Importing a statement",
     "Bring in your bank’s transactions from a file.",
     "Download your transactions from your bank as a file (usually CSV or OFX) and open it here. "
     "Tallyfern proposes which column is the date, the amount and the payee; you correct it if "
     "needed, choose the account and the category, and see what will come in before anything is "
     "saved.\n\nTransactions that look like ones you already have arrive unchecked, so importing "
     "the same file twice does not duplicate anything.\n\nAfterwards, your rules sort the "
     "transactions into their categories.",
     "Your bank’s September file, 63 transactions, 4 of them already in Tallyfern. 59 come in to "
     "the category you chose, and your rules take them where they belong.",
     Destination::transactions,
     "In the File menu choose Import, or Import in the head of Transactions or Accounts, and open "
     "the file your bank gave you (usually CSV or OFX). Tallyfern proposes which column is the "
     "date, the amount and the payee; you correct it if needed, choose the account and the "
     "category, and see what will come in before anything is saved.\n\nTransactions that look like "
     "ones you already have arrive unchecked, so importing the same file twice does not duplicate "
     "anything."},
    {"reconcile", "checkmark.seal", "Reconciling", "Check an account against your bank statement.",
     "Reconciling is checking that Tallyfern and your bank agree. You type the balance your "
     "statement shows, tick the transactions that appear on it, and the difference updates as you "
     "go. You are done when it reaches zero.\n\nIf a small difference is left that you cannot "
     "find, choose a category for it and Tallyfern records the transaction that closes it. The "
     "ticked transactions are marked as reconciled and locked, so a later edit does not undo the "
     "check.\n\nOnce a month is enough for most people.",
     "The statement says 1,240.50 and the app 1,228.50: it already has a 12.00 coffee the bank has "
     "not charged yet. You leave the coffee unticked and the difference reaches zero.",
     Destination::accounts, std::nullopt},
    {"currencies", "dollarsign.arrow.circlepath", "Currencies and exchange rates",
     "Accounts in any currency, and what each one is worth.",
     "Each account keeps its own currency, chosen when you open it. Use any official currency, or "
     "create your own, such as MLC or USDT.\n\nTo add up accounts in different currencies, "
     "Tallyfern needs an exchange rate: what one is worth in the other. Type your own, or fetch "
     "the ones central banks publish (for the Cuban peso, the Banco Central de Cuba’s). A rate you "
     "type is used before a published one. An account with no rate is left out of your net worth, "
     "and Tallyfern tells you so.\n\nEach pair of currencies shows the rate that applies today. "
     "Tap it to see how it has moved, and to edit or delete any day. Under every rate you also see "
     "it the other way round, which is where a rate typed upside down shows.",
     "Your savings are in USD and your net worth is in EUR. You add 1 USD = 0.92 EUR, and from "
     "that day the savings count in euros.",
     Destination::rates, std::nullopt},
    {"payeesAndTags", "tag", "Payees and tags",
     "Who you paid, and labels that cut across categories.",
     "The payee is who the money went to or came from. Tallyfern recognizes the same payee however "
     "the bank writes it, and remembers the category you usually give it, so the next transaction "
     "arrives filled in.\n\nTags are labels you choose for what categories do not capture: a trip, "
     "a project, a person. A transaction can carry several, and the list of transactions can be "
     "filtered by them.\n\nCategories answer what the money was for; tags answer anything else you "
     "want to ask.",
     "A tag “Lisbon 2026” on the flights, the hotel and the dinners. Each one stays in its "
     "category, and the tag adds up the whole trip.",
     Destination::payees, std::nullopt},
    {"categories", "folder", "Categories and products",
     "Your own categories, in groups, and the products from your receipts.",
     "In Categories you create, rename, group and archive categories; an archived one keeps its "
     "history and can be brought back. Any category picker can also create a new one. Products are "
     "the items read from your receipts: in Products you can rename them, delete them and see how "
     "their price has moved.",
     "A Pets group with Food and Vet inside it.", Destination::categories, std::nullopt},
    {"exportBackup", "externaldrive", "Export, backups and restoring",
     "Your data out of the app, and back in.",
     "In Settings you can export your transactions as a file to open in a spreadsheet, keep a "
     "daily copy on this device that can be restored from there, and make a copy for another "
     "device, sealed with a passphrase you choose. The key that opens your data never goes into a "
     "copy.",
     "Before trying something new, you make a backup; if it goes wrong, you restore it.",
     Destination::settings,
     "In the File menu, Export saves your transactions as a file to open in a spreadsheet, and "
     "every report can be saved as an Excel workbook. In Settings, under Your data, keep a daily "
     "copy on this Mac that can be restored from there, and make a copy for another device, sealed "
     "with a passphrase you choose. The key that opens your data never goes into a copy."},
    {"hideAmounts", "eye", "Hiding amounts", "For when someone can see your screen.",
     "Turn on Hide amounts in Settings and every figure in the app shows as dots, with its "
     "currency, until you turn it off. Colours that would say something about a figure are hidden "
     "too.",
     "Showing the app to someone without showing them your balances.", Destination::settings,
     "Press Shift-Command-H, or turn on Hide amounts in Settings, and every figure in the app "
     "shows as dots, with its currency, until you turn it off. Colours that would say something "
     "about a figure are hidden too."},
    {"appLock", "lock", "Locking the app",
     "Face ID, Touch ID or your fingerprint to open Tallyfern.",
     "In Settings, turn on the lock: Tallyfern then asks for Face ID, Touch ID or your "
     "fingerprint, with your device code as the alternative, when it opens and when you come back "
     "after the time you choose. A failed attempt never lets you in.",
     "Lock after 1 minute: a quick look at another app does not ask again; a long one does.",
     Destination::settings,
     "In Settings, turn on the lock: Tallyfern then asks for Touch ID or your Mac’s password when "
     "it opens and when you come back after the time you choose. A failed attempt never lets you "
     "in."},
    {"language", "globe", "Language", "Spanish or English, whatever your device is in.",
     "In Settings, under Language, choose Spanish or English for Tallyfern, apart from your "
     "device’s language. Its words and its dates follow it.",
     "Your phone is in English and you want Tallyfern in Spanish: choose Español.",
     Destination::settings, std::nullopt},
    {"updates", "arrow.down.circle", "Keeping Tallyfern up to date",
     "New versions, and where they come from.",
     "On the iPhone and on Android, new versions come from the App Store and Google Play and "
     "install like any other app. On the Mac, choose Tallyfern › Check for Updates… in the menu "
     "bar, or Check for updates in Settings › General: it opens the page with what each version "
     "changed and the download.\n\nA new version keeps your data as it was: nothing of yours is "
     "touched.",
     "You read the Mac has a new look: Check for Updates… shows version 1.1 and what it changed.",
     std::nullopt, std::nullopt},
};

// A topic's Linux wording: its desktop wording (when it has one) as adapted
// by the table, else the table's wording of its body.
std::optional<std::string_view> linuxExplanation(const HelpTopic& topic) {
  // The desktop wording is tried before the body because it already speaks of menus, toolbars and
  // clicks, while the body of the same topic may speak of tapping and swiping. The test asks
  // whether a wording was given, not whether it has any text. A topic that takes this branch
  // always ends up with a Linux wording, so explanation() no longer falls back to its body. For
  // instance “transfer” has a desktop wording and returns here, and its body is not looked at;
  // “targets” has none and goes on to the next step.
  if (topic.mac) return wordedForLinux(*topic.mac);
  // Reached only by topics whose mac field is empty, 22 of the 33 rows. This lookup differs from
  // the one above in that it may give nothing, and nothing is a meaningful answer: linuxWording
  // then stays empty and explanation() shows the body unchanged. Keep that distinction if this
  // changes, since an empty piece of text in place of no value would count as a wording and the
  // page would show a blank explanation.
  return linuxWordingOf(topic.body);
}

}  // namespace

// Adapted on each call from the summary alone, with nothing stored in the topic. It therefore
// gives the same answer for a topic built by hand as for one taken from the catalogue, unlike
// explanation(), which depends on linuxWording having been filled in. The summary field itself
// keeps the text as written, so a screen that reads the field directly skips the adaptation.
// Because the method is noexcept, an exception leaving the wording lookup would end the program
// instead of reaching the caller.
std::string_view HelpTopic::shownSummary() const noexcept { return wordedForLinux(summary); }

// Follows the same path as shownSummary(), applied to the example. It matters for rows such as
// “receiptItems”, whose example tells the reader to tap a line: the text goes through the wording
// lookup whole, not word by word from here. What comes back is a view and not a string of its own,
// so the text behind it has to outlast this call; a lookup changed to build a temporary string
// would leave the caller with a dangling view.
std::string_view HelpTopic::shownExample() const noexcept { return wordedForLinux(example); }

// Hands out a view of one list shared by all callers, so asking repeatedly costs no copying after
// the first time. The order is that of the rows, which means a new topic appears exactly where its
// row is placed, and moving a row moves it on screen too. The elements are const through the span:
// a caller who wants a changed topic has to copy it first. Positions and addresses stay the same
// between calls, so a pointer to an element can be kept while the program runs.
std::span<const HelpTopic> HelpTopic::catalogue() {
  // A local static is initialized the first time control gets here, and the language makes other
  // threads arriving meanwhile wait until it is finished, so no lock is needed. Building it inside
  // a lambda lets the vector be filled step by step and still be const afterwards. If the building
  // throws, for example for lack of memory, the static counts as not initialized and the next call
  // starts again. Nothing called from the lambda may itself ask for catalogue(), because entering
  // this initialization again on the same thread is undefined behaviour.
  static const std::vector<HelpTopic> topics = [] {
    // The rows are const, so they are copied before anything can be filled in. Copying is cheap:
    // each topic holds views and small optional values, and the characters stay in the string
    // literals, which last as long as the program. Each row gives eight values for nine members,
    // and the last one, linuxWording, therefore starts out empty here. The values are matched by
    // position, so a member added to HelpTopic before linuxWording needs a matching value in the
    // rows, or later values land in the wrong member.
    std::vector<HelpTopic> built(std::begin(kHelpTopicRows), std::end(kHelpTopicRows));
    // The loop variable must be a reference; with a plain copy the wording would be assigned to a
    // temporary topic and lost, and every explanation would fall back to the body. The wording is
    // worked out from mac and body, never from linuxWording or from another topic, so the order of
    // the loop does not matter. Only a view is stored, so the text it refers to must live as long
    // as this static list. Since operator== compares every member, a finished topic differs from
    // its bare row once a wording has been set.
    for (HelpTopic& topic : built) topic.linuxWording = linuxExplanation(topic);
    // From here on the list is complete and is not modified again, which is what lets several
    // threads read it without locking. Leaving the lambda does not disturb the topics' texts:
    // their views point at characters held outside the vector, so it makes no difference whether
    // the vector is moved or built directly in the static.
    return built;
  }();
  // The vector turns into a span here, a pointer and a length with no ownership. That is valid
  // only because the vector is static; a span over a plain local vector would dangle as soon as
  // the function returned. The vector also never grows after it is built, so no reallocation can
  // invalidate spans handed out earlier.
  return topics;
}

// Looks the topic up by walking the list in display order, which is enough for 33 entries and
// spares a separate index that would have to be kept in step with the rows. An id that is not in
// the list is an ordinary outcome reported as an empty optional, not an error, so callers have to
// check before using the result. An empty id finds nothing, since every row has a non-empty one.
// Renaming an id in a row makes lookups under the old name come back empty, with no complaint at
// compile time.
std::optional<HelpTopic> HelpTopic::topic(std::string_view id) {
  // The search goes through catalogue() and not straight to the rows, because the rows have no
  // Linux wording: a topic taken from them would explain itself with its body even where a desktop
  // wording exists. If nobody has asked for the list yet, this call builds it. What is held here
  // is the span, so no topics are copied for the search.
  const auto topics = catalogue();
  // Whole ids are compared, so part of one does not match: “receipt” finds neither “receipts” nor
  // “receiptItems”. The search stops at the first hit; “transfer” is the third row and takes three
  // comparisons, while an unknown id takes all 33. The lambda copies only the view of the id,
  // which is enough because the caller's text has to last just for this call.
  const auto found =
      std::find_if(topics.begin(), topics.end(), [id](const HelpTopic& t) { return t.id == id; });
  // This check has to come before the dereference below, because the end position refers to no
  // topic and reading it would be undefined behaviour.
  if (found == topics.end()) return std::nullopt;
  // The topic is copied into the optional, so the caller owns its own HelpTopic and can alter its
  // fields without affecting the shared list. The copy already carries the Linux wording worked
  // out when the list was built, so explanation() works on it directly. Its texts are still views
  // of the same characters, not separate strings, which keeps the copy small.
  return *found;
}

}  // namespace coffer
