// Names of the kernel objects through which the configuration program and
// the gateway service share a modem (the contract is written down in
// contracts/wapdial.h). Both sides derive them from the modem's device name
// with these rules, so "com3:", "COM3" and "\\.\COM3" meet on one object.
#pragma once
#include <string>
#include <string_view>

namespace tarvex::modemshare {
// The modem's key: the device name up to the first tab (callers may pass a
// connection with its pending settings), blanks trimmed, upper case; serial
// ports in any of their spellings become "COMn"; characters a kernel object
// name may not hold become '_'; a long name keeps its head and gets a hash of
// the whole, so two long names never share an object by truncation. Empty
// when the name is empty.
std::string ModemKey(std::string_view deviceName);

// "TarvexSMS.Modem.<key>": the mutex whose owner uses the modem.
std::string LockObjectName(const std::string& key);
// "TarvexSMS.ModemRequest.<key>": the manual-reset event set while someone
// waits for the modem.
std::string RequestObjectName(const std::string& key);
}  // namespace tarvex::modemshare
