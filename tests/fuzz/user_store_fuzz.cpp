// A store file from anywhere: it is refused or read whole, and what is read
// writes back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "dlls/userstore/core/user_store_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tarvex::users;
  std::string file((const char*)data, size);
  Records r;
  uint64_t gen = 0;
  if (!Parse(file, &r, &gen)) {
    if (r.Count() != 0) __builtin_trap();
    // the same bytes behind a made-up valid header also parse or fail cleanly
    std::string body = file.substr(0, (file.size() / kRecordSize) * kRecordSize);
    Records raw;
    for (size_t i = 0; i < body.size(); i += kRecordSize) raw.Add(body.data() + i);
    Records back;
    if (!Parse(Serialise(raw, 1), &back, nullptr) || back.Bytes() != raw.Bytes()) __builtin_trap();
    return 0;
  }
  if (Serialise(r, gen) != file) __builtin_trap();
  for (size_t i = 0; i < r.Count(); ++i)
    if (r.Find(RecordName(r.At(i))) != (long)i) __builtin_trap();
  return 0;
}
