// The command line comes from whoever starts the program.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view line(reinterpret_cast<const char*>(data), size);
  std::string_view args = tarvex::CommandLineArguments(line);
  // the arguments are the tail of the line, never more
  if (args.size() > line.size() || line.substr(line.size() - args.size()) != args) __builtin_trap();
  // the program name ends at its closing quote or first blank
  if (!args.empty() && args.size() == line.size() && !line.empty() && line[0] != ' ' && line[0] != '\t')
    __builtin_trap();
  tarvex::ParseCommandLine(args);
  return 0;
}
