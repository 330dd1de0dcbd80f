#include "modem/modem_test.h"

#include "win/msgbox.h"
#include "modem/modem_port.h"
#include "modem/modem_test_rules.h"
#include "modem/tapi_seam.h"

namespace tarvex::modem {
namespace {
// The boxes of the test; the wait cursor goes before the first one.
class BoxReport : public TestReport {
 public:
  BoxReport(HWND owner, HCURSOR previous) : owner_(owner), previous_(previous) {}
  void Show(const std::string& text, bool success) override {
    RestoreCursor();
    AppMessageBox(owner_, text, MB_OK | (success ? MB_ICONINFORMATION : MB_ICONERROR));
  }
  void RestoreCursor() {
    if (waiting_) SetCursor(previous_);
    waiting_ = false;
  }

 private:
  HWND owner_;
  HCURSOR previous_;
  bool waiting_ = true;
};
}  // namespace

bool TestModem(HWND owner, const std::string& deviceName, const std::string& pin) {
  HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  HLINEAPP app = 0;
  HLINE line = 0;
  HANDLE modem = OpenModem(deviceName, &app, &line);
  SetCursor(previous);
  if (modem == INVALID_HANDLE_VALUE) {
    AppMessageBox(owner, "Unable to access modem, ensure that it is powered on and passes diagnostic tests.",
                  MB_OK | MB_ICONERROR);
    return false;
  }
  previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  SetTestTimeouts(modem);
  BoxReport report(owner, previous);
  HandleChannel channel(modem);
  bool ok = RunModemTest(channel, pin, report);
  report.RestoreCursor();
  CloseModem(modem);
  Tapi().close(line);
  Tapi().shutdown(app);
  return ok;
}
}  // namespace tarvex::modem
