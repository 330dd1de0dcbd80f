#include "modem/unescape_crlf.h"

namespace tarvex::modem {
namespace {
void Replace(std::string& text, char letter, char byte) {
  size_t out = 0;
  for (size_t in = 0; in < text.size(); ++in) {
    if (text[in] == '\\' && in + 1 < text.size() && text[in + 1] == letter) {
      text[out++] = byte;
      ++in;
    } else {
      text[out++] = text[in];
    }
  }
  text.resize(out);
}
}  // namespace

void UnescapeCrLf(std::string& text) {
  Replace(text, 'r', '\r');
  Replace(text, 'n', '\n');
}
}  // namespace tarvex::modem
