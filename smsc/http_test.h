// The HTTP connection test: a TCP connect to the server, or to the proxy
// when one is set, a TLS negotiation for https without a proxy through
// TLSLINK.DLL, and a graceful close. No request is sent.
#pragma once
#include <windows.h>

#include <optional>

#include "smsc/http_url.h"

namespace tarvex::smsc {
enum class HttpTestOutcome { Passed, FocusUrl, FocusProxy };

// Shows the failure (error icon) and keeps nothing open; on success shows
// nothing (the dialog says "HTTP Connection OK...").
HttpTestOutcome RunHttpTest(HWND dlg, const ServerUrl& server, const std::optional<Proxy>& proxy);
}  // namespace tarvex::smsc
