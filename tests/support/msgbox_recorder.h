// Answers message boxes in-process and records what they said.
#pragma once
#include <deque>
#include <vector>

#include "win/msgbox.h"

namespace tarvex::test {
class MessageBoxRecorder {
 public:
  MessageBoxRecorder();
  ~MessageBoxRecorder();
  // Answers given in order; when they run out, `fallback` is pressed.
  void Answer(int button) { answers_.push_back(button); }
  int fallback = IDOK;
  std::vector<MessageBoxCall> calls;

 private:
  std::deque<int> answers_;
};
}  // namespace tarvex::test
