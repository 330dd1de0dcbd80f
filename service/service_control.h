// Control of the gateway service through the service control manager, and
// the status blocks the services publish. Every operation opens and closes
// its own handles; bounded waits sleep through the clock seam.
#pragma once
#include <windows.h>

#include <string>

namespace tarvex {
enum class Mode { Interactive = 0, CommandLine = 1 };

inline constexpr const char* kServiceName = "TarvexSMS";
inline constexpr const char* kServiceDisplayName = "Tarvex SMS/MMS Gateway";
inline constexpr const char* kGatewayBlockName = "TARVEX_PELDOR_ShMem";
inline constexpr const char* kMmscBlockName = "TARVEX_MMSC_ShMem";

bool IsServiceInstalled();
bool IsServiceActive();  // start pending, running or stop pending
// Both of the above from one opening of the service (is active implies installed).
void QueryServiceInstalledActive(bool* installed, bool* active);
bool InstallAndStartService(Mode mode);
bool RemoveService(Mode mode);
void StopService(Mode mode);
void StartService(Mode mode);
// Writes the 14-digit local time to ConfigurationUpdateTriggerRestart first,
// whatever happens afterwards.
void RestartServiceWithTrigger(Mode mode);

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
