#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "app/core/SOSUrgent.h"

// The urgent contacts' file and the names the contact screens share: the list, its rows and
// the contact form read and write the same per-user file and post to each other by these
// names.
class SOSContactFile {
 public:
  static constexpr const char* kFileName = "ZuvoUrgentPerson";
  static constexpr const char* kDeletePath = "delSosContact.do";
  static constexpr const char* kReloadTableView = "reloadTableView";
  static constexpr const char* kJumpToAddSosPeopleVC = "jumpToAddSosPeopleVC";
  static constexpr size_t kMaxContacts = 3;

  // The per-user file name of the contact file ("<UserIDZuvo>-ZuvoUrgentPerson").
  static std::string contactFileName();

  // One number an alert texts: the contact's prefix, and the prefix followed by the number.
  struct AlertNumber {
    std::string prefix;
    std::string phone;
  };
  // The numbers an alert texts, in list order: each contact with a number, and each number
  // once, so that a contact the server repeats gets one text per alert; the first kMaxContacts
  // numbers after repeats are left out.
  static std::vector<AlertNumber> alertNumbers(const SOSUrgentList& contacts);
  // The same of the contact file as it stands, with the number of contacts it holds.
  struct AlertList {
    std::vector<AlertNumber> numbers;
    size_t contacts = 0;
  };
  static AlertList alertList();
};
