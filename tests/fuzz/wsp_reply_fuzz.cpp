// WSP Reply datagrams as a WAP gateway (or anyone on the path) may send them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dlls/wapdial/core/wsp_pdu.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view d(reinterpret_cast<const char*>(data), size);
  auto reply = tarvex::wsp::DecodeReply(d);
  if (reply && reply->body.size() + reply->headers.size() > size) __builtin_trap();
  size_t pos = 0;
  tarvex::wsp::DecodeUintvar(d, pos);
  if (pos > size) __builtin_trap();
  return 0;
}
