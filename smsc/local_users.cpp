// User names for the "Route SMS to Local User:" combo of the type dialogs.
#include <windows.h>

#include "contracts/userstore.h"
#include "smsc/type_dialog.h"

namespace tarvex::smsc {
bool LocalUserNames(std::vector<std::string>* names) {
  HANDLE file = nullptr;
  if (!SMSOpenUserFile(&file, GENERIC_READ)) return false;
  char record[USER_RECORD_SIZE + 1];
  for (int i = 0;; ++i) {
    record[USER_RECORD_SIZE] = '\0';
    if (!SMSGetUserRecord(file, i, record)) break;
    names->emplace_back(record);  // the record begins with the user name
  }
  SMSCloseUserFile(file);
  return true;
}
}  // namespace tarvex::smsc
