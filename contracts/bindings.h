// The sibling libraries as the program sees them: typed entry points, bound
// all-or-nothing. A library whose `module` is null is absent and its features
// are hidden or refused by their callers.
#pragma once
#include "contracts/cimdlink.h"
#include "contracts/mmsccore.h"
#include "contracts/smpplink.h"
#include "contracts/tlslink.h"
#include "contracts/ucplink.h"
#include "contracts/wapdial.h"

#include <initializer_list>

namespace tarvex {
// Pointer type of an entry point, from its declaration in the contract.
#define TARVEX_FN(f) decltype(&::f)

struct SmppLink {
  HMODULE module = nullptr;
  TARVEX_FN(SMPPSetDebugMode) SetDebugMode = nullptr;
  TARVEX_FN(SMPPBind) Bind = nullptr;
  TARVEX_FN(SMPPSubmitMessage) SubmitMessage = nullptr;
  TARVEX_FN(SMPPUnbind) Unbind = nullptr;
  TARVEX_FN(SMPPConnect) Connect = nullptr;
  TARVEX_FN(SMPPErrorText) ErrorText = nullptr;
  bool Bound() const { return module != nullptr; }
};

struct UcpLink {
  HMODULE module = nullptr;
  TARVEX_FN(UCPSetDebugMode) SetDebugMode = nullptr;
  TARVEX_FN(UCPBind) Bind = nullptr;
  TARVEX_FN(UCPConnect) Connect = nullptr;
  TARVEX_FN(UCPErrorText) ErrorText = nullptr;
  bool Bound() const { return module != nullptr; }
};

struct CimdLink {
  HMODULE module = nullptr;
  TARVEX_FN(CIMDSetDebugMode) SetDebugMode = nullptr;
  TARVEX_FN(CIMDBind) Bind = nullptr;
  TARVEX_FN(CIMDConnect) Connect = nullptr;
  TARVEX_FN(CIMDErrorText) ErrorText = nullptr;
  bool Bound() const { return module != nullptr; }
};

struct TlsLink {
  HMODULE module = nullptr;
  TARVEX_FN(sslInitSession) InitSession = nullptr;
  TARVEX_FN(sslAcceptSession) AcceptSession = nullptr;
  TARVEX_FN(sslFreeSession) FreeSession = nullptr;
  TARVEX_FN(sslSend) Send = nullptr;
  TARVEX_FN(sslRecv) Recv = nullptr;
  TARVEX_FN(sslDataPending) DataPending = nullptr;
  TARVEX_FN(sslInitLib) InitLib = nullptr;
  TARVEX_FN(sslTermLib) TermLib = nullptr;
  TARVEX_FN(sslServerCertExists) ServerCertExists = nullptr;
  TARVEX_FN(sslSignedCertExists) SignedCertExists = nullptr;
  TARVEX_FN(sslGenerateCertificate) GenerateCertificate = nullptr;
  bool Bound() const { return module != nullptr; }
};

struct WapDial {
  HMODULE module = nullptr;
  TARVEX_FN(WSPRasDial) RasDial = nullptr;
  TARVEX_FN(WSPRasHangUp) RasHangUp = nullptr;
  TARVEX_FN(WSPConnect) Connect = nullptr;
  TARVEX_FN(WSPDisconnect) Disconnect = nullptr;
  TARVEX_FN(WSPRequest) Request = nullptr;
  TARVEX_FN(ModemAllocate) Allocate = nullptr;
  TARVEX_FN(ModemRequested) Requested = nullptr;
  TARVEX_FN(ModemRelease) Release = nullptr;
  TARVEX_FN(RasLoadListOrComboBox) LoadListOrComboBox = nullptr;
  TARVEX_FN(RasGetUserAndPassword) GetUserAndPassword = nullptr;
  TARVEX_FN(RasGetModemName) GetModemName = nullptr;
  // optional
  TARVEX_FN(ModemGetCIDForAPN) GetCIDForAPN = nullptr;
  TARVEX_FN(ModemDriverUpdateInitStrings) DriverUpdateInitStrings = nullptr;
  TARVEX_FN(WSPRasGetErrorString) RasGetErrorString = nullptr;
  TARVEX_FN(ModemReset) Reset = nullptr;
  bool Bound() const { return module != nullptr; }
};

// The seven MMSC entry points bound at start-up for the command line and the
// extra pages.
struct MmscCore {
  HMODULE module = nullptr;
  TARVEX_FN(MMSConfigAddPropertySheetPages) AddPropertySheetPages = nullptr;
  TARVEX_FN(MMSConfigGetNumberOfPropertySheetPages) GetNumberOfPropertySheetPages = nullptr;
  TARVEX_FN(RemoveMMSCService) Remove = nullptr;
  TARVEX_FN(InstallMMSCService) Install = nullptr;
  TARVEX_FN(StopMMSCService) Stop = nullptr;
  TARVEX_FN(StartMMSCService) Start = nullptr;
  TARVEX_FN(RestartMMSCService) Restart = nullptr;
  bool Bound() const { return module != nullptr; }
};

bool Bind(SmppLink& lib);   // then SMPPSetDebugMode(1)
bool Bind(UcpLink& lib);    // then UCPSetDebugMode(1)
bool Bind(CimdLink& lib);   // then CIMDSetDebugMode(1)
bool Bind(TlsLink& lib);    // sslInitLib is the caller's (start-up) business
bool Bind(WapDial& lib);
bool Bind(MmscCore& lib);
template <class L>
void Unbind(L& lib) {
  if (lib.module) FreeLibrary(lib.module);
  lib = L{};
}

// Libraries bound once per process (start-up; WAPDIAL.DLL on first use).
struct Libraries {
  MmscCore mmsc;
  SmppLink smpp;
  UcpLink ucp;
  CimdLink cimd;
  TlsLink tls;
};
Libraries& Libs();
WapDial& WapDialOnFirstUse();

// MMSCCORE.DLL loaded afresh for one use by the pages: only the named service
// functions are required; unloaded when this goes out of scope.
class MmscServiceLibrary {
 public:
  // `names` are among: InstallMMSCService, RemoveMMSCService, StartMMSCService,
  // StopMMSCService, RestartMMSCService, IsMMSCServiceInstalled, IsMMSCServiceActive.
  explicit MmscServiceLibrary(std::initializer_list<const char*> names);
  ~MmscServiceLibrary();
  MmscServiceLibrary(const MmscServiceLibrary&) = delete;
  MmscServiceLibrary& operator=(const MmscServiceLibrary&) = delete;
  bool Bound() const { return module_ != nullptr; }
  TARVEX_FN(InstallMMSCService) Install = nullptr;
  TARVEX_FN(RemoveMMSCService) Remove = nullptr;
  TARVEX_FN(StartMMSCService) Start = nullptr;
  TARVEX_FN(StopMMSCService) Stop = nullptr;
  TARVEX_FN(RestartMMSCService) Restart = nullptr;
  TARVEX_FN(IsMMSCServiceInstalled) IsInstalled = nullptr;
  TARVEX_FN(IsMMSCServiceActive) IsActive = nullptr;

 private:
  HMODULE module_ = nullptr;
};
}  // namespace tarvex
