// PEM armour: base64 in 64-character lines between BEGIN and END lines.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "dlls/tlslink/core/der.h"

namespace tarvex {
std::string PemEncode(std::string_view label, const der::Bytes& der);
// The contents of the first block with this label; text that holds no such
// block, or a block that is not base64, gives nothing.
std::optional<der::Bytes> PemDecode(std::string_view text, std::string_view label);
// A file the operator saved may be PEM or raw DER; gives the DER either way
// (raw DER is recognised by its leading SEQUENCE tag).
std::optional<der::Bytes> DerFromPemOrDer(std::string_view text, std::string_view label);
}  // namespace tarvex
