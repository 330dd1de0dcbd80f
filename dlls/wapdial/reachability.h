// The check that follows a dial: does the WAP gateway answer?
#pragma once
#include "dlls/wapdial/core/gateway_address.h"

namespace tarvex::wsp {
// A WSP gateway answers when a Get of its own address comes back with any
// Reply (an error status included: the gateway spoke); an HTTP gateway when
// it accepts a TCP connection.
bool GatewayAnswers(const GatewayAddress& gateway);
}  // namespace tarvex::wsp
