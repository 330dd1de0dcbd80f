// The prompt reader of IP modems: a terminal server talks telnet, so the
// commands it puts in front of its data are answered and taken out before
// the data is searched for one of several alternative prompts.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex::modem {
inline constexpr size_t kPromptBufferSize = 2048;  // received bytes + NUL
inline constexpr size_t kPromptPatternMax = 1023;

namespace telnet {
inline constexpr unsigned char kIac = 255, kDont = 254, kDo = 253, kWont = 252, kWill = 251,
                               kSb = 250, kSe = 240, kSuppressGoAhead = 3;
}

// The telnet state of one prompt wait.
class TelnetFilter {
 public:
  // Handles the commands at the front of data and removes them; appends the
  // three-byte replies to send, in order, to replies. A command not yet
  // complete stays in data until more bytes arrive. Commands after other
  // data (and an escaped 255 255) stay as data.
  void Consume(std::string& data, std::vector<std::string>& replies);

 private:
  bool offered_ = false;  // the SUPPRESS-GO-AHEAD offer went out in this wait
};

// One prompt wait's received data: the telnet commands taken out, kept
// below kPromptBufferSize bytes, searched after every read.
class PromptWait {
 public:
  explicit PromptWait(std::string_view pattern);
  // How many bytes the next read may bring.
  size_t Room() const { return kPromptBufferSize - 1 - data_.size(); }
  // Adds received bytes (at most Room()); appends the replies to send.
  // True when an alternative of the pattern is in the data.
  bool Feed(std::string_view bytes, std::vector<std::string>& replies);
  const std::string& Data() const { return data_; }

 private:
  std::vector<std::string> alternatives_;
  TelnetFilter filter_;
  std::string data_;
};

// The pattern's alternatives: split at every "+++", ending at the first
// empty one, from a working copy cut to kPromptPatternMax characters.
std::vector<std::string> PromptAlternatives(std::string_view pattern);
// True when any alternative occurs in data, exact and case-sensitive.
bool FindPrompt(std::string_view data, const std::vector<std::string>& alternatives);
// The login hint of a server that was not given a user name: "Username",
// "User" or "Login" without regard to case.
bool AsksForLogin(std::string_view data);
}  // namespace tarvex::modem
