#include "smsc/pending.h"

#include "base/text.h"

namespace tarvex::smsc {
PendingItems ParsePending(std::string_view text) {
  PendingItems items;
  size_t p = 0;
  while (p <= text.size()) {
    size_t tab = text.find('\t', p);
    if (tab == std::string_view::npos) tab = text.size();
    std::string_view piece = text.substr(p, tab - p);
    if (!piece.empty()) {
      PendingItem item;
      size_t eq = piece.find('=');
      if (eq == std::string_view::npos) {
        item.key = std::string(piece);
        item.hasEquals = false;
      } else {
        item.key = std::string(piece.substr(0, eq));
        item.value = std::string(piece.substr(eq + 1));
      }
      items.push_back(std::move(item));
    }
    p = tab + 1;
  }
  return items;
}

std::string PendingItemText(std::string_view key, std::string_view value) {
  std::string s;
  s.reserve(key.size() + value.size() + 2);
  s += '\t';
  s += key;
  s += '=';
  s += value;
  return s;
}

std::string BuildPending(const PendingItems& items) {
  std::string out;
  for (const PendingItem& i : items) {
    if (i.hasEquals)
      out += PendingItemText(i.key, i.value);
    else
      out += "\t" + i.key;
  }
  return out;
}

std::optional<std::string> FindPending(std::string_view text, std::string_view key) {
  size_t p = 0;
  while (p <= text.size()) {
    size_t tab = text.find('\t', p);
    if (tab == std::string_view::npos) tab = text.size();
    std::string_view piece = text.substr(p, tab - p);
    if (piece.size() > key.size() && piece[key.size()] == '=' && StartsWithNoCase(piece, key))
      return std::string(piece.substr(key.size() + 1));
    p = tab + 1;
  }
  return std::nullopt;
}

void SplitTail(std::string_view tail, std::string* name, std::string* pending) {
  size_t tab = tail.find('\t');
  *name = std::string(tail.substr(0, tab));
  *pending = tab == std::string_view::npos ? std::string() : std::string(tail.substr(tab));
}

ListEntry ParseListEntry(std::string_view text) {
  ListEntry e;
  size_t tab = text.find('\t');
  e.display = std::string(text.substr(0, tab));
  if (tab != std::string_view::npos) SplitTail(text.substr(tab + 1), &e.name, &e.pending);
  return e;
}

std::string DisplayText(std::string_view routeName, std::string_view connectionName) {
  if (routeName.empty()) return Truncate(connectionName, kDisplayMax);
  std::string s(routeName);
  s += " (";
  s += connectionName;
  s += ")";
  return Truncate(s, kDisplayMax);
}
}  // namespace tarvex::smsc
