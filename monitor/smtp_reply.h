// Reading one SMTP reply: bytes are collected until the last line of a reply
// (three digits, then a blank or the end of the line) has arrived, within
// bounded waits on the clock seam.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/clock.h"

namespace tarvex {
inline constexpr size_t kReplyBufferStart = 4096;
// A reply longer than this is cut off; the server is not worth waiting for.
inline constexpr size_t kReplyMaxBytes = 1048575;

// The text of one reply as it arrives. Zero bytes are kept as blanks, so
// the text reads as one string however the server pads it.
class SmtpReplyBuffer {
 public:
  SmtpReplyBuffer();
  void Append(const char* data, size_t n);
  // A line ending in LF (CR LF) that is the last line of a reply has arrived.
  bool Complete() const { return complete_; }
  // More than kReplyMaxBytes collected.
  bool Full() const { return text_.size() > kReplyMaxBytes; }
  const std::string& Text() const { return text_; }
  size_t Capacity() const { return text_.capacity(); }

 private:
  std::string text_;
  size_t lineStart_ = 0;  // first line not yet looked at
  bool complete_ = false;
};

// True when `line` (without its line end) is the last line of a reply:
// three digits followed by a blank, or three digits alone.
bool IsLastReplyLine(std::string_view line);

// The code of the first last-line of `text` (an unterminated final piece
// counts when it already shows the code and its blank), or -1.
int SmtpReplyCode(std::string_view text);

// Accepted when that code begins with '2', '3' or '0'.
bool SmtpReplyAccepted(std::string_view text);

// Where the reply bytes come from (a socket, or a TLS session on it).
class ReplySource {
 public:
  virtual ~ReplySource() = default;
  // 1 when a read would not block (for TLS also: decrypted bytes waiting),
  // 0 when nothing arrived within ms, -1 when the wait failed.
  virtual int WaitReadable(uint32_t ms) = 0;
  // How many bytes to ask for now; 0 means nothing is waiting (the peer
  // closed the connection).
  virtual size_t Waiting() = 0;
  // Reads up to n bytes; 0 or less on failure.
  virtual int Read(char* out, size_t n) = 0;
};

struct SmtpReply {
  std::string text;
  bool complete = false;
  bool accepted = false;
};

// Reads one reply. Ends without a complete reply when a wait times out, the
// source reports nothing waiting, a read fails, no byte arrived for longer
// than the timeout, the whole reply took longer than kReplyTotalFactor
// timeouts (a server trickling bytes), or the text grew past kReplyMaxBytes.
inline constexpr unsigned kReplyTotalFactor = 4;
SmtpReply ReadSmtpReply(ReplySource& source, Clock& clock, unsigned timeoutSeconds);
}  // namespace tarvex
