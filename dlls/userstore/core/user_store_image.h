// The account store file: a small header (magic, version, record size,
// record count, checksum, generation) followed by the 522-byte user records
// in store order (user name, ignoring ASCII case). The header lets a reader
// tell a whole file from a truncated or damaged one.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex::users {
constexpr size_t kRecordSize = 522;
constexpr size_t kNameField = 51;  // up to 50 characters and the zero
constexpr size_t kHeaderSize = 40;
constexpr uint32_t kVersion = 1;

// The user name of a record: the bytes before the first zero of the name
// field; empty when the field has no zero (not a valid record).
std::string_view RecordName(const char* record);
bool ValidRecord(const char* record);

// Records in store order, kept in blocks of a few hundred records: a change
// moves the records of one block, not the whole store, and a block is read
// straight from the file.
class Records {
 public:
  static constexpr size_t kBlockRecords = 512;

  size_t Count() const { return count_; }
  const char* At(size_t i) const;
  // Index of the user (ignoring case), or -1.
  long Find(std::string_view name) const;
  // First record whose name starts with text (ignoring case), or -1.
  long FindFirst(std::string_view text) const;
  // Stores the record, replacing one of the same name; false for a record
  // without a valid name.
  bool Add(const char* record);
  bool Remove(std::string_view name);
  // All records in one block of bytes, as the file holds them.
  std::string Bytes() const;
  // Visits the stored bytes block by block, in order.
  template <typename Visit>
  void ForEachBlock(Visit visit) const {
    for (const std::string& b : blocks_) visit(std::string_view(b));
  }
  // Takes records already in order (from FoldEntries).
  void Assign(std::string_view bytes);
  void Clear();

 private:
  friend class StoreReader;
  size_t LowerBound(std::string_view name) const;
  // The block holding record i, and i's place in it.
  size_t BlockOf(size_t i, size_t* within) const;
  void Reindex();
  std::vector<std::string> blocks_;
  std::vector<size_t> starts_;  // index of each block's first record
  size_t count_ = 0;
};

// Incremental form of Checksum: the same value for bytes fed in pieces.
class ChecksumBuilder {
 public:
  explicit ChecksumBuilder(uint64_t totalSize);
  void Feed(std::string_view bytes);
  uint64_t Value() const;

 private:
  uint64_t h_;
  unsigned char carry_[8];
  size_t carried_ = 0;
};

// Reads a store file a block at a time, checking it like Parse: Begin with
// the header and the file's size, then Block with each next piece of the
// records (any size), then Finish.
class StoreReader {
 public:
  // False for a header that is not whole and undamaged or that does not
  // match the file size. How many record bytes follow is BodySize().
  bool Begin(std::string_view header, uint64_t fileSize);
  uint64_t BodySize() const { return bodySize_; }
  // How many bytes the next block should hold (a whole number of records).
  size_t NextBlockSize() const;
  // False for a record without a name or out of order.
  bool Block(std::string bytes);
  // False unless every byte came and the checksum fits; the records then
  // move to out.
  bool Finish(Records* out, uint64_t* generation);

 private:
  uint64_t bodySize_ = 0, read_ = 0, checksum_ = 0, generation_ = 0;
  ChecksumBuilder sum_{0};
  std::string lastName_;
  bool ok_ = false;
  Records records_;
};

// The header for these records; the file is the header and then Bytes().
std::string Header(const Records& records, uint64_t generation);
// The whole file for these records.
std::string Serialise(const Records& records, uint64_t generation);
// Reads a file image. False (and nothing invented) for anything that is not
// a complete, undamaged store: wrong magic or version, a size that does not
// match the count, a checksum mismatch, a record without a name, or records
// out of order or repeated.
bool Parse(std::string_view file, Records* out, uint64_t* generation);
// The same checks without building records: the record bytes of a whole,
// undamaged store file.
bool ParseBody(std::string_view file, std::string_view* body, uint64_t* generation);
// The header for a block of records in store order.
std::string HeaderFor(std::string_view body, uint64_t generation);
// The header's generation alone (0 when there is no valid header).
uint64_t HeaderGeneration(std::string_view header);

// The change journal beside the store: the changes made since the store file
// was last written whole, so one change does not rewrite 50 MB. It names the
// store generation it follows and is ignored once the store has moved on.
// Each entry is one operation byte ('A' add/replace, 'D' delete) and a record
// (for a delete, the name in a zeroed record).
constexpr size_t kEntrySize = 1 + kRecordSize;
std::string Entry(char op, const char* record);
std::string DeleteEntry(std::string_view name);
std::string SerialiseJournal(uint64_t storeGeneration, std::string_view entries);
// False for a damaged journal (the store then reads as damaged too).
bool ParseJournal(std::string_view file, uint64_t* storeGeneration, std::string_view* entries);
// Applies entries (a whole number of them) in order; false for an entry the
// store cannot hold.
bool ApplyEntries(Records* records, std::string_view entries);
// The records of `body` (a store's records, in order) with the entries
// applied, built in one pass: what a fold writes. False for a bad entry.
// Each entry sets a user's final state, so applying entries that the body
// already holds changes nothing.
bool FoldEntries(std::string_view body, std::string_view entries, std::string* out);

uint64_t Checksum(std::string_view bytes);
}  // namespace tarvex::users
