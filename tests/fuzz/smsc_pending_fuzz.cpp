// Hostile pending-settings text: parsing, rebuilding and lookups must agree.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "smsc/pending.h"
#include "smsc/type_dialog_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  using namespace tarvex::smsc;
  PendingItems items = ParsePending(text);
  std::string rebuilt = BuildPending(items);
  // rebuilding is stable, keeps every item on one line, and every parsed
  // item is found again by its key (made one line as well)
  if (BuildPending(ParsePending(rebuilt)) != rebuilt) abort();
  if (rebuilt.find_first_of("\r\n") != std::string::npos) abort();
  for (const PendingItem& item : items) {
    if (!item.hasEquals || item.key.empty()) continue;
    if (!FindPending(rebuilt, OneLine(item.key)).has_value()) abort();
  }
  ListEntry e = ParseListEntry(text);
  if (e.pending.size() > text.size()) abort();
  DialogInput in = ParseDialogInput(text, "SMPP - ");
  (void)in;
  return 0;
}
