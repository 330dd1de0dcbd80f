#include "modem/modem_settings.h"

#include "base/text.h"
#include "base/yesno.h"

namespace tarvex::modem {
using smsc::kValueMax;

Storage StorageOf(std::string_view receiveTo, std::string_view allowPhase2Plus) {
  if (EqualsNoCase(receiveTo, "ME")) return Storage::DeviceMemory;
  if (EqualsNoCase(receiveTo, "SM")) return Storage::SimCard;
  if (EqualsNoCase(receiveTo, "Direct")) return IsYes(allowPhase2Plus) ? Storage::DirectPhase2 : Storage::Direct;
  return Storage::Default;
}

const char* ReceiveToValue(Storage s) {
  switch (s) {
    case Storage::DeviceMemory:
      return "ME";
    case Storage::SimCard:
      return "SM";
    case Storage::Direct:
    case Storage::DirectPhase2:
      return "Direct";
    case Storage::Default:
      break;
  }
  return "";
}

const char* AllowPhase2PlusValue(Storage s) {
  if (s == Storage::Direct) return "No";
  if (s == Storage::DirectPhase2) return "Yes";
  return "";
}

ModemFields InitialModemFields(std::string_view name, const smsc::InitialValues& v, const smsc::SectionValues& global) {
  ModemFields f;
  f.routeName = v.Get("RouteName");
  if (f.routeName.empty()) f.routeName = std::string(name);
  f.phoneNumber = v.Get("PhoneNumber");
  f.pin = v.Get("PIN");
  f.storage = StorageOf(v.Get("ReceiveTo"), v.Get("AllowPhase2Plus"));
  std::string receive = v.Get("ReceiveSMS");
  if (receive.empty()) receive = global.Get("ReceiveSMS");
  f.receiveSms = IsYes(receive);
  std::string access = v.Get("SMSAccess");
  f.access = EqualsNoCase(access, "GPRS") ? SmsAccess::Gprs : EqualsNoCase(access, "GSM") ? SmsAccess::Gsm : SmsAccess::Default;
  f.localUser = v.Get("RouteLocal");
  std::string mms = v.Get("ReceiveMMS");
  if (mms.empty()) mms = global.Has("ReceiveMMS") ? global.Get("ReceiveMMS") : "No";
  f.receiveMms = IsYes(mms);
  f.anyTraffic = !IsYes(v.Get("RoutePrefOnly"));
  f.routes = smsc::LoadRoutes(v);
  std::string reboot = v.Get("RebootOnModemError");
  if (reboot.empty()) reboot = global.Has("RebootOnModemError") ? global.Get("RebootOnModemError") : "No";
  f.reboot = IsYes(reboot);
  return f;
}

std::string ModemResult(std::string_view name, const smsc::SectionValues& section, const ModemFields& f) {
  static const char* const kAccess[] = {"", "GSM", "GPRS"};
  smsc::ResultBuilder r{std::string(name), section};
  r.Add("RouteName", smsc::RouteNameValue(Truncate(f.routeName, kValueMax), name), true);
  r.Add("PhoneNumber", Truncate(f.phoneNumber, kValueMax));
  r.Add("PIN", Truncate(f.pin, kValueMax));
  r.Add("SMSAccess", kAccess[(int)f.access]);
  r.Add("RouteLocal", f.localUser);
  r.Add("ReceiveSMS", YesNo(f.receiveSms));
  r.Add("ReceiveMMS", YesNo(f.receiveSms && f.receiveMms));
  r.Add("RebootOnModemError", f.reboot ? "Yes" : "");
  r.Add("ReceiveTo", ReceiveToValue(f.storage));
  r.Add("AllowPhase2Plus", AllowPhase2PlusValue(f.storage));
  r.Add("RoutePrefOnly", f.anyTraffic ? "" : "Yes");
  r.AddRoutes(f.routes);
  return r.Text();
}
}  // namespace tarvex::modem
