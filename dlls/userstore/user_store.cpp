// The user account file, shared with the gateway service. Every handle keeps
// the records in memory and checks, on each call, a generation number that
// writers bump in a small lock file beside the store, so another process's
// change is seen at once without re-reading 50 MB per call. Writers hold an
// exclusive range lock on that file, write the whole store to a new file and
// move it over the old one: a crash leaves the old store or the new one,
// never a torn one. Readers load under a shared lock.
#include <windows.h>

#include <cstring>
#include <mutex>
#include <set>
#include <string>

#include "app/libs/userstore.h"
#include "dlls/userstore/core/user_store_image.h"
#include "dlls/userstore/file_bytes.h"
#include "dlls/userstore/paths.h"

namespace {
using tarvex::users::Records;

constexpr DWORD kLockOffset = 0x10000;  // beyond the generation bytes
constexpr int kLockWaitMs = 10000;

struct Store {
  std::mutex m;
  std::string path;
  std::string tempPath;
  HANDLE lockFile = INVALID_HANDLE_VALUE;
  bool writable = false;
  bool loaded = false;
  bool valid = false;  // the file was whole and undamaged at the last load
  uint64_t generation = 0;
  uint64_t size = 0;
  uint64_t writeTime = 0;
  Records records;
};

std::mutex g_handlesLock;
std::set<Store*> g_handles;

Store* FromHandle(HANDLE h) {
  std::lock_guard<std::mutex> l(g_handlesLock);
  auto it = g_handles.find((Store*)h);
  return it == g_handles.end() ? nullptr : *it;
}

uint64_t ReadGeneration(Store& s) {
  OVERLAPPED o = {};
  uint64_t g = 0;
  DWORD got = 0;
  if (!ReadFile(s.lockFile, &g, sizeof g, &got, &o) || got != sizeof g) return 0;
  return g;
}

bool WriteGeneration(Store& s, uint64_t g) {
  OVERLAPPED o = {};
  DWORD put = 0;
  return WriteFile(s.lockFile, &g, sizeof g, &put, &o) && put == sizeof g;
}

// The store file's size and write time: a store replaced by hand (a restored
// backup) changes them even though no writer bumped the generation.
bool FileStamp(const std::string& path, uint64_t* size, uint64_t* writeTime) {
  WIN32_FILE_ATTRIBUTE_DATA a;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &a)) {
    *size = *writeTime = 0;
    return GetLastError() == ERROR_FILE_NOT_FOUND;
  }
  *size = (uint64_t)a.nFileSizeHigh << 32 | a.nFileSizeLow;
  *writeTime = (uint64_t)a.ftLastWriteTime.dwHighDateTime << 32 | a.ftLastWriteTime.dwLowDateTime;
  return true;
}

class RangeLock {
 public:
  RangeLock(HANDLE f, bool exclusive) : f_(f) {
    DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    for (int waited = 0; waited <= kLockWaitMs; waited += 2) {
      OVERLAPPED o = {};
      o.Offset = kLockOffset;
      if (LockFileEx(f_, flags, 0, 1, 0, &o)) {
        held_ = true;
        return;
      }
      Sleep(2);
    }
  }
  ~RangeLock() {
    if (!held_) return;
    OVERLAPPED o = {};
    o.Offset = kLockOffset;
    UnlockFileEx(f_, 0, 1, 0, &o);
  }
  bool held() const { return held_; }

 private:
  HANDLE f_;
  bool held_ = false;
};

// Loads the file; called with a lock held. A missing file is an empty store.
void Load(Store& s, uint64_t generation) {
  s.loaded = true;
  s.generation = generation;
  FileStamp(s.path, &s.size, &s.writeTime);
  std::string bytes;
  if (!tarvex::ReadFileBytes(s.path, &bytes)) {
    s.records.Clear();
    s.valid = GetLastError() == ERROR_FILE_NOT_FOUND;
    return;
  }
  s.valid = tarvex::users::Parse(bytes, &s.records, nullptr);
}

// Makes the in-memory records current; false when the store is unreadable.
bool Current(Store& s) {
  uint64_t g = ReadGeneration(s);
  uint64_t size = 0, writeTime = 0;
  bool stamped = FileStamp(s.path, &size, &writeTime);
  if (s.loaded && g == s.generation && stamped && size == s.size && writeTime == s.writeTime) return s.valid;
  RangeLock lock(s.lockFile, false);
  if (!lock.held()) return false;
  Load(s, ReadGeneration(s));
  return s.valid;
}

bool WriteAll(HANDLE f, const char* data, size_t n) {
  while (n > 0) {
    DWORD put = 0;
    DWORD chunk = (DWORD)std::min<size_t>(n, 1u << 24);
    if (!WriteFile(f, data, chunk, &put, nullptr) || put == 0) return false;
    data += put;
    n -= put;
  }
  return true;
}

