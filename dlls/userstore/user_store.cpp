// The user account file, shared with the gateway service.
//
// Files in the user accounts directory:
//   USERSTORE.DAT  the records in store order, behind a header (see
//                  core/user_store_image.h);
//   USERSTORE.JNL  the changes made since USERSTORE.DAT was last written whole,
//                  so that one change does not rewrite 50 MB; folded into
//                  USERSTORE.DAT once it holds kFoldAfter changes, by a
//                  thread of the writing process, so that no call waits for
//                  the whole store to be written;
//   USERSTORE.LCK  a range lock (writers exclusive, readers shared) and, in its
//                  first 8 bytes, a change counter that every write bumps.
// Every file is written as a new file and moved over the old one, so a crash
// leaves the old version or the new one, never a torn file. Each handle keeps
// the records in memory and compares the change counter (mapped, so the check
// costs a memory read) on every call: another process's change is seen by the
// next call. A damaged store or journal is never overwritten.
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <map>
#include <memory>
#include <string>

#include "contracts/userstore.h"
#include "dlls/userstore/core/lock_wait.h"
#include "dlls/userstore/core/user_store_image.h"
#include "dlls/userstore/directories.h"
#include "win/file.h"

namespace {
namespace users = tarvex::users;
using users::Records;

constexpr DWORD kLockOffset = 0x10000;  // beyond the counter bytes
constexpr int kLockWaitMs = 10000;
constexpr size_t kFoldAfter = 512;       // journal entries before a fold starts
constexpr size_t kFoldNow = 8 * kFoldAfter;  // a journal this long is folded by the call itself
constexpr size_t kFoldPiece = 2u << 20;
constexpr ULONGLONG kStampEveryMs = 1000;  // files replaced by hand are noticed this fast

struct Stamp {
  uint64_t size[2] = {};
  uint64_t time[2] = {};
  bool operator==(const Stamp&) const = default;
};

struct Store {
  std::mutex m;
  std::string path, journalPath, tempPath, foldPath;
  HANDLE lockFile = INVALID_HANDLE_VALUE;
  HANDLE mapping = nullptr;
  volatile LONG64* counter = nullptr;
  LONG64 noCounter = 0;     // the counter of a store read before any writer made its lock file
  bool writable = false;
  bool loaded = false;
  bool valid = false;       // whole and undamaged at the last load
  uint64_t seen = 0;        // change counter of the records in memory
  uint64_t storeGeneration = 0;
  uint64_t journalBase = 0;  // the store generation the applied journal names
  std::string journal;      // the journal entries applied to the records
  std::atomic<bool> folding{false};  // set while fold runs, cleared as its last step
  std::thread fold;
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
    if (f_ == INVALID_HANDLE_VALUE) {  // a store read before any writer made its lock file
      held_ = true;
      return;
    }
    DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    held_ = users::WaitForLock(
        [&] {
          OVERLAPPED o = {};
          o.Offset = kLockOffset;
          return LockFileEx(f_, flags, 0, 1, 0, &o) != FALSE;
        },
        tarvex::GetClock(), kLockWaitMs, 2);
  }
  ~RangeLock() {
    if (!held_ || f_ == INVALID_HANDLE_VALUE) return;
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

// A journal names the store generation it was started on. Once a fold has
// moved the store on by one, the journal it folded still applies until it is
// rewritten: each entry sets a user's final state, so entries the store
// already holds change nothing.
bool JournalApplies(uint64_t journalGeneration, uint64_t storeGeneration) {
  return journalGeneration == storeGeneration || (storeGeneration > 0 && journalGeneration == storeGeneration - 1);
}

// Reads a file; a missing file gives empty bytes and true.
bool ReadOrMissing(const std::string& path, std::string* bytes, bool* missing) {
  bytes->clear();
  *missing = false;
  if (tarvex::ReadWholeFile(path, bytes, tarvex::kMaxFileBytes)) return true;
  DWORD e = GetLastError();
  *missing = e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND;  // no file, or no directory yet
  return *missing;
}

// The first bytes of the store file (its header), or nothing.
std::string StoreHeader(const Store& s, bool* missing) {
  std::string header;
  HANDLE f = CreateFileA(s.path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, 0, nullptr);
  *missing = f == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_NOT_FOUND;
  if (f != INVALID_HANDLE_VALUE) {
    header.resize(users::kHeaderSize);
    DWORD got = 0;
    if (!ReadFile(f, header.data(), (DWORD)header.size(), &got, nullptr)) got = 0;
    header.resize(got);
    CloseHandle(f);
  }
  return header;
}

// Reads the store file straight into blocks of records, checking it as it
// comes; a missing file gives no records and true.
bool ReadStore(const std::string& path, Records* records, uint64_t* generation, bool* missing) {
  records->Clear();
  *generation = 0;
  HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (f == INVALID_HANDLE_VALUE) {
    DWORD e = GetLastError();
    *missing = e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND;  // no file, or no directory yet
    return *missing;
  }
  *missing = false;
  auto readExactly = [f](char* to, size_t n) {
    while (n > 0) {
      DWORD got = 0;
      if (!ReadFile(f, to, (DWORD)std::min<size_t>(n, 1u << 24), &got, nullptr) || got == 0) return false;
      to += got;
      n -= got;
    }
    return true;
  };
  LARGE_INTEGER size = {};
  std::string header(users::kHeaderSize, '\0');
  users::StoreReader reader;
  bool ok = GetFileSizeEx(f, &size) && size.QuadPart >= (LONGLONG)header.size() &&
            readExactly(header.data(), header.size()) && reader.Begin(header, (uint64_t)size.QuadPart);
  for (size_t n; ok && (n = reader.NextBlockSize()) > 0;) {
    std::string block(n, '\0');
    ok = readExactly(block.data(), n) && reader.Block(std::move(block));
  }
  CloseHandle(f);
  return ok && reader.Finish(records, generation);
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
    bool storeMissing = false;
    std::string header = StoreHeader(s, &storeMissing);
    uint64_t generation = storeMissing ? 0 : users::HeaderGeneration(header);
    bool sameStore = (storeMissing || generation != 0) && generation == s.storeGeneration;
    bool journalApplies = !noJournal && JournalApplies(journalGeneration, s.storeGeneration) &&
                          (s.journal.empty() || journalGeneration == s.journalBase);
    if (sameStore && (journalApplies ? entries.substr(0, s.journal.size()) == s.journal : s.journal.empty())) {
      if (journalApplies && entries.size() > s.journal.size()) {
        if (!users::ApplyEntries(&s.records, entries.substr(s.journal.size()))) s.valid = false;
        s.journal.assign(entries);
        s.journalBase = journalGeneration;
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
  bool storeMissing = false;
  s.valid = journalOk && ReadStore(s.path, &s.records, &s.storeGeneration, &storeMissing);
  if (!s.valid) {
    s.records.Clear();
    return;
  }
  s.journalBase = s.storeGeneration;
  if (!noJournal && JournalApplies(journalGeneration, s.storeGeneration)) {
    s.valid = users::ApplyEntries(&s.records, entries);
    s.journal.assign(entries);
    s.journalBase = journalGeneration;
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

void FoldInBackground(Store* s);

// Applies one change under the exclusive lock: appended to the journal (a
// new journal file moved over the old one). A long journal is folded into
// the store by a thread; a very long one (folds failing) by this call.
template <typename Change>
BOOL Modify(const std::shared_ptr<Store>& sp, Change change) {
  Store& s = *sp;
  if (!s.writable) return FALSE;
  RangeLock lock(s.lockFile, true);
  if (!lock.held()) return FALSE;
  if (!s.loaded || (uint64_t)*s.counter != s.seen || Stamps(s) != s.stamp) Refresh(s);
  if (!s.valid) return FALSE;  // never overwrite a damaged store
  std::string entry;
  if (!change(s.records, &entry)) return FALSE;

  bool ok;
  size_t entries = (s.journal.size() + entry.size()) / users::kEntrySize;
  if (entries < kFoldNow) {
    // a journal of the previous generation is carried over whole: its
    // entries are already in the store, and applying them again is harmless
    std::string all = s.journal + entry;
    ok = Replace(s, s.journalPath, users::SerialiseJournal(s.storeGeneration, all), "");
    if (ok) {
      s.journal = std::move(all);
      s.journalBase = s.storeGeneration;
    }
  } else {
    uint64_t next = s.storeGeneration + 1;
    ok = Replace(s, s.path, users::Header(s.records, next), s.records.Bytes());
    if (ok) {
      // a journal left by a crash here holds only changes the store holds
      DeleteFileA(s.journalPath.c_str());
      s.storeGeneration = next;
      s.journalBase = next;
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
  if (entries >= kFoldAfter && entries < kFoldNow && !s.folding.exchange(true)) {
    if (s.fold.joinable()) s.fold.join();  // the last fold has ended: folding was clear
    s.fold = std::thread(FoldInBackground, &s);
  }
  return TRUE;
}

// Fold and journal files in the making ("USERSTORE.<process>.<handle>.NEW"
// and ".TMP") of processes that ended before they were moved in place.
void RemoveAbandonedFiles(const Store& s) {
  std::string dir = s.path.substr(0, s.path.rfind('\\') + 1);
  for (const char* pattern : {"USERSTORE.*.NEW", "USERSTORE.*.TMP"}) {
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((dir + pattern).c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) continue;
    do {
      DWORD pid = strtoul(fd.cFileName + 10, nullptr, 10);
      if (pid == GetCurrentProcessId()) continue;
      HANDLE p = OpenProcess(SYNCHRONIZE, FALSE, pid);
      bool alive = p && WaitForSingleObject(p, 0) == WAIT_TIMEOUT;
      if (p) CloseHandle(p);
      if (!alive) DeleteFileA((dir + fd.cFileName).c_str());
    } while (FindNextFileA(h, &fd));
    FindClose(h);
  }
}

// The fold: the store file and the journal's entries so far, merged into a
// new store file of the next generation, written without any lock (the
// files are only ever replaced whole, so each read sees one version); then,
// under the exclusive lock and only if nobody else folded meanwhile, moved
// over the store, and the journal rewritten with the entries that came
// after. A crash at any point leaves the old store and journal, or the new
// store with the old journal (which still applies), or both new.
bool FoldOnce(Store& s) {
  std::string journalFile, storeFile;
  bool noJournal = false, noStore = false;
  uint64_t base = 0, storeGeneration = 0;
  std::string_view entries;
  if (!ReadOrMissing(s.journalPath, &journalFile, &noJournal) || noJournal ||
      !users::ParseJournal(journalFile, &base, &entries))
    return false;
  if (!ReadOrMissing(s.path, &storeFile, &noStore)) return false;
  std::string_view body;
  if (!noStore && !users::ParseBody(storeFile, &body, &storeGeneration)) return false;
  if (storeGeneration != base) return false;  // an older journal: the next change rewrites it
  // the first kFoldAfter entries: the same fold whenever the thread gets to run
  entries = entries.substr(0, std::min(entries.size(), kFoldAfter * users::kEntrySize));
  std::string folded;
  if (!users::FoldEntries(body, entries, &folded)) return false;
  storeFile.clear();
  storeFile.shrink_to_fit();
  uint64_t nextGeneration = base + 1;
  {
    RemoveAbandonedFiles(s);
    HANDLE f = CreateFileA(s.foldPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    std::string header = users::HeaderFor(folded, nextGeneration);
    // Written and flushed a piece at a time: a change flushing its journal
    // meanwhile then waits for one piece, not for the whole store.
    bool ok = WriteAll(f, header.data(), header.size());
    for (size_t at = 0; ok && at < folded.size(); at += kFoldPiece) {
      ok = WriteAll(f, folded.data() + at, std::min(kFoldPiece, folded.size() - at)) && FlushFileBuffers(f);
      Sleep(1);
    }
    ok = ok && FlushFileBuffers(f);
    CloseHandle(f);
    if (!ok) {
      DeleteFileA(s.foldPath.c_str());
      return false;
    }
  }

  std::lock_guard<std::mutex> l(s.m);
  RangeLock lock(s.lockFile, true);
  std::string nowFile;
  bool nowMissing = false;
  uint64_t nowBase = 0;
  std::string_view nowEntries;
  bool same = lock.held() && ReadOrMissing(s.journalPath, &nowFile, &nowMissing) && !nowMissing &&
              users::ParseJournal(nowFile, &nowBase, &nowEntries) && nowBase == base &&
              nowEntries.substr(0, entries.size()) == entries;
  if (same) {
    std::string header = StoreHeader(s, &noStore);
    same = noStore ? base == 0 : users::HeaderGeneration(header) == base;
  }
  if (!same) {
    DeleteFileA(s.foldPath.c_str());
    return false;
  }
  bool handleCurrent = s.loaded && s.valid && (uint64_t)*s.counter == s.seen && s.storeGeneration == base &&
                       s.journalBase == base && s.journal == nowEntries;
  bool moved = false;
  for (int tries = 0; tries < 250 && !moved; ++tries) {
    moved = MoveFileExA(s.foldPath.c_str(), s.path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!moved) Sleep(4);
  }
  if (!moved) {
    DeleteFileA(s.foldPath.c_str());
    return false;
  }
  std::string rest(nowEntries.substr(entries.size()));
  bool journalWritten = Replace(s, s.journalPath, users::SerialiseJournal(nextGeneration, rest), "");
  InterlockedIncrement64(s.counter);
  if (handleCurrent) {
    // this handle's records are already the folded ones and what came after
    s.storeGeneration = nextGeneration;
    if (journalWritten) {
      s.journal = std::move(rest);
      s.journalBase = nextGeneration;
    }
    s.seen = (uint64_t)*s.counter;
    s.stamp = Stamps(s);
    s.stampedAt = GetTickCount64();
  }
  return true;
}

// Runs while its handle is open: closing the handle waits for it.
void FoldInBackground(Store* s) {
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
  FoldOnce(*s);
  s->folding = false;
}

// The lock file holds the change counter; it must be at least 8 bytes long
// to be mapped, and only ever grows there from zero bytes.
// A reader never creates it: without one there is no writer to wait for.
bool OpenCounter(Store& s, const std::string& lockPath) {
  s.lockFile = CreateFileA(lockPath.c_str(), GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           s.writable ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (s.lockFile == INVALID_HANDLE_VALUE) {
    DWORD e = GetLastError();
    if (s.writable || (e != ERROR_FILE_NOT_FOUND && e != ERROR_PATH_NOT_FOUND)) return false;
    s.counter = &s.noCounter;
    return true;
  }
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
  // only at process exit is a fold still running here, and its thread is gone
  if (s->fold.joinable()) s->fold.detach();
  if (s->counter && s->counter != &s->noCounter) UnmapViewOfFile((const void*)s->counter);
  if (s->mapping) CloseHandle(s->mapping);
  if (s->lockFile != INVALID_HANDLE_VALUE) CloseHandle(s->lockFile);
  delete s;
}
}  // namespace

USERSTORE_API BOOL SMSOpenUserFile(HANDLE* handle, DWORD access) {
  if (!handle) return FALSE;
  *handle = nullptr;
  auto* s = new Store;
  s->writable = (access & GENERIC_WRITE) != 0;
  std::string dir = tarvex::AccountsDir(s->writable);
  s->path = dir + "USERSTORE.DAT";
  s->journalPath = dir + "USERSTORE.JNL";
  s->tempPath = dir + "USERSTORE." + std::to_string(GetCurrentProcessId()) + "." +
                std::to_string((uintptr_t)s) + ".TMP";
  s->foldPath = dir + "USERSTORE." + std::to_string(GetCurrentProcessId()) + "." +
                std::to_string((uintptr_t)s) + ".NEW";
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
  std::shared_ptr<Store> s;
  {
    std::lock_guard<std::mutex> l(g_handlesLock);
    auto it = g_handles.find((Store*)handle);
    if (it == g_handles.end()) return;
    s = it->second;
    g_handles.erase(it);
  }
  // a fold still running is finished, so the store is whole on disk and
  // no half-written file is left behind
  std::thread fold;
  {
    std::lock_guard<std::mutex> l(s->m);
    fold = std::move(s->fold);
  }
  if (fold.joinable()) fold.join();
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
  return Modify(s, [&](Records& r, std::string* entry) {
    *entry = users::Entry('A', record);
    return r.Add(record);
  });
}

USERSTORE_API BOOL SMSDeleteUser(HANDLE handle, const char* userName) {
  std::shared_ptr<Store> s = FromHandle(handle);
  if (!s || !userName || !*userName) return FALSE;
  std::lock_guard<std::mutex> l(s->m);
  return Modify(s, [&](Records& r, std::string* entry) {
    *entry = users::DeleteEntry(userName);
    return r.Remove(userName);
  });
}
