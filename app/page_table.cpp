// The pages of the sheet, in order. A page is added by adding its row:
//   {title, "DIALOG_...", PageProc, condition or nullptr, title function or nullptr}
// Rows still to come, in their places:
//   second: {"Web", "DIALOG_WEB", WebPageProc, nullptr, nullptr},
//           {"SMS Users", "DIALOG_SMSUSERS", UsersPageProc, nullptr, nullptr},
//           {"2-Way", "DIALOG_RECV", TwoWayPageProc, nullptr, nullptr};
#include "app/dialog_debug.h"
#include "app/sheet.h"
#include "monitor/dialog_status.h"
#include "service/dialog_service.h"
#include "smsc/dialog_modems.h"
#include "ssl/dialog_ssl.h"

namespace tarvex {
namespace {
const PageRow kBeforeLibraryPages[] = {
    {"Service", "DIALOG_STATUS", StatusPageProc, StatusPageEnabled, nullptr},
    {"Service", "DIALOG_SERVICE", ServicePageProc, StatusPageDisabled, nullptr},
    {nullptr, "DIALOG_MODEMS", SmscPageProc, nullptr, SmscPageTitle},
};

const PageRow kAfterLibraryPages[] = {
    {"SSL/TLS", "DIALOG_SSL", SslPageProc, SslPageShown, nullptr},
    {"Debug", "DIALOG_DEBUG", DebugPageProc, nullptr, nullptr},
};
}  // namespace

const PageTable& ProgramPages() {
  static const PageTable table{kBeforeLibraryPages, kAfterLibraryPages};
  return table;
}
}  // namespace tarvex
