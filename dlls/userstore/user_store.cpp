// The user account file, shared with the gateway service.
//
// Files in the user accounts directory:
//   USERSTORE.DAT  the records in store order, behind a header (see
//                  core/user_store_image.h);
//   USERSTORE.JNL  the changes made since USERSTORE.DAT was last written whole,
//                  so that one change does not rewrite 50 MB; folded into
//                  USERSTORE.DAT once it holds kFoldAfter changes;
//   USERSTORE.LCK  a range lock (writers exclusive, readers shared) and, in its
//                  first 8 bytes, a change counter that every write bumps.
// Every file is written as a new file and moved over the old one, so a crash
// leaves the old version or the new one, never a torn file. Each handle keeps
// the records in memory and compares the change counter (mapped, so the check
// costs a memory read) on every call: another process's change is seen by the
// next call. A damaged store or journal is never overwritten.
#include <windows.h>

#include <cstring>
#include <mutex>
#include <map>
#include <memory>
#include <string>

#include "contracts/userstore.h"
#include "dlls/userstore/core/user_store_image.h"
#include "dlls/userstore/file_bytes.h"
#include "dlls/userstore/paths.h"

namespace {
namespace users = tarvex::users;
using users::Records;

constexpr DWORD kLockOffset = 0x10000;  // beyond the counter bytes
constexpr int kLockWaitMs = 10000;
constexpr size_t kFoldAfter = 512;       // journal entries before a whole rewrite
constexpr ULONGLONG kStampEveryMs = 1000;  // files replaced by hand are noticed this fast

struct Stamp {
  uint64_t size[2] = {};
  uint64_t time[2] = {};
  bool operator==(const Stamp&) const = default;
};

struct Store {
  std::mutex m;
  std::string path, journalPath, tempPath;
  HANDLE lockFile = INVALID_HANDLE_VALUE;
  HANDLE mapping = nullptr;
  volatile LONG64* counter = nullptr;
  bool writable = false;
  bool loaded = false;
  bool valid = false;       // whole and undamaged at the last load
  uint64_t seen = 0;        // change counter of the records in memory
  uint64_t storeGeneration = 0;
  std::string journal;      // the journal entries applied to the records
  Stamp stamp;
  ULONGLONG stampedAt = 0;
  Records records;
};

void Release(Store* s);

// Open handles; a call holds its store alive even if another thread closes
// the handle meanwhile.
std::mutex g_handlesLock;
std::map<Store*, std::shared_ptr<Store>> g_handles;

std::shared_ptr<Store> FromHandle(HANDLE h) {
  std::lock_guard<std::mutex> l(g_handlesLock);
  auto it = g_handles.find((Store*)h);
  return it == g_handles.end() ? nullptr : it->second;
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

void FileStamp(const std::string& path, uint64_t* size, uint64_t* time) {
  WIN32_FILE_ATTRIBUTE_DATA a;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &a)) {
    *size = *time = ~0ull;
    return;
  }
  *size = (uint64_t)a.nFileSizeHigh << 32 | a.nFileSizeLow;
  *time = (uint64_t)a.ftLastWriteTime.dwHighDateTime << 32 | a.ftLastWriteTime.dwLowDateTime;
}

Stamp Stamps(const Store& s) {
  Stamp st;
  FileStamp(s.path, &st.size[0], &st.time[0]);
  FileStamp(s.journalPath, &st.size[1], &st.time[1]);
  return st;
}

// Reads a file; a missing file gives empty bytes and true.
bool ReadOrMissing(const std::string& path, std::string* bytes, bool* missing) {
  bytes->clear();
  *missing = false;
  if (tarvex::ReadFileBytes(path, bytes)) return true;
  *missing = GetLastError() == ERROR_FILE_NOT_FOUND;
  return *missing;
}

