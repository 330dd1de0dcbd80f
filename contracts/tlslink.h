// Call contract of TLSLINK.DLL: TLS sessions over caller sockets and the
// gateway's server certificate.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include "contracts/libapi.h"
#ifdef TLSLINK_BUILD
#define TLSLINK_API TARVEX_EXPORT
#else
#define TLSLINK_API TARVEX_DECLARE
#endif

// Error text buffers handed to sslInitSession/sslAcceptSession hold this many
// characters.
#define SSL_ERROR_TEXT_SIZE 512

TLSLINK_API int sslInitLib(void);
TLSLINK_API void sslTermLib(void);
TLSLINK_API int sslServerCertExists(void);
TLSLINK_API int sslSignedCertExists(void);
// Client handshake on a connected socket; session or 0 with the reason in errorText.
TLSLINK_API void* sslInitSession(UINT_PTR sock, char* errorText);
// Server handshake with the gateway's certificate.
TLSLINK_API void* sslAcceptSession(UINT_PTR sock, char* errorText);
TLSLINK_API void sslFreeSession(void* session);
TLSLINK_API int sslSend(void* session, const char* data, int length);
TLSLINK_API int sslRecv(void* session, char* buffer, int size);
TLSLINK_API int sslDataPending(void* session);
// Bound of a handshake and of each read of a session (30 seconds unless set).
// Not part of the bound set: tests and callers that want a shorter wait.
TLSLINK_API void sslSetHandshakeTimeout(unsigned milliseconds);
// New RSA key, self-signed server certificate for `host` and the sign request
// SSL.CSR in the program-data directory; non-zero on success.
TLSLINK_API int sslGenerateCertificate(const char* country, const char* state, const char* city,
                                       const char* company, const char* department, const char* host,
                                       const char* email, const char* challengePassword);
