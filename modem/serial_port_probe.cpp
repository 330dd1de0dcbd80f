#include "modem/serial_port_probe.h"

#include <windows.h>

#include <string>

namespace tarvex::modem {
bool SerialPortOpens(unsigned n) {
  for (const std::string& name : {"COM" + std::to_string(n) + ":", "\\\\.\\COM" + std::to_string(n)}) {
    HANDLE h = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OVERLAPPED, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      CloseHandle(h);
      return true;
    }
  }
  return false;
}
}  // namespace tarvex::modem
