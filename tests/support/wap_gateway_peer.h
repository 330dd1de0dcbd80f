// Starts the WAP gateway of Debian's kannel package (bearerbox with wapbox)
// on loopback from a Windows test under Wine, with a minimal configuration
// and a small origin server (python3 -m http.server) that serves
// /hello.txt ("hello wap\n"). The gateway takes WSP on UDP 127.0.0.1:9200
// (fixed by kannel). Started() only once a WSP Get has been answered; always
// stopped (the destructor), and bounded by `maxSeconds` in any case.
//
// Usage:
//   tarvex::test::WapGatewayPeer gateway;
//   ASSERT_TRUE(gateway.Started()) << gateway.Error();
//   ... WSPConnect("127.0.0.1"); WSPRequest(gateway.OriginUrl("/hello.txt").c_str(), ...) ...
#pragma once
#include <string>

#include "tests/support/unix_process.h"

namespace tarvex::test {
inline constexpr const char* kBearerbox = "/usr/sbin/bearerbox";
inline constexpr const char* kWapbox = "/usr/sbin/wapbox";

class WapGatewayPeer {
 public:
  explicit WapGatewayPeer(unsigned maxSeconds = 120);
  bool Started() const { return started_; }
  const std::string& Error() const { return error_; }
  // "http://127.0.0.1:<origin port><path>"
  std::string OriginUrl(const std::string& path) const;
  std::string Output() const { return process_.Output(); }

 private:
  UnixProcess process_;
  unsigned originPort_ = 0;
  bool started_ = false;
  std::string error_;
};
}  // namespace tarvex::test
