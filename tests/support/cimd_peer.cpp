#include "tests/support/cimd_peer.h"

#include <winsock2.h>
#include <windows.h>

#include <cstdio>

#include "tests/support/node_peer.h"

namespace tarvex::test {
unsigned FreeLoopbackPort() {
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  unsigned port = 0;
  if (bind(s, (sockaddr*)&a, sizeof a) == 0) {
    int len = sizeof a;
    if (getsockname(s, (sockaddr*)&a, &len) == 0) port = ntohs(a.sin_port);
  }
  closesocket(s);
  return port;
}

CimdPeer::CimdPeer(const std::string& user, const std::string& password, const std::string& extra, unsigned wanted) {
  if (GetFileAttributesA((std::string("Z:") + kCimdEmulator).c_str()) == INVALID_FILE_ATTRIBUTES) {
    error_ = std::string(kCimdEmulator) + " is missing: run scripts/deps.sh (kannel-extras)";
    return;
  }
  unsigned port = wanted ? wanted : FreeLoopbackPort();
  char hexPort[8];
  std::snprintf(hexPort, sizeof hexPort, "%04X", port);
  // The emulator says nothing until a client comes, and a probing connect
  // would be its one client: its listening socket is looked up in
  // /proc/net/tcp instead (state 0A is LISTEN).
  std::string cmd = std::string(kCimdEmulator) + " --port " + std::to_string(port) + " --user " + JsonString(user) +
                    " --password " + JsonString(password) + " --activity 1 --logging 1 " + extra +
                    " & pid=$!; for i in $(seq 1 300); do grep -q ':" + hexPort +
                    " 00000000:0000 0A' /proc/net/tcp && break; sleep 0.05; done; echo TARVEX-LISTENING; wait $pid";
  char tmp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, tmp);
  if (!process_.Start(cmd, tmp, 120)) {
    error_ = "cannot start the CIMD2 emulator";
    return;
  }
  if (!process_.WaitForOutput("TARVEX-LISTENING", 20000)) {
    error_ = "the CIMD2 emulator did not start: " + process_.Output();
    return;
  }
  port_ = port;
}
}  // namespace tarvex::test
