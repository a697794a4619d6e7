/*
 * Checks the nine built-in account types, the AccountType value that holds either one of them or a
 * custom type's UUID, and the definitions and catalogue that describe custom types. Tables pin the
 * texts and flags, and round trips show that fromRawValue undoes rawValue. Built-in types carry
 * their own flags and answer even with an empty catalogue, while a custom type has its flags
 * looked up by ID in the catalogue passed in. The definitions made here share a single ID, which
 * the clash test relies on.
 */
#include "core/accounts/account_type.h"

#include <gtest/gtest.h>

#include <string>

#include "core/support/json_support.h"

namespace coffer {
namespace account_type_test {
namespace {

// Has letters among its digits, so the same ID in lower case is a different text that must still
// parse to an equal value. The optional from parse is dereferenced unchecked, so the literal has
// to stay a well-formed UUID.
const Uuid kCustomID = *Uuid::parse("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D");

// Only the name and the two flags vary between results. The ID is the same each time, so two
// definitions placed in one catalogue compete for one entry; a test that needs distinct types has
// to bring its own ID.
AccountTypeDefinition definition(std::string name, bool liability, bool budgetable) {
  return {kCustomID, std::move(name), "creditcard", 3, liability, budgetable, 0, false};
}

TEST(BuiltInAccountType, TextsFlagsAndOrder) {
  struct Row {
    BuiltInAccountType type;
    const char* text;
    bool liability;
    bool budgetable;
  };
  const Row rows[] = {
      {BuiltInAccountType::checking, "checking", false, true},
      {BuiltInAccountType::savings, "savings", false, true},
      {BuiltInAccountType::cash, "cash", false, true},
      {BuiltInAccountType::creditCard, "creditCard", true, false},
      {BuiltInAccountType::investment, "investment", false, false},
      {BuiltInAccountType::loan, "loan", true, false},
      {BuiltInAccountType::asset, "asset", false, false},
      {BuiltInAccountType::other, "other", false, false},
      {BuiltInAccountType::person, "person", false, false},
  };
  // Stops the test when the table and the list of cases differ in length, because the loop indexes
  // both with the same i. A new built-in type needs a row here, at its own position.
  ASSERT_EQ(builtInAccountTypeAllCases.size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const Row& r = rows[i];
    EXPECT_EQ(builtInAccountTypeAllCases[i], r.type) << r.text;
    EXPECT_EQ(toText(r.type), r.text);
    EXPECT_EQ(builtInAccountTypeFromText(r.text), r.type);
    EXPECT_EQ(isLiability(r.type), r.liability) << r.text;
    EXPECT_EQ(isBudgetable(r.type), r.budgetable) << r.text;
    // builtInTypes must follow the order of builtInAccountTypeAllCases: index 3, for example, is
    // creditCard in both.
    EXPECT_EQ(AccountType::builtInTypes[i], AccountType::builtIn(r.type));
  }
  // Matching is exact in case: "creditCard" is a type, but with a capital first letter it gives
  // nothing.
  EXPECT_EQ(builtInAccountTypeFromText("CreditCard"), std::nullopt);
}

TEST(AccountType, TextRoundTripsAndCustomTextIsUpperCase) {
  EXPECT_EQ(AccountType::person.rawValue(), "person");
  EXPECT_EQ(AccountType::creditCard.rawValue(), "creditCard");

  // The ID goes in as lower case and comes out as upper case, so a custom type has one stored
  // spelling however it was written, and both spellings compare equal.
  auto lower = AccountType::fromRawValue("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d");
  ASSERT_TRUE(lower);
  EXPECT_EQ(lower->customID(), kCustomID);
  EXPECT_EQ(lower->builtInType(), std::nullopt);
  EXPECT_EQ(lower->rawValue(), "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D");
  EXPECT_EQ(*lower, AccountType::fromRawValue("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"));
  EXPECT_NE(*lower, AccountType::checking);

  std::vector<AccountType> all(AccountType::builtInTypes.begin(), AccountType::builtInTypes.end());
  all.push_back(AccountType::custom(kCustomID));
  for (const AccountType& type : all) {
    EXPECT_EQ(AccountType::fromRawValue(type.rawValue()), type) << type.rawValue();
    // Ties the hash to the stored text. Hashing some other form of the value would fail here even
    // if it still agreed with equality.
    EXPECT_EQ(std::hash<AccountType>{}(type), std::hash<std::string>{}(type.rawValue()));
  }
  EXPECT_EQ(AccountType::checking.builtInType(), BuiltInAccountType::checking);
  EXPECT_EQ(AccountType::checking.customID(), std::nullopt);
}

TEST(AccountType, UnknownTextsGiveNothingAndFailInJson) {
  // Near misses on both readings: a built-in name in the wrong case or with a space, a UUID
  // without its hyphens, and one that is a digit short in the last group. None of them may fall
  // back to a default type.
  for (const char* text :
       {"Checking", "CHECKING", "", "credit card", "0A1B2C3D4E5F4A6B8C7D9E0F1A2B3C4D",
        "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4"}) {
    EXPECT_EQ(AccountType::fromRawValue(text), std::nullopt) << text;
    nlohmann::json j = text;
    // A try block instead of EXPECT_THROW, because the message is compared too. ADD_FAILURE is
    // reached only if fromJson returns.
    try {
      (void)AccountType::fromJson(j);
      ADD_FAILURE() << text;
    } catch (const DecodingError& e) {
      EXPECT_EQ(e.message(), "unknown account type");
    }
  }
  // A value that is not a string has to end in DecodingError as well, so callers can handle both
  // kinds of bad input with one catch.
  EXPECT_THROW((void)AccountType::fromJson(json::parse("7")), DecodingError);
}

TEST(AccountType, JsonIsTheStoredText) {
  EXPECT_EQ(nlohmann::json(AccountType::creditCard).dump(), R"("creditCard")");
  EXPECT_EQ(nlohmann::json(AccountType::custom(kCustomID)).dump(),
            R"("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D")");
  EXPECT_EQ(json::parse(R"("loan")").get<AccountType>(), AccountType::loan);
  EXPECT_EQ(json::parse(R"("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d")").get<AccountType>(),
            AccountType::custom(kCustomID));
}

TEST(AccountType, FlagsComeFromTheCatalogue) {
  // The catalogue defines kCustomID and nothing else. The ID in missing is well formed but has no
  // definition.
  AccountTypeCatalog catalog({definition("Mortgage", true, false)});
  AccountType known = AccountType::custom(kCustomID);
  AccountType missing = AccountType::custom(*Uuid::parse("11111111-2222-4333-8444-555555555555"));

  EXPECT_TRUE(AccountType::loan.isLiability(catalog));
  EXPECT_FALSE(AccountType::cash.isLiability(AccountTypeCatalog::empty()));
  EXPECT_TRUE(AccountType::cash.isBudgetable(AccountTypeCatalog::empty()));

  EXPECT_TRUE(known.isLiability(catalog));
  EXPECT_FALSE(known.isBudgetable(catalog));
  EXPECT_TRUE(known.isKnown(catalog));

  const AccountTypeCatalog* catalogs[] = {&catalog, &AccountTypeCatalog::empty()};
  // Without a definition both flags come out false and nothing is thrown. isKnown is therefore
  // what tells a missing type from a defined one that has both flags off.
  for (const AccountTypeCatalog* c : catalogs) {
    EXPECT_FALSE(missing.isLiability(*c));
    EXPECT_FALSE(missing.isBudgetable(*c));
    EXPECT_FALSE(missing.isKnown(*c));
  }
  EXPECT_FALSE(known.isKnown(AccountTypeCatalog::empty()));
  for (const AccountType& type : AccountType::builtInTypes)
    EXPECT_TRUE(type.isKnown(AccountTypeCatalog::empty())) << type.rawValue();
}

TEST(AccountTypeCatalog, FirstDefinitionWinsAClashButTheListKeepsBoth) {
  AccountTypeDefinition first = definition("Boat", false, false);
  AccountTypeDefinition second = definition("Car", true, false);
  AccountTypeCatalog catalog({first, second});

  // The list keeps both definitions in the order given, while byID has room for one per ID. Only
  // the second is a liability, so isLiability giving false shows that the first was kept.
  EXPECT_EQ(catalog.customTypes, (std::vector<AccountTypeDefinition>{first, second}));
  EXPECT_EQ(catalog.byID.size(), 1u);
  EXPECT_EQ(catalog.definition(first.accountType()), first);
  EXPECT_FALSE(first.accountType().isLiability(catalog));
  // Definitions describe custom types only, so a built-in type has none to return even though it
  // counts as known.
  EXPECT_EQ(catalog.definition(AccountType::checking), std::nullopt);
  EXPECT_EQ(AccountTypeCatalog::empty(), AccountTypeCatalog(std::vector<AccountTypeDefinition>{}));
  EXPECT_EQ(first.accountType(), AccountType::custom(kCustomID));
}

TEST(AccountTypeDefinition, ValidationReportsTheFirstProblem) {
  struct Row {
    const char* name;
    bool liability;
    bool budgetable;
    std::optional<AccountTypeError> error;
  };
  const AccountTypeError nameEmpty(AccountTypeError::NameEmpty{});
  const AccountTypeError debt(AccountTypeError::DebtIsNotBudgetable{});
  // The name is checked before the flags: the row with an empty name and both flags set gives
  // nameEmpty, not debt. Spaces, tabs, line breaks and no-break spaces alone count as an empty
  // name, while " Pot " passes despite the spaces around it.
  const Row rows[] = {
      {"   ", false, false, nameEmpty},       {"\n", false, false, nameEmpty},
      {" \t\u00A0", false, false, nameEmpty}, {"", true, true, nameEmpty},
      {"Mortgage", true, true, debt},         {"Mortgage", true, false, std::nullopt},
      {" Pot ", false, true, std::nullopt},
  };
  for (const Row& r : rows) {
    AccountTypeDefinition d = definition(r.name, r.liability, r.budgetable);
    EXPECT_EQ(d.validationError(), r.error) << "'" << r.name << "'";
    EXPECT_EQ(d.isValid(), !r.error.has_value());
    // validate must throw the very error that validationError returns, and nothing when there is
    // none, so the two ways of checking cannot drift apart.
    if (r.error) {
      try {
        d.validate();
        ADD_FAILURE();
      } catch (const AccountTypeError& e) {
        EXPECT_EQ(e, *r.error);
      }
    } else {
      EXPECT_NO_THROW(d.validate());
    }
  }
}

}  // namespace
}  // namespace account_type_test
}  // namespace coffer
