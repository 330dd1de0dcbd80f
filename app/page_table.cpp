// The pages of the sheet, in order. A page is added by adding its row:
//   {title, "DIALOG_...", PageProc, condition or nullptr, title function or nullptr}
// Rows still to come, in their places:
//   first:  {"Service", "DIALOG_STATUS", StatusPageProc, StatusPageEnabled, nullptr},
//           and then the Service row below takes StatusPageDisabled;
//   second: {"Web", "DIALOG_WEB", WebPageProc, nullptr, nullptr} before SMS Users,
//           {"2-Way", "DIALOG_RECV", TwoWayPageProc, nullptr, nullptr} after it;
#include "app/dialog_debug.h"
#include "app/sheet.h"
#include "service/dialog_service.h"
#include "smsc/dialog_modems.h"
#include "ssl/dialog_ssl.h"
#include "users/dialog_smsusers.h"

namespace tarvex {
namespace {
const PageRow kBeforeLibraryPages[] = {
    {"Service", "DIALOG_SERVICE", ServicePageProc, nullptr, nullptr},
    {nullptr, "DIALOG_MODEMS", SmscPageProc, nullptr, SmscPageTitle},
    {"SMS Users", "DIALOG_SMSUSERS", UsersPageProc, nullptr, nullptr},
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
