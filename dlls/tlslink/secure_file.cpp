#include "dlls/tlslink/secure_file.h"

#include <windows.h>
#include <sddl.h>

namespace tarvex::tls {
namespace {
std::string CurrentUserSid() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
  std::string sid;
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<unsigned char> buf(size ? size : 1);
  if (GetTokenInformation(token, TokenUser, buf.data(), size, &size)) {
    char* text = nullptr;
    if (ConvertSidToStringSidA(((TOKEN_USER*)buf.data())->User.Sid, &text)) {
      sid = text;
      LocalFree(text);
    }
  }
  CloseHandle(token);
  return sid;
}

bool WriteHandle(HANDLE h, const void* data, size_t size) {
  DWORD written = 0;
  bool ok = WriteFile(h, data, (DWORD)size, &written, nullptr) && written == size;
  return CloseHandle(h) && ok;
}
}  // namespace

bool WriteRestrictedFile(const std::string& path, const std::vector<unsigned char>& data) {
  std::string user = CurrentUserSid();
  if (user.empty()) return false;
  // P: protected, nothing inherited from the directory
  // Administrators are left out on purpose: they can take ownership when
  // they must, and Wine maps an extra group entry to Unix group access.
  std::string sddl = "D:P(A;;FA;;;SY)(A;;FA;;;" + user + ")";
  PSECURITY_DESCRIPTOR sd = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl.c_str(), SDDL_REVISION_1, &sd, nullptr)) return false;
  // A file that already exists keeps its DACL on CREATE_ALWAYS, so start anew.
  DeleteFileA(path.c_str());
  SECURITY_ATTRIBUTES sa{sizeof sa, sd, FALSE};
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, &sa, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  LocalFree(sd);
  if (h == INVALID_HANDLE_VALUE) return false;
  return WriteHandle(h, data.data(), data.size());
}

bool WriteWholeFile(const std::string& path, const std::string& data) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  return WriteHandle(h, data.data(), data.size());
}
}  // namespace tarvex::tls
