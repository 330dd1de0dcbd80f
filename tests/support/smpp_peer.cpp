#include "tests/support/smpp_peer.h"

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/support/tempdir.h"

#ifndef TARVEX_SOURCE_DIR
#error "TARVEX_SOURCE_DIR names the source tree (tools/peers lives there)"
#endif

namespace tarvex::test {
std::string JsonString(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20) {
      char buf[8];
      snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string WindowsViewOf(const std::string& unixPath) {
  std::string w = "Z:" + unixPath;
  for (char& c : w)
    if (c == '/') c = '\\';
  return w;
}

std::string ToUnix(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  return UnixPathOf(path);
}
}  // namespace

std::string UnixPathOf(const std::string& windowsPath) {
  using Fn = char*(CDECL*)(const WCHAR*);
  auto fn = reinterpret_cast<Fn>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name"));
  if (!fn) return "";
  int n = MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, nullptr, 0);
  std::wstring w(size_t(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, w.data(), n);
  char* unixName = fn(w.c_str());
  if (!unixName) return "";
  std::string out = unixName;
  HeapFree(GetProcessHeap(), 0, unixName);
  return out;
}

bool StartUnixProgram(const std::string& commandLine, unsigned ms) {
  std::string cmd = "start.exe /unix " + commandLine;
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi))
    return false;
  DWORD w = WaitForSingleObject(pi.hProcess, ms);
  DWORD code = 1;
  GetExitCodeProcess(pi.hProcess, &code);
  if (w != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  return w == WAIT_OBJECT_0 && code == 0;
}

std::string PeerEvent::Get(const std::string& key) const {
  std::string needle = "\"" + key + "\":";
  size_t p = json.find(needle);
  if (p == std::string::npos) return "";
  p += needle.size();
  if (p < json.size() && json[p] == '"') {
    std::string out;
    for (++p; p < json.size() && json[p] != '"'; ++p) {
      if (json[p] == '\\' && p + 1 < json.size()) {
        char e = json[++p];
        if (e == 'u' && p + 4 < json.size()) {
          out += char(std::strtol(json.substr(p + 1, 4).c_str(), nullptr, 16));
          p += 4;
        } else if (e == 'n') {
          out += '\n';
        } else if (e == 'r') {
          out += '\r';
        } else if (e == 't') {
          out += '\t';
        } else {
          out += e;
        }
      } else {
        out += json[p];
      }
    }
    return out;
  }
  size_t end = json.find_first_of(",}", p);
  return json.substr(p, end == std::string::npos ? std::string::npos : end - p);
}

long long PeerEvent::Int(const std::string& key) const {
  std::string v = Get(key);
  if (v.empty()) return -1;
  char* end = nullptr;
  long long n = std::strtoll(v.c_str(), &end, 10);
  return (end && *end == '\0') ? n : -1;
}

bool PeerEvent::Has(const std::string& key) const { return json.find("\"" + key + "\":") != std::string::npos; }

SmppPeer::SmppPeer(const SmppPeerOptions& o) {
  std::ostringstream cfg;
  cfg << "\"port\":" << o.port << ",\"host\":\"127.0.0.1\",\"system-id\":" << JsonString(o.systemId)
      << ",\"password\":" << JsonString(o.password) << ",\"accept\":" << JsonString(o.accept)
      << ",\"submit-status\":" << o.submitStatus << ",\"silent-binds\":" << (o.silentBinds ? "true" : "false")
      << ",\"idle\":" << o.idleSeconds << ",\"max-life\":" << o.maxLifeSeconds;
  if (o.tls) {
    std::string cert = ToUnix(o.certFile), key = ToUnix(o.keyFile);
    if (cert.empty() || key.empty()) {
      error_ = "TLS needs certFile and keyFile";
      return;
    }
    cfg << ",\"tls\":true,\"cert\":" << JsonString(cert) << ",\"key\":" << JsonString(key);
  }
  Start("smpp_server.js", cfg.str(), "smpp");
}

