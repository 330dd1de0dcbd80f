#include "dlls/userstore/core/user_store_image.h"

#include <algorithm>
#include <cstring>
#include <map>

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
std::string MakeHeader(const char* magic, size_t itemSize, size_t count, uint64_t checksum, uint64_t generation) {
  std::string out(kHeaderSize, '\0');
  memcpy(out.data(), magic, 8);
  Put32(out, 8, kVersion);
  Put32(out, 12, (uint32_t)itemSize);
  Put32(out, 16, (uint32_t)count);
  Put32(out, 20, 0);
  Put64(out, 24, checksum);
  Put64(out, 32, generation);
  return out;
}
std::string MakeHeader(const char* magic, size_t itemSize, std::string_view items, uint64_t generation) {
  return MakeHeader(magic, itemSize, items.size() / itemSize, Checksum(items), generation);
}

// A whole, undamaged header of this kind for a file of fileSize bytes.
bool CheckHeader(std::string_view header, uint64_t fileSize, const char* magic, size_t itemSize, uint64_t* count,
                 uint64_t* checksum, uint64_t* generation) {
  if (header.size() < kHeaderSize || fileSize < kHeaderSize || memcmp(header.data(), magic, 8) != 0) return false;
  if (Get32(header, 8) != kVersion || Get32(header, 12) != itemSize || Get32(header, 20) != 0) return false;
  *count = Get32(header, 16);
  if (fileSize - kHeaderSize != *count * itemSize) return false;
  *checksum = Get64(header, 24);
  *generation = Get64(header, 32);
  return true;
}

// The items behind a whole, undamaged header of this kind.
bool ReadHeader(std::string_view file, const char* magic, size_t itemSize, std::string_view* items,
                uint64_t* generation) {
  uint64_t count = 0, checksum = 0;
  if (!CheckHeader(file, file.size(), magic, itemSize, &count, &checksum, generation)) return false;
  *items = file.substr(kHeaderSize);
  return Checksum(*items) == checksum;
}

// Records with a name each, in strictly rising order after `previous`
// (empty for the first block); previous becomes the last name.
bool InOrder(std::string_view bytes, std::string* previous) {
  for (size_t at = 0; at < bytes.size(); at += kRecordSize) {
    std::string_view name = RecordName(bytes.data() + at);
    if (name.empty()) return false;
    if ((at > 0 || !previous->empty()) &&
        CompareNoCase(at > 0 ? RecordName(bytes.data() + at - kRecordSize) : std::string_view(*previous), name) >= 0)
      return false;
  }
  if (!bytes.empty()) previous->assign(RecordName(bytes.data() + bytes.size() - kRecordSize));
  return true;
}
}  // namespace

std::string_view RecordName(const char* record) {
  const void* z = memchr(record, 0, kNameField);
  if (!z) return {};
  return std::string_view(record, (const char*)z - record);
}

bool ValidRecord(const char* record) { return !RecordName(record).empty(); }

size_t Records::BlockOf(size_t i, size_t* within) const {
  size_t b = (size_t)(std::upper_bound(starts_.begin(), starts_.end(), i) - starts_.begin()) - 1;
  *within = i - starts_[b];
  return b;
}

const char* Records::At(size_t i) const {
  size_t within = 0;
  size_t b = BlockOf(i, &within);
  return blocks_[b].data() + within * kRecordSize;
}

void Records::Reindex() {
  starts_.resize(blocks_.size());
  count_ = 0;
  for (size_t b = 0; b < blocks_.size(); ++b) {
    starts_[b] = count_;
    count_ += blocks_[b].size() / kRecordSize;
  }
}

