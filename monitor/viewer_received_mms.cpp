// The received MMS viewer: *.HDR header files of the MMS-IN directory and its
// subdirectories, newest first; View shows the message's details.
#include "monitor/content_rules.h"
#include "monitor/dialog_mmsview.h"
#include "monitor/list_entry.h"
#include "monitor/message_list.h"
#include "monitor/message_viewers.h"
#include "monitor/message_walk.h"
#include "monitor/mms_header.h"
#include "win/config.h"
#include "win/delete_tree.h"

namespace tarvex {
namespace {
void ScanReceivedMms(const std::string& baseDir, MessageArray& into) {
  MessageWalk walk(baseDir, "*.HDR", true);
  FoundMessageFile f;
  std::string bytes;
  while (walk.Next(f)) {
    into.files += 1;
    if (into.Full() || !ReadMessageFileBytes(baseDir + f.relativePath, kMmsHeaderReadLimit, bytes)) continue;
    MmsHeaders h = ParseMmsHeaders(bytes);
    into.Add(NewListEntry({f.relativePath, f.name, h.sender, h.recipient, CreationTimeText(f.find), h.subject}));
  }
}

void ShowDetails(HWND dialog, const std::string& baseDir, const std::string& relativePath) {
  OpenMmsDetails(dialog, baseDir, baseDir + relativePath);
}

// The content directory goes only once its header file is gone, and only
// when its name stays inside the MMS-IN directory.
void DeleteMms(const std::string& baseDir, const std::string& relativePath) {
  std::string header = baseDir + relativePath;
  DeleteFileA(header.c_str());
  if (FileExists(header)) return;
  if (auto content = MmsContentDirectory(relativePath)) DeleteDirectoryTree(baseDir + *content);
}
}  // namespace

void OpenReceivedMmsViewer(HWND owner) {
  static ViewerState state(-4);
  static const ViewerDescription viewer = {
      "Received MMS Messages",
      {"ID", "Sender", "Recipient", "Receive Time", "Subject"},
      "Received MMS Messages:  ",
      "None",
      &state,
      MmsInDir,
      ScanReceivedMms,
      ShowDetails,
      DeleteMms,
  };
  OpenMessageList(owner, viewer);
}
}  // namespace tarvex
