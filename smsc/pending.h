// Pending settings: the tab-separated key=value items a list entry carries
// until Apply writes them. An empty value means "delete the key".
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvex::smsc {
inline constexpr std::string_view kSaveRoute = "SaveRoute";

struct PendingItem {
  std::string key;
  std::string value;
  bool hasEquals = true;  // items without "=" are carried but never written
};
using PendingItems = std::vector<PendingItem>;

// A value as it may stand in a list entry or a line of PELDOR.INI: tabs
// (the entry's separator) and line breaks become blanks, so no value read
// from the file or typed into a dialog can split an entry or add a line.
std::string OneLine(std::string_view text);

// Splits at tabs; empty pieces are dropped.
PendingItems ParsePending(std::string_view text);
// Joins items as "\tkey=value" (leading tab on every item).
std::string BuildPending(const PendingItems& items);

// The first item that begins with key and "=" (key without case); the value
// may be empty, which still counts as found.
std::optional<std::string> FindPending(std::string_view text, std::string_view key);

// "\t" key "=" value, each made one line.
std::string PendingItemText(std::string_view key, std::string_view value);

// One line of the SMSC list box: display text, tab, connection name, then
// the pending items, each behind a tab.
struct ListEntry {
  std::string display;
  std::string name;
  std::string pending;  // "" or "\tk=v\tk=v..."
  // Fields 2 and on: what the type dialogs get and return. The name is kept
  // one line by whoever sets it (LoadConnectionNames, the dialogs' names).
  std::string Tail() const { return name + pending; }
  std::string Text() const { return display + "\t" + Tail(); }
};
ListEntry ParseListEntry(std::string_view text);
// Splits fields 2 and on (a dialog's buffer) into name and pending items.
void SplitTail(std::string_view tail, std::string* name, std::string* pending);

// Display text: route name " (" connection name ")" when there is a route
// name, else the connection name; cut at 149 characters.
inline constexpr size_t kDisplayMax = 149;
std::string DisplayText(std::string_view routeName, std::string_view connectionName);
}  // namespace tarvex::smsc
