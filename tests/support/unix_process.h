// A Linux program started from a Windows test running under Wine (peers such
// as `openssl s_server`): run through /bin/sh with start.exe /unix (see
// smpp_peer.h), its output kept in a file, bounded by `timeout`, and killed
// when the object goes away.
#pragma once
#include <string>

namespace tarvex::test {
class UnixProcess {
 public:
  UnixProcess() = default;
  ~UnixProcess() { Stop(); }
  UnixProcess(const UnixProcess&) = delete;
  UnixProcess& operator=(const UnixProcess&) = delete;

  // Runs `shellCommand` (sh syntax) in `workDir` (a Windows path), for at
  // most maxSeconds. Returns false when it cannot be started.
  bool Start(const std::string& shellCommand, const std::string& workDir, unsigned maxSeconds = 60);
  // Ends it (SIGTERM to the process) unless it has ended.
  void Stop();
  // True once the process has ended; waits up to `ms` for that.
  bool WaitExit(unsigned ms);
  // Exit status once ended (from the wrapper script), -1 before.
  int ExitCode() const;
  // Waits up to `ms` until its output contains `text`.
  bool WaitForOutput(const std::string& text, unsigned ms) const;
  // What it wrote to stdout and stderr so far.
  std::string Output() const;

 private:
  std::string dir_;  // Windows path of the control files, ends in a backslash
  bool running_ = false;
};

// Runs a command to its end (up to maxSeconds) and gives its exit status and output.
int RunUnix(const std::string& shellCommand, const std::string& workDir, std::string* output, unsigned maxSeconds = 30);

// Waits up to `ms` until something accepts TCP connections on 127.0.0.1:port.
bool WaitForListener(unsigned short port, unsigned ms);
}  // namespace tarvex::test
