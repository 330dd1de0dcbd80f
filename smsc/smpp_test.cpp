#include "smsc/smpp_test.h"

#include <winsock2.h>
#include <windows.h>

#include "base/text.h"
#include "contracts/bindings.h"
#include "contracts/userstore.h"
#include "net/tcp_connect.h"
#include "smsc/connection_test.h"
#include "smsc/section_values.h"
#include "win/config.h"
#include "win/gui_operation.h"
#include "win/ini.h"
#include "win/msgbox.h"
#include "win/wait_cursor.h"

namespace tarvex::smsc {
namespace {
constexpr const char* kSmppSection = "SMPP";
// The bind parameters the library reads from section SMPP, present only
// while one bind runs. A value that stood there before is put back.
class TemporaryBindKeys {
 public:
  TemporaryBindKeys(const SmppTestSettings& s) {
    const std::string& file = App().iniPath;
    SectionValues before(IniReadSection(file, kSmppSection));
    Put(file, before, "AddressRange", s.addressRange);
    Put(file, before, "BindTON", s.bindTon);
    Put(file, before, "BindNPI", s.bindNpi);
    // makes the account library drop its cached copy of the file
    SMSIniGetProfileString(nullptr, nullptr, nullptr, nullptr, 0);
  }
  ~TemporaryBindKeys() {
    for (const Saved& k : saved_) {
      if (k.existed)
        IniWrite(App().iniPath, kSmppSection, k.key, k.value);
      else
        IniDeleteKey(App().iniPath, kSmppSection, k.key);
    }
  }
  TemporaryBindKeys(const TemporaryBindKeys&) = delete;
  TemporaryBindKeys& operator=(const TemporaryBindKeys&) = delete;

 private:
  struct Saved {
    const char* key;
    bool existed;
    std::string value;
  };
  void Put(const std::string& file, const SectionValues& before, const char* key, const std::string& value) {
    if (value.empty()) return;
    saved_.push_back({key, before.Has(key), before.Get(key)});
    IniWrite(file, kSmppSection, key, value);
  }
  std::vector<Saved> saved_;
};

struct Session {
  int command;              // SMPP bind command id
  PortPair ports;
  const char* localPortText;  // "sender" or "receiver"
  const char* refusedText;
};

SmppTestOutcome Fail(HWND dlg, SOCKET s, bool connected, const std::string& text, SmppTestOutcome back) {
  return AskSaveAfterFailure(dlg, s, connected, text) ? SmppTestOutcome::SaveAnyway : back;
}

SmppTestOutcome RunSession(HWND dlg, const SmppTestSettings& set, const Session& session) {
  if (!PortPairInRange(session.ports)) {
    // Cut to 16 bits it would bind or connect to some other port.
    AppMessageBox(dlg, "Invalid Port Number", MB_OK | MB_ICONERROR);
    return SmppTestOutcome::FocusAdvanced;
  }
  WaitCursor wait;
  SmppLink& smpp = Libs().smpp;
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET)
    return Fail(dlg, s, false, "Unable to connect.  General socket error", SmppTestOutcome::FocusHost);
  if (session.ports.local != 0) {
    if (!BindLocalPort(s, session.ports.local))
      return Fail(dlg, s, false,
                  StrFormat("Unable to bind to local SMPP %s port %u", session.localPortText, session.ports.local),
                  SmppTestOutcome::FocusAdvanced);
  }
  unsigned port = session.ports.server ? session.ports.server : set.port;
  if (smpp.Connect((UINT_PTR)s, 0, set.host.c_str(), port) != 0)
    return Fail(dlg, s, false, StrFormat("Unable to connect to SMPP server at %s:%u", set.host.c_str(), port),
                SmppTestOutcome::FocusHost);
  void* tls = nullptr;
  if (set.ssl && App().sslAvailable) {
    // TLSLINK.DLL negotiates on the connected socket.
    char reason[SSL_ERROR_TEXT_SIZE] = {};
    TlsLink& lib = Libs().tls;
    if (lib.Bound()) tls = lib.InitSession((UINT_PTR)s, reason);
    if (!tls)
      return Fail(dlg, s, true,
                  StrFormat("Unable to negotiate SSL/TLS connection with SMPP server at %s:%u\r\n\r\n%s",
                            set.host.c_str(), set.port, reason),
                  SmppTestOutcome::FocusHost);
  }
  int code;
  {
    TemporaryBindKeys keys(set);
    code = smpp.Bind((UINT_PTR)s, tls, 0, set.version, session.command, set.user.c_str(), set.password.c_str(),
                     set.systemType.c_str());
  }
  if (code != 0) {
    const char* why = smpp.ErrorText(code);
    if (tls) Libs().tls.FreeSession(tls);
    return Fail(dlg, s, true, std::string(session.refusedText) + "\r\n" + (why ? why : ""), SmppTestOutcome::FocusHost);
  }
  smpp.Unbind((UINT_PTR)s, tls, 0, set.version);
  if (tls) Libs().tls.FreeSession(tls);
  GracefulClose(s);
  return SmppTestOutcome::Passed;
}
}  // namespace

SmppTestOutcome RunSmppTest(HWND dlg, const SmppTestSettings& set) {
  GuiOperation operation;  // no relaunch of the program in the middle of a test
  if (set.plan.transmitterCommand != 0) {
    Session tx{set.plan.transmitterCommand, set.senderPorts, "sender",
               "Unable to login to SMPP server with specified parameters."};
    SmppTestOutcome o = RunSession(dlg, set, tx);
    if (o != SmppTestOutcome::Passed) return o;
  }
  if (set.plan.receiver) {
    Session rx{1, set.receiverPorts, "receiver",
               "Unable to login to SMPP server with specified parameters to receive messages."};
    SmppTestOutcome o = RunSession(dlg, set, rx);
    if (o != SmppTestOutcome::Passed) return o;
  }
  return SmppTestOutcome::Passed;
}
}  // namespace tarvex::smsc
