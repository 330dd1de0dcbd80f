#include "tests/support/node_peer.h"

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
namespace {
std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

std::string WindowsViewOf(const std::string& unixPath) {
  std::string w = "Z:" + unixPath;
  for (char& c : w)
    if (c == '/') c = '\\';
  return w;
}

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

std::string PeerPath(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  return UnixPathOf(path);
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

NodePeer::NodePeer(const std::string& scriptName, const std::string& module, const std::string& fields,
                   const std::string& setupError) {
  static std::atomic<int> counter{0};
  unixDir_ = "/tmp/tarvex-peer-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter) + "-" +
             std::to_string(GetTickCount64());
  winDir_ = WindowsViewOf(unixDir_) + "\\";
  if (!setupError.empty()) {
    error_ = setupError;
    winDir_.clear();
    return;
  }
  if (!CreateDirectoryA(winDir_.c_str(), nullptr)) {
    error_ = "cannot create " + winDir_ + " (no Z: drive for / ?)";
    winDir_.clear();
    return;
  }
  const std::string peers = std::string(TARVEX_SOURCE_DIR) + "/tools/peers";
  const std::string script = peers + "/" + scriptName;
  if (!Exists(WindowsViewOf(script))) {
    error_ = "missing " + script;
    return;
  }
  if (!Exists(WindowsViewOf(peers + "/node_modules/" + module))) {
    error_ = "tools/peers/node_modules/" + module + " is missing: run scripts/deps.sh";
    return;
  }
  {
    std::ofstream(winDir_ + "config.json", std::ios::binary)
        << "{" << fields << (fields.empty() ? "" : ",") << "\"log\":" << JsonString(unixDir_ + "/log.jsonl")
        << ",\"ready\":" << JsonString(unixDir_ + "/ready.json")
        << ",\"stop-file\":" << JsonString(unixDir_ + "/stop") << "}";
    // node from the PATH a shell gives; its output to a file, never to the
    // test's own pipes
    std::ofstream(winDir_ + "run.sh", std::ios::binary)
        << "PATH=\"$PATH:/usr/local/bin:/usr/bin:/bin\"\n"
        << "cd '" << peers << "' && exec node '" << script << "' --config '" << unixDir_
        << "/config.json' </dev/null >'" << unixDir_ << "/server.out' 2>&1\n";
  }
  if (!StartUnixProgram("/bin/sh " + unixDir_ + "/run.sh")) {
    error_ = "start.exe /unix /bin/sh could not start " + scriptName;
    return;
  }
  std::string ready = winDir_ + "ready.json";
  for (int i = 0; i < 1200 && !Exists(ready); ++i) Sleep(50);
  if (!Exists(ready)) {
    error_ = scriptName + " did not start within 60 s: " + ReadFile(winDir_ + "server.out");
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

NodePeer::~NodePeer() {
  Stop();
  if (!winDir_.empty()) RemoveTree(winDir_);
}

void NodePeer::Stop() {
  if (stopped_ || winDir_.empty()) return;
  stopped_ = true;
  std::ofstream(winDir_ + "stop") << "stop\n";
  bool exited = false;
  for (int i = 0; i < 100 && !exited; ++i) {
    exited = ReadFile(winDir_ + "log.jsonl").find("\"event\":\"exit\"") != std::string::npos;
    if (!exited) Sleep(50);
  }
  if (!exited && pid_ > 0) StartUnixProgram("/bin/kill -9 " + std::to_string(pid_));
}

std::vector<PeerEvent> NodePeer::Events(const std::string& kind) const {
  std::vector<PeerEvent> out;
  if (winDir_.empty()) return out;
  std::istringstream in(ReadFile(winDir_ + "log.jsonl"));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    PeerEvent e{line};
    if (kind.empty() || e.Get("event") == kind) out.push_back(e);
  }
  return out;
}

bool NodePeer::WaitForEvents(const std::string& kind, size_t count, unsigned ms) const {
  for (unsigned waited = 0;; waited += 20) {
    if (Events(kind).size() >= count) return true;
    if (waited >= ms) return false;
    Sleep(20);
  }
}
}  // namespace tarvex::test
