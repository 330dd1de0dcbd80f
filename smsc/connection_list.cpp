#include "smsc/connection_list.h"

#include "app/text.h"
#include "smsc/connection_name.h"

namespace tarvex::smsc {
std::string ListKey(unsigned number) { return "Modem" + std::to_string(number); }

std::vector<std::string> LoadConnectionNames(const std::function<std::string(unsigned)>& read) {
  std::vector<std::string> names;
  for (unsigned j = 1;; ++j) {
    std::string v = read(j);
    if (!v.empty())
      names.push_back(std::move(v));
    else if (j > kListKeysAlwaysTried)
      break;
  }
  return names;
}

ListEntry SavedEntry(std::string display, const std::string& name) {
  ListEntry e;
  e.display = std::move(display);
  e.name = name;
  e.pending = PendingItemText(kSaveRoute, name);
  return e;
}

void SetKey(KeyValues& pairs, const std::string& key, const std::string& value) {
  for (auto& [k, v] : pairs) {
    if (EqualsNoCase(k, key)) {
      v = value;
      return;
    }
  }
  pairs.emplace_back(key, value);
}

void DeleteKey(KeyValues& pairs, const std::string& key) {
  for (auto it = pairs.begin(); it != pairs.end(); ++it) {
    if (EqualsNoCase(it->first, key)) {
      pairs.erase(it);
      return;
    }
  }
}

namespace {
void WriteEntrySection(ProfileStore& store, const ListEntry& e) {
  const std::string section = SectionNameFor(e.name);
  const KeyValues before = store.ReadSection(section);
  KeyValues pairs = before;
  if (auto saved = FindPending(e.pending, kSaveRoute)) {
    std::string oldSection = SectionNameFor(*saved);
    if (!EqualsNoCase(oldSection, section)) {
      // The whole old section: a renamed connection keeps every key, however long.
      for (const auto& [k, v] : store.ReadSection(oldSection))
        if (!k.empty()) SetKey(pairs, k, v);
    }
  }
  for (const PendingItem& item : ParsePending(e.pending)) {
    if (!item.hasEquals || item.key.empty() || EqualsNoCase(item.key, kSaveRoute)) continue;
    if (item.value.empty())
      DeleteKey(pairs, item.key);
    else
      SetKey(pairs, item.key, item.value);
  }
  if (pairs != before) store.WriteSection(section, pairs);
}
}  // namespace

std::vector<ListEntry> ApplyConnections(ProfileStore& store, const std::vector<ListEntry>& entries) {
  std::vector<ListEntry> listed;
  for (const ListEntry& e : entries)
    if (!e.Tail().empty()) listed.push_back(e);

  for (const ListEntry& e : listed) WriteEntrySection(store, e);

  const KeyValues globalBefore = store.ReadSection(kGlobalSection);
  KeyValues global = globalBefore;
  const SectionValues present(globalBefore);
  for (unsigned j = 1;; ++j) {
    bool touched = false;
    if (j <= listed.size()) {
      SetKey(global, ListKey(j), listed[j - 1].name);
      touched = true;
    } else if (!present.Get(ListKey(j)).empty()) {
      DeleteKey(global, ListKey(j));
      touched = true;
    }
    if (!(j <= kListKeysAlwaysTried || touched)) break;
  }
  if (global != globalBefore) store.WriteSection(kGlobalSection, global);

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
