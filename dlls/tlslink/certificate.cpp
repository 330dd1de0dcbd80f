#include "dlls/tlslink/certificate.h"

#include <vector>

#include "contracts/userstore.h"
#include "dlls/tlslink/core/pem.h"
#include "dlls/tlslink/secure_file.h"

namespace tlslink {
namespace {
using Bytes = tarvex::der::Bytes;

constexpr DWORD kKeyBits = 2048;
constexpr DWORD kEncoding = X509_ASN_ENCODING | PKCS_7_ASN_ENCODING;
constexpr int kValidYears = 5;
char kSha256Rsa[] = szOID_RSA_SHA256RSA;

std::string Dir(void (*get)(char*)) {
  char buf[USERSTORE_PATH_SIZE + 1] = {};
  get(buf);
  return buf;
}

// Owns a key in a context that exists only in this process.
struct KeyContext {
  HCRYPTPROV prov = 0;
  HCRYPTKEY key = 0;
  ~KeyContext() {
    if (key) CryptDestroyKey(key);
    if (prov) CryptReleaseContext(prov, 0);
  }
  bool Acquire() {
    return CryptAcquireContextA(&prov, nullptr, MS_ENH_RSA_AES_PROV_A, PROV_RSA_AES, CRYPT_VERIFYCONTEXT);
  }
  HCRYPTPROV Release() {
    HCRYPTPROV p = prov;
    prov = 0;
    return p;
  }
};

bool EncodeObject(LPCSTR type, const void* info, Bytes* out) {
  DWORD size = 0;
  if (!CryptEncodeObject(kEncoding, type, info, nullptr, &size)) return false;
  out->resize(size);
  if (!CryptEncodeObject(kEncoding, type, info, out->data(), &size)) return false;
  out->resize(size);
  return true;
}

bool PublicKeyInfo(HCRYPTPROV prov, std::vector<BYTE>* info) {
  DWORD size = 0;
  if (!CryptExportPublicKeyInfo(prov, AT_KEYEXCHANGE, kEncoding, nullptr, &size)) return false;
  info->resize(size);
  return CryptExportPublicKeyInfo(prov, AT_KEYEXCHANGE, kEncoding, (PCERT_PUBLIC_KEY_INFO)info->data(), &size);
}

// ANSI text from the dialog to the UTF-8 the name encodes.
std::string Utf8(const std::string& ansi) {
  if (ansi.empty()) return {};
  int wn = MultiByteToWideChar(CP_ACP, 0, ansi.data(), (int)ansi.size(), nullptr, 0);
  std::wstring w(wn, 0);
  MultiByteToWideChar(CP_ACP, 0, ansi.data(), (int)ansi.size(), w.data(), wn);
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), wn, nullptr, 0, nullptr, nullptr);
  std::string out(n, 0);
  WideCharToMultiByte(CP_UTF8, 0, w.data(), wn, out.data(), n, nullptr, nullptr);
  return out;
}

FILETIME YearsFromNow(int years, int days) {
  SYSTEMTIME st;
  GetSystemTime(&st);
  FILETIME ft;
  SystemTimeToFileTime(&st, &ft);
  ULARGE_INTEGER u{{ft.dwLowDateTime, ft.dwHighDateTime}};
  u.QuadPart += (ULONGLONG)((long long)years * 365 + days) * 24 * 3600 * 10000000ULL;
  return FILETIME{u.LowPart, u.HighPart};
}

// subjectAltName with the host, which browsers check instead of the CN.
bool AltNameExtension(const std::string& host, Bytes* out) {
  std::wstring whost(host.begin(), host.end());
  CERT_ALT_NAME_ENTRY entry{};
  BYTE ip[4];
  unsigned a, b, c, d;
  char tail;
  if (sscanf(host.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &tail) == 4 && a < 256 && b < 256 && c < 256 && d < 256) {
    ip[0] = (BYTE)a, ip[1] = (BYTE)b, ip[2] = (BYTE)c, ip[3] = (BYTE)d;
    entry.dwAltNameChoice = CERT_ALT_NAME_IP_ADDRESS;
    entry.IPAddress = CRYPT_DATA_BLOB{4, ip};
  } else {
    entry.dwAltNameChoice = CERT_ALT_NAME_DNS_NAME;
    entry.pwszDNSName = whost.data();
  }
  CERT_ALT_NAME_INFO info{1, &entry};
  return EncodeObject(X509_ALTERNATE_NAME, &info, out);
}

