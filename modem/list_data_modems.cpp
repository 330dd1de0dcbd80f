// ListDataModems: the TAPI line devices that take data-modem calls.
#include <vector>

#include "base/caption.h"
#include "win/msgbox.h"
#include "modem/device_name.h"
#include "modem/modem_dialogs.h"
#include "modem/tapi_seam.h"

namespace tarvex::modem {
namespace {
// Without the event option TAPI reports through a callback; nothing here
// waits for its messages.
void CALLBACK IgnoreLineEvents(DWORD, DWORD, DWORD_PTR, DWORD_PTR, DWORD_PTR, DWORD_PTR) {}
}  // namespace

void ListDataModems(HWND dlg, int comboId) {
  const TapiCalls& tapi = Tapi();
  HLINEAPP app = 0;
  LINEINITIALIZEEXPARAMS params = {};
  params.dwTotalSize = sizeof params;
  DWORD devices = 0;
  DWORD version = kTapiHighVersion;
  LONG r = tapi.initializeEx(&app, GetModuleHandleA(nullptr), IgnoreLineEvents, kAppCaption, &devices, &version, &params);
  if (r != 0) {
    AppMessageBox(nullptr, "Unable to initialize TAPI:  Error " + HexCode((uint32_t)r) + " from lineInitialize",
                  MB_OK | MB_SETFOREGROUND);
    return;
  }
  std::vector<char> caps;
  for (DWORD dev = 0; dev < devices; ++dev) {
    DWORD negotiated = 0;
    LINEEXTENSIONID ext = {};
    if (tapi.negotiateApiVersion(app, dev, kTapiLowVersion, kTapiHighVersion, &negotiated, &ext) != 0) continue;
    if (!ReadDevCaps(app, dev, negotiated, &caps) || !SupportsDataModem(caps)) continue;
    std::string name = LineName(caps);
    SendDlgItemMessageA(dlg, comboId, CB_ADDSTRING, 0, (LPARAM)name.c_str());
  }
  tapi.shutdown(app);
}
}  // namespace tarvex::modem
