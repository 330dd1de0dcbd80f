// The modem's packet-data contexts through +CGDCONT: reading the answer to
// "AT+CGDCONT?", choosing the id of an APN or a free one, and the command
// that defines a context. An APN that could break out of its quotes is
// refused, so nothing but the one context definition reaches the modem.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tarvex::gprs {
struct Context {
  unsigned cid = 0;
  std::string type;  // "IP", "PPP", ...
  std::string apn;
};
// The "+CGDCONT: <cid>,"<type>","<apn>",..." lines of an answer; other lines
// and malformed ones are skipped.
std::vector<Context> ParseContexts(std::string_view answer);
// The id of the context whose APN equals `apn` without case; 0 when none.
unsigned CidForApn(const std::vector<Context>& contexts, std::string_view apn);
// The lowest id from 1 to 16 that no context uses; 0 when all are taken.
unsigned FreeCid(const std::vector<Context>& contexts);
// "AT+CGDCONT=<cid>,"IP","<apn>"\r"; empty when the APN is empty, longer than
// 100 characters, or holds a quote, a control character or a non-ASCII byte.
std::string DefineCommand(unsigned cid, std::string_view apn);
// The exchange is over: a final OK or an error result arrived.
bool AnswerComplete(std::string_view answer);
bool AnswerOk(std::string_view answer);
}  // namespace tarvex::gprs
