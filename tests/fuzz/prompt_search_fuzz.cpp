// Prompt patterns come from hand-edited PELDOR.INI lines and the data from
// the network: the search takes any of both, never holds more than the
// buffer and finds what a plain search finds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "modem/telnet_prompt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tarvex::modem;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t cut = input.find('\n');
  std::string_view pattern = input.substr(0, cut);
  std::string_view rest = cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);
  std::vector<std::string> alternatives = PromptAlternatives(pattern);
  for (const std::string& a : alternatives)
    if (a.empty() || a.size() > kPromptPatternMax || a.find("+++") != std::string::npos)
      __builtin_trap();
  PromptWait wait(pattern);
  std::vector<std::string> replies;
  while (!rest.empty()) {
    size_t n = std::min<size_t>(rest.size(), std::max<size_t>(1, wait.Room() / 3));
    bool found = wait.Feed(rest.substr(0, n), replies);
    rest.remove_prefix(n);
    if (wait.Data().size() >= kPromptBufferSize) __builtin_trap();
    if (found != FindPrompt(wait.Data(), alternatives)) __builtin_trap();
    if (found) break;
  }
  return 0;
}
