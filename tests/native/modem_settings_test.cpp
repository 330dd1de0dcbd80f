#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "modem/add_modem_rules.h"
#include "modem/modem_settings.h"

namespace {
using namespace tarvex::modem;
using tarvex::smsc::InitialValues;
using tarvex::smsc::KeyValues;
using tarvex::smsc::SectionValues;

const char kName[] = "COM3:";

ModemFields Open(const KeyValues& section, const KeyValues& global = {}, const std::string& pending = "") {
  return InitialModemFields(kName, InitialValues(pending, SectionValues(section)), SectionValues(global));
}

TEST(ModemSettings, StorageLines) {
  struct Case {
    const char* receiveTo;
    const char* phase2;
    Storage storage;
  } cases[] = {{"", "", Storage::Default},          {"ME", "", Storage::DeviceMemory}, {"sm", "", Storage::SimCard},
               {"Direct", "", Storage::Direct},     {"direct", "1", Storage::DirectPhase2},
               {"DIRECT", "No", Storage::Direct},   {"Directly", "Yes", Storage::Default}};
  for (const Case& c : cases) EXPECT_EQ(StorageOf(c.receiveTo, c.phase2), c.storage) << c.receiveTo << "/" << c.phase2;
  struct Values {
    Storage storage;
    const char* receiveTo;
    const char* phase2;
  } values[] = {{Storage::Default, "", ""},
                {Storage::DeviceMemory, "ME", ""},
                {Storage::SimCard, "SM", ""},
                {Storage::Direct, "Direct", "No"},
                {Storage::DirectPhase2, "Direct", "Yes"}};
  for (const Values& v : values) {
    EXPECT_STREQ(ReceiveToValue(v.storage), v.receiveTo);
    EXPECT_STREQ(AllowPhase2PlusValue(v.storage), v.phase2);
  }
}

TEST(ModemSettings, OkResults) {
  struct Case {
    const char* what;
    KeyValues section, global;
    std::string pending;
    void (*edit)(ModemFields&);
    std::string result;
  } cases[] = {
      {"unchanged, section holds ReceiveSMS and ReceiveMMS",
       {{"ReceiveSMS", "Yes"}, {"ReceiveMMS", "No"}, {"PhoneNumber", "+491"}},
       {},
       "",
       [](ModemFields&) {},
       "COM3:"},
      {"unchanged, section lacks them: explicit values",
       {{"PhoneNumber", "+491"}},
       {{"ReceiveSMS", "Yes"}},
       "",
       [](ModemFields&) {},
       "COM3:\tReceiveSMS=Yes\tReceiveMMS=No"},
      {"receive cleared while MMS stays checked",
       {{"ReceiveSMS", "Yes"}, {"ReceiveMMS", "Yes"}},
       {},
       "",
       [](ModemFields& f) { f.receiveSms = false; },
       "COM3:\tReceiveSMS=No\tReceiveMMS=No"},
      {"route name typed as the connection name",
       {{"RouteName", "Old"}, {"ReceiveSMS", "No"}, {"ReceiveMMS", "No"}},
       {},
       "",
       [](ModemFields& f) { f.routeName = "COM3:"; },
       "COM3:\tRouteName="},
      {"route name compared with case, the others without",
       {{"RouteName", "main"}, {"PhoneNumber", "abc"}, {"ReceiveSMS", "no"}, {"ReceiveMMS", "NO"}},
       {},
       "",
       [](ModemFields& f) {
         f.routeName = "Main";
         f.phoneNumber = "ABC";
       },
       "COM3:\tRouteName=Main"},
      {"first of three routes removed",
       {{"Route1", "a"}, {"Route2", "b"}, {"Route3", "c"}, {"ReceiveSMS", "No"}, {"ReceiveMMS", "No"}},
       {},
       "",
       [](ModemFields& f) { f.routes.erase(f.routes.begin()); },
       "COM3:\tRoute1=b\tRoute2=c\tRoute3="},
      {"reboot switch from section PELDOR",
       {{"ReceiveSMS", "No"}, {"ReceiveMMS", "No"}},
       {{"RebootOnModemError", "Yes"}},
       "",
       [](ModemFields&) {},
       "COM3:\tRebootOnModemError=Yes"},
      {"every field changed",
       {{"ReceiveSMS", "No"}, {"ReceiveMMS", "No"}},
       {},
       "",
       [](ModemFields& f) {
         f.routeName = "R";
         f.phoneNumber = "+49";
         f.pin = "1234";
         f.access = SmsAccess::Gprs;
         f.localUser = "bob";
         f.receiveSms = true;
         f.receiveMms = true;
         f.reboot = true;
         f.storage = Storage::DirectPhase2;
         f.anyTraffic = false;
         f.routes = {"+49"};
       },
       "COM3:\tRouteName=R\tPhoneNumber=+49\tPIN=1234\tSMSAccess=GPRS\tRouteLocal=bob\tReceiveSMS=Yes"
       "\tReceiveMMS=Yes\tRebootOnModemError=Yes\tReceiveTo=Direct\tAllowPhase2Plus=Yes\tRoutePrefOnly=Yes\tRoute1=+49"},
      {"pending settings shown, returned only while they differ from the file",
       {{"PIN", "1111"}, {"ReceiveSMS", "No"}, {"ReceiveMMS", "No"}},
       {},
       "\tPIN=2222\tPhoneNumber=",
       [](ModemFields&) {},
       "COM3:\tPIN=2222"},
      {"storage back to default deletes both keys",
       {{"ReceiveTo", "direct"}, {"AllowPhase2Plus", "1"}, {"ReceiveSMS", "No"}, {"ReceiveMMS", "No"}},
       {},
       "",
       [](ModemFields& f) {
         EXPECT_EQ(f.storage, Storage::DirectPhase2);
         f.storage = Storage::Default;
       },
       "COM3:\tReceiveTo=\tAllowPhase2Plus="},
  };
  for (const Case& c : cases) {
    ModemFields f = Open(c.section, c.global, c.pending);
    c.edit(f);
    EXPECT_EQ(ModemResult(kName, SectionValues(c.section), f), c.result) << c.what;
  }
}

TEST(ModemSettings, InitialValues) {
  ModemFields f = Open({{"SMSAccess", "gsm"}, {"RoutePrefOnly", "y"}, {"Route1", "x"}, {"Route2", ""}, {"Route3", "z"}},
                       {{"ReceiveSMS", "1"}, {"ReceiveMMS", "TRUE"}});
  EXPECT_EQ(f.routeName, "COM3:");
  EXPECT_EQ(f.access, SmsAccess::Gsm);
  EXPECT_FALSE(f.anyTraffic);
  EXPECT_EQ(f.routes, std::vector<std::string>{"x"});
  EXPECT_TRUE(f.receiveSms);
  EXPECT_TRUE(f.receiveMms);
  EXPECT_FALSE(f.reboot);
}

TEST(AddModemRules, SerialPortsOffered) {
  struct Case {
    const char* what;
    std::set<unsigned> present;
    std::vector<std::string> offered;
  } cases[] = {
      {"COM1 and COM60 only", {1, 60}, {"COM1:"}},
      {"COM2 and COM50", {2, 50}, {"COM2:", "COM50:"}},
      {"COM51 found: every port from 51 up to it opens", {51}, {"COM51:"}},
      {"COM53 not found behind a missing COM52", {51, 53}, {"COM51:"}},
      {"none", {}, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SerialPortCandidates([&](unsigned n) { return c.present.count(n) > 0; }), c.offered) << c.what;
  std::vector<std::string> all = SerialPortCandidates([](unsigned n) { return n <= 60; });
  ASSERT_EQ(all.size(), 60u);
  EXPECT_EQ(all.back(), "COM60:");
  // a machine on which every name opens still ends
  EXPECT_FALSE(SerialPortCandidates([](unsigned) { return true; }).empty());
}

TEST(AddModemRules, ListedDevicesAndResult) {
  std::vector<std::string> candidates = {"Standard Modem", "COM1:", "COM2:", "Other"};
  RemoveListed(candidates, {"standard MODEM", "com2:", "SMPP - h:1"});
  EXPECT_EQ(candidates, (std::vector<std::string>{"COM1:", "Other"}));
  EXPECT_EQ(AddModemResult("COM1:", ""), "COM1:");
  EXPECT_EQ(AddModemResult("COM1:", "1234567890123456789012345"), "COM1:\tPIN=1234567890123456789");
}
}  // namespace
