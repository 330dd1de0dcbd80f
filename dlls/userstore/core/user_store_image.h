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

// Records in store order, kept in one block.
class Records {
 public:
  size_t Count() const { return data_.size() / kRecordSize; }
  const char* At(size_t i) const { return data_.data() + i * kRecordSize; }
  // Index of the user (ignoring case), or -1.
  long Find(std::string_view name) const;
  // First record whose name starts with text (ignoring case), or -1.
  long FindFirst(std::string_view text) const;
  // Stores the record, replacing one of the same name; false for a record
  // without a valid name.
  bool Add(const char* record);
  bool Remove(std::string_view name);
  const std::string& Bytes() const { return data_; }
  // Takes records already in order (from FoldEntries).
  void Assign(std::string bytes) { data_ = std::move(bytes); }
  void Clear() { data_.clear(); }

 private:
  friend bool Parse(std::string_view, Records*, uint64_t*);
  size_t LowerBound(std::string_view name) const;
  std::string data_;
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
// store cannot hold. Many entries are merged in one pass over the records.
bool ApplyEntries(Records* records, std::string_view entries);
// The records of `body` (a store's records, in order) with the entries
// applied, built in one pass: what a fold writes. False for a bad entry.
// Each entry sets a user's final state, so applying entries that the body
// already holds changes nothing.
bool FoldEntries(std::string_view body, std::string_view entries, std::string* out);

uint64_t Checksum(std::string_view bytes);
}  // namespace tarvex::users
