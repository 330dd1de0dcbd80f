// The operator's SSL.CA file is read as PEM or DER: any bytes must be safe.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dlls/tlslink/core/pem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto der = tarvex::DerFromPemOrDer(text, "CERTIFICATE");
  if (der && !der->empty()) {
    auto again = tarvex::PemDecode(tarvex::PemEncode("CERTIFICATE", *der), "CERTIFICATE");
    if (!again || *again != *der) __builtin_trap();
  }
  return 0;
}
