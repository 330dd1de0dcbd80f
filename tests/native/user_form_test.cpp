#include "users/user_form.h"

#include <gtest/gtest.h>

namespace {
using namespace tarvex::users;

FormSources Limits(const char* day = "50", const char* month = "1000") {
  FormSources s;
  s.defaultDaily = day;
  s.defaultMonthly = month;
  return s;
}

TEST(UserForm, DefaultLimitsBox) {
  struct Case {
    uint32_t daily, monthly;
    const char *defDay, *defMonth;
    bool useDefault, boxEnabled;
    const char *dayText, *monthText;
  } cases[] = {
      {100, 0, "50", "1000", true, true, "100", "1000"},
      {0, 200, "50", "1000", true, true, "50", "200"},
      {100, 200, "50", "1000", false, true, "100", "200"},
      {100, 200, "", "1000", true, false, "100", "200"},  // account-wide limits off
      {100, 200, "50", "", true, false, "100", "200"},
      {0, 0, "", "", true, false, "", ""},
  };
  for (const Case& c : cases) {
    UserRecord r;
    r.name = "u";
    r.dailyLimit = c.daily;
    r.monthlyLimit = c.monthly;
    FormSources s = Limits(c.defDay, c.defMonth);
    UserForm f = FormFromRecord(r, s);
    FormEnables e = EnablesFor(f, AccountLimitsSet(s));
    EXPECT_EQ(f.useDefaultLimits, c.useDefault) << c.daily << "/" << c.monthly;
    EXPECT_EQ(e.defaultLimitsBox, c.boxEnabled) << c.daily << "/" << c.monthly;
    EXPECT_EQ(e.limitFields, !c.useDefault);
    EXPECT_EQ(f.daily, c.dayText);
    EXPECT_EQ(f.monthly, c.monthText);
  }
}

TEST(UserForm, WithoutAccountLimitsOkStoresZeroLimits) {
  UserForm f;
  f.name = "u";
  f.useDefaultLimits = false;  // cannot happen through the dialog, but never stored either
  f.daily = "10";
  f.monthly = "20";
  UserRecord r = RecordFromForm(f, false);
  EXPECT_EQ(r.dailyLimit, 0u);
  EXPECT_EQ(r.monthlyLimit, 0u);
  r = RecordFromForm(f, true);
  EXPECT_EQ(r.dailyLimit, 10u);
  EXPECT_EQ(r.monthlyLimit, 20u);
  f.daily = "ten";
  f.monthly = " 7x";
  r = RecordFromForm(f, true);
  EXPECT_EQ(r.dailyLimit, 0u);
  EXPECT_EQ(r.monthlyLimit, 7u);
}

TEST(UserForm, SpeedLimitKeptOnlyWhenItStartsWithADigit) {
  struct Case {
    bool smpp, box;
    const char* text;
    const char* stored;
  } cases[] = {
      {true, true, "10/60", "10/60"}, {true, true, "x/5", ""},         {true, true, "", ""},
      {true, false, "10/60", ""},     {false, true, "10/60", ""},      {true, true, "1234567890/1", "123456789"},
      {true, true, " 5/1", ""},
  };
  for (const Case& c : cases) {
    UserForm f;
    f.name = "u";
    f.smppLogin = c.smpp;
    f.speedLimitOn = c.box;
    f.speedLimit = c.text;
    EXPECT_EQ(RecordFromForm(f, true).speedLimit, c.stored) << c.text;
  }
}

TEST(UserForm, AdminAccessOnlyWithWebLogin) {
  struct Case {
    bool web, admin, stored;
  } cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
  for (const Case& c : cases) {
    UserForm f;
    f.name = "u";
    f.webLogin = c.web;
    f.admin = c.admin;
    UserRecord r = RecordFromForm(f, true);
    EXPECT_EQ(r.admin, c.stored);
    EXPECT_EQ(r.webLoginDisabled, !c.web);
    EXPECT_EQ(EncodeUserRecord(r)[420], c.stored ? 'j' : '\0');
  }
  // a stored admin byte without web login opens unticked
  UserRecord r;
  r.webLoginDisabled = true;
  r.admin = true;
  UserForm f = FormFromRecord(r, Limits());
  EXPECT_FALSE(f.admin);
  EXPECT_FALSE(EnablesFor(f, true).webOptions);
}

TEST(UserForm, WebMenuCodes) {
  for (int pos = 0; pos < 5; ++pos) {
    UserForm f;
    f.webMenuIndex = pos;
    UserRecord r = RecordFromForm(f, true);
    EXPECT_EQ(r.webMenu, 0xB0 + pos);
    EXPECT_EQ(FormFromRecord(r, Limits()).webMenuIndex, pos);
  }
  for (unsigned char odd : {0x00, 0xAF, 0xB5, 0xFF}) {
    UserRecord r;
    r.webMenu = odd;
    EXPECT_EQ(FormFromRecord(r, Limits()).webMenuIndex, 0) << (int)odd;
  }
}

TEST(UserForm, RoutingAndSpeedLimitLoadOnlyWithSmppLogin) {
  UserRecord r;
  r.name = "u";
  r.smppLogin = true;
  r.speedLimit = "10/60";
  FormSources s = Limits();
  s.routing = "+4411,+4412";
  UserForm f = FormFromRecord(r, s);
  EXPECT_TRUE(f.acceptReceived);  // a routing value turns it on
  EXPECT_EQ(f.recipients, "+4411,+4412");
  EXPECT_TRUE(f.speedLimitOn);
  FormEnables e = EnablesFor(f, true);
  EXPECT_TRUE(e.recipients);
  EXPECT_TRUE(e.speedLimitBox);
  EXPECT_TRUE(e.speedLimitField);

  r.smppLogin = false;
  f = FormFromRecord(r, s);
  EXPECT_FALSE(f.acceptReceived);
  EXPECT_EQ(f.recipients, "");
  EXPECT_FALSE(f.speedLimitOn);
  e = EnablesFor(f, true);
  EXPECT_FALSE(e.recipients);
  EXPECT_FALSE(e.speedLimitBox);
  EXPECT_FALSE(e.speedLimitField);

  r.smppLogin = true;
  r.speedLimit = "x/5";
  s.routing = "";
  f = FormFromRecord(r, s);
  EXPECT_FALSE(f.speedLimitOn);
  EXPECT_FALSE(EnablesFor(f, true).speedLimitField);
  EXPECT_TRUE(EnablesFor(f, true).speedLimitBox);
}

TEST(UserForm, CreditBalanceNeedsANameAndAFile) {
  UserRecord r;
  FormSources s = Limits();
  s.creditFile = true;
  EXPECT_FALSE(FormFromRecord(r, s).creditOn);  // a new user has no file yet
  r.name = "u";
  EXPECT_TRUE(FormFromRecord(r, s).creditOn);
  EXPECT_TRUE(EnablesFor(FormFromRecord(r, s), true).credit);
  s.creditFile = false;
  EXPECT_FALSE(FormFromRecord(r, s).creditOn);
  EXPECT_EQ(BalanceText(2500), "2.5 credits");
  EXPECT_EQ(TodayText(0), "");
  EXPECT_EQ(TodayText(3), "3 today");
  EXPECT_EQ(MonthText(12), "12 this month");
}

TEST(UserForm, NamesForTheStoreAndTheCreditFile) {
  EXPECT_FALSE(NameChanged("Bob", "bob"));
  EXPECT_TRUE(NameChanged("Bob", "Bobby"));
  EXPECT_TRUE(NameChanged("", "new"));
  EXPECT_EQ(CreditOwner("old", "new"), "old");
  EXPECT_EQ(CreditOwner("", "new"), "new");
}

TEST(UserForm, NumbersFromText) {
  struct Case {
    const char* text;
    uint32_t value;
  } cases[] = {{"0", 0}, {"42", 42}, {"  42", 42}, {"42abc", 42}, {"-5", 0}, {"x", 0},
               {"4294967295", 4294967295u}, {"99999999999", 4294967295u}, {"", 0}};
  for (const Case& c : cases) EXPECT_EQ(LeadingNumber(c.text), c.value) << c.text;
}
}  // namespace
