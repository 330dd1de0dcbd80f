// The gateway's server certificate: its key, the self-signed certificate, the
// sign request, and the CA-signed certificate the operator saves.
#pragma once
#include <windows.h>
#include <wincrypt.h>

#include <string>

#include "dlls/tlslink/core/subject.h"

namespace tarvex::tls {
// Files: SSL.CRT, SSL.CSR and SSL.CA in the program-data directory, SSL.KEY
// (readable by SYSTEM and its creator only) in the
// private-data directory.
std::string CertificatePath();
std::string RequestPath();
std::string SignedCertificatePath();
std::string KeyPath();

// Makes a new key, the self-signed certificate and the sign request.
bool GenerateServerCertificate(const tarvex::SubjectFields& fields, const std::string& challengePassword);

// The certificate to serve: SSL.CA when it holds the key's certificate, else
// SSL.CRT when it does; with the private key attached. Null when none.
PCCERT_CONTEXT LoadServerCertificate(std::string* reason);
bool ServerCertificateExists();
bool SignedCertificateExists();
}  // namespace tarvex::tls
