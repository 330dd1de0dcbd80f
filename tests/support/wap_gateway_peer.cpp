#include "tests/support/wap_gateway_peer.h"

#include <winsock2.h>
#include <windows.h>

#include <cstdio>

#include "tests/support/cimd_peer.h"

namespace tarvex::test {
WapGatewayPeer::WapGatewayPeer(unsigned maxSeconds) {
  for (const char* box : {kBearerbox, kWapbox})
    if (GetFileAttributesA((std::string("Z:") + box).c_str()) == INVALID_FILE_ATTRIBUTES) {
      error_ = std::string(box) + " is missing: run scripts/deps.sh (kannel)";
      return;
    }
  unsigned admin = FreeLoopbackPort(), boxes = FreeLoopbackPort();
  originPort_ = FreeLoopbackPort();
  char originHex[8] = {};
  snprintf(originHex, sizeof originHex, "%04X", originPort_ & 0xFFFF);
  std::string cmd =
      "d=$(mktemp -d) && mkdir -p $d/www && printf 'hello wap\\n' >$d/www/hello.txt && "
      "printf 'group = core\\nadmin-port = " + std::to_string(admin) +
      "\\nadmin-password = tarvex\\nwapbox-port = " + std::to_string(boxes) +
      "\\nwdp-interface-name = \"127.0.0.1\"\\nbox-allow-ip = \"127.0.0.1\"\\nlog-file = \"'$d'/bearerbox.log\"\\n"
      "\\ngroup = wapbox\\nbearerbox-host = \"127.0.0.1\"\\nlog-file = \"'$d'/wapbox.log\"\\n' >$d/kannel.conf && "
      "trap 'kill $b $w $h 2>/dev/null; rm -rf $d' EXIT TERM INT; " +
      std::string(kBearerbox) + " $d/kannel.conf >$d/bearerbox.out 2>&1 & b=$!; " +
      "python3 -m http.server " + std::to_string(originPort_) +
      " --bind 127.0.0.1 -d $d/www >$d/origin.out 2>&1 & h=$!; "
      "for i in $(seq 1 100); do grep -q '0100007F:23F0' /proc/net/udp && break; sleep 0.1; done; " +
      // the origin listening too: a Get answered before it does comes back 502
      "for i in $(seq 1 100); do grep -q '0100007F:" + originHex + " 00000000:0000 0A' /proc/net/tcp && break; "
      "sleep 0.1; done; " +
      std::string(kWapbox) + " $d/kannel.conf >$d/wapbox.out 2>&1 & w=$!; " +
      // ready once a Get comes back (wapbox has met bearerbox, the origin listens)
      "python3 -c \"import socket,time\n"
      "s=socket.socket(socket.AF_INET,socket.SOCK_DGRAM); s.settimeout(0.5); s.connect(('127.0.0.1',9200))\n"
      "u=b'http://127.0.0.1:" + std::to_string(originPort_) + "/hello.txt'\n"
      "for i in range(60):\n"
      "  try:\n"
      "    s.send(bytes([1,0x40,len(u)])+u+b'\\\\x80\\\\x80'); s.recv(65536); print('TARVEX-READY'); break\n"
      "  except OSError: time.sleep(0.2)\n"
      "\"; wait $b";
  char tmp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, tmp);
  if (!process_.Start(cmd, tmp, maxSeconds)) {
    error_ = "cannot start kannel's bearerbox and wapbox";
    return;
  }
  if (!process_.WaitForOutput("TARVEX-READY", 30000)) {
    error_ = "the WAP gateway did not answer within 30 s: " + process_.Output();
    return;
  }
  started_ = true;
}

std::string WapGatewayPeer::OriginUrl(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(originPort_) + path;
}
}  // namespace tarvex::test
