// The pages of the sheet, in order: the program's pages, the MMSC library's
// pages, then the program's last pages. A page is added by adding its row:
//   {title, "DIALOG_...", PageProc, condition or nullptr, title function or nullptr}
#include "app/sheet.h"
#include "debuglog/dialog_debug.h"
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
