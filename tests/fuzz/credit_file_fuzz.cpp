// A credit file is written by the gateway service and by hand; the credit
// notation is typed by the operator. Neither may crash or read as a negative
// balance, and whatever is shown must read back as the same amount.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "users/credit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes((const char*)data, size);
  using namespace tarvex::users;
  int64_t balance = CreditFromBytes(bytes);
  if (balance < 0) __builtin_trap();
  if (size != 4 && size != 8 && balance != 0) __builtin_trap();
  if (CreditFromBytes(CreditToBytes(balance)) != balance) __builtin_trap();
  if (ParseCredits(FormatCredits(balance)) != balance) __builtin_trap();

  int64_t typed = ParseCredits(bytes);
  if (ParseCredits(FormatCredits(typed)) != typed) __builtin_trap();
  ChargeResult r = Charge(balance, typed);
  if (r.newBalance < 0) __builtin_trap();
  if (r.exceeded != (balance < typed)) __builtin_trap();
  if (!r.exceeded && r.newBalance != r.result) __builtin_trap();
  return 0;
}
