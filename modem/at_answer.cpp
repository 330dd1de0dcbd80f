#include "modem/at_answer.h"

namespace tarvex::modem {
namespace {
size_t SkipSpaces(std::string_view s, size_t p) {
  while (p < s.size() && s[p] == ' ') ++p;
  return p;
}
}  // namespace

bool IsOk(std::string_view answer) {
  return answer.find("\nOK") != std::string_view::npos || answer.find("\rOK") != std::string_view::npos;
}

bool EndsResponse(std::string_view answer) {
  return !answer.empty() && (IsOk(answer) || answer.find("ERROR") != std::string_view::npos);
}

bool AnnouncesResetFlag(std::string_view answer) {
  constexpr std::string_view kTag = "+CFUN:";
  size_t p = answer.find(kTag);
  if (p == std::string_view::npos) return false;
  p = SkipSpaces(answer, p + kTag.size());
  if (p >= answer.size() || answer[p] != '(') return false;
  size_t close = answer.find(')', p);
  if (close == std::string_view::npos) return false;
  p = SkipSpaces(answer, close + 1);
  return p < answer.size() && answer[p] == ',';
}

bool RadioIsOff(std::string_view answer) {
  constexpr std::string_view kTag = "+CFUN:";
  size_t p = answer.find(kTag);
  if (p == std::string_view::npos) return false;
  p = SkipSpaces(answer, p + kTag.size());
  return !(p < answer.size() && answer[p] == '1');
}

Operator OperatorState(std::string_view answer) {
  constexpr std::string_view kTag = "+COPS:";
  size_t p = answer.find(kTag);
  if (p == std::string_view::npos) return Operator::NoAnswer;
  p = SkipSpaces(answer, p + kTag.size());
  while (p < answer.size() && answer[p] >= '0' && answer[p] <= '9') ++p;
  p = SkipSpaces(answer, p);
  return p < answer.size() && answer[p] == ',' ? Operator::Registered : Operator::Searching;
}
}  // namespace tarvex::modem
