// bench_ini_reads DIR: 10,000 random reads of DIR\PELDOR.INI through
// SMSIniGetProfileString and through GetPrivateProfileStringA, and a check
// that the library still sees a change made behind its back.
#include <windows.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "contracts/userstore.h"

namespace {
std::string FullPath(const char* p) {
  char buf[MAX_PATH * 2] = {};
  GetFullPathNameA(p, sizeof buf, buf, nullptr);
  return buf;
}

double Seconds() {
  LARGE_INTEGER f, c;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&c);
  return (double)c.QuadPart / (double)f.QuadPart;
}

struct Query {
  std::string section, key;
};

void AgeFile(const std::string& path) {
  // a file last written an hour ago, as PELDOR.INI is between changes
  HANDLE h = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER t{{now.dwLowDateTime, now.dwHighDateTime}};
  t.QuadPart -= 3600ull * 10000000ull;
  FILETIME old{t.LowPart, t.HighPart};
  SetFileTime(h, nullptr, nullptr, &old);
  CloseHandle(h);
}

double Run(const std::vector<Query>& qs, bool library, const std::string& file, size_t* hits) {
  char buf[512];
  *hits = 0;
  double t0 = Seconds();
  for (const Query& q : qs) {
    DWORD n = library ? SMSIniGetProfileString(q.section.c_str(), q.key.c_str(), "", buf, sizeof buf)
                      : GetPrivateProfileStringA(q.section.c_str(), q.key.c_str(), "", buf, sizeof buf, file.c_str());
    if (n) ++*hits;
  }
  return Seconds() - t0;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::string file = FullPath(argv[1]) + "\\PELDOR.INI";
  SMSIniSetFilename(file.c_str());
  std::mt19937 rng(11);
  std::vector<Query> qs;
  for (int i = 0; i < 10000; ++i) {
    int conn = 1 + (int)(rng() % 1300);  // some sections do not exist
    qs.push_back({"SMPP - host" + std::to_string(conn) + ".example.com:2775", "Key" + std::to_string(rng() % 27)});
  }
  AgeFile(file);
  size_t hitsLib = 0, hitsSys = 0;
  Run(qs, true, file, &hitsLib);  // first read parses the file
  double lib = Run(qs, true, file, &hitsLib);
  double sys = Run(qs, false, file, &hitsSys);
  printf("INI reads, 1 MB PELDOR.INI, 10,000 random reads (%zu found):\n", hitsLib);
  printf("  SMSIniGetProfileString   %8.1f ms  (%.2f us per read)\n", lib * 1000, lib * 1e6 / 1e4);
  printf("  GetPrivateProfileStringA %8.1f ms  (%.2f us per read)\n", sys * 1000, sys * 1e6 / 1e4);
  printf("  speed-up %.1fx (goal: at least 10x)%s\n", sys / lib, hitsLib == hitsSys ? "" : "  RESULTS DIFFER");

  // A change that keeps the size, written by another writer, is seen at once.
  char before[64], after[64];
  SMSIniGetProfileString("PELDOR", "WebPort", "", before, sizeof before);
  WritePrivateProfileStringA("PELDOR", "WebPort", "8801", file.c_str());
  SMSIniGetProfileString("PELDOR", "WebPort", "", after, sizeof after);
  printf("  external change (same size) seen: %s (%s -> %s)\n", strcmp(after, "8801") == 0 ? "yes" : "NO", before,
         after);
  // While the write is recent every read compares the file again.
  size_t hits = 0;
  std::vector<Query> few(qs.begin(), qs.begin() + 200);
  double fresh = Run(few, true, file, &hits);
  printf("  reads within 3 s of a write (file compared each time): %.2f ms per read\n", fresh * 1000 / few.size());
  return strcmp(after, "8801") == 0 ? 0 : 1;
}
