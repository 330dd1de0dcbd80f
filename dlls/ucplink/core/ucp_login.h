// The login exchange of the UCP client over any transport: operation 60
// sent, its result awaited within the bound; operations the SMSC sends
// meanwhile are refused and counted, and everything else ends the wait
// with an error code.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "dlls/ucplink/core/ucp_frame.h"
#include "net/transport.h"

namespace tarvex::ucp {
struct Limits {
  uint32_t waitMs = 30000;
  int maxSkipped = 16;
};

// Called with every message sent (sent=true) or received.
using MessageObserver = std::function<void(bool sent, const Message& m)>;

// What one received frame body means for a login with reference `trn`.
struct Verdict {
  enum Kind { Done, Skip } kind = Done;
  int result = 0;       // Done: 0 opened, else an error code
  std::string reply;    // Skip: frame to send back
};
Verdict Judge(std::string_view body, int trn, Message* parsed);

// 0 when the session is open, else an EC of the SMSC or an own error code.
int Login(net::Transport& t, int trn, std::string_view user, std::string_view password, const Limits& limits,
          const MessageObserver& observe = {});
}  // namespace tarvex::ucp
