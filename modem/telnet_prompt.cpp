#include "modem/telnet_prompt.h"

#include <algorithm>
#include <cctype>

namespace tarvex::modem {
namespace {
using namespace telnet;

std::string Reply(unsigned char verb, unsigned char option) {
  return std::string{static_cast<char>(kIac), static_cast<char>(verb), static_cast<char>(option)};
}

unsigned char At(const std::string& data, size_t i) { return static_cast<unsigned char>(data[i]); }
}  // namespace

void TelnetFilter::Consume(std::string& data, std::vector<std::string>& replies) {
  while (data.size() >= 2 && At(data, 0) == kIac && At(data, 1) >= kSe) {
    unsigned char verb = At(data, 1);
    if (verb == kIac) return;  // an escaped data byte 255
    size_t taken = 2;
    if (verb >= kWill) {
      if (data.size() < 3) return;  // the option byte is still on its way
      unsigned char option = At(data, 2);
      if (verb == kDo) {
        if (!offered_) {
          offered_ = true;
          replies.push_back(Reply(kDo, kSuppressGoAhead));
          replies.push_back(Reply(kWill, kSuppressGoAhead));
        }
        replies.push_back(Reply(option == kSuppressGoAhead ? kWill : kWont, option));
      } else if (verb == kDont) {
        replies.push_back(Reply(kWont, option));
      }
      taken = 3;
    } else if (verb == kSb) {
      // Everything through the closing IAC SE; all that came when it has not.
      size_t end = data.find("\xff\xf0", 2);
      taken = end == std::string::npos ? data.size() : end + 2;
    }
    data.erase(0, taken);
  }
}

std::vector<std::string> PromptAlternatives(std::string_view pattern) {
  std::string copy(pattern.substr(0, kPromptPatternMax));
  copy = copy.substr(0, copy.find('\0'));
  std::vector<std::string> alternatives;
  size_t start = 0;
  while (start < copy.size()) {
    size_t end = copy.find("+++", start);
    if (end == start) break;  // an empty alternative ends the list
    if (end == std::string::npos) end = copy.size();
    alternatives.push_back(copy.substr(start, end - start));
    start = end + 3;
  }
  return alternatives;
}

bool FindPrompt(std::string_view data, const std::vector<std::string>& alternatives) {
  if (data.empty()) return false;
  return std::any_of(alternatives.begin(), alternatives.end(), [&](const std::string& a) {
    return data.find(a) != std::string_view::npos;
  });
}

bool AsksForLogin(std::string_view data) {
  std::string lower(data);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // "user" covers "username".
  return lower.find("user") != std::string::npos || lower.find("login") != std::string::npos;
}

PromptWait::PromptWait(std::string_view pattern) : alternatives_(PromptAlternatives(pattern)) {}

bool PromptWait::Feed(std::string_view bytes, std::vector<std::string>& replies) {
  data_.append(bytes.substr(0, Room()));
  filter_.Consume(data_, replies);
  bool found = FindPrompt(data_, alternatives_);
  // A full buffer would take no further reads: keep the newest bytes, enough
  // for any alternative to complete in the next read.
  if (!found && Room() == 0) data_.erase(0, data_.size() - kPromptPatternMax);
  return found;
}
}  // namespace tarvex::modem
