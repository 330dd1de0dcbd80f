#include "smsc/login_fields.h"

#include "smsc/http_url.h"
#include "smsc/type_dialog_rules.h"

namespace tarvex::smsc {
std::string KeepAliveValue(std::string_view field) {
  unsigned long n = ReadNumber(field);
  return n == 0 ? std::string() : std::to_string(n);
}

UcpPortField CheckUcpPorts(bool receiving, std::string_view receivePort, std::string_view localPort, UcpPorts* out) {
  *out = UcpPorts();
  if (receiving && !receivePort.empty() && CheckPort(receivePort, &out->receive) != PortCheck::Ok)
    return UcpPortField::ReceivePort;
  if (!localPort.empty() && CheckPort(localPort, &out->local) != PortCheck::Ok) return UcpPortField::LocalPort;
  if (!receiving) out->receive = 0;
  return UcpPortField::None;
}

std::string PortValue(unsigned port) { return port ? std::to_string(port) : std::string(); }
}  // namespace tarvex::smsc
