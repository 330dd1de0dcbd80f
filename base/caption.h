// Texts every part of the program shares.
#pragma once

namespace tarvex {
// Caption of every message box unless a dialog says otherwise.
inline constexpr const char* kAppCaption = "Tarvex SMS/MMS Gateway v2012.11.30";
}  // namespace tarvex