void ScriptPeer::Start(const std::string& scriptName, const std::string& options, const std::string& module) {
  static std::atomic<int> counter{0};
  unixDir_ = "/tmp/tarvex-peer-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter) + "-" +
             std::to_string(GetTickCount64());
  winDir_ = WindowsViewOf(unixDir_) + "\\";
  if (!CreateDirectoryA(winDir_.c_str(), nullptr)) {
    error_ = "cannot create " + winDir_ + " (no Z: drive for / ?)";
    return;
  }
  std::string script = std::string(TARVEX_SOURCE_DIR) + "/tools/peers/" + scriptName;
  if (!Exists(WindowsViewOf(script))) {
    error_ = "missing " + script;
    return;
  }
  if (!module.empty() && !Exists(WindowsViewOf(std::string(TARVEX_SOURCE_DIR) + "/tools/peers/node_modules/" + module))) {
    error_ = "tools/peers/node_modules is missing: run scripts/deps.sh";
    return;
  }
  std::string cfg = "{" + options + ",\"log\":" + JsonString(unixDir_ + "/log.jsonl") +
                    ",\"ready\":" + JsonString(unixDir_ + "/ready.json") +
                    ",\"stop-file\":" + JsonString(unixDir_ + "/stop") + "}";
  {
    std::ofstream(winDir_ + "config.json", std::ios::binary) << cfg;
    // node from the PATH a shell gives; its output to a file, never to the
    // test's own pipes
    std::ofstream(winDir_ + "run.sh", std::ios::binary)
        << "PATH=\"$PATH:/usr/local/bin:/usr/bin:/bin\"\n"
        << "cd '" << TARVEX_SOURCE_DIR << "/tools/peers' && exec node '" << script << "' --config '" << unixDir_
        << "/config.json' </dev/null >'" << unixDir_ << "/server.out' 2>&1\n";
  }
  if (!Launch(unixDir_ + "/run.sh")) return;
  std::string ready = winDir_ + "ready.json";
  for (int i = 0; i < 1200 && !Exists(ready); ++i) Sleep(50);
  if (!Exists(ready)) {
    error_ = "the peer " + scriptName + " did not start within 60 s: " + ReadFile(winDir_ + "server.out");
    Stop();
    return;
  }
  PeerEvent r{ReadFile(ready)};
  pid_ = r.Int("pid");
  long long port = r.Int("port");
  if (port <= 0 || port > 65535) {
    error_ = "unreadable ready file: " + r.json;
    Stop();
    return;
  }
  port_ = unsigned(port);
}

bool ScriptPeer::Launch(const std::string& scriptUnixPath) {
  if (!StartUnixProgram("/bin/sh " + scriptUnixPath)) {
    error_ = "start.exe /unix /bin/sh could not start the server";
    return false;
  }
  return true;
}

ScriptPeer::~ScriptPeer() {
  Stop();
  if (!winDir_.empty()) RemoveTree(winDir_);
}

void ScriptPeer::Stop() {
  if (stopped_ || winDir_.empty()) return;
  stopped_ = true;
  std::ofstream(winDir_ + "stop") << "stop\n";
  bool exited = false;
  for (int i = 0; i < 100 && !exited; ++i) {
    exited = ReadFile(winDir_ + "log.jsonl").find("\"event\":\"exit\"") != std::string::npos;
    if (!exited) Sleep(50);
  }
  if (!exited && pid_ > 0) StartUnixProgram("/bin/kill -9 " + std::to_string(pid_));
  // keep the log readable after Stop() until the object goes
}

std::vector<PeerEvent> ScriptPeer::Events(const std::string& kind) const {
  std::vector<PeerEvent> out;
  std::istringstream in(ReadFile(winDir_ + "log.jsonl"));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    PeerEvent e{line};
    if (kind.empty() || e.Get("event") == kind) out.push_back(e);
  }
  return out;
}

bool ScriptPeer::WaitForEvents(const std::string& kind, size_t count, unsigned ms) const {
  for (unsigned waited = 0;; waited += 20) {
    if (Events(kind).size() >= count) return true;
    if (waited >= ms) return false;
    Sleep(20);
  }
}
}  // namespace tarvex::test