bool SelfSignedCertificate(HCRYPTPROV prov, const Bytes& name, std::vector<BYTE>& spki, const std::string& host,
                           Bytes* out) {
  BYTE serial[16];
  if (!CryptGenRandom(prov, sizeof serial, serial)) return false;
  serial[sizeof serial - 1] &= 0x7F;  // little-endian blob: keep the number positive
  serial[sizeof serial - 1] |= 0x40;
  Bytes altName;
  if (!AltNameExtension(host, &altName)) return false;
  char altOid[] = szOID_SUBJECT_ALT_NAME2;
  CERT_EXTENSION ext{altOid, FALSE, {(DWORD)altName.size(), altName.data()}};

  CERT_INFO info{};
  info.dwVersion = CERT_V3;
  info.SerialNumber = CRYPT_INTEGER_BLOB{sizeof serial, serial};
  info.SignatureAlgorithm.pszObjId = kSha256Rsa;
  info.Issuer = CERT_NAME_BLOB{(DWORD)name.size(), const_cast<BYTE*>(name.data())};
  info.Subject = info.Issuer;
  info.NotBefore = YearsFromNow(0, -1);
  info.NotAfter = YearsFromNow(kValidYears, 0);
  info.SubjectPublicKeyInfo = *(PCERT_PUBLIC_KEY_INFO)spki.data();
  info.cExtension = 1;
  info.rgExtension = &ext;
  CRYPT_ALGORITHM_IDENTIFIER alg{kSha256Rsa, {0, nullptr}};
  DWORD size = 0;
  if (!CryptSignAndEncodeCertificate(prov, AT_KEYEXCHANGE, kEncoding, X509_CERT_TO_BE_SIGNED, &info, &alg, nullptr,
                                     nullptr, &size))
    return false;
  out->resize(size);
  if (!CryptSignAndEncodeCertificate(prov, AT_KEYEXCHANGE, kEncoding, X509_CERT_TO_BE_SIGNED, &info, &alg, nullptr,
                                     out->data(), &size))
    return false;
  out->resize(size);
  return true;
}

// PKCS#10: the request info built here, signed by the key, wrapped the way
// any signed X.509 object is.
bool SignRequest(HCRYPTPROV prov, const Bytes& requestInfo, Bytes* out) {
  CRYPT_ALGORITHM_IDENTIFIER alg{kSha256Rsa, {0, nullptr}};
  DWORD sigSize = 0;
  if (!CryptSignCertificate(prov, AT_KEYEXCHANGE, kEncoding, requestInfo.data(), (DWORD)requestInfo.size(), &alg,
                            nullptr, nullptr, &sigSize))
    return false;
  Bytes sig(sigSize);
  if (!CryptSignCertificate(prov, AT_KEYEXCHANGE, kEncoding, requestInfo.data(), (DWORD)requestInfo.size(), &alg,
                            nullptr, sig.data(), &sigSize))
    return false;
  sig.resize(sigSize);
  CERT_SIGNED_CONTENT_INFO signedInfo{};
  signedInfo.ToBeSigned = CRYPT_DER_BLOB{(DWORD)requestInfo.size(), const_cast<BYTE*>(requestInfo.data())};
  signedInfo.SignatureAlgorithm = alg;
  signedInfo.Signature = CRYPT_BIT_BLOB{(DWORD)sig.size(), sig.data(), 0};
  return EncodeObject(X509_CERT, &signedInfo, out);
}

bool LoadKey(KeyContext& kc) {
  std::string blob;
  if (!ReadWholeFile(KeyPath(), &blob) || blob.empty() || !kc.Acquire()) return false;
  // exportable because Wine's SChannel hands the key on to its TLS backend
  return CryptImportKey(kc.prov, (const BYTE*)blob.data(), (DWORD)blob.size(), 0, CRYPT_EXPORTABLE, &kc.key);
}

PCCERT_CONTEXT LoadCertificateFile(const std::string& path) {
  std::string text;
  if (!ReadWholeFile(path, &text)) return nullptr;
  auto der = tarvex::DerFromPemOrDer(text, "CERTIFICATE");
  if (!der) return nullptr;
  return CertCreateCertificateContext(kEncoding, der->data(), (DWORD)der->size());
}

bool MatchesKey(PCCERT_CONTEXT cert, HCRYPTPROV prov) {
  std::vector<BYTE> spki;
  return cert && PublicKeyInfo(prov, &spki) &&
         CertComparePublicKeyInfo(kEncoding, (PCERT_PUBLIC_KEY_INFO)spki.data(), &cert->pCertInfo->SubjectPublicKeyInfo);
}

