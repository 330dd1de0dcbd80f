// A test peer that runs under node (a script in tools/peers) started from a
// Windows test running under Wine, and its JSON-lines event log. The SMPP
// and SMTP peers (smpp_peer.h, smtp_peer.h) are built on it.
//
// Under Wine a Windows program can start a Linux program with
// `start.exe /unix /bin/sh script`: the helper writes the peer's options to
// a JSON file and a one-line shell script into a fresh directory under /tmp
// (reached from Windows as Z:\tmp\...), starts the script that way and waits
// (at most 15 s) until the peer writes its ready file with the port it
// listens on. The peer's output goes to server.out in that directory.
//
// Always stopped: Stop() (also run by the destructor) creates the stop file,
// waits at most 5 s for the peer's "exit" event and otherwise kills it by
// pid (`start.exe /unix /bin/kill -9`); then the directory is removed. A
// peer whose test died exits by itself after its idle time.
#pragma once
#include <string>
#include <vector>

namespace tarvex::test {
// One line of a peer's log: a flat JSON object.
struct PeerEvent {
  std::string json;
  // The value of a field: strings unquoted and unescaped, numbers and
  // booleans as written; "" when absent.
  std::string Get(const std::string& key) const;
  // A numeric field, or -1 when absent or not a number.
  long long Int(const std::string& key) const;
  bool Has(const std::string& key) const;
};

// `"text"` with JSON escapes.
std::string JsonString(const std::string& s);
// The Windows view (Z:\...) of a Unix path.
std::string WindowsViewOf(const std::string& unixPath);

class NodePeer {
 public:
  // Starts tools/peers/<script>, which needs node_modules/<module>, with a
  // config file holding `fields` (JSON members, comma-separated, without
  // braces) plus the log, ready and stop-file paths. A non-empty
  // `setupError` starts nothing and becomes Error().
  NodePeer(const std::string& script, const std::string& module, const std::string& fields,
           const std::string& setupError = "");
  ~NodePeer();
  NodePeer(const NodePeer&) = delete;
  NodePeer& operator=(const NodePeer&) = delete;

  bool Started() const { return port_ != 0; }
  const std::string& Error() const { return error_; }
  unsigned Port() const { return port_; }
  // Every logged event, or those of one kind, in order.
  std::vector<PeerEvent> Events(const std::string& kind = "") const;
  // Waits (at most ms) until at least `count` events of the kind are logged.
  bool WaitForEvents(const std::string& kind, size_t count, unsigned ms = 5000) const;
  // Stops the peer (idempotent); the log stays readable until the object goes.
  void Stop();
  // The Windows path of the directory holding config, log and output.
  const std::string& Dir() const { return winDir_; }

 private:
  std::string unixDir_;
  std::string winDir_;
  unsigned port_ = 0;
  long long pid_ = 0;
  bool stopped_ = false;
  std::string error_;
};

// The Unix path of a Windows path under Wine ("" when not under Wine).
std::string UnixPathOf(const std::string& windowsPath);
// A path for a peer's config: Unix paths (starting with /) as they are,
// Windows paths turned into Unix ones.
std::string PeerPath(const std::string& path);
// Runs a Linux program under Wine (start.exe /unix program args...), waiting
// at most ms for start.exe to hand it over; false when that failed.
bool StartUnixProgram(const std::string& commandLine, unsigned ms = 60000);
}  // namespace tarvex::test
