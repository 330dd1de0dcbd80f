// The login exchange of the CIMD2 client over any transport: the login
// operation sent, its answer awaited within the bound; messages of the SMSC
// that answer nothing of ours are skipped and counted, everything else ends
// the wait with an error code.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "dlls/cimdlink/core/cimd_frame.h"
#include "net/transport.h"

namespace tarvex::cimd {
struct Limits {
  uint32_t waitMs = 30000;
  int maxSkipped = 16;
};

using MessageObserver = std::function<void(bool sent, const Message& m)>;

struct Verdict {
  enum Kind { Done, Skip } kind = Done;
  int result = 0;  // Done: 0 logged in, else an error code
};
// What one received frame body means for a login sent with `packet`.
Verdict Judge(std::string_view body, int packet, Message* parsed);

int Login(net::Transport& t, int packet, std::string_view user, std::string_view password, const Limits& limits,
          const MessageObserver& observe = {});
}  // namespace tarvex::cimd