// The first of the files whose certificate belongs to the key.
PCCERT_CONTEXT MatchingCertificate(HCRYPTPROV prov, std::initializer_list<std::string> paths) {
  for (const std::string& p : paths) {
    PCCERT_CONTEXT c = LoadCertificateFile(p);
    if (MatchesKey(c, prov)) return c;
    if (c) CertFreeCertificateContext(c);
  }
  return nullptr;
}
}  // namespace

std::string CertificatePath() { return Dir(GetProgramDataDirectory) + "SSL.CRT"; }
std::string RequestPath() { return Dir(GetProgramDataDirectory) + "SSL.CSR"; }
std::string SignedCertificatePath() { return Dir(GetProgramDataDirectory) + "SSL.CA"; }
std::string KeyPath() { return Dir(GetPrivateDataDirectory) + "SSL.KEY"; }

bool GenerateServerCertificate(const tarvex::SubjectFields& ansiFields, const std::string& challengePassword) {
  tarvex::SubjectFields f{Utf8(ansiFields.country), Utf8(ansiFields.state),      Utf8(ansiFields.city),
                          Utf8(ansiFields.company), Utf8(ansiFields.department), Utf8(ansiFields.host),
                          Utf8(ansiFields.email)};
  KeyContext kc;
  if (!kc.Acquire()) return false;
  // never the provider's default key size
  if (!CryptGenKey(kc.prov, AT_KEYEXCHANGE, (kKeyBits << 16) | CRYPT_EXPORTABLE, &kc.key)) return false;
  DWORD blobSize = 0;
  if (!CryptExportKey(kc.key, 0, PRIVATEKEYBLOB, 0, nullptr, &blobSize)) return false;
  std::vector<unsigned char> blob(blobSize);
  if (!CryptExportKey(kc.key, 0, PRIVATEKEYBLOB, 0, blob.data(), &blobSize)) return false;
  blob.resize(blobSize);

  std::vector<BYTE> spki;
  Bytes spkiDer, cert, request;
  Bytes name = tarvex::EncodeSubjectName(f);
  if (!PublicKeyInfo(kc.prov, &spki) || !EncodeObject(X509_PUBLIC_KEY_INFO, spki.data(), &spkiDer)) return false;
  if (!SelfSignedCertificate(kc.prov, name, spki, f.host, &cert)) return false;
  Bytes requestInfo = tarvex::EncodeRequestInfo(name, spkiDer, Utf8(challengePassword));
  if (!SignRequest(kc.prov, requestInfo, &request)) return false;
  SecureZeroMemory(requestInfo.data(), requestInfo.size());  // holds the challenge password

  // the key first: a certificate without its key is never taken for one
  bool ok = WriteRestrictedFile(KeyPath(), blob);
  SecureZeroMemory(blob.data(), blob.size());
  ok = ok && WriteWholeFile(CertificatePath(), tarvex::PemEncode("CERTIFICATE", cert));
  ok = ok && WriteWholeFile(RequestPath(), tarvex::PemEncode("CERTIFICATE REQUEST", request));
  return ok;
}

PCCERT_CONTEXT LoadServerCertificate(std::string* reason) {
  KeyContext kc;
  if (!LoadKey(kc)) {
    if (reason) *reason = "The server certificate's key cannot be read.";
    return nullptr;
  }
  PCCERT_CONTEXT cert = MatchingCertificate(kc.prov, {SignedCertificatePath(), CertificatePath()});
  if (!cert) {
    if (reason) *reason = "No server certificate matches the server key.";
    return nullptr;
  }
  // the context now owns the provider and releases it with the certificate
  CERT_KEY_CONTEXT keyContext{sizeof keyContext, {kc.prov}, AT_KEYEXCHANGE};
  if (!CertSetCertificateContextProperty(cert, CERT_KEY_CONTEXT_PROP_ID, 0, &keyContext)) {
    if (reason) *reason = "The server key cannot be attached to the certificate.";
    CertFreeCertificateContext(cert);
    return nullptr;
  }
  kc.Release();
  return cert;
}

bool ServerCertificateExists() {
  KeyContext kc;
  if (!LoadKey(kc)) return false;
  PCCERT_CONTEXT c = MatchingCertificate(kc.prov, {CertificatePath(), SignedCertificatePath()});
  if (c) CertFreeCertificateContext(c);
  return c != nullptr;
}

bool SignedCertificateExists() {
  KeyContext kc;
  if (!LoadKey(kc)) return false;
  PCCERT_CONTEXT c = MatchingCertificate(kc.prov, {SignedCertificatePath()});
  if (c) CertFreeCertificateContext(c);
  return c != nullptr;
}
}  // namespace tlslink
