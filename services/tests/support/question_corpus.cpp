/*
 * Holds questions to a ledger assistant in English and Spanish, each with an expected reading, and
 * the functions that check an outcome against them. readingOf() turns an AssistantOutcome into one
 * line of text, and readAsExpected() compares that line with a case from tuned() or heldOut().
 * Some cases also carry SQL that works out the amount from the tables, and figureOf() picks the
 * matching number out of the AssistantAnswer. The layout readingOf() writes and the places where
 * readAsExpected() cuts it depend on each other and must change together.
 */
#include "services/tests/support/question_corpus.h"

#include <string_view>

#include "core/assistant/balance_facts.h"

namespace coffer::question_corpus {

namespace {

// What the accounts that meet the condition hold: their opening balances
// and their own side of each transaction.
std::string balanceOf(std::string_view condition) {
  // The inner SELECT adds the account's entries that have no category and skips deleted
  // transactions. Without such entries it gives NULL; COALESCE makes that 0, or the outer SUM
  // would pass over the account and lose its opening balance. An opening balance of 10000 with
  // entries of -2500 and 500 gives 8000 minor units. If no account meets the condition, the result
  // is NULL and not 0. The condition follows an AND, so it names columns through the alias a, and
  // one with OR needs its own parentheses.
  return "SELECT SUM(a.openingBalanceMinor + COALESCE((SELECT SUM(e.amountMinor) FROM entry e"
         " JOIN ledgerTransaction t ON t.id = e.transactionId WHERE e.accountId = a.id AND"
         " e.categoryId IS NULL AND t.deletedAt IS NULL), 0)) FROM account a WHERE"
         " a.deletedAt IS NULL AND " +
         std::string(condition);
}

// What they owe: their balance below zero, as a positive amount.
std::string owedBy(std::string_view condition) { return "SELECT -(" + balanceOf(condition) + ")"; }

// The condition that a transaction moves money of the account named.
std::string throughAccount(std::string_view name) {
  // EXISTS asks only whether the transaction has an entry on the account, so two entries on it do
  // not count the spending twice, as a join would. The text refers to t, the ledgerTransaction of
  // the query around it, and works only inside such a query, as spentWhere() builds. Two of these
  // joined by OR count a transaction that touches both accounts once. The name goes between single
  // quotes as it stands, so it must hold no apostrophe.
  return "EXISTS (SELECT 1 FROM entry s JOIN account a ON a.id = s.accountId WHERE"
         " s.transactionId = t.id AND a.name = '" +
         std::string(name) + "')";
}

// What was spent on the expense categories' entries that meet the
// condition, refunds taken off.
std::string spentWhere(std::string_view condition) {
  // The join to category leaves out entries without one, the side that balanceOf() counts. Amounts
  // keep their sign, so entries of 3000 and -500 give 2500. The payee comes by LEFT JOIN because a
  // transaction may have none, and an inner join would lose its spending even when the condition
  // says nothing of payees. COALESCE gives 0 when nothing matches, unlike balanceOf(). The
  // condition may use e, t, c and p. Alternatives in it need parentheses, since a bare OR would
  // bind more loosely than the AND before it and let deleted transactions in.
  return "SELECT COALESCE(SUM(e.amountMinor), 0) FROM entry e JOIN ledgerTransaction t ON t.id ="
         " e.transactionId JOIN category c ON c.id = e.categoryId LEFT JOIN payee p ON p.id ="
         " t.payeeId WHERE c.kind = 'expense' AND t.deletedAt IS NULL AND " +
         std::string(condition);
}

}  // namespace

// A case gives the language, the question and the beginning of its reading; a period or subject it
// leaves out is not compared. So "total/" takes any figure of that function, and a case without
// from takes any period. Entries may fill the fields by position or by name, but names have to
// keep the order in which the members are declared. A shop the ledger lacks, or a slip such as
// "grocries", expects "unknown": the assistant has to say so and not answer with a total for
// something else.
const std::vector<Case>& tuned() {
  // The periods assume that today is the 29th of September. "Since March" ends on that day, and
  // the last 30 days begin on the 31st of August, because today is one of them: 1 + 29 = 30. The
  // last 3 months are whole months including the current one, so July to September. A month still
  // ahead is taken from the year before, as with "in december", and the 2000 of "over 2000 euros"
  // is an amount, not a year. If the day the assistant is given moves, these periods have to be
  // worked out again.
  static const std::vector<Case> cases = {

      {false, "what did I spend in Q1 2026", "total/total", "2026-01-01", "2026-03-31"},
      {false, "groceries in Q3", "total/total", "2026-07-01", "2026-09-30"},
      {false, "spending for My Birthday", "total/"},
      {false, "how much have I spent since I started", "total/total", "", ""},
      {false, "what have I spent ever", "total/total", "", ""},
      {false, "spending since March", "total/total", "2026-03-01", "2026-09-29"},
      {false, "spending from April to June", "total/total", "2026-04-01", "2026-06-30"},
      {false, "the first week of May spending", "total/total", "2026-05-01", "2026-05-07"},
      {false, "what did I spend this winter", "total/total", "2025-12-01", "2026-02-28"},
      {false, "what came in and went out in July", "savings/net", "2026-07-01", "2026-07-31"},
      {false, "how much came in and how much went out in May", "savings/net", "2026-05-01",
       "2026-05-31"},
      {false, "what I earned and what I spent last month", "savings/net", "2026-08-01",
       "2026-08-31"},
      {false, "spending by month", "breakdown/total"},
      {false, "spending each week", "breakdown/"},
      {false, "is 60 € normal for Endesa", "alerts/isUsual"},
      {false, "is 45 normal for Netflix", "alerts/isUsual"},
      {false, "is 80 euros a normal electricity bill", "alerts/isUsual"},
      {false, "what is a normal month in 2025", "total/typicalMonth"},
      {false, "qwer zxcv", "notUnderstood"},
      {false, "how much did I spend at joe's diner", "unknown"},
      {false, "how much at Mercadona and Bob's Shack", "unknown"},
      {false, "how often did I go to Pizza Planet", "unknown"},
      {false, "how much did I spend in Valencia", "unknown"},
      {true, "cuánto gasté en el T1 de 2026", "total/total", "2026-01-01", "2026-03-31"},
      {true, "cuánto gasto los Lunes", "total/total"},
      {true, "gastos para mi Boda", "total/total"},
      {true, "cuánto he gastado en total", "total/total", "", ""},
      {true, "gastos de abril a junio", "total/total", "2026-04-01", "2026-06-30"},
      {true, "gastos de la primera semana de mayo", "total/total", "2026-05-01", "2026-05-07"},
      {true, "cuánto gasté en invierno", "total/total", "2025-12-01", "2026-02-28"},
      {true, "gastos en Frutería Qwxyz", "unknown"},
      {true, "cuánto cuesta el café en Mercadona", "price/latest"},
      {true, "cuánto cuesta la leche", "price/latest"},
      {true, "es más barato Aldi que Carrefour", "price/basket"},
      {true, "qué entró y qué salió en abril", "savings/net", "2026-04-01", "2026-04-30"},
      {true, "lo que cobré y lo que gasté en marzo", "savings/net", "2026-03-01", "2026-03-31"},
      {true, "gastos por semanas", "breakdown/"},
      {true, "son normales 60 € de luz", "alerts/isUsual"},
      {true, "es normal pagar 70 euros a Endesa", "alerts/isUsual"},
      {true, "es razonable 50 € en Mercadona", "alerts/isUsual"},
      {true, "asdf qwer", "notUnderstood"},
      {true, "cuánto gasté en la farmacia", "total/total"},
      {false, "how much did I spend at the bar", "total/total"},
      {true, "gastos de más de 2000 euros en diciembre", "total/total", "2025-12-01", "2025-12-31"},
      {false, "payments over 2000 euros in december", "total/total", "2025-12-01", "2025-12-31"},
      {true, "1500 en diciembre", "total/total", "2025-12-01", "2025-12-31"},
      {false, "a 2000 euro car in october", "total/total", "2025-10-01", "2025-10-31"},
      {true, "cuánto gasté en el bar de juan", "unknown"},
      {true, "cuánto gasté en Mercadona y en Pescados Ruiz", "unknown"},
      // Fourth round: income, follow-up-sized questions, weekends, eating out,
      // slips of the keys, months compared after "than", visits, years, the
      // cheapest shop and the gas bill.
      {false, "how much did I earn in August", "total/total", "2026-08-01", "2026-08-31"},
      {false, "what is my net worth", "balances/netWorth"},
      {false, "how much is in my checking account", "balances/current"},
      {false, "how much do I spend on weekends", "total/total", "2026-09-01", "2026-09-30"},
      {false, "what did I spend the second weekend of July", "total/total", "2026-07-11",
       "2026-07-12"},
      {false, "how much did we spend on dining out last month", "total/total", "2026-08-01",
       "2026-08-31"},
      {false, "what is left of my eating out budget", "budget/remaining"},
      {false, "how much did I spend on grocries", "unknown"},
      {false, "have I spent less than in June", "compare/total"},
      {false, "what do I spend on average per visit at Lidl", "total/perVisit"},
      {false, "how much does Spotify cost me a year", "total/perYear"},
      {false, "is 85 euros normal for the gas bill", "alerts/isUsual"},
      {false, "spending by month since the beginning", "breakdown/total", "", ""},
      {true, "cuánto gané en diciembre", "total/total", "2025-12-01", "2025-12-31"},
      {true, "cuánto dinero hay en la cuenta corriente", "balances/current"},
      {true, "gastos del primer fin de semana de agosto", "total/total", "2026-08-01",
       "2026-08-02"},
      {true, "cuánto gastamos en comer fuera el mes pasado", "total/total", "2026-08-01",
       "2026-08-31"},
      {true, "cuánto gasté en mercadoa este mes", "unknown"},
      {true, "he gastado más que en febrero", "compare/total"},
      {true, "cuánto gasto de media por visita en Lidl", "total/perVisit"},
      {true, "qué supermercado me sale más barato", "price/cheapestShops"},
      {true, "sale más barato Lidl que Carrefour para la compra", "price/basket"},
      {true, "es normal un recibo del gas de 70 euros", "alerts/isUsual"},
      {true, "gastos por meses desde siempre", "breakdown/total", "", ""},
      // Fifth round: periods counted back from today, what may be spent, and
      // a word that names nothing.
      {false, "subscriptions in the last 3 months", "total/total", "2026-07-01", "2026-09-30"},
      {true, "gastos de los últimos 30 días", "total/total", "2026-08-31", "2026-09-29"},
      {false, "how much may I spend", "budget/remaining"},
      {true, "cuánto puedo gastar", "budget/remaining"},
      {false, "shoes last month", "unknown"},
      {true, "cuánto gasté en zapatos este año", "unknown"},
      {false, "what's the average amount I spend per month", "total/monthlyAverage"},
      {true, "cuánto gasto de media al mes", "total/monthlyAverage"},
      // Sixth round: names the ledger lacks in every form of question, card
      // debt, a balance on an account, seasons set against each other, the
      // usual month, each time, the part of income saved, most often, the
      // dearest purchase as the Part reads it, and budgets.
      {.spanish = false,
       .question = "how much do I spend on average per trip to aldi",
       .expected = "unknown"},
      {.spanish = false,
       .question = "how much did I spend at lidl and aldi this year",
       .expected = "unknown"},
      {.spanish = false, .question = "is 30 euros normal for a haircut", .expected = "unknown"},
      {.spanish = true, .question = "ticket medio en alcampo", .expected = "unknown"},
      {.spanish = true, .question = "cuánto gasto de media en alcampo", .expected = "unknown"},
      {.spanish = true, .question = "media por compra en bar nou", .expected = "unknown"},
      {.spanish = false,
       .question = "how much did I spend at aldi last month",
       .expected = "unknown"},
      {.spanish = false, .question = "compare lidl and aldi", .expected = "unknown"},
      {.spanish = false, .question = "is Aldi cheaper than Lidl", .expected = "unknown"},
      {.spanish = false,
       .question = "what's the typical amount at aldi since I started",
       .expected = "unknown"},
      {.spanish = false,
       .question = "what do I owe in total",
       .expected = "balances/owed",
       .truth = Truth::owed,
       .sql = owedBy("a.type = 'creditCard'")},
      {.spanish = false,
       .question = "how much do I owe on my visa card",
       .expected = "balances/owed",
       .truth = Truth::owed,
       .sql = owedBy("a.name = 'Visa Credit'")},
      {.spanish = true,
       .question = "cuánto debo en total",
       .expected = "balances/owed",
       .truth = Truth::owed,
       .sql = owedBy("a.type = 'creditCard'")},
      {.spanish = false,
       .question = "what's the balance on my visa",
       .expected = "balances/current",
       .truth = Truth::balance,
       .sql = balanceOf("a.name = 'Visa Credit'")},
      {.spanish = false,
       .question = "balance of my visa credit card",
       .expected = "balances/current",
       .truth = Truth::balance,
       .sql = balanceOf("a.name = 'Visa Credit'")},
      {.spanish = false,
       .question = "balance on my credit card",
       .expected = "balances/current",
       .truth = Truth::balance,
       .sql = balanceOf("a.type = 'creditCard'")},
      {.spanish = false,
       .question = "what's the balance on my checking",
       .expected = "balances/current",
       .truth = Truth::balance,
       .sql = balanceOf("a.name = 'Checking'")},
      {.spanish = true,
       .question = "cuál es el saldo de mi visa",
       .expected = "balances/current",
       .truth = Truth::balance,
       .sql = balanceOf("a.name = 'Tarjeta Visa'")},
      {.spanish = false,
       .question = "this summer compared with last summer",
       .expected = "compare/total",
       .from = "2026-06-01",
       .to = "2026-08-31",
       .truth = Truth::previous,
       .sql = spentWhere("t.date BETWEEN '2025-06-01' AND '2025-08-31'")},
      {.spanish = true,
       .question = "este verano comparado con el verano pasado",
       .expected = "compare/total",
       .from = "2026-06-01",
       .to = "2026-08-31",
       .truth = Truth::previous,
       .sql = spentWhere("t.date BETWEEN '2025-06-01' AND '2025-08-31'")},
      {.spanish = false,
       .question = "how much do I usually spend on groceries per month",
       .expected = "total/monthlyAverage"},
      {.spanish = true,
       .question = "cuánto gasto de media cada vez en Mercadona",
       .expected = "total/perVisit",
       .truth = Truth::whole,
       .sql = spentWhere("p.name = 'Mercadona'")},
      {.spanish = true, .question = "qué parte de mis ingresos ahorro", .expected = "savings/rate"},
      {.spanish = false,
       .question = "which product do I buy most often",
       .expected = "rankProducts/count"},
      {.spanish = true,
       .question = "qué producto compro con más frecuencia",
       .expected = "rankProducts/count",
       .truth = Truth::firstRowCount,
       .sql = "SELECT COUNT(*) FROM receiptLineItem l JOIN ledgerTransaction t ON t.id = "
              "l.transactionId WHERE t.deletedAt IS NULL AND t.date >= '2026-09-01' AND "
              "l.productId IS NOT NULL GROUP BY l.productId ORDER BY COUNT(*) DESC LIMIT 1"},
      {.spanish = true,
       .question = "la compra más cara que he hecho en mercadona",
       .expected = "rankProducts/highestPaid"},
      {.spanish = true, .question = "cuánto me queda por gastar", .expected = "budget/remaining"},
      {.spanish = true,
       .question = "puedo gastar 50 € más en cafés",
       .expected = "budget/remaining"},
      {.spanish = true, .question = "cuánto gasté en zapatos", .expected = "unknown"},
      {.spanish = true, .question = "cuánto gasté en el dentista", .expected = "unknown"},
      {.spanish = true, .question = "gastos en Cafe Cometa", .expected = "unknown"},
      {.spanish = false,
       .question = "how much has my net worth changed this year",
       .expected = "balances/netWorthChange"},
      // Seventh round: every name a question writes is accounted for, in
      // title case and capitals, in lists, and as a person, a thing priced,
      // a commitment, an account or a tag; the measure follows the verb;
      // what is owed on a loan; the future.
      {.spanish = false,
       .question = "How Much Did I Spend At Ikea This Year",
       .expected = "unknown"},
      {.spanish = true, .question = "CUÁNTO GASTÉ EN IKEA ESTE AÑO", .expected = "unknown"},
      {.spanish = false,
       .question = "How Much Did I Spend At Mercadna This Year",
       .expected = "unknown"},
      {.spanish = false,
       .question = "how much did I spend at lidl, ikea and mercadona",
       .expected = "unknown"},
      {.spanish = true,
       .question = "cuánto gasté en Lidl, Ikea y Mercadona",
       .expected = "unknown"},
      {.spanish = false, .question = "how much did I spend at Lidl or Ikea", .expected = "unknown"},
      {.spanish = true, .question = "cuánto gasté en lidl o ikea", .expected = "unknown"},
      {.spanish = true, .question = "cuánto pago al gimnasio", .expected = "upcoming/committed"},
      {.spanish = true,
       .question = "cuánto pago de seguro del coche este año",
       .expected = "upcoming/committed"},
      {.spanish = true, .question = "cuánto pago al club de tenis", .expected = "unknown"},
      {.spanish = false, .question = "how much does Bob owe me", .expected = "unknown"},
      {.spanish = false,
       .question = "how much does Lirae owe me",
       .expected = "balances/current",
       .truth = Truth::balance,
       .sql = balanceOf("a.name = 'Lirae'")},
      {.spanish = true,
       .question = "cuánto le debo a Tovin",
       .expected = "balances/current",
       .truth = Truth::balance,
       .sql = balanceOf("a.name = 'Tovin'")},
      {.spanish = true, .question = "cuánto le debo a pepe", .expected = "unknown"},
      {.spanish = true, .question = "cuánto cuesta el aguacate", .expected = "unknown"},
      {.spanish = true,
       .question = "cuánto cuesta el aguacate en mercadona",
       .expected = "unknown"},
      {.spanish = false, .question = "how much does the avocado cost", .expected = "unknown"},
      {.spanish = false,
       .question = "what's the balance of my revolut account",
       .expected = "unknown"},
      {.spanish = false, .question = "how much did I spend tagged holiday", .expected = "unknown"},
      {.spanish = true, .question = "cuánto gasté con la etiqueta verano", .expected = "unknown"},
      {.spanish = true,
       .question = "cuánto ingreso al mes de media",
       .expected = "total/monthlyAverage",
       .subject = "income"},
      {.spanish = true,
       .question = "cuánto cobro de media al mes",
       .expected = "total/monthlyAverage",
       .subject = "income"},
      {.spanish = false,
       .question = "how much do I earn a month on average",
       .expected = "total/monthlyAverage",
       .subject = "income"},
      {.spanish = false,
       .question = "how much do I owe on the car loan",
       .expected = "balances/current",
       .truth = Truth::balance,
       .sql = balanceOf("a.name = 'Car loan'")},
      {.spanish = false,
       .question = "what do I owe in total including the loan",
       .expected = "balances/owed",
       .truth = Truth::owed,
       .sql = owedBy("a.type = 'creditCard'")},
      {.spanish = false,
       .question = "will I have enough for a 3000 euro car in october",
       .expected = "notAboutLedger"},
      {.spanish = false,
       .question = "will I have enough money by Christmas",
       .expected = "notAboutLedger"},
      {.spanish = true,
       .question = "qué porcentaje ahorro al año",
       .expected = "savings/rate",
       .from = "2025-09-30",
       .to = "2026-09-29"},
      // A word no list names, standing elsewhere than after a preposition.
      {.spanish = false, .question = "zorblax spending this month", .expected = "unknown"},
      {.spanish = false, .question = "how much did I pay bob last month", .expected = "unknown"},
      {.spanish = false, .question = "total primark 2025", .expected = "unknown"},
      {.spanish = true, .question = "gastos primark este mes", .expected = "unknown"},
      {.spanish = true, .question = "mis gastos de pepe este año", .expected = "unknown"},
      {.spanish = true, .question = "cuánto me cobró zorblax este año", .expected = "unknown"},
      // A name of the ledger of a kind the question's shape does not read (a
      // person, an account, a tag, a product, a commitment): read as its
      // kind, asked about or refused.
      {.spanish = true,
       .question = "gastos efectivo en agosto",
       .expected = "total/total",
       .from = "2026-08-01",
       .to = "2026-08-31",
       .truth = Truth::whole,
       .sql = spentWhere("t.date BETWEEN '2026-08-01' AND '2026-08-31' AND " +
                         throughAccount("Efectivo"))},
      {.spanish = false,
       .question = "checking spending in august",
       .expected = "total/total",
       .from = "2026-08-01",
       .to = "2026-08-31",
       .truth = Truth::whole,
       .sql = spentWhere("t.date BETWEEN '2026-08-01' AND '2026-08-31' AND " +
                         throughAccount("Checking"))},
      {.spanish = true,
       .question = "GASTOS VISA EN AGOSTO",
       .expected = "total/total",
       .from = "2026-08-01",
       .to = "2026-08-31",
       .truth = Truth::whole,
       .sql = spentWhere("t.date BETWEEN '2026-08-01' AND '2026-08-31' AND " +
                         throughAccount("Tarjeta Visa"))},
      {.spanish = false,
       .question = "how much did I pay lirae this month",
       .expected = "total/total",
       .truth = Truth::whole,
       .sql = spentWhere("t.date BETWEEN '2026-09-01' AND '2026-09-30' AND " +
                         throughAccount("Lirae"))},
      {.spanish = true,
       .question = "gastos tovin este mes",
       .expected = "total/total",
       .truth = Truth::whole,
       .sql = spentWhere("t.date BETWEEN '2026-09-01' AND '2026-09-30' AND " +
                         throughAccount("Tovin"))},
      {.spanish = true, .question = "gastos pan este año", .expected = "total/total"},
      {.spanish = true, .question = "gastos seguro este año", .expected = "unknown"},
  };
  // The list is built at the first call and is the same object afterwards, so references to its
  // cases stay valid until the program ends. A thread that calls while another is building it
  // waits. The lists of heldOut() and readOtherwise() work the same way.
  return cases;
}

// Asks the same kinds of thing as tuned() in other words, such as "groceries in Q2 2026" here and
// "groceries in Q3" there. Keeping the lists apart lets a check report them apart. A question
// whose wording a rule has been fitted to tells nothing more about how well the rules carry over,
// so its place is in tuned(). The fields and the day taken as today are the same in both lists,
// and so is the meaning of a field left out.
const std::vector<Case>& heldOut() {
  // Parts of a month follow two different counts. Weeks go in sevens from the first of the month,
  // so the second week of March is the 8th to the 14th, and the last week is the final seven days,
  // the 24th to the 30th for June. Weekends follow the calendar: the second one of July is
  // Saturday the 11th and Sunday the 12th. "Last summer" is the summer of the year before, even
  // though this year's is already over on the day taken as today.
  static const std::vector<Case> cases = {

      {false, "groceries in Q2 2026", "total/total", "2026-04-01", "2026-06-30"},
      {false, "what do I spend on Sundays", "total/total"},
      {false, "how much did I spend on Christmas Eve", "total/"},
      {false, "restaurants overall", "total/total", "", ""},
      {false, "total spending since 2025", "total/total", "2025-01-01", "2026-09-29"},
      {false, "spending between February and April", "total/total", "2026-02-01", "2026-04-30"},
      {false, "the second week of March", "total/total", "2026-03-08", "2026-03-14"},
      {false, "how much did I spend last summer", "total/total", "2025-06-01", "2025-08-31"},
      {false, "spending this month against June", "compare/total"},
      {false, "money in and money out in August", "savings/net", "2026-08-01", "2026-08-31"},
      {false, "what did I receive and what did I pay in June", "savings/net", "2026-06-01",
       "2026-06-30"},
      {false, "how much did I earn in July", "total/total", "2026-07-01", "2026-07-31"},
      {false, "restaurants month by month", "breakdown/total"},
      {false, "is 15 euros usual for Spotify", "alerts/isUsual"},
      {false, "is 120 € normal for Mercadona", "alerts/isUsual"},
      {false, "zxqv plomb", "notUnderstood"},
      {false, "how much did I spend at sal's bakery", "unknown"},
      {false, "spending at Lidl and Kwik Mart", "unknown"},
      {true, "cuánto gasté en el T2", "total/total", "2026-04-01", "2026-06-30"},
      {true, "gastos de los Domingos", "total/total"},
      {true, "cuánto gasté en Navidad", "total/total"},
      {true, "gastos desde 2025", "total/total", "2025-01-01", "2026-09-29"},
      {true, "gastos entre marzo y mayo", "total/total", "2026-03-01", "2026-05-31"},
      {true, "gastos de la última semana de junio", "total/total", "2026-06-24", "2026-06-30"},
      {true, "cuánto gasté el verano pasado", "total/total", "2025-06-01", "2025-08-31"},
      {true, "gastos de este mes comparado con mayo", "compare/total"},
      {true, "cuánto cuestan los huevos", "price/latest"},
      {true, "cuánto entró y cuánto salió en julio", "savings/net", "2026-07-01", "2026-07-31"},
      {true, "lo que ingresé y lo que pagué en agosto", "savings/net", "2026-08-01", "2026-08-31"},
      {true, "cuánto cobré en mayo", "total/total", "2026-05-01", "2026-05-31"},
      {true, "gastos en Mercadona mes a mes", "breakdown/total"},
      {true, "son habituales 15 € en Spotify", "alerts/isUsual"},
      {true, "es normal 90 € en Mercadona", "alerts/isUsual"},
      {true, "plim plam plum", "notUnderstood"},
      {true, "cuánto gasté en la pizzería de toni", "unknown"},
      {true, "cuánto gasté en Lidl y en Droguería Sanz", "unknown"},
      // Written apart from the fourth round's mends.
      {false, "how much income came in during July", "total/total", "2026-07-01", "2026-07-31"},
      {false, "and what is my net worth now", "balances/netWorth"},
      {false, "balance of my savings account", "balances/current"},
      {false, "what do I usually spend at weekends", "total/"},
      {false, "restaurant spending on the last weekend of August", "total/total", "2026-08-29",
       "2026-08-30"},
      {false, "how much do I spend eating out each month", "breakdown/total"},
      {false, "what did I spend at mercadonaa", "unknown"},
      {false, "did I spend more than in April", "compare/total"},
      {false, "average amount per trip to Mercadona", "total/perVisit"},
      {false, "what does the internet cost me a year", "total/perYear"},
      {false, "is 50 € normal for the electricity bill", "alerts/isUsual"},
      {false, "which supermarket is cheapest", "price/cheapestShops"},
      {true, "cuánto cobré en total este año", "total/total", "2026-01-01", "2026-09-29"},
      {true, "cuánto tengo en la cuenta de ahorro", "balances/current"},
      {true, "cuánto gasto los fines de semana en el súper", "total/total"},
      {true, "gastos del segundo fin de semana de julio", "total/total", "2026-07-11",
       "2026-07-12"},
      {true, "cuánto me gasto en cenar fuera", "total/total"},
      {true, "gastos en lild", "unknown"},
      {true, "gasté menos que en marzo", "compare/total"},
      {true, "importe medio por visita a Aldi", "total/perVisit"},
      {true, "cuánto pago al año de Movistar", "total/perYear"},
      {true, "es normal pagar 45 euros de gas", "alerts/isUsual"},
      {true, "en qué tienda es más barata mi compra", "price/cheapestShops"},
      {true, "gastos mes a mes desde el principio", "breakdown/total", "", ""},
      // Written apart from the sixth round's mends.
      {.spanish = false, .question = "average spend per visit to costco", .expected = "unknown"},
      {.spanish = true, .question = "cuánto me gasto de media en el eroski", .expected = "unknown"},
      {.spanish = false,
       .question = "how much did I spend at trader joes and lidl",
       .expected = "unknown"},
      {.spanish = false, .question = "is 12 euros normal for a car wash", .expected = "unknown"},
      {.spanish = true, .question = "es normal pagar 15 € en la peluquería", .expected = "unknown"},
      {.spanish = false,
       .question = "what's the balance of my cash",
       .expected = "balances/current"},
      {.spanish = true, .question = "cuánto debo en la tarjeta", .expected = "balances/owed"},
      {.spanish = false,
       .question = "how much do I normally spend on restaurants a month",
       .expected = "total/monthlyAverage"},
      {.spanish = false, .question = "how much of my income do I save", .expected = "savings/rate"},
      {.spanish = true,
       .question = "qué producto compro más veces",
       .expected = "rankProducts/count"},
      {.spanish = false,
       .question = "spending this winter against last winter",
       .expected = "compare/total"},
      {.spanish = true,
       .question = "gasto medio cada vez que voy a Lidl",
       .expected = "total/perVisit"},
      // Written apart from the seventh round's mends.
      {.spanish = false,
       .question = "WHAT DID I SPEND AT COSTCO LAST MONTH",
       .expected = "unknown"},
      {.spanish = false,
       .question = "What Did I Spend At Primark In August",
       .expected = "unknown"},
      {.spanish = true,
       .question = "Cuánto Gasté En Decathlon El Mes Pasado",
       .expected = "unknown"},
      {.spanish = true,
       .question = "CUÁNTO GASTÉ EN MERCADONA, LEROY Y LIDL",
       .expected = "unknown"},
      {.spanish = false, .question = "spending at zara, primark and lidl", .expected = "unknown"},
      {.spanish = false,
       .question = "how much did I spend at Mercadona or Costco",
       .expected = "unknown"},
      {.spanish = true, .question = "gastos en aldi o en eroski", .expected = "unknown"},
      {.spanish = false, .question = "how much does Sam owe me", .expected = "unknown"},
      {.spanish = false,
       .question = "how much do I owe Tovin",
       .expected = "balances/current",
       .truth = Truth::balance,
       .sql = balanceOf("a.name = 'Tovin'")},
      {.spanish = true,
       .question = "cuánto me debe Lirae",
       .expected = "balances/current",
       .truth = Truth::balance,
       .sql = balanceOf("a.name = 'Lirae'")},
      {.spanish = true, .question = "cuánto le debo a Marta", .expected = "unknown"},
      {.spanish = false, .question = "how much does the pineapple cost", .expected = "unknown"},
      {.spanish = true, .question = "cuánto cuesta la piña", .expected = "unknown"},
      {.spanish = true, .question = "cuánto cuesta la sandía en lidl", .expected = "unknown"},
      {.spanish = true,
       .question = "cuánto pago por el gimnasio",
       .expected = "upcoming/committed"},
      {.spanish = true, .question = "cuánto pago a la academia de inglés", .expected = "unknown"},
      {.spanish = false,
       .question = "how much do I pay for the swimming pool",
       .expected = "unknown"},
      {.spanish = true, .question = "saldo de mi cuenta de openbank", .expected = "unknown"},
      {.spanish = false, .question = "spending tagged work trip", .expected = "unknown"},
      {.spanish = true,
       .question = "cuánto gano al mes de media",
       .expected = "total/monthlyAverage",
       .subject = "income"},
      {.spanish = false,
       .question = "how much do I get paid a month on average",
       .expected = "total/monthlyAverage",
       .subject = "income"},
      {.spanish = false,
       .question = "how much do I owe on my loan",
       .expected = "balances/current",
       .truth = Truth::balance,
       .sql = balanceOf("a.name = 'Car loan'")},
      {.spanish = true,
       .question = "cuánto debo en total incluido el préstamo",
       .expected = "balances/owed",
       .truth = Truth::owed,
       .sql = owedBy("a.type = 'creditCard'")},
      {.spanish = false,
       .question = "will we have enough for a holiday in december",
       .expected = "notAboutLedger"},
      {.spanish = true,
       .question = "tendré suficiente para un coche de 3000 euros en octubre",
       .expected = "notAboutLedger"},
      {.spanish = false, .question = "Decathlon Purchases Last Month", .expected = "unknown"},
      {.spanish = false, .question = "how much did I give Marcus in 2025", .expected = "unknown"},
      {.spanish = false, .question = "SPENDING UBER THIS YEAR", .expected = "unknown"},
      {.spanish = false, .question = "what has decathlon cost me", .expected = "unknown"},
      {.spanish = true, .question = "gastos Decathlon el mes pasado", .expected = "unknown"},
      {.spanish = true, .question = "CUÁNTO LE PAGUÉ A JULIÁN ESTE AÑO", .expected = "unknown"},
      {.spanish = true, .question = "total leroy merlin 2025", .expected = "unknown"},
      {.spanish = true, .question = "cuánto me ha costado uber este año", .expected = "unknown"},
      // Written apart: names of another kind in other shapes.
      {.spanish = false,
       .question = "Brokerage Spending In July",
       .expected = "total/total",
       .from = "2026-07-01",
       .to = "2026-07-31",
       .truth = Truth::whole,
       .sql = spentWhere("t.date BETWEEN '2026-07-01' AND '2026-07-31' AND " +
                         throughAccount("Brokerage"))},
      {.spanish = false,
       .question = "total car loan 2025",
       .expected = "total/total",
       .truth = Truth::whole,
       .sql = spentWhere("t.date BETWEEN '2025-01-01' AND '2025-12-31' AND " +
                         throughAccount("Car loan"))},
      {.spanish = false,
       .question = "what did I give TOVIN in september",
       .expected = "total/total",
       .truth = Truth::whole,
       .sql = spentWhere("t.date BETWEEN '2026-09-01' AND '2026-09-30' AND " +
                         throughAccount("Tovin"))},
      {.spanish = true,
       .question = "Total Lirae Septiembre",
       .expected = "total/total",
       .truth = Truth::whole,
       .sql = spentWhere("t.date BETWEEN '2026-09-01' AND '2026-09-30' AND " +
                         throughAccount("Lirae"))},
      {.spanish = true, .question = "compras jamón serrano este año", .expected = "total/total"},
      {.spanish = true,
       .question = "cuánto gasté de ahorro y efectivo en julio",
       .expected = "total/total",
       .truth = Truth::whole,
       .sql = spentWhere("t.date BETWEEN '2026-07-01' AND '2026-07-31' AND (" +
                         throughAccount("Ahorro") + " OR " + throughAccount("Efectivo") + ")")},
      {.spanish = true, .question = "gastos del seguro en 2025", .expected = "unknown"},
  };
  // The helpers have run by now, so each sql is finished text with its period written in by hand.
  // Accounts carry the name they have in the question's language, "Brokerage" in an English case
  // and "Ahorro" in a Spanish one, while "Tovin" and "Lirae" occur in both. A debt on the loan is
  // read as that account's signed balance and uses balanceOf(). A total owed uses owedBy() and
  // covers the credit cards alone, also when the question mentions the loan.
  return cases;
}

// Questions from the two lists that are set apart from the rest. They are matched by their exact
// text, capitals and accents included, because a set of std::string compares bytes. After a
// rewording in tuned() or heldOut() the old text here matches nothing, so both places have to be
// edited together. The case keeps its expected reading, and readAsExpected() does not look at this
// set: allowing for it is up to the caller.
const std::set<std::string>& readOtherwise() {
  // A set ignores order and repeats, so the entries can be grouped by the list they come from.
  static const std::set<std::string> questions = {
      // Tuned: amounts by week (there is no grouping by week).
      "spending each week",
      "gastos por semanas",
      // Held out.
      "what do I spend on Sundays",
      "how much did I spend last summer",
      "money in and money out in August",
      "what did I receive and what did I pay in June",
      "cuánto gasté el verano pasado",
      "cuánto me ha costado uber este año",
  };
  return questions;
}

// A plan becomes "<function>/<figure> <earliest>..<latest> <subject>", and the four outcomes
// tested first become a single word. readAsExpected() finds the parts by the first and second
// space, so neither the function nor the figure may contain one. What a case compares has to be in
// this text; anything else in the plan goes unnoticed by the reading and can show only through
// figureOf().
std::string readingOf(const AssistantOutcome& outcome) {
  if (outcome.is<AssistantOutcome::UnknownName>()) return "unknown";
  // No case in the lists expects this word, so a name the assistant finds ambiguous fails the
  // case, and the text says why.
  if (outcome.is<AssistantOutcome::AmbiguousName>()) return "ambiguous";
  if (outcome.is<AssistantOutcome::NotUnderstood>()) return "notUnderstood";
  if (outcome.is<AssistantOutcome::NotAboutLedger>()) return "notAboutLedger";
  // get() gives a pointer, null when the outcome holds something other than a plan. The test below
  // has to come before the plan is read.
  const auto* planned = outcome.get<AssistantOutcome::Plan>();
  // An outcome of a kind not handled above is told by its index. No expected reading begins with
  // "other", so it fails the case but can still be recognised in a failure message.
  if (!planned) return "other " + std::to_string(outcome.caseIndex());
  const AssistantInterpretation& meaning = planned->plan.interpretation;
  // The two dots are written even when a bound is missing, and the spaces around the period too.
  // The subject therefore always stands after the second space, whether the period is open or not.
  return std::string(toText(planned->plan.function)) + "/" + planned->plan.figure + " " +
         (meaning.earliest ? meaning.earliest->isoString() : "") + ".." +
         (meaning.latest ? meaning.latest->isoString() : "") + " " +
         std::string(toText(meaning.subject));
}

// Checks the beginning of the reading, then the subject, then the period, and the first that
// differs decides. Only the beginning is compared as a prefix; subject and period have to match in
// full.
bool readAsExpected(const Case& c, const std::string& reading) {
  const std::string_view expected = c.expected;
  // Compares no more of the reading than expected is long. "total/" thus accepts "total/perYear"
  // with any period after it, while "total/total" refuses it. A reading shorter than expected
  // compares as different and does not throw.
  if (reading.compare(0, expected.size(), expected) != 0) return false;
  const std::size_t period = reading.find(' ');
  // Looks for the second space, the one before the subject. A one-word reading has no first space;
  // period is then npos, and adding 1 would wrap round to 0, so npos is passed on as it is and
  // find() returns npos again.
  const std::size_t subject = reading.find(' ', period == std::string::npos ? period : period + 1);
  // A case that names a subject fails on a reading without one. This is what tells average income
  // from average spending, as both read "total/monthlyAverage".
  if (c.subject && (subject == std::string::npos || reading.substr(subject + 1) != c.subject))
    return false;
  // Without from the period is left open on purpose, and the case passes on what has been checked
  // so far.
  if (!c.from) return true;
  // A one-word reading, such as a refusal, carries no period and cannot meet a case that asks for
  // one.
  if (period == std::string::npos) return false;
  // Cuts out what lies between the two spaces. After "total/total" the first space is at 11; two
  // dates of 10 characters and the dots make 22, so the second is at 34 and the length is 34 - 11
  // - 1 = 22. Both bounds are compared at once, so a case that sets from has to set to as well.
  return reading.substr(period + 1, subject - period - 1) == std::string(c.from) + ".." + c.to;
}

// Gives the number that the case's sql has to reproduce, chosen by its truth. Money comes in minor
// units, so 12.50 euros is 1250, and counts come as they are. No value means that the case asks
// for no figure or that the answer lacks the part it should be in. That differs from 0, which is a
// real result, and a caller has to keep the two apart.
std::optional<std::int64_t> figureOf(const AssistantAnswer& answer, Truth truth) {
  switch (truth) {
    case Truth::none:
      return std::nullopt;
    case Truth::whole:
      // For an average this is the sum behind it and not the average itself. The question about
      // each visit to Mercadona is therefore checked against all that was spent there.
      return answer.whole.value.minorUnits;
    case Truth::count:
      return answer.whole.n;
    case Truth::previous:
      // Only an answer that compares has an earlier period. In "this summer compared with last
      // summer" the case's from and to give this year's summer, while the sql adds up last year's,
      // so the two checks together cover both sides.
      if (!answer.previousWhole) return std::nullopt;
      return answer.previousWhole->value.minorUnits;
    case Truth::balance:
      // The total may be missing even when the answer holds balances, so both are tested before it
      // is read. It keeps its sign: a card or loan in debt gives a negative number, as balanceOf()
      // does.
      if (const auto* facts = answer.facts.get<AssistantBalances>(); facts && facts->total)
        return facts->total->minorUnits;
      return std::nullopt;
    case Truth::owed: {
      const auto* facts = answer.facts.get<AssistantBalances>();
      if (!facts) return std::nullopt;
      // Adds up the accounts that have an amount owed and passes over the others: 12500 and 3000
      // on two cards beside a current account give 15500. Debts count as positive here, which is
      // why owedBy() turns the sign of the balance. If the answer has balances but no debts, the
      // result is 0 and not an absent value.
      std::int64_t owed = 0;
      for (const AssistantAccountFact& account : facts->accounts)
        if (account.owed) owed += account.owed->minorUnits;
      return owed;
    }
    case Truth::remaining:
      // An answer that holds other facts than a budget gives a null pointer and so no figure.
      if (const auto* facts = answer.facts.get<AssistantBudget>())
        return facts->remaining.minorUnits;
      return std::nullopt;
    case Truth::firstRowCount:
      // front() on an empty list is undefined, so an answer without rows has to leave here.
      if (answer.rows.empty()) return std::nullopt;
      // Only the count of the first row is compared, not which product it is. Two products bought
      // equally often may therefore stand in either order: the sql sorts by the count and keeps
      // one row, and a tie gives the same number whichever comes first.
      return answer.rows.front().count();
  }
  // Reached only by a value that is none of the enumerators. The switch has no default, so a
  // compiler that warns about unhandled enumerators can point out a new one.
  return std::nullopt;
}

}  // namespace coffer::question_corpus
