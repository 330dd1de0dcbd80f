#include "dlls/tlslink/session.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "contracts/tlslink.h"

namespace tlslink {
namespace {
DWORD g_timeoutMs = 30000;

constexpr ULONG kClientFlags = ISC_REQ_SEQUENCE_DETECT | ISC_REQ_REPLAY_DETECT | ISC_REQ_CONFIDENTIALITY |
                               ISC_REQ_ALLOCATE_MEMORY | ISC_REQ_STREAM | ISC_REQ_MANUAL_CRED_VALIDATION;
constexpr ULONG kServerFlags = ASC_REQ_SEQUENCE_DETECT | ASC_REQ_REPLAY_DETECT | ASC_REQ_CONFIDENTIALITY |
                               ASC_REQ_ALLOCATE_MEMORY | ASC_REQ_STREAM;

bool SendAll(SOCKET sock, const char* data, size_t len) {
  while (len) {
    int n = send(sock, data, (int)std::min<size_t>(len, 1 << 20), 0);
    if (n <= 0) return false;
    data += n;
    len -= (size_t)n;
  }
  return true;
}

// Waits until the socket is readable or the deadline passes. 1 readable,
// 0 timed out, -1 error.
int WaitReadable(SOCKET sock, ULONGLONG deadline) {
  ULONGLONG now = GetTickCount64();
  if (now >= deadline) return 0;
  ULONGLONG left = deadline - now;
  fd_set set;
  FD_ZERO(&set);
  FD_SET(sock, &set);
  timeval tv{(long)(left / 1000), (long)((left % 1000) * 1000)};
  int r = select(0, &set, nullptr, nullptr, &tv);
  return r < 0 ? -1 : (r == 0 ? 0 : 1);
}

enum class ReadResult { kData, kClosed, kTimeout, kError };

ReadResult ReadMore(Session& s, ULONGLONG deadline) {
  int w = WaitReadable(s.sock, deadline);
  if (w == 0) return ReadResult::kTimeout;
  if (w < 0) return ReadResult::kError;
  char buf[16384];
  int n = recv(s.sock, buf, sizeof buf, 0);
  if (n == 0) return ReadResult::kClosed;
  if (n < 0) return ReadResult::kError;
  s.in.insert(s.in.end(), buf, buf + n);
  return ReadResult::kData;
}

void KeepExtra(Session& s, const SecBuffer& extra) {
  if (extra.BufferType == SECBUFFER_EXTRA && extra.cbBuffer > 0 && extra.cbBuffer <= s.in.size())
    s.in.erase(s.in.begin(), s.in.end() - extra.cbBuffer);
  else
    s.in.clear();
}

std::string ReadFailureText(ReadResult r) {
  switch (r) {
    case ReadResult::kClosed:
      return "The server closed the connection during the SSL/TLS handshake.";
    case ReadResult::kTimeout:
      return "No SSL/TLS handshake answer within " + std::to_string(g_timeoutMs / 1000) + " seconds.";
    default:
      return "Socket error " + std::to_string(WSAGetLastError()) + " during the SSL/TLS handshake.";
  }
}

// A TLS record begins with a content type of 20 to 23 and major version 3.
// Checked on the peer's first bytes so that a server that answers in plain
// text is reported as such at once rather than read as a huge record.
bool LooksLikeTlsRecord(const std::vector<char>& in) {
  unsigned char type = (unsigned char)in[0];
  return type >= 20 && type <= 23 && (in.size() < 2 || in[1] == 3);
}

// Drives InitializeSecurityContext or AcceptSecurityContext until the
// handshake is complete, fails or runs out of time.
bool Handshake(Session& s, char* errorText) {
  ULONGLONG deadline = GetTickCount64() + g_timeoutMs;
  bool first = true;
  bool checkedFirstBytes = false;
  for (;;) {
    // the server speaks second; the client's first call has no input
    if (s.server || !first) {
      if (s.in.empty()) {
        ReadResult r = ReadMore(s, deadline);
        if (r != ReadResult::kData) {
          SetErrorText(errorText, ReadFailureText(r));
          return false;
        }
      }
      if (!checkedFirstBytes) {
        checkedFirstBytes = true;
        if (!LooksLikeTlsRecord(s.in)) {
          SetErrorText(errorText, std::string("The ") + (s.server ? "client" : "server") +
                                      " did not answer with SSL/TLS; it may not be an SSL/TLS port.");
          return false;
        }
      }
    }
    SecBuffer inBufs[2] = {{(ULONG)s.in.size(), SECBUFFER_TOKEN, s.in.data()}, {0, SECBUFFER_EMPTY, nullptr}};
    SecBufferDesc inDesc{SECBUFFER_VERSION, 2, inBufs};
    SecBuffer outBuf{0, SECBUFFER_TOKEN, nullptr};
    SecBufferDesc outDesc{SECBUFFER_VERSION, 1, &outBuf};
    ULONG attrs = 0;
    SECURITY_STATUS st;
    if (s.server) {
      st = AcceptSecurityContext(&s.cred, s.haveCtx ? &s.ctx : nullptr, &inDesc, kServerFlags, 0, &s.ctx, &outDesc,
                                 &attrs, nullptr);
    } else {
      st = InitializeSecurityContextA(&s.cred, s.haveCtx ? &s.ctx : nullptr, nullptr, kClientFlags, 0, 0,
                                      first ? nullptr : &inDesc, 0, &s.ctx, &outDesc, &attrs, nullptr);
    }
    first = false;
    if (st == SEC_E_INCOMPLETE_MESSAGE) {
      ReadResult r = ReadMore(s, deadline);
      if (r != ReadResult::kData) {
        SetErrorText(errorText, ReadFailureText(r));
        return false;
      }
      continue;
    }
    if (st == SEC_E_OK || st == SEC_I_CONTINUE_NEEDED || (FAILED(st) && outBuf.cbBuffer)) s.haveCtx = true;
    bool sent = true;
    if (outBuf.pvBuffer) {
      if (outBuf.cbBuffer) sent = SendAll(s.sock, (const char*)outBuf.pvBuffer, outBuf.cbBuffer);
      FreeContextBuffer(outBuf.pvBuffer);
    }
    if (FAILED(st)) {
      SetErrorText(errorText, "SSL/TLS handshake failed: " + StatusText(st));
      return false;
    }
    if (!sent) {
      SetErrorText(errorText, "Socket error " + std::to_string(WSAGetLastError()) + " during the SSL/TLS handshake.");
      return false;
    }
    KeepExtra(s, inBufs[1]);
    if (st == SEC_E_OK) break;
    if (st != SEC_I_CONTINUE_NEEDED) {
      SetErrorText(errorText, "SSL/TLS handshake failed: " + StatusText(st));
      return false;
    }
  }
  SECURITY_STATUS q = QueryContextAttributesA(&s.ctx, SECPKG_ATTR_STREAM_SIZES, &s.sizes);
  if (q != SEC_E_OK) {
    SetErrorText(errorText, "SSL/TLS handshake failed: " + StatusText(q));
    return false;
  }
  return true;
}

// Decrypts what has been received, without reading the socket.
void DecryptBuffered(Session& s) {
  while (!s.in.empty() && !s.closed && !s.failed) {
    SecBuffer bufs[4] = {{(ULONG)s.in.size(), SECBUFFER_DATA, s.in.data()},
                         {0, SECBUFFER_EMPTY, nullptr},
                         {0, SECBUFFER_EMPTY, nullptr},
                         {0, SECBUFFER_EMPTY, nullptr}};
    SecBufferDesc desc{SECBUFFER_VERSION, 4, bufs};
    SECURITY_STATUS st = DecryptMessage(&s.ctx, &desc, 0, nullptr);
    if (st == SEC_E_INCOMPLETE_MESSAGE) return;
    if (st == SEC_I_CONTEXT_EXPIRED) {
      s.closed = true;
      s.in.clear();
      return;
    }
    if (st != SEC_E_OK) {  // renegotiation is not offered by this client
      s.failed = true;
      return;
    }
    size_t got = 0;
    const SecBuffer* extra = nullptr;
    for (const SecBuffer& b : bufs) {
      if (b.BufferType == SECBUFFER_DATA && b.cbBuffer) {
        s.plain.append((const char*)b.pvBuffer, b.cbBuffer);
        got += b.cbBuffer;
      }
      if (b.BufferType == SECBUFFER_EXTRA && b.cbBuffer) extra = &b;
    }
    // a peer's close_notify comes back as an empty successful record
    if (got == 0 && !extra) s.closed = true;
    if (extra) {
      std::vector<char> rest((const char*)extra->pvBuffer, (const char*)extra->pvBuffer + extra->cbBuffer);
      s.in.swap(rest);
    } else {
      s.in.clear();
    }
  }
}

size_t TakePlain(Session& s, char* buffer, int size) {
  size_t n = std::min<size_t>((size_t)size, s.plain.size() - s.plainPos);
  memcpy(buffer, s.plain.data() + s.plainPos, n);
  s.plainPos += n;
  if (s.plainPos == s.plain.size()) {
    s.plain.clear();
    s.plainPos = 0;
  }
  return n;
}
}  // namespace

void SetHandshakeTimeoutMs(DWORD ms) { g_timeoutMs = ms; }

bool ClientHandshake(Session& s, char* errorText) {
  s.server = false;
  return Handshake(s, errorText);
}

bool ServerHandshake(Session& s, char* errorText) {
  s.server = true;
  return Handshake(s, errorText);
}

int Send(Session& s, const char* data, int length) {
  if (length < 0 || s.failed) return -1;
  int total = 0;
  const ULONG maxChunk = s.sizes.cbMaximumMessage ? s.sizes.cbMaximumMessage : 16384;
  std::vector<char> record;
  while (total < length) {
    ULONG chunk = std::min<ULONG>(maxChunk, (ULONG)(length - total));
    record.assign(s.sizes.cbHeader + chunk + s.sizes.cbTrailer, 0);
    memcpy(record.data() + s.sizes.cbHeader, data + total, chunk);
    SecBuffer bufs[4] = {{s.sizes.cbHeader, SECBUFFER_STREAM_HEADER, record.data()},
                         {chunk, SECBUFFER_DATA, record.data() + s.sizes.cbHeader},
                         {s.sizes.cbTrailer, SECBUFFER_STREAM_TRAILER, record.data() + s.sizes.cbHeader + chunk},
                         {0, SECBUFFER_EMPTY, nullptr}};
    SecBufferDesc desc{SECBUFFER_VERSION, 4, bufs};
    if (EncryptMessage(&s.ctx, 0, &desc, 0) != SEC_E_OK) return -1;
    // the sizes that come back are the ones to send, not the ones given
    for (int i = 0; i < 3; ++i)
      if (bufs[i].cbBuffer && !SendAll(s.sock, (const char*)bufs[i].pvBuffer, bufs[i].cbBuffer)) return -1;
    total += (int)chunk;
  }
  return total;
}

int Recv(Session& s, char* buffer, int size) {
  if (size <= 0) return 0;
  for (;;) {
    DecryptBuffered(s);
    if (s.plainPos < s.plain.size()) return (int)TakePlain(s, buffer, size);
    if (s.closed) return 0;
    if (s.failed) return -1;
    ReadResult r = ReadMore(s, GetTickCount64() + g_timeoutMs);
    if (r == ReadResult::kClosed) {
      s.closed = true;
      return 0;
    }
    if (r == ReadResult::kTimeout) {
      WSASetLastError(WSAETIMEDOUT);
      return -1;
    }
    if (r == ReadResult::kError) return -1;
  }
}

bool DataPending(Session& s) {
  DecryptBuffered(s);
  return s.plainPos < s.plain.size();
}

void Shutdown(Session& s) {
  if (!s.haveCtx) return;
  if (!s.closed && !s.failed) {
    // tell the peer we are done (close_notify); nothing is waited for
    DWORD type = SCHANNEL_SHUTDOWN;
    SecBuffer tok{sizeof type, SECBUFFER_TOKEN, &type};
    SecBufferDesc tokDesc{SECBUFFER_VERSION, 1, &tok};
    if (ApplyControlToken(&s.ctx, &tokDesc) == SEC_E_OK) {
      SecBuffer outBuf{0, SECBUFFER_TOKEN, nullptr};
      SecBufferDesc outDesc{SECBUFFER_VERSION, 1, &outBuf};
      ULONG attrs = 0;
      SECURITY_STATUS st =
          s.server ? AcceptSecurityContext(&s.cred, &s.ctx, nullptr, kServerFlags, 0, nullptr, &outDesc, &attrs, nullptr)
                   : InitializeSecurityContextA(&s.cred, &s.ctx, nullptr, kClientFlags, 0, 0, nullptr, 0, nullptr,
                                                &outDesc, &attrs, nullptr);
      if (outBuf.pvBuffer) {
        if (!FAILED(st) && outBuf.cbBuffer) SendAll(s.sock, (const char*)outBuf.pvBuffer, outBuf.cbBuffer);
        FreeContextBuffer(outBuf.pvBuffer);
      }
    }
  }
  DeleteSecurityContext(&s.ctx);
  s.haveCtx = false;
}

std::string StatusText(SECURITY_STATUS status) {
  char* msg = nullptr;
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, (DWORD)status, 0, (LPSTR)&msg, 0, nullptr);
  std::string text;
  if (n && msg) {
    text = msg;
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ')) text.pop_back();
  }
  if (msg) LocalFree(msg);
  char code[32];
  snprintf(code, sizeof code, "0x%08lX", (unsigned long)status);
  return text.empty() ? std::string("error ") + code : text + " (" + code + ")";
}

void SetErrorText(char* errorText, const std::string& text) {
  if (!errorText) return;
  size_t n = std::min<size_t>(text.size(), SSL_ERROR_TEXT_SIZE - 1);
  memcpy(errorText, text.data(), n);
  errorText[n] = 0;
}
}  // namespace tlslink
