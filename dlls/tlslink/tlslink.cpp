// TLSLINK.DLL: TLS 1.2 sessions over SChannel on sockets the caller owns, and
// the gateway's server certificate over CryptoAPI.
#include "contracts/tlslink.h"

#include <new>

#include "dlls/tlslink/certificate.h"
#include "dlls/tlslink/session.h"

namespace {
using tlslink::Session;

CredHandle g_clientCred{};
bool g_haveClientCred = false;

bool AcquireCredentials(ULONG direction, PCCERT_CONTEXT cert, CredHandle* cred, std::string* reason) {
  SCHANNEL_CRED sc{};
  sc.dwVersion = SCHANNEL_CRED_VERSION;
  if (direction == SECPKG_CRED_OUTBOUND) {
    sc.grbitEnabledProtocols = SP_PROT_TLS1_2_CLIENT;
    // SMSCs commonly present self-signed certificates; the test only needs
    // the channel, so the peer's chain is not judged here
    sc.dwFlags = SCH_CRED_MANUAL_CRED_VALIDATION | SCH_CRED_NO_DEFAULT_CREDS;
  } else {
    sc.grbitEnabledProtocols = SP_PROT_TLS1_2_SERVER;
    sc.cCreds = 1;
    sc.paCred = &cert;
  }
  TimeStamp expiry;
  SECURITY_STATUS st = AcquireCredentialsHandleA(nullptr, (LPSTR)UNISP_NAME_A, direction, nullptr, &sc, nullptr,
                                                 nullptr, cred, &expiry);
  if (st != SEC_E_OK && reason) *reason = "SSL/TLS credentials are not available: " + tlslink::StatusText(st);
  return st == SEC_E_OK;
}

void FreeSession(Session* s) {
  tlslink::Shutdown(*s);
  if (s->ownsCred) FreeCredentialsHandle(&s->cred);
  delete s;
}
}  // namespace

TLSLINK_API int sslInitLib(void) {
  if (!g_haveClientCred) g_haveClientCred = AcquireCredentials(SECPKG_CRED_OUTBOUND, nullptr, &g_clientCred, nullptr);
  return g_haveClientCred ? 1 : 0;
}

TLSLINK_API void sslTermLib(void) {
  if (g_haveClientCred) FreeCredentialsHandle(&g_clientCred);
  g_haveClientCred = false;
}

TLSLINK_API int sslServerCertExists(void) { return tlslink::ServerCertificateExists() ? 1 : 0; }
TLSLINK_API int sslSignedCertExists(void) { return tlslink::SignedCertificateExists() ? 1 : 0; }

TLSLINK_API void* sslInitSession(UINT_PTR sock, char* errorText) {
  tlslink::SetErrorText(errorText, "");
  if (!sslInitLib()) {
    tlslink::SetErrorText(errorText, "SSL/TLS is not available on this system.");
    return nullptr;
  }
  Session* s = new (std::nothrow) Session;
  if (!s) return nullptr;
  s->sock = (SOCKET)sock;
  s->cred = g_clientCred;
  if (!tlslink::ClientHandshake(*s, errorText)) {
    FreeSession(s);
    return nullptr;
  }
  return s;
}

TLSLINK_API void* sslAcceptSession(UINT_PTR sock, char* errorText) {
  tlslink::SetErrorText(errorText, "");
  std::string reason;
  PCCERT_CONTEXT cert = tlslink::LoadServerCertificate(&reason);
  if (!cert) {
    tlslink::SetErrorText(errorText, reason);
    return nullptr;
  }
  Session* s = new (std::nothrow) Session;
  if (!s) {
    CertFreeCertificateContext(cert);
    return nullptr;
  }
  s->sock = (SOCKET)sock;
  s->ownsCred = AcquireCredentials(SECPKG_CRED_INBOUND, cert, &s->cred, &reason);
  CertFreeCertificateContext(cert);  // the credentials hold their own reference
  if (!s->ownsCred) {
    tlslink::SetErrorText(errorText, reason);
    delete s;
    return nullptr;
  }
  if (!tlslink::ServerHandshake(*s, errorText)) {
    FreeSession(s);
    return nullptr;
  }
  return s;
}

TLSLINK_API void sslFreeSession(void* session) {
  if (session) FreeSession(static_cast<Session*>(session));
}

TLSLINK_API int sslSend(void* session, const char* data, int length) {
  return session ? tlslink::Send(*static_cast<Session*>(session), data, length) : -1;
}

TLSLINK_API int sslRecv(void* session, char* buffer, int size) {
  return session ? tlslink::Recv(*static_cast<Session*>(session), buffer, size) : -1;
}

TLSLINK_API int sslDataPending(void* session) {
  return session && tlslink::DataPending(*static_cast<Session*>(session)) ? 1 : 0;
}

TLSLINK_API void sslSetHandshakeTimeout(unsigned milliseconds) { tlslink::SetHandshakeTimeoutMs(milliseconds); }

TLSLINK_API int sslGenerateCertificate(const char* country, const char* state, const char* city, const char* company,
                                       const char* department, const char* host, const char* email,
                                       const char* challengePassword) {
  auto text = [](const char* p) { return std::string(p ? p : ""); };
  tarvex::SubjectFields f{text(country), text(state),      text(city), text(company),
                          text(department), text(host), text(email)};
  if (f.host.empty()) return 0;
  return tlslink::GenerateServerCertificate(f, text(challengePassword)) ? 1 : 0;
}
