// The distinguished name of the gateway's certificate and the
// CertificationRequestInfo of its sign request, as DER.
#pragma once
#include <string>

#include "dlls/tlslink/core/der.h"

namespace tarvex {
// Texts in UTF-8 as typed by the operator; empty ones are left out of the name.
struct SubjectFields {
  std::string country;
  std::string state;
  std::string city;
  std::string company;
  std::string department;
  std::string host;   // the common name
  std::string email;
};

// Name ::= SEQUENCE OF RDN, in the order C, ST, L, O, OU, CN, emailAddress.
der::Bytes EncodeSubjectName(const SubjectFields& fields);

// CertificationRequestInfo (version 0) with the subject name, the DER
// SubjectPublicKeyInfo and, when not empty, the challengePassword attribute.
der::Bytes EncodeRequestInfo(const der::Bytes& subjectName, const der::Bytes& publicKeyInfo,
                             const std::string& challengePassword);
}  // namespace tarvex