size_t Records::LowerBound(std::string_view name) const {
  // the block first, by its last record; then the record inside it
  size_t lo = 0, hi = blocks_.size();
  while (lo < hi) {
    size_t mid = lo + (hi - lo) / 2;
    const std::string& b = blocks_[mid];
    if (CompareNoCase(RecordName(b.data() + b.size() - kRecordSize), name) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  if (lo == blocks_.size()) return count_;
  const std::string& b = blocks_[lo];
  size_t first = 0, last = b.size() / kRecordSize;
  while (first < last) {
    size_t mid = first + (last - first) / 2;
    if (CompareNoCase(RecordName(b.data() + mid * kRecordSize), name) < 0)
      first = mid + 1;
    else
      last = mid;
  }
  return starts_[lo] + first;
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
  if (i < Count() && CompareNoCase(RecordName(At(i)), name) == 0) {
    size_t within = 0;
    size_t b = BlockOf(i, &within);
    blocks_[b].replace(within * kRecordSize, kRecordSize, record, kRecordSize);
    return true;
  }
  if (blocks_.empty()) blocks_.emplace_back();
  size_t b = blocks_.size() - 1, within = blocks_.back().size() / kRecordSize;
  if (i < Count()) b = BlockOf(i, &within);
  std::string& block = blocks_[b];
  block.insert(within * kRecordSize, record, kRecordSize);
  if (block.size() >= 2 * kBlockRecords * kRecordSize) {
    std::string tail = block.substr(kBlockRecords * kRecordSize);
    block.resize(kBlockRecords * kRecordSize);
    blocks_.insert(blocks_.begin() + (long)b + 1, std::move(tail));
  }
  Reindex();
  return true;
}

bool Records::Remove(std::string_view name) {
  long i = Find(name);
  if (i < 0) return false;
  size_t within = 0;
  size_t b = BlockOf((size_t)i, &within);
  blocks_[b].erase(within * kRecordSize, kRecordSize);
  if (blocks_[b].empty()) blocks_.erase(blocks_.begin() + (long)b);
  Reindex();
  return true;
}

std::string Records::Bytes() const {
  std::string all;
  all.reserve(count_ * kRecordSize);
  for (const std::string& b : blocks_) all += b;
  return all;
}

void Records::Assign(std::string_view bytes) {
  Clear();
  const size_t block = kBlockRecords * kRecordSize;
  for (size_t at = 0; at < bytes.size(); at += block) blocks_.emplace_back(bytes.substr(at, block));
  Reindex();
}

void Records::Clear() {
  blocks_.clear();
  starts_.clear();
  count_ = 0;
}

ChecksumBuilder::ChecksumBuilder(uint64_t totalSize) : h_(0x9E3779B97F4A7C15ull ^ totalSize) {}

void ChecksumBuilder::Feed(std::string_view bytes) {
  size_t i = 0;
  while (carried_ > 0 && carried_ < 8 && i < bytes.size()) carry_[carried_++] = (unsigned char)bytes[i++];
  if (carried_ == 8) {
    uint64_t w;
    memcpy(&w, carry_, 8);
    h_ = (h_ ^ w) * 0x100000001B3ull;
    h_ ^= h_ >> 29;
    carried_ = 0;
  }
  uint64_t h = h_;
  for (; i + 8 <= bytes.size(); i += 8) {
    uint64_t w;
    memcpy(&w, bytes.data() + i, 8);
    h = (h ^ w) * 0x100000001B3ull;
    h ^= h >> 29;
  }
  h_ = h;
  while (i < bytes.size()) carry_[carried_++] = (unsigned char)bytes[i++];
}

uint64_t ChecksumBuilder::Value() const {
  uint64_t h = h_;
  for (size_t i = 0; i < carried_; ++i) h = (h ^ carry_[i]) * 0x100000001B3ull;
  return h ^ (h >> 32);
}

bool StoreReader::Begin(std::string_view header, uint64_t fileSize) {
  uint64_t count = 0;
  *this = StoreReader();
  ok_ = CheckHeader(header, fileSize, kMagic, kRecordSize, &count, &checksum_, &generation_);
  if (!ok_) return false;
  bodySize_ = count * kRecordSize;
  sum_ = ChecksumBuilder(bodySize_);
  return true;
}

size_t StoreReader::NextBlockSize() const {
  return (size_t)std::min<uint64_t>(Records::kBlockRecords * kRecordSize, bodySize_ - read_);
}

bool StoreReader::Block(std::string bytes) {
  if (!ok_ || bytes.size() % kRecordSize != 0 || bytes.size() > bodySize_ - read_ || !InOrder(bytes, &lastName_))
    return ok_ = false;
  sum_.Feed(bytes);
  read_ += bytes.size();
  if (!bytes.empty()) records_.blocks_.push_back(std::move(bytes));
  return true;
}

bool StoreReader::Finish(Records* out, uint64_t* generation) {
  out->Clear();
  if (!ok_ || read_ != bodySize_ || sum_.Value() != checksum_) return ok_ = false;
  records_.Reindex();
  *out = std::move(records_);
  records_.Clear();
  if (generation) *generation = generation_;
  return true;
}

// 64-bit words mixed with a multiply: fast enough for 50 MB stores, and any
// damaged byte changes it.
uint64_t Checksum(std::string_view bytes) {
  ChecksumBuilder sum(bytes.size());
  sum.Feed(bytes);
  return sum.Value();
}

std::string Header(const Records& records, uint64_t generation) {
  ChecksumBuilder sum(records.Count() * kRecordSize);
  records.ForEachBlock([&](std::string_view b) { sum.Feed(b); });
  return MakeHeader(kMagic, kRecordSize, records.Count(), sum.Value(), generation);
}

std::string HeaderFor(std::string_view body, uint64_t generation) {
  return MakeHeader(kMagic, kRecordSize, body, generation);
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
  StoreReader reader;
  if (!reader.Begin(file.substr(0, kHeaderSize), file.size())) return false;
  for (size_t at = kHeaderSize, n; (n = reader.NextBlockSize()) > 0; at += n)
    if (!reader.Block(std::string(file.substr(at, n)))) return false;
  return reader.Finish(out, generation);
}

bool ParseBody(std::string_view file, std::string_view* body, uint64_t* generation) {
  std::string_view items;
  uint64_t gen = 0;
  std::string previous;
  if (!ReadHeader(file, kMagic, kRecordSize, &items, &gen) || !InOrder(items, &previous)) return false;
  *body = items;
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

namespace {
struct NoCaseLess {
  bool operator()(std::string_view a, std::string_view b) const { return CompareNoCase(a, b) < 0; }
};
}  // namespace

bool FoldEntries(std::string_view body, std::string_view entries, std::string* out) {
  if (entries.size() % kEntrySize != 0 || body.size() % kRecordSize != 0) return false;
  // The last entry of each user (ignoring case) decides.
  std::map<std::string_view, const char*, NoCaseLess> last;
  for (size_t i = 0; i < entries.size(); i += kEntrySize) {
    const char* e = entries.data() + i;
    if ((e[0] != 'A' && e[0] != 'D') || !ValidRecord(e + 1)) return false;
    std::string_view name = RecordName(e + 1);
    auto it = last.find(name);
    if (it != last.end()) last.erase(it);  // the new entry's spelling is the key now
    last.emplace(name, e);
  }
  out->clear();
  out->reserve(body.size() + last.size() * kRecordSize);
  size_t at = 0;
  for (const auto& [name, e] : last) {
    while (at < body.size() && CompareNoCase(RecordName(body.data() + at), name) < 0) {
      size_t run = at;
      at += kRecordSize;
      while (at < body.size() && CompareNoCase(RecordName(body.data() + at), name) < 0) at += kRecordSize;
      out->append(body.data() + run, at - run);
    }
    if (at < body.size() && CompareNoCase(RecordName(body.data() + at), name) == 0) at += kRecordSize;
    if (e[0] == 'A') out->append(e + 1, kRecordSize);
  }
  out->append(body.data() + at, body.size() - at);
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
