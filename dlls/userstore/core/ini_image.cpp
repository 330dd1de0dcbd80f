#include "dlls/userstore/core/ini_image.h"

#include <cstring>

namespace tarvex::ini {
namespace {
// The system reader trims white space and the DOS end-of-file mark (^Z).
bool IsSpace(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == 0x1a;
}

// Names compare with ASCII letters folded only, as the system reader does.
unsigned char Fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

std::string Folded(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = (char)Fold((unsigned char)c);
  return r;
}

std::string_view Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsSpace((unsigned char)s[b])) ++b;
  while (e > b && IsSpace((unsigned char)s[e - 1])) --e;
  return s.substr(b, e - b);
}

// A value as the reader copies it into a buffer of len characters: one pair
// of matching surrounding quotes dropped, the last character dropped along
// with the closing quote only when the whole value fitted.
std::string CopyEntry(std::string_view value, uint32_t len) {
  char quote = 0;
  if (!value.empty() && (value[0] == '\'' || value[0] == '"') && value.size() > 1 && value.back() == value[0]) {
    quote = value[0];
    value.remove_prefix(1);
  }
  std::string out(value.substr(0, std::min<size_t>(value.size(), len - 1)));
  if (quote && len >= value.size() && !out.empty()) out.pop_back();
  return out;
}

// The default loses its trailing blanks (but a default of blanks keeps one).
std::string TrimDefault(const char* def) {
  if (!def) return {};
  std::string d(def);
  if (d.empty()) return d;
  size_t p = d.size() - 1;
  while (p > 0 && d[p] == ' ') --p;
  d.resize(p + 1);
  return d;
}
}  // namespace

bool NeedsSystemReader(std::string_view bytes) {
  if (bytes.size() >= 2 && ((unsigned char)bytes[0] == 0xFF && (unsigned char)bytes[1] == 0xFE)) return true;
  if (bytes.size() >= 2 && ((unsigned char)bytes[0] == 0xFE && (unsigned char)bytes[1] == 0xFF)) return true;
  if (bytes.size() >= 3 && (unsigned char)bytes[0] == 0xEF && (unsigned char)bytes[1] == 0xBB &&
      (unsigned char)bytes[2] == 0xBF)
    return true;
  return bytes.find('\0') != std::string_view::npos;
}

bool HasHighBytes(std::string_view bytes) {
  for (char c : bytes)
    if ((unsigned char)c >= 0x80) return true;
  return false;
}

Image Image::Parse(std::string_view b) {
  Image img;
  img.sections_.emplace_back();  // keys before the first header
  img.firstSection_.emplace("", 0);
  Section* cur = &img.sections_.back();
  size_t pos = 0, n = b.size();
  while (pos < n) {
    size_t start = pos;
    while (pos < n && b[pos] != '\n' && b[pos] != '\r') ++pos;
    std::string_view line = Trim(b.substr(start, pos - start));
    while (pos < n && (b[pos] == '\n' || b[pos] == '\r')) ++pos;
    if (line.empty()) continue;

    if (line[0] == '[') {
      size_t close = line.size() - 1;
      while (close > 0 && line[close] != ']') --close;
      if (close > 0) {
        img.sections_.emplace_back();
        cur = &img.sections_.back();
        cur->name = std::string(Trim(line.substr(1, close - 1)));
        img.firstSection_.emplace(Folded(cur->name), img.sections_.size() - 1);
        continue;
      }
      // no closing bracket: the line is read as a key
    }

    Key k;
    size_t eq = line.find('=');
    if (eq != std::string_view::npos) {
      std::string_view name = line.substr(0, eq);
      while (!name.empty() && IsSpace((unsigned char)name.back())) name.remove_suffix(1);
      std::string_view value = line.substr(eq + 1);
      while (!value.empty() && IsSpace((unsigned char)value.front())) value.remove_prefix(1);
      k.name = std::string(name);
      k.value = std::string(value);
      k.hasValue = true;
    } else {
      k.name = std::string(line);
    }
    cur->firstKey.emplace(Folded(k.name), cur->keys.size());
    cur->keys.push_back(std::move(k));
  }
  return img;
}

const Image::Section* Image::FindSection(std::string_view name) const {
  auto it = firstSection_.find(Folded(name));
  return it == firstSection_.end() ? nullptr : &sections_[it->second];
}

const Image::Key* Image::FindKey(const Section& s, std::string_view name) const {
  auto it = s.firstKey.find(Folded(name));
  return it == s.firstKey.end() ? nullptr : &s.keys[it->second];
}

std::string Image::ListSections(uint32_t len, uint32_t* count) const {
  std::string out;
  *count = 0;
  if (len == 1) {
    out.push_back('\0');
    return out;
  }
  uint32_t room = len - 1;
  for (const Section& s : sections_) {
    if (s.name.empty()) continue;
    uint32_t need = (uint32_t)s.name.size() + 1;
    if (need >= room) {
      // the last name is cut and followed by two zeros
      if (room > 0) {
        out.append(s.name, 0, room - 1);
        out.push_back('\0');
      }
      out.push_back('\0');
      *count = len - 2;
      return out;
    }
    out.append(s.name);
    out.push_back('\0');
    room -= need;
  }
  *count = (uint32_t)out.size();
  out.push_back('\0');
  return out;
}

std::string Image::ListKeys(const Section& s, uint32_t len, uint32_t* count) const {
  std::string out;
  uint32_t left = len;
  for (const Key& k : s.keys) {
    if (left <= 2) break;
    if (k.name.empty() && !k.hasValue) continue;
    if (!k.name.empty() && k.name[0] == ';') continue;  // comments
    if (!k.hasValue) continue;                          // lines without "="
    std::string part = k.name.substr(0, left - 2);
    out.append(part);
    out.push_back('\0');
    left -= (uint32_t)part.size() + 1;
    if (left < 2) break;
  }
  out.push_back('\0');
  if (left <= 1) {
    *count = len - 2;
    return out;
  }
  *count = len - left;
  return out;
}

uint32_t Image::GetString(const char* section, const char* key, const char* def, char* buffer, uint32_t size) const {
  if (!buffer || size == 0) return 0;
  std::string d = TrimDefault(def);
  std::string w;  // what the reader puts in its own buffer
  uint32_t count = 0;
  if (!section) {
    w = ListSections(size, &count);
  } else if (key) {
    const Section* s = FindSection(Trim(section));
    const Key* k = s ? FindKey(*s, Trim(key)) : nullptr;
    w = CopyEntry(k && k->hasValue ? std::string_view(k->value) : std::string_view(d), size);
    count = (uint32_t)w.size();
  } else {
    const Section* s = FindSection(section);
    if (s) w = ListKeys(*s, size, &count);
    if (w.empty() || w[0] == '\0') {
      w = CopyEntry(def ? def : "", size);  // here the default keeps its blanks
      count = (uint32_t)w.size();
    }
  }
  // Only the counted characters and one zero reach the caller.
  if (count) memcpy(buffer, w.data(), count);
  buffer[count] = '\0';
  return count;
}

std::vector<std::string> Image::SectionNames() const {
  std::vector<std::string> r;
  for (const Section& s : sections_)
    if (!s.name.empty()) r.push_back(s.name);
  return r;
}

std::string Image::Value(std::string_view section, std::string_view key) const {
  const Section* s = FindSection(Trim(section));
  const Key* k = s ? FindKey(*s, Trim(key)) : nullptr;
  if (!k || !k->hasValue) return {};
  return CopyEntry(k->value, (uint32_t)k->value.size() + 1);
}
}  // namespace tarvex::ini
