#include "dlls/userstore/file_bytes.h"

#include <windows.h>

namespace tarvex {
bool ReadFileBytes(const std::string& path, std::string* out) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size;
  bool ok = GetFileSizeEx(h, &size) && size.QuadPart < (1ll << 31);
  if (ok) {
    out->resize((size_t)size.QuadPart);
    size_t done = 0;
    while (ok && done < out->size()) {
      DWORD got = 0;
      DWORD want = (DWORD)std::min<size_t>(out->size() - done, 1u << 24);
      ok = ReadFile(h, out->data() + done, want, &got, nullptr) && got > 0;
      done += got;
    }
    out->resize(done);
  }
  CloseHandle(h);
  return ok;
}
}  // namespace tarvex
