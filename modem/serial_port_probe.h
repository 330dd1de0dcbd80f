// Whether a serial port can be opened now: how the modem lists find the
// ports no program holds.
#pragma once

namespace tarvex::modem {
// Opens "COM<n>:" (then "\\.\COM<n>") for reading and writing without
// sharing and closes it again at once.
bool SerialPortOpens(unsigned n);
}  // namespace tarvex::modem
