#include "monitor/content_rules.h"

#include "base/text.h"

namespace tarvex {
namespace {
bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsReservedDeviceName(std::string_view component) {
  // "CON", "NUL.txt", "COM1.jpg", "LPT9 " all open the device, not a file.
  std::string_view base = component.substr(0, component.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  static const char* const kNames[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (const char* n : kNames)
    if (EqualsNoCase(base, n)) return true;
  if (base.size() == 4 && (StartsWithNoCase(base, "COM") || StartsWithNoCase(base, "LPT")) &&
      base[3] >= '0' && base[3] <= '9')
    return true;
  return false;
}

bool IsSafeComponent(std::string_view c) {
  if (c.empty()) return false;
  // Windows drops trailing dots and blanks, so "..", ". ." and "... " all
  // end up naming a parent or the directory itself.
  if (c.back() == '.' || c.back() == ' ') return false;
  for (char ch : c) {
    unsigned char u = (unsigned char)ch;
    if (u < 32 || ch == '*' || ch == '?' || ch == '"' || ch == '<' || ch == '>' || ch == '|' || ch == ':')
      return false;
  }
  return !IsReservedDeviceName(c);
}
}  // namespace

bool IsContainedRelativePath(std::string_view path) {
  if (path.empty() || IsSeparator(path.front())) return false;  // root, UNC, "\\?\" and "\\.\" prefixes
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    if (!IsSafeComponent(path.substr(start, end - start))) return false;
    start = end + 1;
  }
  return true;
}

std::string_view LastComponent(std::string_view path) {
  size_t sep = path.find_last_of("\\/");
  return sep == std::string_view::npos ? path : path.substr(sep + 1);
}

bool HasFileType(std::string_view path) {
  std::string_view name = LastComponent(path);
  size_t dot = name.rfind('.');
  return dot != std::string_view::npos && dot + 1 < name.size();
}

bool IsExecutableType(std::string_view path, std::string_view pathext) {
  std::string_view name = LastComponent(path);
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.remove_suffix(1);
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  std::string_view type = name.substr(dot);
  static const char* const kTypes[] = {
      ".exe", ".com", ".bat", ".cmd", ".scr", ".pif", ".js", ".jse", ".vbs", ".vbe", ".vb", ".wsf", ".wsh",
      ".ws", ".wsc", ".sct", ".ps1", ".ps1xml", ".ps2", ".psc1", ".psm1", ".psd1", ".msh", ".msi", ".msp",
      ".mst", ".msc", ".lnk", ".url", ".hta", ".cpl", ".jar", ".reg", ".inf", ".ins", ".isp", ".scf",
      ".shb", ".shs", ".chm", ".hlp", ".application", ".appref-ms", ".gadget", ".settingcontent-ms",
      ".library-ms", ".search-ms", ".searchconnector-ms", ".diagcab", ".mof", ".dll", ".sys", ".drv",
      ".ocx", ".pl", ".py", ".pyw", ".rb", ".ade", ".adp", ".mde", ".mda", ".mdb", ".mdz", ".crt", ".der",
      ".xbap", ".xll", ".website", ".theme", ".themepack", ".desktopthemepack", ".printerexport",
  };
  for (const char* t : kTypes)
    if (EqualsNoCase(type, t)) return true;
  size_t start = 0;
  while (start <= pathext.size()) {
    size_t end = pathext.find(';', start);
    if (end == std::string_view::npos) end = pathext.size();
    std::string_view listed = pathext.substr(start, end - start);
    while (!listed.empty() && listed.front() == ' ') listed.remove_prefix(1);
    while (!listed.empty() && listed.back() == ' ') listed.remove_suffix(1);
    if (listed.size() > 1 && listed.front() == '.' && EqualsNoCase(type, listed)) return true;
    start = end + 1;
  }
  return false;
}

std::optional<std::string> MmsContentDirectory(std::string_view headerRelativePath) {
  size_t dot = headerRelativePath.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  size_t sep = headerRelativePath.find_last_of("\\/");
  if (sep != std::string_view::npos && dot < sep) return std::nullopt;  // the dot of a directory name
  std::string dir(headerRelativePath.substr(0, dot));
  if (!IsContainedRelativePath(dir)) return std::nullopt;
  return dir;
}
}  // namespace tarvex
