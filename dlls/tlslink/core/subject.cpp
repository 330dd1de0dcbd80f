#include "dlls/tlslink/core/subject.h"

namespace tarvex {
namespace {
using der::Bytes;

bool IsAscii(const std::string& s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

Bytes Rdn(const char* oid, const Bytes& value) {
  return der::Tlv(der::kSet, der::Tlv(der::kSequence, der::Concat({der::Oid(oid), value})));
}
}  // namespace

Bytes EncodeSubjectName(const SubjectFields& f) {
  struct Part {
    const char* oid;
    const std::string* text;
    bool email;
  };
  const Part parts[] = {
      {"2.5.4.6", &f.country, false},  {"2.5.4.8", &f.state, false},  {"2.5.4.7", &f.city, false},
      {"2.5.4.10", &f.company, false}, {"2.5.4.11", &f.department, false}, {"2.5.4.3", &f.host, false},
      {"1.2.840.113549.1.9.1", &f.email, true},
  };
  Bytes rdns;
  for (const Part& p : parts) {
    if (p.text->empty()) continue;
    // emailAddress is an IA5String; everything else a DirectoryString
    Bytes value = !p.email                ? der::DirectoryString(*p.text)
                  : IsAscii(*p.text)        ? der::String(der::kIa5String, *p.text)
                                            : der::String(der::kUtf8String, *p.text);
    Bytes rdn = Rdn(p.oid, value);
    rdns.insert(rdns.end(), rdn.begin(), rdn.end());
  }
  return der::Tlv(der::kSequence, rdns);
}

Bytes EncodeRequestInfo(const Bytes& subjectName, const Bytes& publicKeyInfo, const std::string& challengePassword) {
  Bytes attributes;
  if (!challengePassword.empty()) {
    attributes = der::Tlv(der::kSequence, der::Concat({der::Oid("1.2.840.113549.1.9.7"),
                                                       der::Tlv(der::kSet, der::DirectoryString(challengePassword))}));
  }
  return der::Tlv(der::kSequence, der::Concat({der::SmallInteger(0), subjectName, publicKeyInfo,
                                               der::Tlv(der::kContext0Constructed, attributes)}));
}
}  // namespace tarvex
