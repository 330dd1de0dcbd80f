// Call contract of SMPPLINK.DLL: an SMPP client on a socket the caller owns.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include "contracts/libapi.h"
#ifdef SMPPLINK_BUILD
#define SMPPLINK_API TARVEX_EXPORT
#else
#define SMPPLINK_API TARVEX_DECLARE
#endif

#define SMPP_VERSION_33 0x33
#define SMPP_VERSION_34 0x34
#define SMPP_BIND_RECEIVER 1
#define SMPP_BIND_TRANSMITTER 2
#define SMPP_BIND_TRANSCEIVER 9

SMPPLINK_API void SMPPSetDebugMode(int on);
// Connects the socket to host:port; 0 on success.
SMPPLINK_API int SMPPConnect(UINT_PTR sock, int reserved, const char* host, unsigned port);
// tlsSession is a TLSLINK session or 0 for plain TCP; 0 means bound. Reads
// AddressRange, BindTON and BindNPI of section SMPP through the account library.
SMPPLINK_API int SMPPBind(UINT_PTR sock, void* tlsSession, int reserved, int version, int bindType,
                          const char* user, const char* password, const char* systemType);
SMPPLINK_API int SMPPUnbind(UINT_PTR sock, void* tlsSession, int reserved, int version);
SMPPLINK_API int SMPPSubmitMessage(UINT_PTR sock, void* tlsSession, int reserved, int version,
                                   const char* sourceAddress, const char* destinationAddress, const char* text);
// Text of a bind error code (SMPP command_status or the library's own). The
// text stays valid until the calling thread's next SMPPErrorText.
SMPPLINK_API const char* SMPPErrorText(int code);
// Longest wait for one answer of the SMSC in milliseconds (0 restores the
// default of 30 s). Not among the entry points the program binds.
SMPPLINK_API void SMPPSetWaitLimit(unsigned ms);
