#include "monitor/smtp_reply.h"

#include <algorithm>

namespace tarvex {
namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool StartsWithCode(std::string_view line) {
  return line.size() >= 3 && IsDigit(line[0]) && IsDigit(line[1]) && IsDigit(line[2]);
}

std::string_view WithoutLineEnd(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}
}  // namespace

SmtpReplyBuffer::SmtpReplyBuffer() { text_.reserve(kReplyBufferStart); }

void SmtpReplyBuffer::Append(const char* data, size_t n) {
  if (n == 0) return;
  if (text_.size() + n > text_.capacity()) {
    size_t grown = text_.capacity() + text_.capacity() / 2;
    text_.reserve(std::max(grown, text_.size() + n));
  }
  for (size_t i = 0; i < n; ++i) text_ += data[i] == '\0' ? ' ' : data[i];
  while (!complete_) {
    size_t end = text_.find('\n', lineStart_);
    if (end == std::string::npos) break;
    std::string_view line(text_.data() + lineStart_, end - lineStart_ + 1);
    if (IsLastReplyLine(WithoutLineEnd(line))) complete_ = true;
    lineStart_ = end + 1;
  }
}

bool IsLastReplyLine(std::string_view line) {
  return StartsWithCode(line) && (line.size() == 3 || line[3] == ' ');
}

int SmtpReplyCode(std::string_view text) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start + 1);
    bool terminated = end != std::string_view::npos;
    std::string_view bare = WithoutLineEnd(line);
    // an unterminated piece counts once its code and blank are there
    bool last = terminated ? IsLastReplyLine(bare) : (StartsWithCode(bare) && bare.size() > 3 && bare[3] == ' ');
    if (last) return (bare[0] - '0') * 100 + (bare[1] - '0') * 10 + (bare[2] - '0');
    if (!terminated) break;
    start = end + 1;
  }
  return -1;
}

bool SmtpReplyAccepted(std::string_view text) {
  int code = SmtpReplyCode(text);
  if (code < 0) return false;
  int first = code / 100;
  return first == 2 || first == 3 || first == 0;
}

SmtpReply ReadSmtpReply(ReplySource& source, Clock& clock, unsigned timeoutSeconds) {
  const uint64_t timeoutMs = uint64_t(timeoutSeconds) * 1000;
  const uint64_t start = clock.NowMs();
  uint64_t lastByte = start;
  SmtpReplyBuffer buffer;
  std::string chunk;
  while (!buffer.Complete() && !buffer.Full()) {
    uint64_t now = clock.NowMs();
    uint64_t quiet = now - lastByte;
    if (quiet > timeoutMs || now - start >= timeoutMs * kReplyTotalFactor) break;
    uint64_t wait = std::min(timeoutMs - std::min(quiet, timeoutMs), timeoutMs * kReplyTotalFactor - (now - start));
    if (source.WaitReadable(uint32_t(wait)) <= 0) break;
    size_t n = source.Waiting();
    if (n == 0) break;
    // never more than one byte past the limit
    n = std::min(n, kReplyMaxBytes + 1 - buffer.Text().size());
    chunk.resize(n);
    int got = source.Read(chunk.data(), n);
    if (got <= 0) break;
    buffer.Append(chunk.data(), std::min(size_t(got), n));
    lastByte = clock.NowMs();
  }
  SmtpReply reply;
  reply.complete = buffer.Complete();
  reply.text = buffer.Text();
  reply.accepted = SmtpReplyAccepted(reply.text);
  return reply;
}
}  // namespace tarvex
