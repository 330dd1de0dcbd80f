/*
 * Decides whether a gateway answers. An HTTP gateway must accept a TCP connect in its own Winsock
 * session; a WSP gateway must return a positive status to a Get of its root over WSPConnect.
 */
#include "dlls/wapdial/reachability.h"

#include <winsock2.h>
#include <windows.h>

#include <string>

#include "contracts/wapdial.h"
#include "net/tcp_connect.h"

namespace tarvex::wsp {
bool GatewayAnswers(const GatewayAddress& gateway) {
  if (gateway.http) {
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return false;
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    bool ok = s != INVALID_SOCKET && TcpConnect(s, gateway.host.c_str(), gateway.port);
    if (s != INVALID_SOCKET) closesocket(s);
    WSACleanup();
    return ok;
  }
  std::string address = gateway.host + ":" + std::to_string(gateway.port);
  if (WSPConnect(address.c_str()) != 0) return false;
  char body[64];
  // Only the status counts; the 64-byte body is discarded.
  int status = WSPRequest(("http://" + gateway.host + "/").c_str(), body, sizeof body);
  WSPDisconnect();
  return status > 0;
}
}  // namespace tarvex::wsp
