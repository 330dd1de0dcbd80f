#include "tests/support/msgbox_recorder.h"

namespace tarvex::test {
MessageBoxRecorder::MessageBoxRecorder() {
  SetMessageBoxHook([this](const MessageBoxCall& c) {
    calls.push_back(c);
    if (answers_.empty()) return fallback;
    int b = answers_.front();
    answers_.pop_front();
    return b;
  });
}
MessageBoxRecorder::~MessageBoxRecorder() { SetMessageBoxHook(nullptr); }
}  // namespace tarvex::test
