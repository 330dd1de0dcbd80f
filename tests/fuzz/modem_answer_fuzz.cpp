// Modem answers are whatever arrives on a serial line: line noise at a wrong
// speed, a modem's own dialect, or a telnet peer. The scanners and the whole
// test sequence must take any bytes without reading past them or looping.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "modem/at_answer.h"
#include "modem/at_channel.h"
#include "modem/device_name.h"
#include "modem/modem_test_rules.h"

namespace {
using namespace tarvex::modem;

// Answers each read with the next piece of the input (pieces end at 0xFF).
class FuzzModem : public AtChannel {
 public:
  explicit FuzzModem(std::string_view data) : data_(data) {}
  bool Send(std::string_view) override {
    ++sends;
    if (!data_.empty() && data_[0] == '\x01') {  // a failing write now and then
      data_.remove_prefix(1);
      return false;
    }
    return true;
  }
  std::string Read(unsigned) override {
    size_t end = data_.find('\xff');
    std::string piece(data_.substr(0, end == std::string_view::npos ? data_.size() : end));
    data_.remove_prefix(end == std::string_view::npos ? data_.size() : end + 1);
    if (piece.size() > kResponseMax) piece.resize(kResponseMax);
    return piece;
  }
  void Pause(uint32_t ms) override { paused += ms; }
  size_t sends = 0;
  uint64_t paused = 0;

 private:
  std::string_view data_;
};

struct Silent : TestReport {
  size_t boxes = 0;
  std::string last;
  void Show(const std::string& text, bool) override {
    ++boxes;
    last = text;
  }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  bool ok = IsOk(text);
  if (ok && !EndsResponse(text)) __builtin_trap();
  if (AnnouncesResetFlag(text) && text.find("+CFUN:") == std::string_view::npos) __builtin_trap();
  if (RadioIsOff(text) && text.find("+CFUN:") == std::string_view::npos) __builtin_trap();
  Operator op = OperatorState(text);
  if (op == Operator::Registered && text.find(',') == std::string_view::npos) __builtin_trap();
  if (op == Operator::NoAnswer && text.find("+COPS:") != std::string_view::npos) __builtin_trap();
  FormOf(text);
  if (SavedPortName(text).size() > kPortNameMax) __builtin_trap();
  if (RecoveryPortName(text).size() > kPortNameMax + 1) __builtin_trap();
  if (WithAnswer("Invalid PIN --\r\n\r\n", text).size() > kMessageMax) __builtin_trap();

  FuzzModem modem(text);
  Silent report;
  bool passed = RunModemTest(modem, size % 2 ? "1234" : "", report);
  // Every outcome shows a message; the longest run is bounded (network wait,
  // storage queries and eight service attempts).
  if (report.boxes == 0) __builtin_trap();
  if (passed != (report.last == "Modem successfully tested!")) __builtin_trap();
  if (modem.sends > 200) __builtin_trap();
  if (report.last.size() > kMessageMax) __builtin_trap();
  return 0;
}
