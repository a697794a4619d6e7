// What the sharing group sheet decides without a window: who starts
// switched on, which stored members stay without a switch, and the group a
// save writes. The store checks the name and the members when it saves.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "app/model/coffer_store.h"
#include "core/accounts/account.h"
#include "core/sharing/sharing.h"
#include "core/support/uuid.h"

namespace coffer {

class SharingGroupEditing {
 public:
  using Person = StoreSharing::SharedPerson;

  // A group never saved: a fresh id, no name, nobody in it.
  static SharingGroup newGroup();

  // The starting state of `group`: the listed people with an account among
  // its members are switched on (by their person id); its members that are
  // archived person accounts stay in it without a switch, in its order.
  SharingGroupEditing(SharingGroup group, bool isNew, const std::vector<Person>& people,
                      const std::vector<Account>& archivedAccounts);

  const SharingGroup& group() const noexcept { return group_; }
  bool isNew() const noexcept { return isNew_; }
  // As typed; the store trims it.
  const std::string& name() const noexcept { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  // The person ids switched on.
  const std::set<Uuid>& members() const noexcept { return members_; }
  // Whether the person's switch is on: their id, or another of their
  // accounts, is among the members.
  bool isMember(const Person& person) const;
  void setMember(const Person& person, bool on);
  const std::vector<Uuid>& archivedMembers() const noexcept { return archivedMembers_; }

  // The group a save writes, from the people as the store lists them now:
  // each person switched on, in the list's order, then the archived
  // members; under the passed group's id.
  SharingGroup saved(const std::vector<Person>& people) const;

 private:
  SharingGroup group_;
  bool isNew_;
  std::string name_;
  std::set<Uuid> members_;
  std::vector<Uuid> archivedMembers_;
};

}  // namespace coffer
