#include "users/user_form.h"

#include "base/text.h"
#include "users/credit.h"

namespace tarvex::users {
namespace {
bool StartsWithDigit(std::string_view s) { return !s.empty() && s[0] >= '0' && s[0] <= '9'; }
}  // namespace

bool AccountLimitsSet(const FormSources& s) { return !s.defaultDaily.empty() && !s.defaultMonthly.empty(); }

UserForm FormFromRecord(const UserRecord& r, const FormSources& s) {
  UserForm f;
  f.name = r.name;
  f.password = r.password;
  f.fullName = r.fullName;
  f.webLogin = !r.webLoginDisabled;
  f.smppLogin = r.smppLogin;
  f.smtpLogin = r.smtpLogin;
  f.acceptReceived = r.acceptReceived;
  if (r.smppLogin) {
    if (!s.routing.empty()) {
      f.acceptReceived = true;
      f.recipients = s.routing;
    }
    if (StartsWithDigit(r.speedLimit)) {
      f.speedLimitOn = true;
      f.speedLimit = r.speedLimit;
    }
  }
  f.useDefaultLimits = r.dailyLimit == 0 || r.monthlyLimit == 0 || !AccountLimitsSet(s);
  f.daily = r.dailyLimit ? std::to_string(r.dailyLimit) : s.defaultDaily;
  f.monthly = r.monthlyLimit ? std::to_string(r.monthlyLimit) : s.defaultMonthly;
  f.creditOn = !r.name.empty() && s.creditFile;
  f.ipRestriction = r.ipRestriction;
  f.forcedSender = r.forcedSender;
  f.webMenuIndex = r.webMenu >= kWebMenuAll && r.webMenu <= kWebMenuLast ? r.webMenu - kWebMenuAll : 0;
  f.admin = f.webLogin && r.admin;
  return f;
}

FormEnables EnablesFor(const UserForm& f, bool accountLimitsSet) {
  FormEnables e;
  e.webOptions = f.webLogin;
  e.speedLimitBox = f.smppLogin;
  e.speedLimitField = f.smppLogin && f.speedLimitOn;
  e.recipients = f.acceptReceived;
  e.defaultLimitsBox = accountLimitsSet;
  e.limitFields = !f.useDefaultLimits;
  e.credit = f.creditOn;
  return e;
}

UserRecord RecordFromForm(const UserForm& f, bool accountLimitsSet) {
  UserRecord r;
  r.name = Truncate(f.name, kNameMax);
  r.password = Truncate(f.password, kPasswordMax);
  r.fullName = Truncate(f.fullName, kFullNameMax);
  r.webLoginDisabled = !f.webLogin;
  r.smppLogin = f.smppLogin;
  r.smtpLogin = f.smtpLogin;
  if (!f.useDefaultLimits && accountLimitsSet) {
    r.dailyLimit = LeadingNumber(f.daily);
    r.monthlyLimit = LeadingNumber(f.monthly);
  }
  r.ipRestriction = Truncate(f.ipRestriction, kIpRestrictionMax);
  r.forcedSender = Truncate(f.forcedSender, kForcedSenderMax);
  int menu = f.webMenuIndex < 0 || f.webMenuIndex > kWebMenuLast - kWebMenuAll ? 0 : f.webMenuIndex;
  r.webMenu = (unsigned char)(kWebMenuAll + menu);
  r.admin = f.webLogin && f.admin;
  if (f.smppLogin && f.speedLimitOn) {
    std::string speed = Truncate(f.speedLimit, kSpeedLimitMax);
    if (StartsWithDigit(speed)) r.speedLimit = speed;
  }
  r.acceptReceived = f.acceptReceived;
  return r;
}

uint32_t LeadingNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  uint64_t v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    v = v * 10 + (uint64_t)(text[i] - '0');
    if (v > 0xFFFFFFFFu) return 0xFFFFFFFFu;
  }
  return (uint32_t)v;
}

std::string TodayText(uint32_t count) { return count ? std::to_string(count) + " today" : std::string(); }
std::string MonthText(uint32_t count) { return count ? std::to_string(count) + " this month" : std::string(); }
std::string BalanceText(int64_t thousandths) { return FormatCredits(thousandths) + " credits"; }

bool NameChanged(std::string_view oldName, std::string_view newName) { return !EqualsNoCase(oldName, newName); }

std::string CreditOwner(std::string_view oldName, std::string_view newName) {
  return std::string(oldName.empty() ? newName : oldName);
}
}  // namespace tarvex::users
