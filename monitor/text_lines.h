// Line reader of the gateway's message and MMS header files: a line starts
// at the first byte that is neither zero nor a control or blank byte (1 to
// 32), so blank lines and leading blanks vanish, and ends at CR, LF or zero.
#pragma once
#include <cstddef>
#include <string_view>

namespace tarvex {
class TextLines {
 public:
  explicit TextLines(std::string_view text) : text_(text) {}
  // The next non-empty line, without its end; false at the end of the text.
  bool Next(std::string_view& line) {
    while (pos_ < text_.size() && (unsigned char)text_[pos_] <= 32) ++pos_;
    if (pos_ >= text_.size()) return false;
    size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] != '\r' && text_[pos_] != '\n' && text_[pos_] != '\0') ++pos_;
    line = text_.substr(start, pos_ - start);
    return true;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};
}  // namespace tarvex
