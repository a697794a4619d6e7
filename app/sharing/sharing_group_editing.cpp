/*
 * Holds the edits to one sharing group apart from the group it was given, so nothing is written
 * until a caller takes the result of saved(). The constructor turns the group's account ids into
 * person ids and sets archived members aside; setMember and isMember then work on the first set,
 * and saved() joins both parts again.
 */
#include "app/sharing/sharing_group_editing.h"

#include <algorithm>

namespace coffer {

namespace {

bool ownsAccount(const SharingGroupEditing::Person& person, const Uuid& accountID) {
  return std::any_of(
      person.balances.begin(), person.balances.end(),
      [&](const AccountBalance& balance) { return balance.account.id == accountID; });
}

}  // namespace

SharingGroup SharingGroupEditing::newGroup() { return SharingGroup{Uuid::random(), {}, {}}; }

SharingGroupEditing::SharingGroupEditing(SharingGroup group, bool isNew,
                                         const std::vector<Person>& people,
                                         const std::vector<Account>& archivedAccounts)
    : group_(std::move(group)), isNew_(isNew), name_(group_.name) {
  std::set<Uuid> archived;
  for (const Account& account : archivedAccounts)
    if (account.type == AccountType::person) archived.insert(account.id);
  for (const Uuid& member : group_.members) {
    const auto person = std::find_if(people.begin(), people.end(),
                                     [&](const Person& p) { return ownsAccount(p, member); });
    // Two members that are accounts of one person leave a single entry, because the set holds the
    // person's id once.
    if (person != people.end()) members_.insert(person->id());
    if (archived.contains(member)) archivedMembers_.push_back(member);
  }
}

bool SharingGroupEditing::isMember(const Person& person) const {
  // After a reload a person's first account may be another one than when
  // the sheet opened; any of their accounts counts.
  return std::any_of(person.balances.begin(), person.balances.end(),
                     [&](const AccountBalance& b) { return members_.contains(b.account.id); });
}

void SharingGroupEditing::setMember(const Person& person, bool on) {
  // All of the person's account ids go, since the set may still hold one that was their person id
  // earlier, and isMember would find it after a switch-off.
  for (const AccountBalance& balance : person.balances) members_.erase(balance.account.id);
  if (on) members_.insert(person.id());
}

SharingGroup SharingGroupEditing::saved(const std::vector<Person>& people) const {
  SharingGroup group{group_.id, name_, {}};
  // Each person is written under the id they have now, even if the set holds another of their
  // accounts.
  for (const Person& person : people)
    if (isMember(person)) group.members.push_back(person.id());
  group.members.insert(group.members.end(), archivedMembers_.begin(), archivedMembers_.end());
  return group;
}

}  // namespace coffer
