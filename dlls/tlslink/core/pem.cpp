#include "dlls/tlslink/core/pem.h"

namespace tarvex {
namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}
}  // namespace

std::string PemEncode(std::string_view label, const der::Bytes& der) {
  std::string b64;
  for (size_t i = 0; i < der.size(); i += 3) {
    uint32_t v = (uint32_t)der[i] << 16;
    if (i + 1 < der.size()) v |= (uint32_t)der[i + 1] << 8;
    if (i + 2 < der.size()) v |= der[i + 2];
    b64 += kAlphabet[(v >> 18) & 63];
    b64 += kAlphabet[(v >> 12) & 63];
    b64 += i + 1 < der.size() ? kAlphabet[(v >> 6) & 63] : '=';
    b64 += i + 2 < der.size() ? kAlphabet[v & 63] : '=';
  }
  std::string out = "-----BEGIN " + std::string(label) + "-----\r\n";
  for (size_t i = 0; i < b64.size(); i += 64) out += b64.substr(i, 64) + "\r\n";
  out += "-----END " + std::string(label) + "-----\r\n";
  return out;
}

std::optional<der::Bytes> PemDecode(std::string_view text, std::string_view label) {
  std::string begin = "-----BEGIN " + std::string(label) + "-----";
  std::string end = "-----END " + std::string(label) + "-----";
  size_t b = text.find(begin);
  if (b == std::string_view::npos) return std::nullopt;
  b += begin.size();
  size_t e = text.find(end, b);
  if (e == std::string_view::npos) return std::nullopt;
  der::Bytes out;
  uint32_t acc = 0;
  int bits = 0;
  bool padded = false;
  for (char c : text.substr(b, e - b)) {
    if (c == '\r' || c == '\n' || c == ' ' || c == '\t') continue;
    if (c == '=') {
      padded = true;
      continue;
    }
    int s = Sextet(c);
    if (s < 0 || padded) return std::nullopt;
    acc = (acc << 6) | (uint32_t)s;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back((uint8_t)((acc >> bits) & 0xFF));
    }
  }
  if (out.empty()) return std::nullopt;
  return out;
}

std::optional<der::Bytes> DerFromPemOrDer(std::string_view text, std::string_view label) {
  if (!text.empty() && (uint8_t)text[0] == der::kSequence) return der::Bytes(text.begin(), text.end());
  return PemDecode(text, label);
}
}  // namespace tarvex
