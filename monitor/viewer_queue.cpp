// The outbound SMS queue viewer: *.REQ files of the queue directory and its
// subdirectories, oldest first.
#include "monitor/delete_retry.h"
#include "monitor/file_launch.h"
#include "monitor/list_entry.h"
#include "monitor/message_file.h"
#include "monitor/message_list.h"
#include "monitor/message_viewers.h"
#include "monitor/message_walk.h"
#include "win/config.h"

namespace tarvex {
namespace {
void ScanQueue(const std::string& baseDir, MessageArray& into) {
  MessageWalk walk(baseDir, "*.REQ", false);
  FoundMessageFile f;
  std::string bytes;
  while (walk.Next(f)) {
    into.files += 1;
    if (into.Full() || !ReadMessageFileBytes(baseDir + f.relativePath, kMessageFileReadLimit, bytes)) continue;
    MessageRecord r = ParseMessageFile(bytes);
    if (r.recipient.empty()) continue;  // nothing to send: counted, not listed
    into.Add(NewListEntry({f.relativePath, f.name, r.submitUser, r.recipient, CreationTimeText(f.find),
                           QueueStatusText(r.retryCount, r.lastErrorInfo)}));
  }
}

void ViewInNotepad(HWND, const std::string& baseDir, const std::string& relativePath) {
  LaunchNotepad(baseDir + relativePath);
}

void DeleteQueued(const std::string& baseDir, const std::string& relativePath) {
  std::string path = baseDir + relativePath;
  DeleteFileA(path.c_str());
  if (FileExists(path)) StartDeletionRetry(path);
}
}  // namespace

void OpenOutboundQueueViewer(HWND owner) {
  static ViewerState state(4);
  static const ViewerDescription viewer = {
      "Outbound SMS Queue",
      {"ID", "Submit User", "Recipient", "Submit Time", "Status"},
      "Outbound SMS Message Queue:  ",
      "Empty",
      &state,
      QueueDir,
      ScanQueue,
      ViewInNotepad,
      DeleteQueued,
  };
  OpenMessageList(owner, viewer);
}
}  // namespace tarvex
