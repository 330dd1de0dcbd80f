#include "monitor/alert_test.h"

#include <winsock2.h>
#include <windows.h>

#include "win/config.h"
#include "contracts/bindings.h"
#include "win/msgbox.h"
#include "base/text.h"
#include "monitor/alert_message.h"
#include "monitor/smtp_channel.h"
#include "monitor/smtp_dialogue.h"
#include "net/tcp_connect.h"

namespace tarvex {
namespace {
class WaitCursor {
 public:
  WaitCursor() : old_(SetCursor(LoadCursor(nullptr, IDC_WAIT))) {}
  ~WaitCursor() { SetCursor(old_); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  HCURSOR old_;
};

CivilTime FromSystemTime(const SYSTEMTIME& st) {
  return {st.wYear, st.wMonth, st.wDay, st.wDayOfWeek, st.wHour, st.wMinute, st.wSecond};
}

long CurrentBias() {
  TIME_ZONE_INFORMATION tz = {};
  DWORD id = GetTimeZoneInformation(&tz);
  ZoneState state = id == TIME_ZONE_ID_STANDARD ? ZoneState::Standard
                    : id == TIME_ZONE_ID_DAYLIGHT ? ZoneState::Daylight
                                                  : ZoneState::Unknown;
  return EffectiveBias(tz.Bias, tz.StandardBias, tz.DaylightBias, state);
}

// "<long date> @ <time without seconds>" in the user's formats.
std::string Stamp(const SYSTEMTIME& st) {
  char date[256] = {}, time[256] = {};
  std::string d = GetDateFormatA(LOCALE_USER_DEFAULT, DATE_LONGDATE, &st, nullptr, date, sizeof date) > 0
                      ? std::string(date)
                      : FallbackLongDate(FromSystemTime(st));
  std::string t = GetTimeFormatA(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &st, nullptr, time, sizeof time) > 0
                      ? std::string(time)
                      : FallbackShortTime(FromSystemTime(st));
  return StampLine(d, t);
}

AlertTestParts Parts(const AlertTestInput& in) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return {in.sender, SplitRecipients(in.recipients), DateHeaderValue(FromSystemTime(now), CurrentBias()), Stamp(now)};
}

std::string LocalHostName() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0) return "";
  return name;
}

void Error(HWND dlg, const std::string& text) { AppMessageBox(dlg, text, MB_OK | MB_ICONERROR); }

void SmtpPath(HWND dlg, const AlertTestInput& in) {
  SmtpTestResult result;
  {
    WaitCursor wait;
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET || !TcpConnect(s, in.server.c_str(), in.port)) {
      if (s != INVALID_SOCKET) closesocket(s);
      result.text = StrFormat("Unable to connect to SMTP server %s:%u", in.server.c_str(), in.port);
    } else {
      SocketSmtpChannel channel(s);
      SmtpTestRequest req;
      req.server = in.server;
      req.port = in.port;
      req.tls = in.ssl;
      req.tlsAvailable = App().sslAvailable && Libs().tls.Bound();
      req.localHost = LocalHostName();
      AlertTestParts parts = Parts(in);
      req.sender = in.sender;
      req.recipients = parts.recipients;
      req.user = in.user;
      req.password = in.password;
      req.message = SmtpTestMessage(parts);
      result = RunSmtpDialogue(channel, req);
    }
    // the session and socket are gone and the cursor is back before the box
  }
  AppMessageBox(dlg, result.text, MB_OK | (result.submitted ? MB_ICONINFORMATION : MB_ICONERROR));
}

bool MmscServiceActive() {
  MmscServiceLibrary lib({"IsMMSCServiceInstalled", "IsMMSCServiceActive"});
  return lib.Bound() && lib.IsInstalled() && lib.IsActive();
}

bool WriteWholeFile(const std::string& path, const std::string& text) {
  HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD put = 0;
  bool ok = WriteFile(f, text.data(), DWORD(text.size()), &put, nullptr) && put == text.size();
  ok = CloseHandle(f) && ok;
  return ok;
}

void MmscPath(HWND dlg, const AlertTestInput& in) {
  if (!MmscServiceActive()) {
    Error(dlg, "If an SMTP Server is not defined, e-mail alerts can only be sent when the MMSC Service is active");
    return;
  }
  AlertTestParts parts = Parts(in);
  const std::string dir = MmscOutDir();
  unsigned number = 0;
  for (const std::string& to : parts.recipients) {
    if (!DirectoryExists(dir)) CreateDirectoryA(dir.c_str(), nullptr);
    std::string path = dir + StrFormat("\\ALERTTEST%u.RFC", ++number);
    if (!WriteWholeFile(path, MmscTestFile(parts, to))) {
      AppMessageBox(dlg, path, MB_OK | MB_ICONERROR, "Unable to create file");
      return;
    }
    AppMessageBox(dlg, "Message queued for sending", MB_OK | MB_ICONINFORMATION);
  }
}
}  // namespace

std::string MmscOutDir() { return ProgramDataDir() + "MMSCOUT"; }

void RunAlertTest(HWND dlg, const AlertTestInput& input) {
  if (input.server.empty())
    MmscPath(dlg, input);
  else
    SmtpPath(dlg, input);
}
}  // namespace tarvex