// Brings the records up to date with the files; called with a lock held.
// When the store file is unchanged and the journal only grew, just the new
// entries are applied.
void Refresh(Store& s) {
  uint64_t counter = (uint64_t)*s.counter;
  s.stamp = Stamps(s);
  s.stampedAt = GetTickCount64();
  std::string journalFile;
  bool noJournal = false;
  uint64_t journalGeneration = 0;
  std::string_view entries;
  bool journalOk = ReadOrMissing(s.journalPath, &journalFile, &noJournal) &&
                   (noJournal || users::ParseJournal(journalFile, &journalGeneration, &entries));

  if (s.loaded && s.valid && journalOk) {
    std::string header;
    HANDLE f = CreateFileA(s.path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    bool storeMissing = f == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_NOT_FOUND;
    if (f != INVALID_HANDLE_VALUE) {
      header.resize(users::kHeaderSize);
      DWORD got = 0;
      if (!ReadFile(f, header.data(), (DWORD)header.size(), &got, nullptr)) got = 0;
      header.resize(got);
      CloseHandle(f);
    }
    uint64_t generation = storeMissing ? 0 : users::HeaderGeneration(header);
    bool sameStore = (storeMissing || generation != 0) && generation == s.storeGeneration;
    bool journalApplies = !noJournal && journalGeneration == s.storeGeneration;
    if (sameStore && (journalApplies ? entries.substr(0, s.journal.size()) == s.journal : s.journal.empty())) {
      if (journalApplies && entries.size() > s.journal.size()) {
        if (!users::ApplyEntries(&s.records, entries.substr(s.journal.size()))) s.valid = false;
        s.journal.assign(entries);
      }
      s.seen = counter;
      return;
    }
  }

  // Whole reload.
  s.loaded = true;
  s.seen = counter;
  s.journal.clear();
  s.records.Clear();
  s.storeGeneration = 0;
  std::string bytes;
  bool storeMissing = false;
  s.valid = journalOk && ReadOrMissing(s.path, &bytes, &storeMissing) &&
            (storeMissing || users::Parse(bytes, &s.records, &s.storeGeneration));
  if (!s.valid) {
    s.records.Clear();
    return;
  }
  if (!noJournal && journalGeneration == s.storeGeneration) {
    s.valid = users::ApplyEntries(&s.records, entries);
    s.journal.assign(entries);
    if (!s.valid) s.records.Clear();
  }
}

// Makes the in-memory records current; false when the store is unreadable.
bool Current(Store& s) {
  if (s.loaded && (uint64_t)*s.counter == s.seen) {
    if (GetTickCount64() - s.stampedAt < kStampEveryMs) return s.valid;
    Stamp now = Stamps(s);
    s.stampedAt = GetTickCount64();
    if (now == s.stamp) return s.valid;
    s.loaded = false;  // replaced behind the library's back: read it all again
  }
  RangeLock lock(s.lockFile, false);
  if (!lock.held()) return false;
  Refresh(s);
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

// Writes the parts to a new file and moves it over target.
bool Replace(Store& s, const std::string& target, std::string_view a, std::string_view b) {
  HANDLE f = CreateFileA(s.tempPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  bool ok = WriteAll(f, a.data(), a.size()) && WriteAll(f, b.data(), b.size()) && FlushFileBuffers(f);
  CloseHandle(f);
  // a reader outside this library may hold the old file for a moment
  for (int tries = 0; ok; ++tries) {
    if (MoveFileExA(s.tempPath.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) break;
    if (tries >= 250) ok = false;
    else Sleep(4);
  }
  if (!ok) DeleteFileA(s.tempPath.c_str());
  return ok;
}

// Applies one change under the exclusive lock: appended to the journal, or
// every kFoldAfter changes the whole store written anew.
template <typename Change>
BOOL Modify(Store& s, Change change) {
  if (!s.writable) return FALSE;
  RangeLock lock(s.lockFile, true);
  if (!lock.held()) return FALSE;
  if (!s.loaded || (uint64_t)*s.counter != s.seen || Stamps(s) != s.stamp) Refresh(s);
  if (!s.valid) return FALSE;  // never overwrite a damaged store
  std::string entry;
  if (!change(s.records, &entry)) return FALSE;

  bool ok;
  if ((s.journal.size() + entry.size()) / users::kEntrySize < kFoldAfter) {
    std::string entries = s.journal + entry;
    ok = Replace(s, s.journalPath, users::SerialiseJournal(s.storeGeneration, entries), "");
    if (ok) s.journal = std::move(entries);
  } else {
    uint64_t next = s.storeGeneration + 1;
    ok = Replace(s, s.path, users::Header(s.records, next), s.records.Bytes());
    if (ok) {
      // a journal left by a crash here names the old generation and is ignored
      DeleteFileA(s.journalPath.c_str());
      s.storeGeneration = next;
      s.journal.clear();
    }
  }
  InterlockedIncrement64(s.counter);  // even a failed write may have moved a file
  if (!ok) {
    s.loaded = false;
    return FALSE;
  }
  s.seen = (uint64_t)*s.counter;
  s.stamp = Stamps(s);
  s.stampedAt = GetTickCount64();
  return TRUE;
}

// The lock file holds the change counter; it must be at least 8 bytes long
// to be mapped, and only ever grows there from zero bytes.
bool OpenCounter(Store& s, const std::string& lockPath) {
  s.lockFile = CreateFileA(lockPath.c_str(), GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (s.lockFile == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size = {};
  GetFileSizeEx(s.lockFile, &size);
  if (size.QuadPart < 8) {
    RangeLock lock(s.lockFile, true);
    if (!lock.held()) return false;
    GetFileSizeEx(s.lockFile, &size);
    if (size.QuadPart < 8) {
      uint64_t zero = 0;
      DWORD put = 0;
      OVERLAPPED o = {};
      if (!WriteFile(s.lockFile, &zero, sizeof zero, &put, &o) || put != sizeof zero) return false;
    }
  }
  s.mapping = CreateFileMappingA(s.lockFile, nullptr, PAGE_READWRITE, 0, 8, nullptr);
  if (!s.mapping) return false;
  s.counter = (volatile LONG64*)MapViewOfFile(s.mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, 8);
  return s.counter != nullptr;
}

void Release(Store* s) {
  if (s->counter) UnmapViewOfFile((const void*)s->counter);
  if (s->mapping) CloseHandle(s->mapping);
  if (s->lockFile != INVALID_HANDLE_VALUE) CloseHandle(s->lockFile);
  delete s;
}
}  // namespace

USERSTORE_API BOOL SMSOpenUserFile(HANDLE* handle, DWORD access) {
  if (!handle) return FALSE;
  *handle = nullptr;
  auto* s = new Store;
  std::string dir = tarvex::AccountsDir();
  s->path = dir + "USERSTORE.DAT";
  s->journalPath = dir + "USERSTORE.JNL";
  s->tempPath = dir + "USERSTORE." + std::to_string(GetCurrentProcessId()) + "." +
                std::to_string((uintptr_t)s) + ".TMP";
  s->writable = (access & GENERIC_WRITE) != 0;
  if (!OpenCounter(*s, dir + "USERSTORE.LCK") || !Current(*s)) {
    Release(s);
    return FALSE;
  }
  {
    std::lock_guard<std::mutex> l(g_handlesLock);
    g_handles.emplace(s, std::shared_ptr<Store>(s, Release));
  }
  *handle = (HANDLE)s;
  return TRUE;
}

USERSTORE_API void SMSCloseUserFile(HANDLE handle) {
  std::lock_guard<std::mutex> l(g_handlesLock);
  g_handles.erase((Store*)handle);
}

USERSTORE_API int SMSGetRecordCount(HANDLE handle) {
  std::shared_ptr<Store> s = FromHandle(handle);
  if (!s) return 0;
  std::lock_guard<std::mutex> l(s->m);
  return Current(*s) ? (int)s->records.Count() : 0;
}

USERSTORE_API BOOL SMSGetUserRecord(HANDLE handle, int index, char* record) {
  std::shared_ptr<Store> s = FromHandle(handle);
  if (!s || !record || index < 0) return FALSE;
  std::lock_guard<std::mutex> l(s->m);
  if (!Current(*s) || (size_t)index >= s->records.Count()) return FALSE;
  memcpy(record, s->records.At((size_t)index), USER_RECORD_SIZE);
  return TRUE;
}

USERSTORE_API BOOL SMSFindUserRecord(HANDLE handle, const char* userName, char* record) {
  std::shared_ptr<Store> s = FromHandle(handle);
  if (!s || !userName || !*userName) return FALSE;
  std::lock_guard<std::mutex> l(s->m);
  if (!Current(*s)) return FALSE;
  long i = s->records.Find(userName);
  if (i < 0) return FALSE;
  if (record) memcpy(record, s->records.At((size_t)i), USER_RECORD_SIZE);
  return TRUE;
}

USERSTORE_API int SMSFindFirstUserRecord(HANDLE handle, const char* search, char* record) {
  std::shared_ptr<Store> s = FromHandle(handle);
  if (!s) return -1;
  std::lock_guard<std::mutex> l(s->m);
  if (!Current(*s)) return -1;
  long i = s->records.FindFirst(search ? search : "");
  if (i >= 0 && record) memcpy(record, s->records.At((size_t)i), USER_RECORD_SIZE);
  return (int)i;
}

USERSTORE_API BOOL SMSAddUser(HANDLE handle, const char* record) {
  std::shared_ptr<Store> s = FromHandle(handle);
  if (!s || !record || !users::ValidRecord(record)) return FALSE;
  std::lock_guard<std::mutex> l(s->m);
  return Modify(*s, [&](Records& r, std::string* entry) {
    *entry = users::Entry('A', record);
    return r.Add(record);
  });
}

USERSTORE_API BOOL SMSDeleteUser(HANDLE handle, const char* userName) {
  std::shared_ptr<Store> s = FromHandle(handle);
  if (!s || !userName || !*userName) return FALSE;
  std::lock_guard<std::mutex> l(s->m);
  return Modify(*s, [&](Records& r, std::string* entry) {
    *entry = users::DeleteEntry(userName);
    return r.Remove(userName);
  });
}
