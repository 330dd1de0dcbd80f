#include "tests/support/modem_sim.h"

#include <windows.h>

#include <atomic>
#include <fstream>
#include <sstream>

#include "tests/support/smpp_peer.h"
#include "tests/support/tempdir.h"

#ifndef TARVEX_SOURCE_DIR
#error "TARVEX_SOURCE_DIR names the source tree (tools/peers lives there)"
#endif

namespace tarvex::test {
namespace {
std::string Slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string JsonMap(const std::map<std::string, std::string>& m) {
  std::string out = "{";
  for (const auto& [k, v] : m) out += (out.size() > 1 ? "," : "") + JsonString(k) + ":" + JsonString(v);
  return out + "}";
}

std::string JsonList(const std::vector<std::string>& v) {
  std::string out = "[";
  for (const std::string& s : v) out += (out.size() > 1 ? "," : "") + JsonString(s);
  return out + "]";
}
}  // namespace

std::string DosDevicesDir() {
  char buf[MAX_PATH] = {};
  DWORD n = GetEnvironmentVariableA("WINEPREFIX", buf, sizeof buf);
  if (n > 0 && n < sizeof buf) return std::string(buf) + "/dosdevices";
  std::string c = UnixPathOf("C:\\");  // .../dosdevices/c:/
  size_t p = c.find("/dosdevices/");
  return p == std::string::npos ? std::string() : c.substr(0, p) + "/dosdevices";
}

ModemSim::ModemSim(const ModemSimOptions& o) : port_(o.port) {
  static std::atomic<int> counter{0};
  unixDir_ = "/tmp/tarvex-modem-sim-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter) + "-" +
             std::to_string(GetTickCount64());
  winDir_ = WindowsViewOf(unixDir_) + "\\";
  std::string dos = DosDevicesDir();
  if (dos.empty() || o.port == 0) {
    error_ = "no dosdevices directory or no port";
    return;
  }
  if (!CreateDirectoryA(winDir_.c_str(), nullptr)) {
    error_ = "cannot create " + winDir_;
    return;
  }
  std::string script = std::string(TARVEX_SOURCE_DIR) + "/tools/peers/modem_sim.py";
  std::ostringstream cfg;
  cfg << "{\"link\":" << JsonString(dos + "/com" + std::to_string(o.port))
      << ",\"log\":" << JsonString(unixDir_ + "/log.jsonl") << ",\"ready\":" << JsonString(unixDir_ + "/ready.json")
      << ",\"stop-file\":" << JsonString(unixDir_ + "/stop") << ",\"idle\":" << o.idleSeconds
      << ",\"max-life\":" << o.maxLifeSeconds << ",\"speed\":" << o.speed
      << ",\"wrong-speed\":" << (o.noise ? "\"noise\"" : "\"silence\"") << ",\"echo\":" << (o.echo ? "true" : "false")
      << ",\"answer-delay\":" << o.answerDelayMs << ",\"pin\":" << JsonString(o.pin)
      << ",\"ready-text\":" << JsonString(o.readyText) << ",\"radio\":" << o.radio
      << ",\"cops-after\":" << o.copsAfter << ",\"cpms-errors\":" << o.cpmsErrors << ",\"csms\":" << JsonMap(o.csms)
      << ",\"cmgf\":" << JsonMap(o.cmgf) << ",\"cmgs\":" << JsonString(o.cmgs) << ",\"resets\":" << JsonList(o.resets);
  if (!o.cfunTest.empty()) cfg << ",\"cfun-test\":" << JsonString(o.cfunTest);
  cfg << ",\"gprs\":" << (o.gprs ? "true" : "false") << ",\"contexts\":{";
  for (const auto& [cid, apn] : o.contexts)
    cfg << (cid == o.contexts.begin()->first ? "" : ",") << "\"" << cid << "\":" << JsonString(apn);
  cfg << "}";
  cfg << ",\"answers\":{";
  bool first = true;
  for (const auto& [cmd, list] : o.answers) {
    cfg << (first ? "" : ",") << JsonString(cmd) << ":" << JsonList(list);
    first = false;
  }
  cfg << "}}";
  std::ofstream(winDir_ + "config.json", std::ios::binary) << cfg.str();
  std::ofstream(winDir_ + "run.sh", std::ios::binary)
      << "PATH=\"$PATH:/usr/local/bin:/usr/bin:/bin\"\n"
      << "exec python3 '" << script << "' --config '" << unixDir_ << "/config.json' </dev/null >'" << unixDir_
      << "/sim.out' 2>&1\n";
  if (!StartUnixProgram("/bin/sh " + unixDir_ + "/run.sh")) {
    error_ = "start.exe /unix could not start the simulator";
    return;
  }
  std::string ready = winDir_ + "ready.json";
  for (int i = 0; i < 200 && !Exists(ready); ++i) Sleep(50);
  if (!Exists(ready)) {
    error_ = "the modem simulator did not start within 10 s: " + Slurp(winDir_ + "sim.out");
    Stop();
    return;
  }
  pid_ = PeerEvent{Slurp(ready)}.Int("pid");
  started_ = true;
}

ModemSim::~ModemSim() {
  Stop();
  if (!winDir_.empty()) RemoveTree(winDir_);
}

void ModemSim::Stop() {
  if (stopped_ || winDir_.empty()) return;
  stopped_ = true;
  std::ofstream(winDir_ + "stop") << "stop\n";
  bool exited = false;
  for (int i = 0; i < 100 && !exited; ++i) {
    exited = Slurp(winDir_ + "log.jsonl").find("\"exit\":") != std::string::npos;
    if (!exited) Sleep(50);
  }
  if (!exited && pid_ > 0) StartUnixProgram("/bin/kill -9 " + std::to_string(pid_));
}

std::vector<SimCommand> ModemSim::Commands() const {
  std::vector<SimCommand> out;
  std::istringstream in(Slurp(winDir_ + "log.jsonl"));
  std::string line;
  while (std::getline(in, line)) {
    PeerEvent e{line};
    if (!e.Has("cmd")) continue;
    out.push_back({e.Get("cmd"), (unsigned)e.Int("speed"), e.Get("heard") == "true"});
  }
  return out;
}

std::vector<std::string> ModemSim::Heard() const {
  std::vector<std::string> out;
  for (const SimCommand& c : Commands())
    if (c.heard) out.push_back(c.cmd);
  return out;
}
}  // namespace tarvex::test
