#include "smsc/connection_list.h"

#include "base/text.h"
#include "service/connection_name.h"

namespace tarvex::smsc {
std::vector<std::string> LoadListNames(const std::function<std::string(unsigned)>& read) {
  std::vector<std::string> names = LoadConnectionNames(read);
  for (std::string& n : names) n = OneLine(n);
  return names;
}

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

bool SectionEdit::Has(const std::string& key) const {
  auto it = index_.find(ToUpper(key));
  return it != index_.end() && !it->second.empty();
}

namespace {
// Section names as the file compares them (without case); a name that
// differs only by tabs or line breaks, which a hand edit can leave in the
// file, stands for the same connection once the list has made it one line.
std::string Folded(std::string_view name) { return ToUpper(OneLine(name)); }

// The file's sections, looked up by name: the same name without case first,
// else one that differs only by tabs or line breaks.
class FileSections {
 public:
  explicit FileSections(const std::vector<std::string>& names) {
    for (const std::string& n : names) {
      exact_.emplace(ToUpper(n), n);
      folded_.emplace(Folded(n), n);
    }
  }
  // The name under which `section` stands in the file, or `section` itself.
  std::string Actual(const std::string& section) const {
    if (auto it = exact_.find(ToUpper(section)); it != exact_.end()) return it->second;
    if (auto it = folded_.find(Folded(section)); it != folded_.end()) return it->second;
    return section;
  }
  bool Exists(const std::string& section) const {
    return exact_.count(ToUpper(section)) || folded_.count(Folded(section));
  }

 private:
  std::unordered_map<std::string, std::string> exact_, folded_;
};

// The key=value lines of sections as they stood before Apply wrote anything.
class Snapshot {
 public:
  explicit Snapshot(ProfileStore& store) : store_(store) {}
  const KeyValues& Read(const std::string& actual) {
    auto [it, fresh] = read_.try_emplace(ToUpper(actual));
    if (fresh) it->second = store_.ReadSection(actual);
    return it->second;
  }

 private:
  ProfileStore& store_;
  std::unordered_map<std::string, KeyValues> read_;
};

// One connection section to write.
struct SectionPlan {
  std::string section;  // the name formed from the connection name
  std::string actual;   // the name it stands under in the file (when it exists)
  bool existed = false;
  KeyValues before;     // its key=value lines before Apply
  KeyValues after;      // what it must hold
  bool replace = false;  // written whole; otherwise edited in place
  PendingItems edits;    // the in-place edits, for a section written key by key
};

bool WritableItem(const PendingItem& item) {
  return item.hasEquals && !item.key.empty() && !EqualsNoCase(item.key, kSaveRoute);
}

// Writes that can be taken back when a later one fails.
class Journal {
 public:
  explicit Journal(ProfileStore& store) : store_(store) {}
  void OnUndo(std::function<void()> undo) { undo_.push_back(std::move(undo)); }
  void Undo() {
    for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) (*it)();
    undo_.clear();
  }
  // Key by key, so that lines a whole-section write would lose stay as they are.
  bool EditKeys(const std::string& section, const KeyValues& before, const PendingItems& edits) {
    SectionEdit now(before);
    for (const PendingItem& item : edits) {
      const bool had = now.Has(item.key);
      const std::string old = now.Get(item.key);
      if (item.value.empty()) {
        if (!had) continue;
        if (!store_.DeleteKey(section, item.key)) return false;
        now.Delete(item.key);
        OnUndo([this, section, key = item.key, old] { store_.WriteKey(section, key, old); });
      } else {
        if (had && old == item.value) continue;
        if (!store_.WriteKey(section, item.key, item.value)) return false;
        now.Set(item.key, item.value);
        OnUndo([this, section, key = item.key, old, had] {
          if (had)
            store_.WriteKey(section, key, old);
          else
            store_.DeleteKey(section, key);
        });
      }
    }
    return true;
  }
  bool Write(const SectionPlan& plan) {
    if (!plan.replace && store_.HasLooseLines(plan.actual)) return EditKeys(plan.actual, plan.before, plan.edits);
    if (!store_.WriteSection(plan.section, plan.after)) return false;
    OnUndo([this, plan] {
      if (plan.existed && EqualsNoCase(plan.actual, plan.section))
        store_.WriteSection(plan.section, plan.before);
      else
        store_.DeleteSection(plan.section);
    });
    return true;
  }

