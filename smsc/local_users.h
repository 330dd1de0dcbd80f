// User names for the "Route SMS to Local User:" combo of the type dialogs.
#pragma once
#include <string>
#include <vector>

namespace tarvex::smsc {
// User names of the account library, in record order; false when the user
// file cannot be opened.
bool LocalUserNames(std::vector<std::string>* names);
}  // namespace tarvex::smsc
