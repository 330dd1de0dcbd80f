// A private-profile file held in memory. Reads give, byte for byte, what
// GetPrivateProfileStringA gives for the same file on a single-byte (Windows-1252)
// code page: the same trimming, quote stripping, truncation, lists and return
// values, so a cached read can stand in for the system call.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tarvex::ini {
class Image {
 public:
  Image() = default;
  // The file's bytes; an empty text is an empty (or missing) file.
  static Image Parse(std::string_view bytes);

  // GetPrivateProfileStringA(section, key, def, buffer, size): a null key lists
  // the section's key names, a null section lists the section names.
  uint32_t GetString(const char* section, const char* key, const char* def, char* buffer, uint32_t size) const;

  // Section names in file order (unnamed leading keys excluded), and the
  // value of one key (quotes stripped as a read would), for small readers.
  std::vector<std::string> SectionNames() const;
  std::string Value(std::string_view section, std::string_view key) const;

 private:
  struct Key {
    std::string name;
    std::string value;
    bool hasValue = false;  // the line had "="
  };
  struct Section {
    std::string name;
    std::vector<Key> keys;
    std::unordered_map<std::string, size_t> firstKey;  // folded name -> index
  };
  const Section* FindSection(std::string_view trimmedName) const;
  const Key* FindKey(const Section& s, std::string_view trimmedName) const;
  std::string ListKeys(const Section& s, uint32_t size, uint32_t* count) const;
  std::string ListSections(uint32_t size, uint32_t* count) const;

  std::vector<Section> sections_;
  std::unordered_map<std::string, size_t> firstSection_;  // folded name -> index
};

// True when the system reader converts the text in a way this image does not
// follow (a byte-order mark, embedded zero bytes): such files are read
// through the system.
bool NeedsSystemReader(std::string_view bytes);
// True when the text holds bytes above 0x7F (their case rules depend on the
// code page).
bool HasHighBytes(std::string_view bytes);
}  // namespace tarvex::ini