 private:
  ProfileStore& store_;
  std::vector<std::function<void()>> undo_;
};

std::vector<SectionPlan> PlanSections(ProfileStore& store, const FileSections& file,
                                      const std::vector<ListEntry>& listed) {
  // Where each entry's settings stand in the file now: its SaveRoute section,
  // or for a new connection whatever stands under its new name.
  std::vector<std::string> sources;
  std::unordered_map<std::string, bool> leftBehind;  // sections a renamed connection moves out of
  for (const ListEntry& e : listed) {
    const std::string target = SectionNameFor(e.name);
    auto saved = FindPending(e.pending, kSaveRoute);
    std::string source = file.Actual(saved ? SectionNameFor(OneLine(*saved)) : target);
    if (saved && !EqualsNoCase(source, target)) leftBehind[ToUpper(source)] = true;
    sources.push_back(std::move(source));
  }

  Snapshot snapshot(store);
  std::vector<SectionPlan> plans;
  for (size_t i = 0; i < listed.size(); ++i) {
    const ListEntry& e = listed[i];
    const bool isNew = !FindPending(e.pending, kSaveRoute);
    SectionPlan plan;
    plan.section = SectionNameFor(e.name);
    plan.actual = file.Actual(plan.section);
    plan.existed = file.Exists(plan.section);
    PendingItems items = ParsePending(e.pending);
    bool onlySaveRoute = true;
    for (const PendingItem& item : items) onlySaveRoute = onlySaveRoute && !WritableItem(item);
    const bool inPlace = !(isNew && leftBehind.count(ToUpper(sources[i]))) && EqualsNoCase(sources[i], plan.section);
    if (inPlace && onlySaveRoute) continue;  // spares a read of the file per connection
    if (plan.existed) plan.before = snapshot.Read(plan.actual);  // also to take the write back

    KeyValues base;
    if (isNew && leftBehind.count(ToUpper(sources[i]))) {
      // A name another connection is leaving: nothing of that one is inherited.
      plan.replace = true;
    } else if (inPlace) {
      base = plan.before;
    } else {
      // Renamed: the old section's key=value lines move with the connection.
      plan.replace = true;
      base = snapshot.Read(sources[i]);
    }
    SectionEdit pairs(base);
    for (PendingItem& item : items) {
      if (!WritableItem(item)) continue;
      item.key = OneLine(item.key);
      item.value = OneLine(item.value);
      if (item.value.empty())
        pairs.Delete(item.key);
      else
        pairs.Set(item.key, item.value);
      plan.edits.push_back(item);
    }
    if (!plan.replace && !pairs.changed()) continue;
    plan.after = pairs.Result();
    plans.push_back(std::move(plan));
  }
  return plans;
}

bool WriteList(ProfileStore& store, Journal& journal, const std::vector<ListEntry>& listed) {
  SectionEdit global(store.ReadSection(kGlobalSection));
  for (unsigned j = 1;; ++j) {
    const std::string key = ListKey(j);
    bool touched = false;
    if (j <= listed.size()) {
      touched = true;
      const std::string& name = listed[j - 1].name;
      const bool had = global.Has(key);
      const std::string old = global.Get(key);
      if (!had || old != name) {
        if (!store.WriteKey(kGlobalSection, key, name)) return false;
        journal.OnUndo([&store, key, old, had] {
          if (had)
            store.WriteKey(kGlobalSection, key, old);
          else
            store.DeleteKey(kGlobalSection, key);
        });
      }
    } else if (const std::string old = global.Get(key); !old.empty()) {
      touched = true;
      if (!store.DeleteKey(kGlobalSection, key)) return false;
      journal.OnUndo([&store, key, old] { store.WriteKey(kGlobalSection, key, old); });
    }
    if (!(j <= kListKeysAlwaysTried || touched)) break;
  }
  return true;
}
}  // namespace

bool AppliedInPlace(std::string_view name, const std::optional<std::string>& saveRoute,
                    const std::vector<ListEntry>& listed) {
  const std::string section = SectionNameFor(name);
  if (saveRoute) return EqualsNoCase(SectionNameFor(*saveRoute), section);
  for (const ListEntry& e : listed) {
    auto saved = FindPending(e.pending, kSaveRoute);
    if (saved && EqualsNoCase(SectionNameFor(*saved), section) && !EqualsNoCase(SectionNameFor(e.name), section))
      return false;
  }
  return true;
}

bool WriteKeysOrUndo(ProfileStore& store, const std::string& section, const PendingItems& edits) {
  Journal journal(store);
  if (journal.EditKeys(section, store.ReadSection(section), edits)) return true;
  journal.Undo();
  return false;
}

std::string ApplyFailureText(const std::string& file) {
  return "Unable to save the SMSC connection settings to " + file +
         "\r\n\r\nThe file cannot be written: it may be read-only, in use by another program, or the disk may be "
         "full.  The changes are kept; apply again once the file can be written.";
}

std::vector<ListEntry> ApplyConnections(ProfileStore& store, const std::vector<ListEntry>& entries,
                                        ApplyError* error) {
  ApplyError ignored;
  if (!error) error = &ignored;
  *error = ApplyError();

  std::vector<ListEntry> listed;
  for (const ListEntry& e : entries)
    if (!e.Tail().empty()) {
      listed.push_back(e);
      listed.back().name = OneLine(e.name);
    }

  const FileSections file(store.SectionNames());
  const std::vector<SectionPlan> plans = PlanSections(store, file, listed);

  Journal journal(store);
  for (const SectionPlan& plan : plans) {
    if (!journal.Write(plan)) {
      journal.Undo();
      *error = {true, false, plan.section};
      return entries;
    }
  }
  if (!WriteList(store, journal, listed)) {
    journal.Undo();
    *error = {true, false, std::string(kGlobalSection)};
    return entries;
  }

  // Every replacement is written: no section is needed any more by a listed connection but its own.
  for (const std::string& section : store.SectionNames()) {
    std::string owner = ConnectionNameOfSection(section);
    if (owner.empty()) continue;
    bool owned = false;
    for (const ListEntry& e : listed) owned = owned || EqualsNoCase(e.name, owner);
    if (!owned && !store.DeleteSection(section) && !error->failed) *error = {true, true, section};
  }

  std::vector<ListEntry> out;
  for (const ListEntry& e : entries) out.push_back(SavedEntry(e.display, OneLine(e.name)));
  return out;
}
}  // namespace tarvex::smsc
