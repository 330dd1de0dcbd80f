#include "modem/modem_test.h"

#include <optional>

#include "modem/modem_port.h"
#include "modem/modem_test_rules.h"
#include "modem/tapi_seam.h"
#include "win/msgbox.h"
#include "win/wait_cursor.h"

namespace tarvex::modem {
namespace {
// The boxes of the test; the wait cursor goes before the first one.
class BoxReport : public TestReport {
 public:
  BoxReport(HWND owner, std::optional<WaitCursor>& wait) : owner_(owner), wait_(wait) {}
  void Show(const std::string& text, bool success) override {
    wait_.reset();
    AppMessageBox(owner_, text, MB_OK | (success ? MB_ICONINFORMATION : MB_ICONERROR));
  }

 private:
  HWND owner_;
  std::optional<WaitCursor>& wait_;
};
}  // namespace

bool TestModem(HWND owner, const std::string& deviceName, const std::string& pin) {
  HLINEAPP app = 0;
  HLINE line = 0;
  HANDLE modem;
  {
    WaitCursor wait;
    modem = OpenModem(deviceName, &app, &line);
  }
  if (modem == INVALID_HANDLE_VALUE) {
    AppMessageBox(owner, "Unable to access modem, ensure that it is powered on and passes diagnostic tests.",
                  MB_OK | MB_ICONERROR);
    return false;
  }
  std::optional<WaitCursor> wait(std::in_place);
  SetTestTimeouts(modem);
  BoxReport report(owner, wait);
  HandleChannel channel(modem);
  bool ok = RunModemTest(channel, pin, report);
  wait.reset();
  CloseModem(modem);
  Tapi().close(line);
  Tapi().shutdown(app);
  return ok;
}
}  // namespace tarvex::modem
