// One request and its answer on an SMPP connection, whatever carries the
// bytes (plain socket or TLS session): every wait is bounded, junk and early
// closes end in an error code, the SMSC's own requests met meanwhile are
// answered and counted.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "dlls/smpplink/core/smpp_pdu.h"

namespace tarvex::smpp {
class Transport {
 public:
  static constexpr int kTimeout = -2;
  static constexpr int kError = -1;
  static constexpr int kTlsError = -3;
  virtual ~Transport() = default;
  // Sends every byte within timeoutMs; false when that failed or took longer.
  virtual bool Send(const uint8_t* data, size_t n, uint32_t timeoutMs) = 0;
  // Up to n bytes within timeoutMs: the count (>0), 0 when the peer closed,
  // kTimeout, kError or kTlsError.
  virtual int Receive(uint8_t* data, size_t n, uint32_t timeoutMs) = 0;
  virtual uint64_t NowMs() = 0;
};

struct Limits {
  uint32_t waitMs = 30000;  // whole wait for one request and its answer
  int maxSkipped = 16;      // requests of the SMSC answered while waiting
};

// Called with every whole PDU sent (sent=true) or received.
using PduObserver = std::function<void(bool sent, const std::vector<uint8_t>& pdu)>;

// Sends `request` and waits for the answer with `responseId` and `sequence`.
// Returns the answer's command_status (0 = accepted) or one of the library's
// error codes; `answer` receives the answering PDU when one came.
int Exchange(Transport& t, const std::vector<uint8_t>& request, uint32_t responseId, uint32_t sequence,
             const Limits& limits, const PduObserver& observe = {}, Pdu* answer = nullptr);

// Reads one whole PDU within the deadline (NowMs based): 0 or an error code.
int ReadPdu(Transport& t, uint64_t deadline, Pdu& out, std::vector<uint8_t>* raw = nullptr);
}  // namespace tarvex::smpp
