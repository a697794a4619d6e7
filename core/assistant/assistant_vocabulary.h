// The words in which the assistant states what a question asks for: its
// functions with their figures, whose money, the kinds of names a question
// uses, and the small records kept with a conversation.
//
// Text fields compare equal when canonically equivalent (equal NFC forms) and
// hash alike; an enumeration hashes through its raw name.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/support/uuid.h"
#include "core/wording/assistant_reading.h"

namespace coffer {

// The kinds of question, in the order of the list of all functions.
enum class AssistantFunction {
  total,
  breakdown,
  shareOf,
  compare,
  whatChanged,
  largestMovements,
  findMovements,
  whenLast,
  balances,
  budget,
  upcoming,
  subscriptions,
  price,
  rankProducts,
  savings,
  alerts,
  receipts,
  ledgerFacts,
  help,
};

inline constexpr std::array<AssistantFunction, 19> assistantFunctionAllCases = {
    AssistantFunction::total,         AssistantFunction::breakdown,
    AssistantFunction::shareOf,       AssistantFunction::compare,
    AssistantFunction::whatChanged,   AssistantFunction::largestMovements,
    AssistantFunction::findMovements, AssistantFunction::whenLast,
    AssistantFunction::balances,      AssistantFunction::budget,
    AssistantFunction::upcoming,      AssistantFunction::subscriptions,
    AssistantFunction::price,         AssistantFunction::rankProducts,
    AssistantFunction::savings,       AssistantFunction::alerts,
    AssistantFunction::receipts,      AssistantFunction::ledgerFacts,
    AssistantFunction::help};

// Whose money a plan is about.
enum class AssistantSubject { spending, income, balance };

inline constexpr std::array<AssistantSubject, 3> assistantSubjectAllCases = {
    AssistantSubject::spending, AssistantSubject::income, AssistantSubject::balance};

// The kinds of the user's names, each one list of the catalogue.
enum class AssistantNameKind { category, payee, account, tag, product };

inline constexpr std::array<AssistantNameKind, 5> assistantNameKindAllCases = {
    AssistantNameKind::category, AssistantNameKind::payee, AssistantNameKind::account,
    AssistantNameKind::tag, AssistantNameKind::product};

std::string_view toText(AssistantFunction function);
std::string_view toText(AssistantSubject subject);
std::string_view toText(AssistantNameKind kind);
// Exact raw names only, letter case included.
std::optional<AssistantFunction> assistantFunctionFromText(std::string_view text);
std::optional<AssistantSubject> assistantSubjectFromText(std::string_view text);
std::optional<AssistantNameKind> assistantNameKindFromText(std::string_view text);

// JSON as the raw name; any other string is a DecodingError.
void to_json(nlohmann::json& j, AssistantFunction function);
void from_json(const nlohmann::json& j, AssistantFunction& function);

namespace AssistantFunctions {
// The figures the function reports, its default first.
std::span<const std::string_view> figures(AssistantFunction function);
// The default figure for no text or an empty one, the text when it is one of
// the function's figures, otherwise nothing.
std::optional<std::string> chooseFigure(const std::optional<std::string>& figure,
                                        AssistantFunction function);
// The questions answered from grouped statistics alone.
bool isStatisticsQuestion(AssistantFunction function, std::string_view figure);
}  // namespace AssistantFunctions

// A catalogue entry offered when a name is ambiguous.
struct AssistantCandidate {
  Uuid id;
  std::string name;
  // The parent category's name, for a category under another.
  std::optional<std::string> parentName;

  friend bool operator==(const AssistantCandidate&, const AssistantCandidate&);
};

// The user's choice between candidates, kept with the conversation.
struct AssistantPin {
  AssistantNameKind kind = AssistantNameKind::category;
  // The ambiguous words as the resolver read them.
  std::string term;
  Uuid id;

  friend bool operator==(const AssistantPin&, const AssistantPin&);
};

// The previous exchange, against which a follow-up is read.
struct AssistantPrevious {
  std::string question;
  AssistantReading reading;
  std::vector<AssistantPin> pins;

  friend bool operator==(const AssistantPrevious&, const AssistantPrevious&);
};

// Names a plan keeps or leaves out, for the answer to say what it counted.
struct AssistantNamedFilter {
  AssistantNameKind kind = AssistantNameKind::category;
  // The catalogue's own names of the entries matched.
  std::vector<std::string> names;
  bool excluded = false;

  friend bool operator==(const AssistantNamedFilter&, const AssistantNamedFilter&);
};

// A term taken to mean a catalogue entry without certainty.
struct AssistantAssumption {
  std::string term;
  std::string name;
  AssistantNameKind kind = AssistantNameKind::category;

  friend bool operator==(const AssistantAssumption&, const AssistantAssumption&);
};

}  // namespace coffer

template <>
struct std::hash<coffer::AssistantCandidate> {
  std::size_t operator()(const coffer::AssistantCandidate& c) const;
};
template <>
struct std::hash<coffer::AssistantPin> {
  std::size_t operator()(const coffer::AssistantPin& p) const;
};
template <>
struct std::hash<coffer::AssistantPrevious> {
  std::size_t operator()(const coffer::AssistantPrevious& p) const;
};
template <>
struct std::hash<coffer::AssistantNamedFilter> {
  std::size_t operator()(const coffer::AssistantNamedFilter& f) const;
};
template <>
struct std::hash<coffer::AssistantAssumption> {
  std::size_t operator()(const coffer::AssistantAssumption& a) const;
};
