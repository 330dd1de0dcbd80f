// Call contract of UCPLINK.DLL: UCP/EMI session login on a caller's socket.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include "contracts/libapi.h"
#ifdef UCPLINK_BUILD
#define UCPLINK_API TARVEX_EXPORT
#else
#define UCPLINK_API TARVEX_DECLARE
#endif

UCPLINK_API void UCPSetDebugMode(int on);
UCPLINK_API int UCPConnect(UINT_PTR sock, int reserved, const char* host, unsigned port);
UCPLINK_API int UCPBind(UINT_PTR sock, int reserved, const char* user, const char* password);
UCPLINK_API const char* UCPErrorText(int code);
// Longest wait for the SMSC's answer in milliseconds (0 restores the default
// of 30 s). Not among the entry points the program binds.
UCPLINK_API void UCPSetWaitLimit(unsigned ms);
