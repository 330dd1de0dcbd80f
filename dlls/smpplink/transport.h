// What carries the SMPP bytes of one call: the plain socket, or the caller's
// TLS session through TLSLINK.DLL's sslSend/sslRecv/sslDataPending (bound at
// run time by name). Each wait is bounded by the timeout it is given.
#pragma once
#include <winsock2.h>

#include <memory>

#include "dlls/smpplink/core/smpp_session.h"

namespace tarvex::smpp {
// nullptr when a TLS session was given but TLSLINK.DLL's functions are not
// to be had. Each call is bounded by the timeout it is given.
std::unique_ptr<Transport> MakeTransport(SOCKET s, void* tlsSession);
}  // namespace tarvex::smpp
