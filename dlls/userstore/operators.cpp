// Operator MMS presets: OPERATORS.INI in the program-data directory, one
// section per operator with the keys APN, Login, Password, WAPGateway and
// MMSURL. The chooser is a small dialog built in memory.
#include <windows.h>

#include <string>
#include <vector>

#include "base/text.h"
#include "contracts/userstore.h"
#include "dlls/userstore/core/ini_image.h"
#include "dlls/userstore/file_bytes.h"
#include "dlls/userstore/operator_dialog.h"
#include "dlls/userstore/paths.h"

namespace {
bool LoadPresets(tarvex::ini::Image* image) {
  std::string bytes;
  if (!tarvex::ReadFileBytes(tarvex::ProgramData() + "OPERATORS.INI", &bytes)) return false;
  *image = tarvex::ini::Image::Parse(bytes);
  return !image->SectionNames().empty();
}

void Put(char* buffer, const tarvex::ini::Image& image, const std::string& section, const char* key) {
  if (buffer) tarvex::CopyToBuffer(buffer, OPERATOR_SETTING_SIZE, image.Value(section, key));
}
}  // namespace

USERSTORE_API BOOL OperatorSettingsListAvailable(void) {
  tarvex::ini::Image image;
  return LoadPresets(&image);
}

USERSTORE_API BOOL ChooseOperatorSettings(HWND owner, char* apn, char* login, char* password, char* wapGateway,
                                          char* mmsServerUrl) {
  tarvex::ini::Image image;
  if (!LoadPresets(&image)) return FALSE;
  std::vector<std::string> names = image.SectionNames();
  int chosen = tarvex::RunOperatorChooser(owner, names);
  if (chosen < 0) return FALSE;
  const std::string& name = names[(size_t)chosen];
  Put(apn, image, name, "APN");
  Put(login, image, name, "Login");
  Put(password, image, name, "Password");
  Put(wapGateway, image, name, "WAPGateway");
  Put(mmsServerUrl, image, name, "MMSURL");
  return TRUE;
}
