#include "contracts/bindings.h"

#include "contracts/loader.h"

#include <string_view>

namespace tarvex {
namespace {
template <class T>
void Take(T& slot, FARPROC p) {
  slot = reinterpret_cast<T>(p);
}

// Binds `file` all-or-nothing and fills the typed slots in the order of `names`.
template <class... Slot>
HMODULE BindSlots(const char* file, std::initializer_list<const char*> names, Slot&... slots) {
  FARPROC p[sizeof...(Slot)] = {};
  if (names.size() != sizeof...(Slot)) return nullptr;
  HMODULE m = BindLibrary(file, names, p);
  if (!m) return nullptr;
  size_t i = 0;
  (Take(slots, p[i++]), ...);
  return m;
}
}  // namespace

bool Bind(SmppLink& lib) {
  lib.module = BindSlots("SMPPLINK.DLL",
                         {"SMPPSetDebugMode", "SMPPBind", "SMPPSubmitMessage", "SMPPUnbind", "SMPPConnect",
                          "SMPPErrorText"},
                         lib.SetDebugMode, lib.Bind, lib.SubmitMessage, lib.Unbind, lib.Connect, lib.ErrorText);
  if (!lib.module) return false;
  lib.SetDebugMode(1);
  return true;
}

bool Bind(UcpLink& lib) {
  lib.module = BindSlots("UCPLINK.DLL", {"UCPSetDebugMode", "UCPBind", "UCPConnect", "UCPErrorText"},
                         lib.SetDebugMode, lib.Bind, lib.Connect, lib.ErrorText);
  if (!lib.module) return false;
  lib.SetDebugMode(1);
  return true;
}

bool Bind(CimdLink& lib) {
  lib.module = BindSlots("CIMDLINK.DLL", {"CIMDSetDebugMode", "CIMDBind", "CIMDConnect", "CIMDErrorText"},
                         lib.SetDebugMode, lib.Bind, lib.Connect, lib.ErrorText);
  if (!lib.module) return false;
  lib.SetDebugMode(1);
  return true;
}

bool Bind(TlsLink& lib) {
  lib.module = BindSlots("TLSLINK.DLL",
                         {"sslInitSession", "sslAcceptSession", "sslFreeSession", "sslSend", "sslRecv",
                          "sslDataPending", "sslInitLib", "sslTermLib", "sslServerCertExists",
                          "sslSignedCertExists", "sslGenerateCertificate"},
                         lib.InitSession, lib.AcceptSession, lib.FreeSession, lib.Send, lib.Recv, lib.DataPending,
                         lib.InitLib, lib.TermLib, lib.ServerCertExists, lib.SignedCertExists,
                         lib.GenerateCertificate);
  return lib.module != nullptr;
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
  lib.module = BindSlots("MMSCCORE.DLL",
                         {"MMSConfigAddPropertySheetPages", "MMSConfigGetNumberOfPropertySheetPages",
                          "RemoveMMSCService", "InstallMMSCService", "StopMMSCService", "StartMMSCService",
                          "RestartMMSCService"},
                         lib.AddPropertySheetPages, lib.GetNumberOfPropertySheetPages, lib.Remove, lib.Install,
                         lib.Stop, lib.Start, lib.Restart);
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
