#include "tests/support/unix_process.h"

#include <winsock2.h>
#include <windows.h>

#include <atomic>

#include "tests/support/smpp_peer.h"
#include "tests/support/tempdir.h"

namespace tarvex::test {
namespace {
std::string ReadText(const std::string& path) {
  std::string out;
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return out;
  char buf[4096];
  DWORD got = 0;
  while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got) out.append(buf, got);
  CloseHandle(h);
  return out;
}

void WriteText(const std::string& path, const std::string& text) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD n = 0;
  WriteFile(h, text.data(), (DWORD)text.size(), &n, nullptr);
  CloseHandle(h);
}

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string NewControlDir() {
  static std::atomic<int> counter{0};
  char tmp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, tmp);
  std::string dir = std::string(tmp) + "tarvex-unix-" + std::to_string(GetCurrentProcessId()) + "-" +
                    std::to_string(++counter) + "\\";
  CreateDirectoryA(dir.c_str(), nullptr);
  return dir;
}
}  // namespace

bool UnixProcess::Start(const std::string& shellCommand, const std::string& workDir, unsigned maxSeconds) {
  Stop();
  dir_ = NewControlDir();
  std::string d = UnixPathOf(dir_);
  std::string wd = UnixPathOf(workDir);
  if (d.empty() || wd.empty()) return false;
  std::string script = "cd " + Quote(wd) + " || exit 99\n" + "timeout -k 2 " + std::to_string(maxSeconds) +
                       " /bin/sh -c " + Quote(shellCommand) + " >" + Quote(d + "/output") + " 2>&1 </dev/null &\n" +
                       "echo $! >" + Quote(d + "/pid") + "\n" + "wait $!\n" + "echo $? >" + Quote(d + "/status.tmp") +
                       "\n" + "mv " + Quote(d + "/status.tmp") + " " + Quote(d + "/status") + "\n";
  WriteText(dir_ + "run.sh", script);
  running_ = StartUnixProgram("/bin/sh " + d + "/run.sh");
  return running_;
}

void UnixProcess::Stop() {
  if (!running_) return;
  running_ = false;
  if (!WaitExit(0)) {
    std::string pid = ReadText(dir_ + "pid");
    while (!pid.empty() && (pid.back() == '\n' || pid.back() == '\r')) pid.pop_back();
    if (!pid.empty()) {
      WriteText(dir_ + "kill.sh", "kill -TERM " + pid + " 2>/dev/null\n");
      StartUnixProgram("/bin/sh " + UnixPathOf(dir_) + "/kill.sh");
    }
    WaitExit(5000);
  }
  RemoveTree(dir_);
}

bool UnixProcess::WaitExit(unsigned ms) {
  ULONGLONG deadline = GetTickCount64() + ms;
  for (;;) {
    if (GetFileAttributesA((dir_ + "status").c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    if (GetTickCount64() >= deadline) return false;
    Sleep(20);
  }
}

int UnixProcess::ExitCode() const {
  std::string s = ReadText(dir_ + "status");
  return s.empty() ? -1 : atoi(s.c_str());
}

bool UnixProcess::WaitForOutput(const std::string& text, unsigned ms) const {
  ULONGLONG deadline = GetTickCount64() + ms;
  for (;;) {
    if (Output().find(text) != std::string::npos) return true;
    if (GetTickCount64() >= deadline) return false;
    Sleep(20);
  }
}

std::string UnixProcess::Output() const { return ReadText(dir_ + "output"); }

int RunUnix(const std::string& shellCommand, const std::string& workDir, std::string* output, unsigned maxSeconds) {
  UnixProcess p;
  if (!p.Start(shellCommand, workDir, maxSeconds)) return -1;
  p.WaitExit((maxSeconds + 5) * 1000);
  int code = p.ExitCode();
  if (output) *output = p.Output();
  return code;
}

bool WaitForListener(unsigned short port, unsigned ms) {
  ULONGLONG deadline = GetTickCount64() + ms;
  for (;;) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = connect(s, (sockaddr*)&a, sizeof a) == 0;
    closesocket(s);
    if (ok) return true;
    if (GetTickCount64() >= deadline) return false;
    Sleep(50);
  }
}
}  // namespace tarvex::test
