#include "contracts/bindings.h"

#include "contracts/loader.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <vector>

namespace tarvex {
bool Bind(SmppLink& lib) {
  lib.module = BindEntryPoints("SMPPLINK.DLL", {Required("SMPPSetDebugMode", lib.SetDebugMode),
                                                Required("SMPPBind", lib.Bind),
                                                Required("SMPPSubmitMessage", lib.SubmitMessage),
                                                Required("SMPPUnbind", lib.Unbind),
                                                Required("SMPPConnect", lib.Connect),
                                                Required("SMPPErrorText", lib.ErrorText)});
  if (!lib.module) return false;
  lib.SetDebugMode(1);
  return true;
}

bool Bind(UcpLink& lib) {
  lib.module = BindEntryPoints("UCPLINK.DLL", {Required("UCPSetDebugMode", lib.SetDebugMode),
                                               Required("UCPBind", lib.Bind), Required("UCPConnect", lib.Connect),
                                               Required("UCPErrorText", lib.ErrorText)});
  if (!lib.module) return false;
  lib.SetDebugMode(1);
  return true;
}

bool Bind(CimdLink& lib) {
  lib.module = BindEntryPoints("CIMDLINK.DLL", {Required("CIMDSetDebugMode", lib.SetDebugMode),
                                                Required("CIMDBind", lib.Bind), Required("CIMDConnect", lib.Connect),
                                                Required("CIMDErrorText", lib.ErrorText)});
  if (!lib.module) return false;
  lib.SetDebugMode(1);
  return true;
}

bool Bind(TlsLink& lib) {
  lib.module = BindEntryPoints("TLSLINK.DLL", {Required("sslInitSession", lib.InitSession),
                                               Required("sslAcceptSession", lib.AcceptSession),
                                               Required("sslFreeSession", lib.FreeSession),
                                               Required("sslSend", lib.Send),
                                               Required("sslRecv", lib.Recv),
                                               Required("sslDataPending", lib.DataPending),
                                               Required("sslInitLib", lib.InitLib),
                                               Required("sslTermLib", lib.TermLib),
                                               Required("sslServerCertExists", lib.ServerCertExists),
                                               Required("sslSignedCertExists", lib.SignedCertExists),
                                               Required("sslGenerateCertificate", lib.GenerateCertificate)});
  return lib.module != nullptr;
}

bool Bind(WapDial& lib) {
  lib.module = BindEntryPoints("WAPDIAL.DLL", {Required("WSPRasDial", lib.RasDial),
                                               Required("WSPRasHangUp", lib.RasHangUp),
                                               Required("WSPConnect", lib.Connect),
                                               Required("WSPDisconnect", lib.Disconnect),
                                               Required("WSPRequest", lib.Request),
                                               Required("ModemAllocate", lib.Allocate),
                                               Required("ModemRequested", lib.Requested),
                                               Required("ModemRelease", lib.Release),
                                               Required("RasLoadListOrComboBox", lib.LoadListOrComboBox),
                                               Required("RasGetUserAndPassword", lib.GetUserAndPassword),
                                               Required("RasGetModemName", lib.GetModemName),
                                               Optional("ModemGetCIDForAPN", lib.GetCIDForAPN),
                                               Optional("ModemDriverUpdateInitStrings", lib.DriverUpdateInitStrings),
                                               Optional("WSPRasGetErrorString", lib.RasGetErrorString),
                                               Optional("ModemReset", lib.Reset)});
  return lib.module != nullptr;
}

bool Bind(MmscCore& lib) {
  lib.module = BindEntryPoints("MMSCCORE.DLL",
                               {Required("MMSConfigAddPropertySheetPages", lib.AddPropertySheetPages),
                                Required("MMSConfigGetNumberOfPropertySheetPages", lib.GetNumberOfPropertySheetPages),
                                Required("RemoveMMSCService", lib.Remove), Required("InstallMMSCService", lib.Install),
                                Required("StopMMSCService", lib.Stop), Required("StartMMSCService", lib.Start),
                                Required("RestartMMSCService", lib.Restart)});
  return lib.module != nullptr;
}

Libraries& Libs() {
  static Libraries libs;
  return libs;
}

WapDial& WapDialOnFirstUse() {
  static WapDial lib;
  static bool tried = false;
  if (!tried) {
    tried = true;
    Bind(lib);
  }
  return lib;
}

MmscServiceLibrary::MmscServiceLibrary(std::initializer_list<const char*> names) {
  const EntryPoint all[] = {Required("InstallMMSCService", Install), Required("RemoveMMSCService", Remove),
                            Required("StartMMSCService", Start),     Required("StopMMSCService", Stop),
                            Required("RestartMMSCService", Restart), Required("IsMMSCServiceInstalled", IsInstalled),
                            Required("IsMMSCServiceActive", IsActive)};
  std::vector<EntryPoint> wanted;
  for (const char* n : names) {
    const EntryPoint* e = std::find_if(std::begin(all), std::end(all),
                                       [n](const EntryPoint& e) { return std::string_view(e.name) == n; });
    if (e == std::end(all)) return;  // not one of the seven: never bound
    wanted.push_back(*e);
  }
  module_ = BindEntryPoints("MMSCCORE.DLL", wanted.data(), wanted.size());
}

MmscServiceLibrary::~MmscServiceLibrary() {
  if (module_) FreeLibrary(module_);
}
}  // namespace tarvex
