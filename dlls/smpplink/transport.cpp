#include "dlls/smpplink/transport.h"

#include <mutex>

#include "contracts/loader.h"
#include "contracts/tlslink.h"

namespace tarvex::smpp {
namespace {
// 1 ready, 0 not within ms, -1 failed.
int WaitFor(SOCKET s, bool write, uint32_t ms) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(s, &set);
  timeval tv = {long(ms / 1000), long(ms % 1000) * 1000};
  int r = select(0, write ? nullptr : &set, write ? &set : nullptr, nullptr, &tv);
  return r > 0 ? 1 : r;
}

class SocketTransport : public Transport {
 public:
  SocketTransport(SOCKET s, uint32_t sendWaitMs) : s_(s), sendWaitMs_(sendWaitMs) {}
  bool Send(const uint8_t* data, size_t n) override {
    size_t done = 0;
    while (done < n) {
      // a peer that never reads must not hold us: same bound as for answers
      if (WaitFor(s_, true, sendWaitMs_) != 1) return false;
      int r = send(s_, reinterpret_cast<const char*>(data + done), int(n - done), 0);
      if (r <= 0) return false;
      done += size_t(r);
    }
    return true;
  }
  int Receive(uint8_t* data, size_t n, uint32_t timeoutMs) override {
    int w = WaitFor(s_, false, timeoutMs);
    if (w == 0) return kTimeout;
    if (w < 0) return kError;
    int r = recv(s_, reinterpret_cast<char*>(data), int(n), 0);
    return r >= 0 ? r : kError;
  }
  uint64_t NowMs() override { return GetTickCount64(); }

 private:
  SOCKET s_;
  uint32_t sendWaitMs_;
};

struct TlsCalls {
  decltype(&::sslSend) send = nullptr;
  decltype(&::sslRecv) recv = nullptr;
  decltype(&::sslDataPending) pending = nullptr;
};

// Bound once; the program has the library loaded already when it hands us a
// session, so this only takes another reference that lives with the process.
const TlsCalls* Tls() {
  static TlsCalls calls;
  static bool ok = false;
  static std::once_flag once;
  std::call_once(once, [] {
    FARPROC p[3] = {};
    if (BindLibrary("TLSLINK.DLL", {"sslSend", "sslRecv", "sslDataPending"}, p)) {
      calls.send = reinterpret_cast<decltype(calls.send)>(p[0]);
      calls.recv = reinterpret_cast<decltype(calls.recv)>(p[1]);
      calls.pending = reinterpret_cast<decltype(calls.pending)>(p[2]);
      ok = true;
    }
  });
  return ok ? &calls : nullptr;
}

class TlsTransport : public Transport {
 public:
  TlsTransport(SOCKET s, void* session, const TlsCalls* tls) : s_(s), session_(session), tls_(tls) {}
  bool Send(const uint8_t* data, size_t n) override {
    size_t done = 0;
    while (done < n) {
      int r = tls_->send(session_, reinterpret_cast<const char*>(data + done), int(n - done));
      if (r <= 0) return false;
      done += size_t(r);
    }
    return true;
  }
  int Receive(uint8_t* data, size_t n, uint32_t timeoutMs) override {
    if (!tls_->pending(session_)) {
      int w = WaitFor(s_, false, timeoutMs);
      if (w == 0) return kTimeout;
      if (w < 0) return kError;
    }
    // A record may arrive in pieces and sslRecv waits for all of it: bound
    // that wait on the socket for the time of this call.
    DWORD old = 0;
    int len = sizeof old;
    bool saved = getsockopt(s_, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<char*>(&old), &len) == 0;
    DWORD bound = timeoutMs ? timeoutMs : 1;
    setsockopt(s_, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&bound), sizeof bound);
    int r = tls_->recv(session_, reinterpret_cast<char*>(data), int(n));
    if (saved) setsockopt(s_, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&old), sizeof old);
    if (r < 0) return kTlsError;
    return r;
  }
  uint64_t NowMs() override { return GetTickCount64(); }

 private:
  SOCKET s_;
  void* session_;
  const TlsCalls* tls_;
};
}  // namespace

std::unique_ptr<Transport> MakeTransport(SOCKET s, void* tlsSession, uint32_t sendWaitMs) {
  if (!tlsSession) return std::make_unique<SocketTransport>(s, sendWaitMs);
  const TlsCalls* tls = Tls();
  if (!tls) return nullptr;
  return std::make_unique<TlsTransport>(s, tlsSession, tls);
}
}  // namespace tarvex::smpp
