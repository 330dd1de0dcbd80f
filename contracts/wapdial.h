// Call contract of WAPDIAL.DLL: dial-up MMS tests and modem sharing with the
// gateway service.
//
// Modem sharing. A modem is used by one party at a time: the gateway service
// while it runs the modem, the configuration program while it tests it. The
// parties meet on two kernel objects per modem, named by
// base/modem_share_rules.h from the modem's device name (key K):
//   - mutex "Global\TarvexSMS.Modem.K": whoever owns it uses the modem. The
//     gateway service creates it for each of its modems when it starts (with
//     a DACL that lets everyone synchronise), keeps it while it runs and
//     owns it while the port is open; an owner that dies leaves it
//     abandoned, which the next taker treats as free.
//   - manual-reset event "Global\TarvexSMS.ModemRequest.K": set while
//     someone waits in ModemAllocate. The service polls it (ModemRequested),
//     closes the port, releases the mutex and takes it again after the user
//     is done (ModemReset clears the request once it has handed over).
// When the "Global\" objects cannot be opened or created (an ordinary user
// while no service runs: only the service may create global objects) the
// same names under "Local\" are used, which shares the modem between
// configuration programs only.
// Ownership of a mutex belongs to a thread: ModemRelease must be called on
// the thread that called ModemAllocate.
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
// `connection` is a dial-up entry, or "Modem: <name>" for a GPRS modem that
// has no entry of its own (dialled through an entry the library makes for
// it). After the dial the WAP gateway must answer: "a.b.c.d" or
// "a.b.c.d:port" a WSP Get (UDP, 9200 by default), "http:host[:port]" a TCP
// connect; when it does not, the connection is hung up and the result is 1.
WAPDIAL_API int WSPRasDial(const char* connection, const char* apn, const char* login, const char* password,
                           const char* wapGateway);
// 0 when the connection was hung up (or was not up), else a dial-up error.
WAPDIAL_API int WSPRasHangUp(const char* connection);
// Connectionless WSP over UDP to "a.b.c.d" or "a.b.c.d:port" (port 9200 by
// default): 0 when the socket is ready, else a Winsock error code. One
// session per process; a second WSPConnect replaces the first.
WAPDIAL_API int WSPConnect(const char* wapGateway);
WAPDIAL_API int WSPDisconnect(void);
// Sends a Get of `url` and waits (bounded) for the Reply: the reply's status
// as an HTTP code (200, 404 ...; the WSP byte for an unassigned one), with up
// to size-1 bytes of the body copied NUL-terminated to `response`; -1 when no
// reply came, -2 without a session.
WAPDIAL_API int WSPRequest(const char* url, char* response, int size);
// Non-zero handle when the modem was reserved within `seconds`; `value`
// (optional) receives 1 when the modem was in use and had to be asked for,
// 0 when it was free at once.
WAPDIAL_API UINT_PTR ModemAllocate(const char* modemName, int seconds, DWORD* value);
// Non-zero when someone waits for the modem in ModemAllocate (the service's
// question).
WAPDIAL_API int ModemRequested(const char* modemName);
// Gives back a handle of ModemAllocate; other values are ignored.
WAPDIAL_API void ModemRelease(UINT_PTR handle);
// Fills a list or combo box with the dial-up entries, then "Modem: <name>"
// for each GPRS modem of the Windows modem class (its friendly name says
// GPRS, EDGE, UMTS, HSDPA, HSPA, 3G or LTE, or its init strings define a
// +CGDCONT context); returns the number of lines added.
WAPDIAL_API int RasLoadListOrComboBox(HWND dialog, int controlId, UINT addStringMessage);
// Buffers of 257 bytes (user, password) and 129 bytes (modem name); non-zero
// when the entry was found.
WAPDIAL_API int RasGetUserAndPassword(const char* connection, char* user, char* password);
WAPDIAL_API int RasGetModemName(const char* connection, char* modemName);
// Optional entry points.
// The context id whose APN is `apn` (without case), asked with AT+CGDCONT?
// on the modem's serial port (a "COMn:" name, or the port its modem class
// entry is attached to); with create 1 a context is defined at the lowest
// free id when there is none. 0 when none or the modem does not answer.
WAPDIAL_API unsigned short ModemGetCIDForAPN(const char* modemName, const char* apn, int create);
// Non-zero when the modem's extra init command (`UserInit` of its modem class
// entry) was changed to define the APN's context (a reboot applies it).
WAPDIAL_API int ModemDriverUpdateInitStrings(const char* modemName, const char* apn);
// Text of a dial-up error code, NUL-terminated within `size`: the system's,
// else the library's own for the common codes; 0 when a text was written.
WAPDIAL_API int WSPRasGetErrorString(int code, char* buffer, int size);
// Clears a pending request for the modem; non-zero when there was one.
WAPDIAL_API int ModemReset(const char* modemName);
