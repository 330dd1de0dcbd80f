// Call contract of WAPDIAL.DLL: dial-up MMS tests and modem sharing with the
// gateway service.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include "contracts/libapi.h"
#ifdef WAPDIAL_BUILD
#define WAPDIAL_API TARVEX_EXPORT
#else
#define WAPDIAL_API TARVEX_DECLARE
#endif

// 0 success, 1 WAP gateway unreachable, 600-799 dial-up error, else failure.
WAPDIAL_API int WSPRasDial(const char* connection, const char* apn, const char* login, const char* password,
                           const char* wapGateway);
WAPDIAL_API int WSPRasHangUp(const char* connection);
WAPDIAL_API int WSPConnect(const char* wapGateway);
WAPDIAL_API int WSPDisconnect(void);
WAPDIAL_API int WSPRequest(const char* url, char* response, int size);
// Non-zero handle when the modem was reserved within `seconds`.
WAPDIAL_API UINT_PTR ModemAllocate(const char* modemName, int seconds, DWORD* value);
WAPDIAL_API int ModemRequested(const char* modemName);
WAPDIAL_API void ModemRelease(UINT_PTR handle);
WAPDIAL_API int RasLoadListOrComboBox(HWND dialog, int controlId, UINT addStringMessage);
WAPDIAL_API int RasGetUserAndPassword(const char* connection, char* user, char* password);
WAPDIAL_API int RasGetModemName(const char* connection, char* modemName);
// Optional entry points.
WAPDIAL_API unsigned short ModemGetCIDForAPN(const char* modemName, const char* apn, int create);
WAPDIAL_API int ModemDriverUpdateInitStrings(const char* modemName, const char* apn);
WAPDIAL_API int WSPRasGetErrorString(int code, char* buffer, int size);
WAPDIAL_API int ModemReset(const char* modemName);
