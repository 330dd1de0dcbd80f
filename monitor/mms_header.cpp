#include "monitor/mms_header.h"

#include "base/text.h"
#include "monitor/content_rules.h"
#include "monitor/text_lines.h"

namespace tarvex {
namespace {
constexpr std::string_view kContentLocation = "X-TarvexMMS-Content-Location:";

std::string_view SkipBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

std::string Address(std::string_view value) {
  std::string_view v = SkipBlanks(value).substr(0, 149);
  size_t type = FindNoCase(v, "/TYPE=");
  if (type != std::string_view::npos) v = v.substr(0, type);
  return std::string(v);
}

std::string_view Head(std::string_view bytes) { return bytes.substr(0, kMmsHeaderReadLimit); }
}  // namespace

MmsHeaders ParseMmsHeaders(std::string_view bytes) {
  MmsHeaders h;
  TextLines lines(Head(bytes));
  std::string_view line;
  while (lines.Next(line)) {
    if (StartsWithNoCase(line, "From:")) {
      h.sender = Address(line.substr(5));
    } else if (StartsWithNoCase(line, "To:")) {
      h.recipient = Address(line.substr(3));
    } else if (StartsWithNoCase(line, "Subject:")) {
      h.subject = std::string(SkipBlanks(line.substr(8)).substr(0, 499));
    }
  }
  return h;
}

std::vector<MmsContentObject> ParseMmsContentObjects(std::string_view bytes) {
  std::vector<MmsContentObject> objects;
  TextLines lines(Head(bytes));
  std::string_view line;
  while (lines.Next(line)) {
    if (!StartsWithNoCase(line, kContentLocation)) continue;
    std::string_view value = SkipBlanks(line.substr(kContentLocation.size()));
    MmsContentObject o;
    size_t semi = value.find(';');
    if (semi == std::string_view::npos) {
      o.location = std::string(value);
    } else {
      o.location = std::string(value.substr(0, semi));
      std::string_view type = value.substr(semi + 1);
      type = type.substr(0, type.find(';'));
      o.type = std::string(type.substr(0, 149));
    }
    objects.push_back(std::move(o));
  }
  return objects;
}

std::string MmsContentObject::DisplayLine() const {
  size_t slash = location.rfind('\\');
  std::string line = slash == std::string::npos ? location : location.substr(slash + 1);
  if (!type.empty()) line += " (" + type + ")";
  return line + "\t" + location;
}

bool MmsObjectWantsNotepad(const MmsContentObject& object) {
  std::string line = object.DisplayLine();
  if (FindNoCase(line, "application/smil") != std::string::npos) return true;
  // Only the object's own name says whether it has a type: a dot in a
  // directory name above it does not.
  return !HasFileType(object.location) && FindNoCase(line, "text/") != std::string::npos;
}

MmsObjectViewer ChooseMmsObjectViewer(const MmsContentObject& object, std::string_view pathext) {
  if (!IsContainedRelativePath(object.location)) return MmsObjectViewer::None;
  if (MmsObjectWantsNotepad(object) || !HasFileType(object.location) || IsExecutableType(object.location, pathext))
    return MmsObjectViewer::Notepad;
  return MmsObjectViewer::Shell;
}
}  // namespace tarvex
