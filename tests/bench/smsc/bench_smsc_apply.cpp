// bench_smsc_apply DIR: Apply of one SMPP connection with 10,000 routes into
// a PELDOR.INI of about 1 MB in DIR, next to the cost of rewriting that file
// once (one WritePrivateProfileStringA, which rewrites the whole file, and a
// plain WriteFile of the same bytes). Goal: Apply under 1 s and at most 3x
// the single profile write.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "smsc/connection_list.h"
#include "smsc/ini_profile_store.h"
#include "smsc/pending.h"

namespace {
using namespace tarvex::smsc;
using tarvex::KeyValues;

double Ms() {
  LARGE_INTEGER f, c;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&c);
  return 1000.0 * (double)c.QuadPart / (double)f.QuadPart;
}

std::string FullPath(const std::string& p) {
  char buf[MAX_PATH * 2] = {};
  GetFullPathNameA(p.c_str(), sizeof buf, buf, nullptr);
  return buf;
}

constexpr int kRoutes = 10000;
const std::string kOld = "SMPP - bench:2775";
const std::string kNew = "SMPP - bench:2776";

// About 1 MB: the global section, other connections and other settings, and
// the connection with its 10,000 routes.
std::string Fixture() {
  std::string s = "[PELDOR]\r\nWebPort=8800\r\nModem1=" + kOld + "\r\n";
  for (int c = 0; c < 60; ++c) s += "Modem" + std::to_string(c + 2) + "=COM" + std::to_string(c + 1) + ":\r\n";
  s += "[" + kOld + "]\r\nUserName=bench\r\nPassword=secret\r\nSMPPVersion=v3.4\r\n";
  for (int i = 1; i <= kRoutes; ++i) s += "Route" + std::to_string(i) + "=4479" + std::to_string(10000000 + i) + "\r\n";
  for (int c = 0; c < 60; ++c) {
    s += "[Modem - COM" + std::to_string(c + 1) + ":]\r\nPIN=1234\r\n";
    for (int i = 1; i <= 400 && s.size() < 1000000; ++i)
      s += "Route" + std::to_string(i) + "=4479" + std::to_string(20000000 + c * 1000 + i) + "\r\n";
  }
  while (s.size() < 1048576) s += "[Filler " + std::to_string(s.size()) + "]\r\nKey=" + std::string(200, 'x') + "\r\n";
  return s;
}

void WriteRaw(const std::string& path, const std::string& text) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD put = 0;
  WriteFile(h, text.data(), (DWORD)text.size(), &put, nullptr);
  CloseHandle(h);
}

// Times every file operation Apply makes.
class TimedStore : public ProfileStore {
  template <class F>
  auto Time(const char* what, F f) -> decltype(f()) {
    double t = Ms();
    auto r = f();
    log_.emplace_back(what, Ms() - t);
    return r;
  }

 public:
  explicit TimedStore(const std::string& path) : inner_(path) {}
  KeyValues ReadSection(const std::string& s) override { return Time("read section", [&] { return inner_.ReadSection(s); }); }
  bool WriteSection(const std::string& s, const KeyValues& p) override {
    return Time("write section", [&] { return inner_.WriteSection(s, p); });
  }
  bool WriteKey(const std::string& s, const std::string& k, const std::string& v) override {
    return Time("write key", [&] { return inner_.WriteKey(s, k, v); });
  }
  bool DeleteKey(const std::string& s, const std::string& k) override {
    return Time("delete key", [&] { return inner_.DeleteKey(s, k); });
  }
  bool HasLooseLines(const std::string& s) override { return Time("scan section", [&] { return inner_.HasLooseLines(s); }); }
  bool DeleteSection(const std::string& s) override { return Time("delete section", [&] { return inner_.DeleteSection(s); }); }
  std::vector<std::string> SectionNames() override { return Time("section names", [&] { return inner_.SectionNames(); }); }
  void Print() const {
    for (const auto& [what, ms] : log_) printf("      %-16s %8.1f ms\n", what, ms);
  }
  void Clear() { log_.clear(); }

 private:
  IniProfileStore inner_;
  std::vector<std::pair<const char*, double>> log_;
};

std::vector<ListEntry> Entries(const std::string& name, const std::string& pending) {
  std::vector<ListEntry> out;
  ListEntry e;
  e.display = name;
  e.name = name;
  e.pending = pending;
  out.push_back(e);
  for (int c = 0; c < 60; ++c) {
    std::string modem = "COM" + std::to_string(c + 1) + ":";
    out.push_back(SavedEntry(modem, modem));
  }
  return out;
}
}  // namespace

int main(int argc, char** argv) {
  std::string path = FullPath(std::string(argc > 1 ? argv[1] : ".") + "\\PELDOR.INI");
  const std::string fixture = Fixture();

  WriteRaw(path, fixture);
  double t0 = Ms();
  WriteRaw(path, fixture);
  double raw = Ms() - t0;
  GetPrivateProfileIntA("PELDOR", "WebPort", 0, path.c_str());
  t0 = Ms();
  WritePrivateProfileStringA("PELDOR", "WebPort", "8801", path.c_str());
  double single = Ms() - t0;

  // A connection whose port changed: the old section is copied whole, the
  // dialog's 10,000 route items are written, the old section is swept.
  std::string pending = PendingItemText(kSaveRoute, kOld) + PendingItemText("UserName", "bench2");
  for (int i = 1; i <= kRoutes; ++i)
    pending += PendingItemText("Route" + std::to_string(i), "4479" + std::to_string(30000000 + i));
  WriteRaw(path, fixture);
  TimedStore store(path);
  t0 = Ms();
  ApplyConnections(store, Entries(kNew, pending));
  double renamed = Ms() - t0;
  TimedStore renamedOps = store;
  store.Clear();

  // The same connection applied again with every route changed in place.
  pending = PendingItemText(kSaveRoute, kNew);
  for (int i = 1; i <= kRoutes; ++i)
    pending += PendingItemText("Route" + std::to_string(i), "4479" + std::to_string(40000000 + i));
  t0 = Ms();
  ApplyConnections(store, Entries(kNew, pending));
  double inPlace = Ms() - t0;

  char check[64] = {};
  GetPrivateProfileStringA(kNew.c_str(), "Route10000", "", check, sizeof check, path.c_str());
  bool ok = std::string(check) == "4479" + std::to_string(40000000 + kRoutes) &&
            GetPrivateProfileStringA(kOld.c_str(), "UserName", "", check, sizeof check, path.c_str()) == 0;

  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  LARGE_INTEGER size = {};
  GetFileSizeEx(h, &size);
  CloseHandle(h);
  printf("smsc apply: PELDOR.INI %.2f MB, connection with %d routes\n", size.QuadPart / 1048576.0, kRoutes);
  printf("  write the file once (WriteFile)               %8.1f ms\n", raw);
  printf("  one WritePrivateProfileStringA (whole file)   %8.1f ms\n", single);
  printf("  Apply, renamed connection (copy + sweep)      %8.1f ms  (%.1fx the profile write)\n", renamed,
         renamed / single);
  renamedOps.Print();
  printf("  Apply, 10,000 routes changed in place         %8.1f ms  (%.1fx the profile write)\n", inPlace,
         inPlace / single);
  store.Print();
  printf("  goal: under 1000 ms and at most 3x the profile write; result %s\n", ok ? "checked" : "WRONG");
  return ok ? 0 : 1;
}
