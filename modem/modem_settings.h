// The settings of one modem connection as the modem dialog (DIALOG_ROUTING)
// shows them, and the keys it hands back to the SMSC page.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "smsc/section_values.h"
#include "smsc/type_contract.h"

namespace tarvex::modem {
inline constexpr size_t kModemRouteLimit = 10000;

// "SMS Message Storage:" lines, in combo order.
enum class Storage { Default = 0, DeviceMemory, SimCard, Direct, DirectPhase2 };
Storage StorageOf(std::string_view receiveTo, std::string_view allowPhase2Plus);
const char* ReceiveToValue(Storage s);
const char* AllowPhase2PlusValue(Storage s);

enum class SmsAccess { Default = 0, Gsm, Gprs };

struct ModemFields {
  std::string routeName;  // as shown: the connection name when the key is empty
  std::string phoneNumber;
  std::string pin;
  SmsAccess access = SmsAccess::Default;
  bool receiveSms = false;
  Storage storage = Storage::Default;
  std::string localUser;  // "" : nothing or "(disabled)" selected
  bool receiveMms = false;
  bool anyTraffic = true;
  std::vector<std::string> routes;
  bool reboot = false;
};

// What the dialog shows: each key from the pending settings, else the
// connection section; ReceiveSMS, ReceiveMMS and RebootOnModemError fall back
// to section PELDOR when empty.
ModemFields InitialModemFields(std::string_view name, const smsc::InitialValues& values,
                               const smsc::SectionValues& global);

// The connection name followed by every key whose value differs from the
// connection section of the file (RouteName case-sensitively, the others
// without case); values of edits are cut at 499 characters.
std::string ModemResult(std::string_view name, const smsc::SectionValues& section, const ModemFields& f);
}  // namespace tarvex::modem
