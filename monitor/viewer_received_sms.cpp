// The received SMS viewer: *.IN, *.REC and *.SMS files of the SMS-IN
// directory and its subdirectories, newest first, with the decoded text.
#include <cstring>
#include <vector>

#include "contracts/userstore.h"
#include "monitor/ansi_text.h"
#include "monitor/delete_retry.h"
#include "monitor/file_launch.h"
#include "monitor/list_entry.h"
#include "monitor/message_file.h"
#include "monitor/message_list.h"
#include "monitor/message_viewers.h"
#include "monitor/message_walk.h"
#include "monitor/sms_text.h"
#include "win/config.h"

namespace tarvex {
namespace {
// The entry of one message is assembled in this many bytes: all seven
// strings and the final zero.
constexpr size_t kEntryBuffer = 8192;

std::string Gsm7ThroughLibrary(const std::string& udh, const std::string& data) {
  std::vector<char> buf(data.begin(), data.end());
  buf.push_back('\0');
  GSM7ToUTF8String(udh.c_str(), buf.data(), buf.data());
  return std::string(buf.data(), strnlen(buf.data(), buf.size()));
}

void ScanReceivedSms(const std::string& baseDir, MessageArray& into) {
  struct Pattern {
    const char* pattern;
    const char* status;
  } patterns[] = {{"*.IN", "Queued"}, {"*.REC", "Queued"}, {"*.SMS", "Received"}};
  std::string bytes;
  for (const Pattern& p : patterns) {
    MessageWalk walk(baseDir, p.pattern, true);
    FoundMessageFile f;
    while (walk.Next(f)) {
      into.files += 1;
      if (into.Full() || !ReadMessageFileBytes(baseDir + f.relativePath, kMessageFileReadLimit, bytes)) continue;
      MessageRecord r = ParseMessageFile(bytes);
      std::string time = CreationTimeText(f.find);
      size_t used = f.relativePath.size() + f.name.size() + r.sender.size() + r.recipient.size() + time.size() +
                    strlen(p.status) + 6;
      size_t room = used + 2 < kEntryBuffer ? kEntryBuffer - used - 2 : 0;
      std::string data = r.data.substr(0, room);
      std::string text = Utf8ToAnsiText(DecodeMessageText(r.binary, r.dcs, r.udh, data, Gsm7ThroughLibrary));
      into.Add(NewListEntry({f.relativePath, f.name, r.sender, r.recipient, time, p.status, text}));
    }
  }
}

void OpenWithShellAndNotepad(HWND, const std::string& baseDir, const std::string& relativePath) {
  std::string path = baseDir + relativePath;
  if (!ShellWouldRun(path)) ShellOpenFile(path);
  LaunchNotepad(path);
}

void DeleteReceived(const std::string& baseDir, const std::string& relativePath) {
  std::string path = baseDir + relativePath;
  DeleteFileA(path.c_str());
  if (FileExists(path)) StartDeletionRetry(path);
}
}  // namespace

void OpenReceivedSmsViewer(HWND owner) {
  static ViewerState state(-4);
  static const ViewerDescription viewer = {
      "Received SMS Messages",
      {"ID", "Sender", "Recipient", "Receive Time", "Status", "Text"},
      "Received SMS Messages:  ",
      "None",
      &state,
      SmsInDir,
      ScanReceivedSms,
      OpenWithShellAndNotepad,
      DeleteReceived,
  };
  OpenMessageList(owner, viewer);
}
}  // namespace tarvex
