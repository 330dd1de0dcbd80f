// How the viewers show a file: Notepad, or the shell's "open". Tests install
// a hook so that no Notepad or handler program starts while they click View.
#pragma once
#include <functional>
#include <string>

namespace tarvex {
enum class FileLaunch { Notepad, ShellOpen };

// Starts "NOTEPAD.EXE \"path\"" (normal priority, handles inherited); a
// failure is not reported.
void LaunchNotepad(const std::string& path);
// The shell's "open" on the file, its own directory as the working
// directory, in a normal window; a failure is not reported.
void ShellOpenFile(const std::string& path);

using FileLaunchHook = std::function<void(FileLaunch kind, const std::string& path)>;
// Installs a hook (tests); an empty hook restores the real launches.
void SetFileLaunchHook(FileLaunchHook hook);

// The PATHEXT variable of this process (empty when unset).
std::string PathExtVariable();
// Whether the shell would run the file: its type is a program, script or
// shortcut type by the program's own list or PATHEXT, or the shell calls
// its type dangerous.
bool ShellWouldRun(const std::string& path);
}  // namespace tarvex
