#include "smsc/connection_list.h"

#include "base/text.h"
#include "service/connection_name.h"

namespace tarvex::smsc {
ListEntry SavedEntry(std::string display, const std::string& name) {
  ListEntry e;
  e.display = std::move(display);
  e.name = name;
  e.pending = PendingItemText(kSaveRoute, name);
  return e;
}

SectionEdit::SectionEdit(const KeyValues& pairs) : pairs_(pairs), alive_(pairs.size(), true) {
  for (size_t i = 0; i < pairs_.size(); ++i) index_[ToUpper(pairs_[i].first)].push_back(i);
}

void SectionEdit::Set(const std::string& key, const std::string& value) {
  std::deque<size_t>& at = index_[ToUpper(key)];
  if (!at.empty()) {
    if (pairs_[at.front()].second != value) {
      pairs_[at.front()].second = value;
      changed_ = true;
    }
    return;
  }
  at.push_back(pairs_.size());
  pairs_.emplace_back(key, value);
  alive_.push_back(true);
  changed_ = true;
}

void SectionEdit::Delete(const std::string& key) {
  auto it = index_.find(ToUpper(key));
  if (it == index_.end() || it->second.empty()) return;
  alive_[it->second.front()] = false;
  it->second.pop_front();
  changed_ = true;
}

std::string SectionEdit::Get(const std::string& key) const {
  auto it = index_.find(ToUpper(key));
  return it == index_.end() || it->second.empty() ? std::string() : pairs_[it->second.front()].second;
}

KeyValues SectionEdit::Result() const {
  KeyValues out;
  out.reserve(pairs_.size());
  for (size_t i = 0; i < pairs_.size(); ++i)
    if (alive_[i]) out.push_back(pairs_[i]);
  return out;
}

namespace {
// Nothing to write: no pending item but SaveRoute, and that names this section.
bool Untouched(const ListEntry& e, const std::string& section) {
  PendingItems items = ParsePending(e.pending);
  return items.size() == 1 && items[0].hasEquals && EqualsNoCase(items[0].key, kSaveRoute) &&
         EqualsNoCase(SectionNameFor(items[0].value), section);
}

void WriteEntrySection(ProfileStore& store, const ListEntry& e) {
  const std::string section = SectionNameFor(e.name);
  if (Untouched(e, section)) return;  // spares a read of the file per connection
  SectionEdit pairs(store.ReadSection(section));
  if (auto saved = FindPending(e.pending, kSaveRoute)) {
    std::string oldSection = SectionNameFor(*saved);
    if (!EqualsNoCase(oldSection, section)) {
      // The whole old section: a renamed connection keeps every key, however long.
      for (const auto& [k, v] : store.ReadSection(oldSection))
        if (!k.empty()) pairs.Set(k, v);
    }
  }
  for (const PendingItem& item : ParsePending(e.pending)) {
    if (!item.hasEquals || item.key.empty() || EqualsNoCase(item.key, kSaveRoute)) continue;
    if (item.value.empty())
      pairs.Delete(item.key);
    else
      pairs.Set(item.key, item.value);
  }
  if (pairs.changed()) store.WriteSection(section, pairs.Result());
}
}  // namespace

std::vector<ListEntry> ApplyConnections(ProfileStore& store, const std::vector<ListEntry>& entries) {
  std::vector<ListEntry> listed;
  for (const ListEntry& e : entries)
    if (!e.Tail().empty()) listed.push_back(e);

  for (const ListEntry& e : listed) WriteEntrySection(store, e);

  SectionEdit global(store.ReadSection(kGlobalSection));
  for (unsigned j = 1;; ++j) {
    bool touched = false;
    if (j <= listed.size()) {
      global.Set(ListKey(j), listed[j - 1].name);
      touched = true;
    } else if (!global.Get(ListKey(j)).empty()) {
      global.Delete(ListKey(j));
      touched = true;
    }
    if (!(j <= kListKeysAlwaysTried || touched)) break;
  }
  if (global.changed()) store.WriteSection(kGlobalSection, global.Result());

  for (const std::string& section : store.SectionNames()) {
    std::string owner = ConnectionNameOfSection(section);
    if (owner.empty()) continue;
    bool owned = false;
    for (const ListEntry& e : listed) owned = owned || EqualsNoCase(e.name, owner);
    if (!owned) store.DeleteSection(section);
  }

  std::vector<ListEntry> out;
  for (const ListEntry& e : entries) out.push_back(SavedEntry(e.display, e.name));
  return out;
}
}  // namespace tarvex::smsc
