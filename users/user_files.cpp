#include "users/user_files.h"

#include <windows.h>

#include <functional>
#include <map>

#include "base/clock.h"
#include "win/config.h"
#include "monitor/counter_disk.h"
#include "users/credit.h"
#include "users/user_name.h"

namespace tarvex::users {
namespace {
constexpr uint32_t kRetryMs = 100;
constexpr uint32_t kBusyWaitMs = 60000;
constexpr uint32_t kCreateWaitMs = 2000;

std::string CreditPath(const std::string& userName) {
  std::string dir = UserDirectory(userName);
  return dir.empty() ? std::string() : dir + "SMS.CTR";
}

// Opens the credit file, riding over the service's short holds: retried every
// 100 ms while the open fails and the file still exists (or, when creating,
// for as long as the open fails), up to `waitMs`.
HANDLE OpenCredit(const std::string& path, DWORD access, DWORD share, DWORD disposition, uint32_t waitMs) {
  for (uint32_t waited = 0;; waited += kRetryMs) {
    HANDLE f = CreateFileA(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f != INVALID_HANDLE_VALUE) return f;
    if (waited >= waitMs) return INVALID_HANDLE_VALUE;
    if (disposition == OPEN_EXISTING && GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES)
      return INVALID_HANDLE_VALUE;
    GetClock().SleepMs(kRetryMs);
  }
}

bool ReadAllSmall(HANDLE f, std::string* bytes) {
  LARGE_INTEGER size = {};
  if (!GetFileSizeEx(f, &size)) return false;
  bytes->clear();
  if (size.QuadPart > (LONGLONG)kCreditFileSize) return true;  // any other length reads 0
  bytes->resize((size_t)size.QuadPart);
  DWORD got = 0;
  if (!bytes->empty() && !ReadFile(f, bytes->data(), (DWORD)bytes->size(), &got, nullptr)) return false;
  bytes->resize(got);
  return true;
}

bool WriteBalance(HANDLE f, int64_t balance) {
  std::string b = CreditToBytes(balance);
  DWORD put = 0;
  LARGE_INTEGER zero = {};
  // a file of another length read as 0; it is cut to the 8 bytes it now holds
  return SetFilePointerEx(f, zero, nullptr, FILE_BEGIN) && WriteFile(f, b.data(), (DWORD)b.size(), &put, nullptr) &&
         put == b.size() && SetEndOfFile(f);
}

// Every year from 2000 to this one whose file exists.
std::vector<std::string> StatsLinesFrom(const std::function<std::string(int)>& pathOf) {
  monitor::DiskCounterFiles files;
  std::map<int, monitor::CounterYear> years;
  int now = monitor::LocalCounterDate().year;
  for (int year = kFirstStatsYear; year <= now; ++year) {
    std::string bytes;
    if (files.ReadHead(pathOf(year), monitor::kCounterFileBytes, bytes))
      years.emplace(year, monitor::ParseCounterYear(bytes));
  }
  return StatsLines(years);
}
}  // namespace

std::string UserDirectory(const std::string& userName) {
  if (!IsSafeUserName(userName)) return {};
  std::string users = UsersDir();
  CreateDirectoryA(users.c_str(), nullptr);
  std::string dir = users + userName + "\\";
  CreateDirectoryA(dir.c_str(), nullptr);
  return dir;
}

bool CreditFileExists(const std::string& userName) {
  if (!IsSafeUserName(userName)) return false;
  std::string path = UsersDir() + userName + "\\SMS.CTR";
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool EnsureCreditFile(const std::string& userName) {
  std::string path = CreditPath(userName);
  if (path.empty()) return false;
  HANDLE f = OpenCredit(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, OPEN_ALWAYS, kCreateWaitMs);
  if (f == INVALID_HANDLE_VALUE) return false;
  CloseHandle(f);
  return true;
}

bool DeleteCreditFile(const std::string& userName) {
  if (!CreditFileExists(userName)) return true;
  std::string path = UsersDir() + userName + "\\SMS.CTR";
  for (uint32_t waited = 0;; waited += kRetryMs) {
    if (DeleteFileA(path.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND) return true;
    if (waited >= kCreateWaitMs) return false;
    GetClock().SleepMs(kRetryMs);
  }
}

bool ResetCreditFile(const std::string& userName) {
  std::string path = CreditPath(userName);
  if (path.empty()) return false;
  HANDLE f = OpenCredit(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, OPEN_ALWAYS, kBusyWaitMs);
  if (f == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER zero = {};
  bool ok = SetFilePointerEx(f, zero, nullptr, FILE_BEGIN) && SetEndOfFile(f);
  CloseHandle(f);
  return ok;
}

int64_t ChargeCredits(const std::string& userName, int64_t amount, std::string* message, bool readOnly) {
  if (IsLocalSystem(userName) || !CreditFileExists(userName)) return kUnlimitedCredit;
  std::string path = CreditPath(userName);
  HANDLE f = readOnly ? OpenCredit(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING, kBusyWaitMs)
                      : OpenCredit(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING, kBusyWaitMs);
  if (f == INVALID_HANDLE_VALUE) return kUnlimitedCredit;
  std::string bytes;
  if (!ReadAllSmall(f, &bytes)) {
    CloseHandle(f);
    return kUnlimitedCredit;  // never overwrite a balance that could not be read
  }
  ChargeResult r = Charge(CreditFromBytes(bytes), amount);
  if (r.exceeded && message) *message = CreditLimitMessage(userName);
  if (!readOnly) WriteBalance(f, r.newBalance);
  CloseHandle(f);
  return r.result;
}

QuotaCounts ReadQuota(const std::string& userName) {
  std::string dir = UserDirectory(userName);
  if (dir.empty()) return {};
  monitor::DiskCounterFiles files;
  monitor::CounterDate today = monitor::LocalCounterDate();
  return QuotaFor(monitor::ReadCounterYear(files, dir + QuotaFileName(today.year)), today);
}

std::vector<std::string> UserStatsLines(const std::string& userName) {
  std::string dir = UserDirectory(userName);
  if (dir.empty()) return {};
  return StatsLinesFrom([&](int year) { return dir + QuotaFileName(year); });
}

std::vector<std::string> ConnectionStatsLines(const std::string& sectionName) {
  std::string dir = PrivateDataDir();
  return StatsLinesFrom([&](int year) { return dir + ConnectionCounterFileName(sectionName, year); });
}
}  // namespace tarvex::users
