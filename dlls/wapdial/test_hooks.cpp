/*
 * Test exports: one installs a clock in this module; the other parses a gateway address and
 * returns 1 only when it answers.
 */
#include "dlls/wapdial/test_hooks.h"

#include "dlls/wapdial/core/gateway_address.h"
#include "dlls/wapdial/reachability.h"

void WapDialSetClock(tarvex::Clock* clock) { tarvex::SetClock(clock); }

int WapDialCheckGateway(const char* wapGateway) {
  auto gateway = tarvex::wsp::ParseGateway(wapGateway ? wapGateway : "");
  return gateway && tarvex::wsp::GatewayAnswers(*gateway) ? 1 : 0;
}
