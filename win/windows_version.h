// Which Windows this runs on, for the few places where Vista changed the rules
// (the data folder, administrator rights).
#pragma once

namespace tarvex {
// True on Windows NT 6.0 (Vista) and later.
bool IsWindowsVistaOrLater();
}  // namespace tarvex
