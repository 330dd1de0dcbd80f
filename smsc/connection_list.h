// The connection list of section PELDOR (keys Modem1, Modem2 ...) and the
// Apply step that writes the page's pending settings into PELDOR.INI.
#pragma once
#include <deque>
#include <functional>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <string>
#include <vector>

#include "service/connection_name.h"
#include "smsc/pending.h"
#include "smsc/section_values.h"

namespace tarvex::smsc {
// The list as the SMSC page holds it: the names of LoadConnectionNames, each
// made one line (a tab would split its list entry).
std::vector<std::string> LoadListNames(const std::function<std::string(unsigned)>& read);

// The entry for a connection that stands in the file: display, name and
// "SaveRoute=" the name.
ListEntry SavedEntry(std::string display, const std::string& name);

// The file as Apply sees it. A connection section is rewritten at most
// once, so that a connection with 10 000 routes costs one rewrite of the
// file; section PELDOR is only ever written key by key, because other
// processes write keys of their own there (the restart trigger, the gateway).
class ProfileStore {
 public:
  virtual ~ProfileStore() = default;
  // The key=value lines, in order; comments and lines without "=" are not among them.
  virtual KeyValues ReadSection(const std::string& section) = 0;
  virtual bool WriteSection(const std::string& section, const KeyValues& pairs) = 0;
  // One key, as the private-profile writer does it: the first match (without
  // case) takes the value, or the key is added at the end of the section.
  virtual bool WriteKey(const std::string& section, const std::string& key, const std::string& value) = 0;
  virtual bool DeleteKey(const std::string& section, const std::string& key) = 0;
  virtual bool DeleteSection(const std::string& section) = 0;
  virtual std::vector<std::string> SectionNames() = 0;
  // True when the section holds lines that a whole-section write would not
  // keep as they are: comments and lines without "=".
  virtual bool HasLooseLines(const std::string& section) { return false; }
  // The file named in the message when a write fails.
  virtual std::string FileName() const { return {}; }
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
  bool Has(const std::string& key) const;
  bool changed() const { return changed_; }
  KeyValues Result() const;

 private:
  KeyValues pairs_;
  std::vector<bool> alive_;
  std::unordered_map<std::string, std::deque<size_t>> index_;  // upper-cased key -> live positions
  bool changed_ = false;
};

// What went wrong when Apply could not write everything.
struct ApplyError {
  bool failed = false;
  bool settingsWritten = false;  // only the sweep failed: the entries are saved
  std::string section;           // the section whose write failed
};

// Whether Apply will edit the section of `name` where it stands (so that a
// type dialog may leave out values equal to it), rather than write it anew:
// a renamed connection takes its old section's keys, and a new connection
// never inherits a section another listed connection is leaving.
bool AppliedInPlace(std::string_view name, const std::optional<std::string>& saveRoute,
                    const std::vector<ListEntry>& listed);

// Writes `edits` into `section` key by key (an empty value deletes the key;
// keys already holding their value are not written). When a write fails,
// what was written is put back as far as the file allows and false is
// returned, so a dialog can stay open with nothing half saved.
bool WriteKeysOrUndo(ProfileStore& store, const std::string& section, const PendingItems& edits);

// The one message shown when Apply could not write the file.
std::string ApplyFailureText(const std::string& file);

// Writes every entry's section, the dense Modem%u list, removes list keys
// past the end and sweeps connection sections no entry owns. Every section's
// new content is worked out from the file as it stood before the first write
// (renames may cross, and a new connection may take a name another one just
// left). Returns the entries with their pending settings replaced by
// SaveRoute=<name>. When a write fails, what was written is put back as far
// as the file allows, nothing is swept, *error says so and the entries come
// back unchanged; a failed sweep still returns the saved entries.
std::vector<ListEntry> ApplyConnections(ProfileStore& store, const std::vector<ListEntry>& entries,
                                        ApplyError* error = nullptr);
}  // namespace tarvex::smsc
