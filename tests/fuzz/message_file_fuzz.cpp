// Any bytes as a message file: the record's fields never outgrow their widths.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "monitor/message_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tarvex::MessageRecord r = tarvex::ParseMessageFile(std::string_view((const char*)data, size));
  if (r.recipient.size() > 149 || r.sender.size() > 149 || r.data.size() > 8191 || r.udh.size() > 499 ||
      r.submitUser.size() > 249 || r.lastErrorInfo.size() > 199 || r.receiptMessageId.size() > 149 ||
      r.retryCount < 0 || (r.requestFlags & ~0x7Fu) != 0)
    __builtin_trap();
  return 0;
}
