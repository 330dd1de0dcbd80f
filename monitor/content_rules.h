// Rules for paths that come from received messages. Whoever sends an MMS
// writes its content locations, so a location is used only when it stays
// inside the MMS-IN directory, and the shell never gets to start a program
// from one.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace tarvex {
// A path relative to a base directory that cannot reach outside it: not
// empty, no drive, root, UNC or device prefix, no ':' (drive letters and
// alternate data streams), no "." or ".." components nor components that
// Windows would trim to one (trailing dots or blanks), no empty component,
// no wildcard, control or quote character, no reserved device name.
bool IsContainedRelativePath(std::string_view path);

// The last component of a path (after its last '\' or '/').
std::string_view LastComponent(std::string_view path);

// Whether the last component has a type: a '.' followed by something.
bool HasFileType(std::string_view path);

// Whether the shell would run the file rather than show it: its type is one
// of the program, script, installer, shortcut and registry types, or is
// named in `pathext` (the PATHEXT variable, ';'-separated, e.g. ".COM;.EXE").
bool IsExecutableType(std::string_view path, std::string_view pathext);

// The content directory of a received MMS header file, relative to the
// MMS-IN directory: the header's relative path cut at its last '.'. None when
// the cut does not leave a contained path with a name of its own (a header
// named ".HDR" would otherwise name its parent directory).
std::optional<std::string> MmsContentDirectory(std::string_view headerRelativePath);
}  // namespace tarvex
