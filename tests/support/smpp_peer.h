// Starts the SMPP test server (tools/peers/smpp_server.js, npm `smpp`), or
// another peer script of tools/peers, from a Windows test running under
// Wine, and reads its event log.
//
// Under Wine a Windows program can start a Linux program with
// `start.exe /unix /bin/sh script`: the helper writes the server's options to
// a JSON file and a one-line shell script into a fresh directory under /tmp
// (reached from Windows as Z:\tmp\...), starts the script that way and waits
// (at most 60 s) until the server writes its ready file with the port it
// listens on. The server's output goes to server.out in that directory.
//
// Always stopped: Stop() (also run by the destructor) creates the stop file,
// waits at most 5 s for the server's "exit" event and otherwise kills it by
// pid (`start.exe /unix /bin/kill -9`); then the directory is removed. A
// server whose test died exits by itself after `idleSeconds` without traffic
// (default 60) and after `maxLifeSeconds` (default 300) in any case.
//
// Usage:
//   tarvex::test::SmppPeer peer({.systemId = "u", .password = "p"});
//   ASSERT_TRUE(peer.Started()) << peer.Error();
//   ... connect to 127.0.0.1:peer.Port() ...
//   auto binds = peer.Events("bind");   // one per bind, in order
//   EXPECT_EQ(binds[0].Int("command_id"), 2);
//   EXPECT_EQ(binds[0].Get("address_range"), "^49");
// Event kinds and fields: see the header comment of smpp_server.js.
#pragma once
#include <string>
#include <vector>

namespace tarvex::test {
struct SmppPeerOptions {
  std::string systemId = "tarvex";
  std::string password = "secret";
  // bind commands accepted: transmitter, receiver, transceiver (comma list)
  std::string accept = "transmitter,receiver,transceiver";
  unsigned port = 0;          // 0: any free port (see Port())
  unsigned submitStatus = 0;  // command_status of every submit_sm_resp
  bool silentBinds = false;   // binds are logged but never answered
  bool tls = false;           // then certFile and keyFile (PEM) are needed
  std::string certFile;       // Windows path (or a Unix path starting with /)
  std::string keyFile;
  unsigned idleSeconds = 60;
  unsigned maxLifeSeconds = 300;
};

// One line of the server's log: a flat JSON object.
struct PeerEvent {
  std::string json;
  // The value of a field: strings unquoted and unescaped, numbers and
  // booleans as written; "" when absent.
  std::string Get(const std::string& key) const;
  // A numeric field, or -1 when absent or not a number.
  long long Int(const std::string& key) const;
  bool Has(const std::string& key) const;
};

// A peer script of tools/peers run by node: the options go to a JSON file,
// the script writes its ready file and its JSON-lines log in a fresh
// directory; the peer is always stopped.
class ScriptPeer {
 public:
  ScriptPeer(const ScriptPeer&) = delete;
  ScriptPeer& operator=(const ScriptPeer&) = delete;

  bool Started() const { return port_ != 0; }
  const std::string& Error() const { return error_; }
  unsigned Port() const { return port_; }
  // Every logged event, or those of one kind ("bind", "unbind", "submit_sm",
  // "connect", "close", "enquire_link", ...), in order.
  std::vector<PeerEvent> Events(const std::string& kind = "") const;
  // Waits (at most ms) until at least `count` events of the kind are logged.
  bool WaitForEvents(const std::string& kind, size_t count, unsigned ms = 5000) const;
  // Stops the server (idempotent).
  void Stop();
  // The Windows path of the directory holding config, log and output.
  const std::string& Dir() const { return winDir_; }

 protected:
  ScriptPeer() = default;
  ~ScriptPeer();
  // Starts tools/peers/<script> with the options (JSON members without the
  // braces; log, ready, stop-file are added). `module` is an npm package
  // the script needs ("" for none).
  void Start(const std::string& script, const std::string& options, const std::string& module);
  std::string unixDir_;
  std::string winDir_;
  std::string error_;

 private:
  bool Launch(const std::string& scriptUnixPath);
  unsigned port_ = 0;
  long long pid_ = 0;
  bool stopped_ = false;
};

class SmppPeer : public ScriptPeer {
 public:
  explicit SmppPeer(const SmppPeerOptions& options = {});
};

// A JSON string literal of s (quotes and escapes).
std::string JsonString(const std::string& s);
// The Unix path of a Windows path under Wine ("" when not under Wine).
std::string UnixPathOf(const std::string& windowsPath);
// Runs a Linux program under Wine (start.exe /unix program args...), waiting
// at most ms for start.exe to hand it over; false when that failed.
bool StartUnixProgram(const std::string& commandLine, unsigned ms = 60000);
}  // namespace tarvex::test
