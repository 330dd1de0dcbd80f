// The "Edit User" dialog without its window: the values of its controls,
// which controls are enabled, and the record OK builds from them.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "users/user_record.h"

namespace tarvex::users {
struct UserForm {
  std::string name, password, fullName;
  bool webLogin = false;
  int webMenuIndex = 0;  // position in the web menu list
  bool admin = false;
  bool smppLogin = false;
  bool speedLimitOn = false;
  std::string speedLimit;
  bool smtpLogin = false;
  bool acceptReceived = false;
  std::string recipients;  // the user's value in section Inbound SMS Routing
  bool useDefaultLimits = true;
  std::string daily, monthly;
  bool creditOn = false;
  std::string creditsToAdd;
  std::string ipRestriction, forcedSender;
};

// What the dialog opens with, besides the record.
struct FormSources {
  std::string routing;       // the user's Inbound SMS Routing value
  std::string defaultDaily;  // DefaultMsgLimitPerDay of section PELDOR
  std::string defaultMonthly;
  bool creditFile = false;   // the user has a credit file
};

// Account-wide limits exist only while both keys hold text; without them
// per-user limits cannot be chosen.
bool AccountLimitsSet(const FormSources& sources);

UserForm FormFromRecord(const UserRecord& record, const FormSources& sources);

struct FormEnables {
  bool webOptions = false;     // web menu list, its label, admin box
  bool speedLimitBox = false;
  bool speedLimitField = false;  // field and label
  bool recipients = false;       // field and label
  bool defaultLimitsBox = false;
  bool limitFields = false;      // the two fields and their labels
  bool credit = false;           // credits-to-add field, its label, balance text
};
FormEnables EnablesFor(const UserForm& form, bool accountLimitsSet);

// The record OK stores: an all-zero record filled from the controls.
UserRecord RecordFromForm(const UserForm& form, bool accountLimitsSet);

// Leading decimal digits after spaces; anything else reads 0, and values
// beyond 32 bits stop at the largest.
uint32_t LeadingNumber(std::string_view text);

// "%u today" / "%u this month", or empty for 0.
std::string TodayText(uint32_t count);
std::string MonthText(uint32_t count);
// The balance shown beside "Enable Credit Balance".
std::string BalanceText(int64_t thousandths);

// OK checks the store for the new name only when it is not the old one.
bool NameChanged(std::string_view oldName, std::string_view newName);
// The credit file follows the name the record had when the dialog opened.
std::string CreditOwner(std::string_view oldName, std::string_view newName);
}  // namespace tarvex::users
