#include "dlls/userstore/core/user_store_image.h"

#include <cstring>

#include "base/text.h"

namespace tarvex::users {
namespace {
constexpr char kMagic[8] = {'T', 'V', 'X', 'U', 'S', 'E', 'R', 'S'};
constexpr char kJournalMagic[8] = {'T', 'V', 'X', 'U', 'J', 'R', 'N', 'L'};

void Put32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = (char)(v >> (8 * i));
}
void Put64(std::string& s, size_t at, uint64_t v) {
  for (int i = 0; i < 8; ++i) s[at + i] = (char)(v >> (8 * i));
}
uint32_t Get32(std::string_view s, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= (uint32_t)(unsigned char)s[at + i] << (8 * i);
  return v;
}
uint64_t Get64(std::string_view s, size_t at) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= (uint64_t)(unsigned char)s[at + i] << (8 * i);
  return v;
}
// Both files share one header: magic, version, item size, item count, a zero
// word, the checksum of the items and a generation.
std::string MakeHeader(const char* magic, size_t itemSize, std::string_view items, uint64_t generation) {
  std::string out(kHeaderSize, '\0');
  memcpy(out.data(), magic, 8);
  Put32(out, 8, kVersion);
  Put32(out, 12, (uint32_t)itemSize);
  Put32(out, 16, (uint32_t)(items.size() / itemSize));
  Put32(out, 20, 0);
  Put64(out, 24, Checksum(items));
  Put64(out, 32, generation);
  return out;
}

// The items behind a whole, undamaged header of this kind.
bool ReadHeader(std::string_view file, const char* magic, size_t itemSize, std::string_view* items,
                uint64_t* generation) {
  if (file.size() < kHeaderSize || memcmp(file.data(), magic, 8) != 0) return false;
  if (Get32(file, 8) != kVersion || Get32(file, 12) != itemSize || Get32(file, 20) != 0) return false;
  uint64_t count = Get32(file, 16);
  if (file.size() - kHeaderSize != count * itemSize) return false;
  *items = file.substr(kHeaderSize);
  if (Checksum(*items) != Get64(file, 24)) return false;
  *generation = Get64(file, 32);
  return true;
}
}  // namespace

std::string_view RecordName(const char* record) {
  const void* z = memchr(record, 0, kNameField);
  if (!z) return {};
  return std::string_view(record, (const char*)z - record);
}

bool ValidRecord(const char* record) { return !RecordName(record).empty(); }

size_t Records::LowerBound(std::string_view name) const {
  size_t lo = 0, hi = Count();
  while (lo < hi) {
    size_t mid = lo + (hi - lo) / 2;
    if (CompareNoCase(RecordName(At(mid)), name) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

long Records::Find(std::string_view name) const {
  size_t i = LowerBound(name);
  if (i < Count() && CompareNoCase(RecordName(At(i)), name) == 0) return (long)i;
  return -1;
}

long Records::FindFirst(std::string_view text) const {
  // Names that start with the text sort together, right at its lower bound.
  size_t i = LowerBound(text);
  if (i < Count() && StartsWithNoCase(RecordName(At(i)), text)) return (long)i;
  return -1;
}

bool Records::Add(const char* record) {
  if (!ValidRecord(record)) return false;
  std::string_view name = RecordName(record);
  size_t i = LowerBound(name);
  if (i < Count() && CompareNoCase(RecordName(At(i)), name) == 0)
    data_.replace(i * kRecordSize, kRecordSize, record, kRecordSize);
  else
    data_.insert(i * kRecordSize, record, kRecordSize);
  return true;
}

bool Records::Remove(std::string_view name) {
  long i = Find(name);
  if (i < 0) return false;
  data_.erase((size_t)i * kRecordSize, kRecordSize);
  return true;
}

// 64-bit words mixed with a multiply: fast enough for 50 MB stores, and any
// damaged byte changes it.
uint64_t Checksum(std::string_view bytes) {
  uint64_t h = 0x9E3779B97F4A7C15ull ^ bytes.size();
  size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    uint64_t w;
    memcpy(&w, bytes.data() + i, 8);
    h = (h ^ w) * 0x100000001B3ull;
    h ^= h >> 29;
  }
  for (; i < bytes.size(); ++i) h = (h ^ (unsigned char)bytes[i]) * 0x100000001B3ull;
  return h ^ (h >> 32);
}

std::string Header(const Records& records, uint64_t generation) {
  return MakeHeader(kMagic, kRecordSize, records.Bytes(), generation);
}

std::string Serialise(const Records& records, uint64_t generation) {
  return Header(records, generation) + records.Bytes();
}

uint64_t HeaderGeneration(std::string_view header) {
  if (header.size() < kHeaderSize || memcmp(header.data(), kMagic, sizeof kMagic) != 0) return 0;
  return Get64(header, 32);
}

bool Parse(std::string_view file, Records* out, uint64_t* generation) {
  out->Clear();
  std::string_view body;
  uint64_t gen = 0;
  if (!ReadHeader(file, kMagic, kRecordSize, &body, &gen)) return false;
  for (size_t at = 0; at < body.size(); at += kRecordSize) {
    std::string_view name = RecordName(body.data() + at);
    if (name.empty()) return false;
    if (at > 0 && CompareNoCase(RecordName(body.data() + at - kRecordSize), name) >= 0) return false;
  }
  out->data_.assign(body);
  if (generation) *generation = gen;
  return true;
}

std::string Entry(char op, const char* record) {
  std::string e(1, op);
  e.append(record, kRecordSize);
  return e;
}

std::string DeleteEntry(std::string_view name) {
  std::string e(kEntrySize, '\0');
  e[0] = 'D';
  e.replace(1, std::min(name.size(), kNameField - 1), name.substr(0, kNameField - 1));
  return e;
}

std::string SerialiseJournal(uint64_t storeGeneration, std::string_view entries) {
  return MakeHeader(kJournalMagic, kEntrySize, entries, storeGeneration) + std::string(entries);
}

bool ParseJournal(std::string_view file, uint64_t* storeGeneration, std::string_view* entries) {
  std::string_view body;
  uint64_t gen = 0;
  if (!ReadHeader(file, kJournalMagic, kEntrySize, &body, &gen)) return false;
  for (size_t at = 0; at < body.size(); at += kEntrySize) {
    char op = body[at];
    if ((op != 'A' && op != 'D') || !ValidRecord(body.data() + at + 1)) return false;
  }
  *storeGeneration = gen;
  *entries = body;
  return true;
}

bool ApplyEntries(Records* records, std::string_view entries) {
  if (entries.size() % kEntrySize != 0) return false;
  for (size_t i = 0; i < entries.size(); i += kEntrySize) {
    const char* rec = entries.data() + i + 1;
    if (entries[i] == 'A') {
      if (!records->Add(rec)) return false;
    } else if (entries[i] == 'D') {
      if (!ValidRecord(rec)) return false;
      records->Remove(RecordName(rec));  // already gone is fine: the end state is the same
    } else {
      return false;
    }
  }
  return true;
}
}  // namespace tarvex::users
