#include "app/libs/bindings.h"

#include "app/libs/loader.h"

#include <string_view>

namespace tarvex {
namespace {
template <class T>
void Take(T& slot, FARPROC p) {
  slot = reinterpret_cast<T>(p);
}
}  // namespace

bool Bind(SmppLink& lib) {
  FARPROC p[6];
  HMODULE m = BindLibrary("SMPPLINK.DLL",
                          {"SMPPSetDebugMode", "SMPPBind", "SMPPSubmitMessage", "SMPPUnbind", "SMPPConnect",
                           "SMPPErrorText"},
                          p);
  if (!m) return false;
  lib.module = m;
  Take(lib.SetDebugMode, p[0]);
  Take(lib.Bind, p[1]);
  Take(lib.SubmitMessage, p[2]);
  Take(lib.Unbind, p[3]);
  Take(lib.Connect, p[4]);
  Take(lib.ErrorText, p[5]);
  lib.SetDebugMode(1);
  return true;
}

bool Bind(UcpLink& lib) {
  FARPROC p[4];
  HMODULE m = BindLibrary("UCPLINK.DLL", {"UCPSetDebugMode", "UCPBind", "UCPConnect", "UCPErrorText"}, p);
  if (!m) return false;
  lib.module = m;
  Take(lib.SetDebugMode, p[0]);
  Take(lib.Bind, p[1]);
  Take(lib.Connect, p[2]);
  Take(lib.ErrorText, p[3]);
  lib.SetDebugMode(1);
  return true;
}

bool Bind(CimdLink& lib) {
  FARPROC p[4];
  HMODULE m = BindLibrary("CIMDLINK.DLL", {"CIMDSetDebugMode", "CIMDBind", "CIMDConnect", "CIMDErrorText"}, p);
  if (!m) return false;
  lib.module = m;
  Take(lib.SetDebugMode, p[0]);
  Take(lib.Bind, p[1]);
  Take(lib.Connect, p[2]);
  Take(lib.ErrorText, p[3]);
  lib.SetDebugMode(1);
  return true;
}

bool Bind(TlsLink& lib) {
  FARPROC p[11];
  HMODULE m = BindLibrary("TLSLINK.DLL",
                          {"sslInitSession", "sslAcceptSession", "sslFreeSession", "sslSend", "sslRecv",
                           "sslDataPending", "sslInitLib", "sslTermLib", "sslServerCertExists",
                           "sslSignedCertExists", "sslGenerateCertificate"},
                          p);
  if (!m) return false;
  lib.module = m;
  Take(lib.InitSession, p[0]);
  Take(lib.AcceptSession, p[1]);
  Take(lib.FreeSession, p[2]);
  Take(lib.Send, p[3]);
  Take(lib.Recv, p[4]);
  Take(lib.DataPending, p[5]);
  Take(lib.InitLib, p[6]);
  Take(lib.TermLib, p[7]);
  Take(lib.ServerCertExists, p[8]);
  Take(lib.SignedCertExists, p[9]);
  Take(lib.GenerateCertificate, p[10]);
  return true;
}

bool Bind(WapDial& lib) {
  FARPROC p[11];
  FARPROC o[4] = {};
  HMODULE m = BindLibrary("WAPDIAL.DLL",
                          {"WSPRasDial", "WSPRasHangUp", "WSPConnect", "WSPDisconnect", "WSPRequest",
                           "ModemAllocate", "ModemRequested", "ModemRelease", "RasLoadListOrComboBox",
                           "RasGetUserAndPassword", "RasGetModemName"},
                          p, {"ModemGetCIDForAPN", "ModemDriverUpdateInitStrings", "WSPRasGetErrorString", "ModemReset"},
                          o);
  if (!m) return false;
  lib.module = m;
  Take(lib.RasDial, p[0]);
  Take(lib.RasHangUp, p[1]);
  Take(lib.Connect, p[2]);
  Take(lib.Disconnect, p[3]);
  Take(lib.Request, p[4]);
  Take(lib.Allocate, p[5]);
  Take(lib.Requested, p[6]);
  Take(lib.Release, p[7]);
  Take(lib.LoadListOrComboBox, p[8]);
  Take(lib.GetUserAndPassword, p[9]);
  Take(lib.GetModemName, p[10]);
  Take(lib.GetCIDForAPN, o[0]);
  Take(lib.DriverUpdateInitStrings, o[1]);
  Take(lib.RasGetErrorString, o[2]);
  Take(lib.Reset, o[3]);
  return true;
}

bool Bind(MmscCore& lib) {
  FARPROC p[7];
  HMODULE m = BindLibrary("MMSCCORE.DLL",
                          {"MMSConfigAddPropertySheetPages", "MMSConfigGetNumberOfPropertySheetPages",
                           "RemoveMMSCService", "InstallMMSCService", "StopMMSCService", "StartMMSCService",
                           "RestartMMSCService"},
                          p);
  if (!m) return false;
  lib.module = m;
  Take(lib.AddPropertySheetPages, p[0]);
  Take(lib.GetNumberOfPropertySheetPages, p[1]);
  Take(lib.Remove, p[2]);
  Take(lib.Install, p[3]);
  Take(lib.Stop, p[4]);
  Take(lib.Start, p[5]);
  Take(lib.Restart, p[6]);
  return true;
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
  FARPROC p[8] = {};
  if (names.size() > 7) return;
  module_ = BindLibrary("MMSCCORE.DLL", names, p);
  if (!module_) return;
  size_t i = 0;
  for (const char* n : names) {
    std::string_view name(n);
    FARPROC f = p[i++];
    if (name == "InstallMMSCService") Take(Install, f);
    else if (name == "RemoveMMSCService") Take(Remove, f);
    else if (name == "StartMMSCService") Take(Start, f);
    else if (name == "StopMMSCService") Take(Stop, f);
    else if (name == "RestartMMSCService") Take(Restart, f);
    else if (name == "IsMMSCServiceInstalled") Take(IsInstalled, f);
    else if (name == "IsMMSCServiceActive") Take(IsActive, f);
  }
}

MmscServiceLibrary::~MmscServiceLibrary() {
  if (module_) FreeLibrary(module_);
}
}  // namespace tarvex
