// Call contract of CIMDLINK.DLL: CIMD2 login on a caller's socket.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include "contracts/libapi.h"
#ifdef CIMDLINK_BUILD
#define CIMDLINK_API TARVEX_EXPORT
#else
#define CIMDLINK_API TARVEX_DECLARE
#endif

CIMDLINK_API void CIMDSetDebugMode(int on);
CIMDLINK_API int CIMDConnect(const char* unused, UINT_PTR sock, const char* host, unsigned port);
CIMDLINK_API int CIMDBind(const char* unused, UINT_PTR sock, const char* user, const char* password);
CIMDLINK_API const char* CIMDErrorText(int code);
// Longest wait for the SMSC's answer in milliseconds (0 restores the default
// of 30 s). Not among the entry points the program binds.
CIMDLINK_API void CIMDSetWaitLimit(unsigned ms);
