// Header files of received MMS messages: one header per line; only the first
// 8,191 bytes count. A later line of the same header replaces an earlier one.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {
constexpr size_t kMmsHeaderReadLimit = 8191;

struct MmsHeaders {
  std::string sender;     // "From:", up to 149 characters, cut at "/TYPE="
  std::string recipient;  // "To:", as the sender
  std::string subject;    // "Subject:", up to 499 characters
};
MmsHeaders ParseMmsHeaders(std::string_view bytes);

// One "X-TarvexMMS-Content-Location:" line of a header file: the location
// relative to the MMS-IN directory, the content type (empty when none) and
// the line the details list shows for it.
struct MmsContentObject {
  std::string location;
  std::string type;
  std::string DisplayLine() const;  // last component, " (type)", a tab, the location
};
std::vector<MmsContentObject> ParseMmsContentObjects(std::string_view bytes);

// Which program shows a content object: Notepad for presentation (SMIL) and
// for text objects whose name has no type; the shell's "open" otherwise.
bool MmsObjectWantsNotepad(const MmsContentObject& object);

// How the details dialog opens an object. A location that reaches outside
// the MMS-IN directory is not opened at all; an object the shell would run
// (a program, script or shortcut type, or one named in `pathext`) or that
// has no type at all (the shell could only guess) goes to Notepad.
enum class MmsObjectViewer { None, Notepad, Shell };
MmsObjectViewer ChooseMmsObjectViewer(const MmsContentObject& object, std::string_view pathext);
}  // namespace tarvex
