// The connection list of section PELDOR (keys Modem1, Modem2 ...) and the
// Apply step that writes the page's pending settings into PELDOR.INI.
#pragma once
#include <deque>
#include <functional>
#include <unordered_map>
#include <string>
#include <vector>

#include "service/connection_name.h"
#include "smsc/pending.h"
#include "smsc/section_values.h"

namespace tarvex::smsc {
// The entry for a connection that stands in the file: display, name and
// "SaveRoute=" the name.
ListEntry SavedEntry(std::string display, const std::string& name);

// The file as Apply sees it. Each section is rewritten at most once, so
// that a connection with 10 000 routes costs one rewrite of the file.
class ProfileStore {
 public:
  virtual ~ProfileStore() = default;
  virtual KeyValues ReadSection(const std::string& section) = 0;  // every line, in order
  virtual bool WriteSection(const std::string& section, const KeyValues& pairs) = 0;
  virtual bool DeleteSection(const std::string& section) = 0;
  virtual std::vector<std::string> SectionNames() = 0;
};

// Key-by-key semantics of the private-profile writer on an in-memory
// section: an existing key (without case) keeps its place and spelling and
// takes the new value; a new key goes at the end; delete removes the first match.
class SectionEdit {
 public:
  explicit SectionEdit(const KeyValues& pairs);
  void Set(const std::string& key, const std::string& value);
  void Delete(const std::string& key);
  std::string Get(const std::string& key) const;  // first match, empty when absent
  bool changed() const { return changed_; }
  KeyValues Result() const;

 private:
  KeyValues pairs_;
  std::vector<bool> alive_;
  std::unordered_map<std::string, std::deque<size_t>> index_;  // upper-cased key -> live positions
  bool changed_ = false;
};

// Writes every entry's section (copying the old section first when the
// connection was renamed), the dense Modem%u list, removes list keys past
// the end and sweeps connection sections no entry owns. Returns the entries
// with their pending settings replaced by SaveRoute=<name>.
std::vector<ListEntry> ApplyConnections(ProfileStore& store, const std::vector<ListEntry>& entries);
}  // namespace tarvex::smsc