// Applies one change under the exclusive lock and replaces the file.
template <typename Change>
BOOL Modify(Store& s, Change change) {
  if (!s.writable) return FALSE;
  RangeLock lock(s.lockFile, true);
  if (!lock.held()) return FALSE;
  uint64_t g = ReadGeneration(s);
  uint64_t size = 0, writeTime = 0;
  FileStamp(s.path, &size, &writeTime);
  if (!s.loaded || g != s.generation || size != s.size || writeTime != s.writeTime) Load(s, g);
  if (!s.valid) return FALSE;  // never overwrite a damaged store
  if (!change(s.records)) return FALSE;

  uint64_t next = g + 1;
  std::string header = tarvex::users::Header(s.records, next);
  HANDLE f = CreateFileA(s.tempPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  bool ok = f != INVALID_HANDLE_VALUE;
  if (ok) {
    ok = WriteAll(f, header.data(), header.size()) &&
         WriteAll(f, s.records.Bytes().data(), s.records.Bytes().size()) && FlushFileBuffers(f);
    CloseHandle(f);
  }
  // a reader outside this library may hold the old file for a moment
  for (int tries = 0; ok; ++tries) {
    if (MoveFileExA(s.tempPath.c_str(), s.path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) break;
    if (tries >= 250) ok = false;
    else Sleep(4);
  }
  if (!ok) {
    DeleteFileA(s.tempPath.c_str());
    s.loaded = false;  // the change did not reach the file
    return FALSE;
  }
  WriteGeneration(s, next);
  s.generation = next;
  FileStamp(s.path, &s.size, &s.writeTime);
  return TRUE;
}
}  // namespace

USERSTORE_API BOOL SMSOpenUserFile(HANDLE* handle, DWORD access) {
  if (!handle) return FALSE;
  *handle = nullptr;
  auto* s = new Store;
  std::string dir = tarvex::AccountsDir();
  s->path = dir + "USERSTORE.DAT";
  s->tempPath = dir + "USERSTORE." + std::to_string(GetCurrentProcessId()) + "." +
                std::to_string((uintptr_t)s) + ".TMP";
  s->writable = (access & GENERIC_WRITE) != 0;
  std::string lockPath = dir + "USERSTORE.LCK";
  s->lockFile = CreateFileA(lockPath.c_str(), GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (s->lockFile == INVALID_HANDLE_VALUE && !s->writable)
    s->lockFile = CreateFileA(lockPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (s->lockFile == INVALID_HANDLE_VALUE || !Current(*s)) {
    if (s->lockFile != INVALID_HANDLE_VALUE) CloseHandle(s->lockFile);
    delete s;
    return FALSE;
  }
  {
    std::lock_guard<std::mutex> l(g_handlesLock);
    g_handles.insert(s);
  }
  *handle = (HANDLE)s;
  return TRUE;
}

USERSTORE_API void SMSCloseUserFile(HANDLE handle) {
  Store* s = FromHandle(handle);
  if (!s) return;
  {
    std::lock_guard<std::mutex> l(g_handlesLock);
    g_handles.erase(s);
  }
  { std::lock_guard<std::mutex> l(s->m); }  // let a call in progress finish
  CloseHandle(s->lockFile);
  delete s;
}

USERSTORE_API int SMSGetRecordCount(HANDLE handle) {
  Store* s = FromHandle(handle);
  if (!s) return 0;
  std::lock_guard<std::mutex> l(s->m);
  return Current(*s) ? (int)s->records.Count() : 0;
}

USERSTORE_API BOOL SMSGetUserRecord(HANDLE handle, int index, char* record) {
  Store* s = FromHandle(handle);
  if (!s || !record || index < 0) return FALSE;
  std::lock_guard<std::mutex> l(s->m);
  if (!Current(*s) || (size_t)index >= s->records.Count()) return FALSE;
  memcpy(record, s->records.At((size_t)index), USER_RECORD_SIZE);
  return TRUE;
}

USERSTORE_API BOOL SMSFindUserRecord(HANDLE handle, const char* userName, char* record) {
  Store* s = FromHandle(handle);
  if (!s || !userName || !*userName) return FALSE;
  std::lock_guard<std::mutex> l(s->m);
  if (!Current(*s)) return FALSE;
  long i = s->records.Find(userName);
  if (i < 0) return FALSE;
  if (record) memcpy(record, s->records.At((size_t)i), USER_RECORD_SIZE);
  return TRUE;
}

USERSTORE_API int SMSFindFirstUserRecord(HANDLE handle, const char* search, char* record) {
  Store* s = FromHandle(handle);
  if (!s) return -1;
  std::lock_guard<std::mutex> l(s->m);
  if (!Current(*s)) return -1;
  long i = s->records.FindFirst(search ? search : "");
  if (i >= 0 && record) memcpy(record, s->records.At((size_t)i), USER_RECORD_SIZE);
  return (int)i;
}

USERSTORE_API BOOL SMSAddUser(HANDLE handle, const char* record) {
  Store* s = FromHandle(handle);
  if (!s || !record || !tarvex::users::ValidRecord(record)) return FALSE;
  std::lock_guard<std::mutex> l(s->m);
  return Modify(*s, [&](Records& r) { return r.Add(record); });
}

USERSTORE_API BOOL SMSDeleteUser(HANDLE handle, const char* userName) {
  Store* s = FromHandle(handle);
  if (!s || !userName || !*userName) return FALSE;
  std::lock_guard<std::mutex> l(s->m);
  return Modify(*s, [&](Records& r) { return r.Remove(userName); });
}
