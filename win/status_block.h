// The status blocks the services publish: named file mappings whose bytes
// report the service's state and whose first byte asks the gateway to stop.
#pragma once
#include <windows.h>

#include <cstddef>

namespace tarvex {
inline constexpr const char* kGatewayBlockName = "TARVEX_PELDOR_ShMem";
inline constexpr const char* kMmscBlockName = "TARVEX_MMSC_ShMem";

// A mapped status block; empty when the service does not publish it.
class StatusBlock {
 public:
  static StatusBlock OpenGateway();  // "TARVEX_PELDOR_ShMem", then "Global\..."
  static StatusBlock OpenMmsc();     // "TARVEX_MMSC_ShMem", then "Global\..."
  // Any block by its plain name; the "Global\" name is tried second.
  static StatusBlock Open(const char* name);
  StatusBlock() = default;
  StatusBlock(StatusBlock&& o) noexcept;
  StatusBlock& operator=(StatusBlock&& o) noexcept;
  ~StatusBlock();
  bool Available() const { return view_ != nullptr; }
  // Byte at offset, 0 when unavailable or beyond the mapping.
  unsigned char Byte(size_t offset) const;
  void SetByte(size_t offset, unsigned char value);

 private:
  HANDLE mapping_ = nullptr;
  unsigned char* view_ = nullptr;
  size_t size_ = 0;
};

// Offsets of the bytes this program uses.
inline constexpr size_t kGatewayStopRequest = 0;
inline constexpr size_t kGatewayWebPortInUse = 2;
inline constexpr size_t kGatewaySmppServerRunning = 3;
inline constexpr size_t kGatewaySmppPortInUse = 4;
inline constexpr size_t kMmscHttpPortInUse = 2;
inline constexpr size_t kMmscSmtpPortInUse = 6;
}  // namespace tarvex
