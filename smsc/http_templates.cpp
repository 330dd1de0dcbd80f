#include "smsc/http_templates.h"

#include "base/text.h"
#include "base/yesno.h"
#include "smsc/http_url.h"

namespace tarvex::smsc {
namespace {
constexpr BuiltInServer kBuiltIn[] = {
    {kServerTarvex, "/?PhoneNumber=@@PhoneNumber@@&Text=@@Text@@",
     "/?PhoneNumber=@@PhoneNumber@@&Binary=1&Data=@@Data@@&UDH=@@UDH@@&pid=@@pid@@&dcs=@@dcs@@", true},
    {kServerBtIgnite,
     "/IgniteSolns/sms-bin/wapper.pl?user=@@UserName@@&pass=@@Password@@&number=@@PhoneNumber@@&message=@@Text@@",
     "/IgniteSolns/sms-bin/"
     "wapper.pl?user=@@UserName@@&pass=@@Password@@&number=@@PhoneNumber@@&binary=1&message=@@UDH@@@@Data@@",
     false},
};

bool HasAny(std::string_view text, std::initializer_list<std::string_view> params) {
  for (std::string_view p : params)
    if (FindNoCase(text, p) != std::string_view::npos) return true;
  return false;
}

std::optional<std::string> NonEmpty(const SectionValues& s, std::string_view key) {
  std::string v = s.Get(key);
  if (v.empty()) return std::nullopt;
  return v;
}
std::optional<bool> Switch(const SectionValues& s, std::string_view key) {
  std::string v = s.Get(key);
  if (v.empty()) return std::nullopt;
  return IsYes(v);
}
}  // namespace

const BuiltInServer* FindBuiltInServer(std::string_view name) {
  for (const BuiltInServer& b : kBuiltIn)
    if (EqualsNoCase(b.name, name)) return &b;
  return nullptr;
}

bool IsBuiltInServerType(std::string_view name) {
  return EqualsNoCase(name, kServerCustom) || FindBuiltInServer(name) != nullptr;
}

std::optional<std::string> CheckTemplate(std::string_view text, TemplateKind kind) {
  if (text.empty()) return "Field is required";
  if (!HasAny(text, {"@@PhoneNumber@@"})) return "Template must contain @@PhoneNumber@@ parameter!";
  if (!HasAny(text, {"@@Text@@", "@@Data@@", "@@DataBin@@"}))
    return "Template must contain @@Text@@ or @@Data@@ or @@DataBin@@ parameter!";
  if (kind == TemplateKind::Binary && !HasAny(text, {"@@UDH@@", "@@UDHBin@@", "@@DataBin@@"}))
    return "Template must contain @@UDH@@ or @@UDHBin@@ parameter!";
  return std::nullopt;
}

std::vector<std::string> ProfileNames(const std::vector<std::string>& privateDirs,
                                      const std::vector<std::string>& programDirs) {
  std::vector<std::string> out;
  auto add = [&](const std::string& name) {
    if (name.empty() || name[0] == '.' || IsBuiltInServerType(name)) return;
    for (const std::string& have : out)
      if (EqualsNoCase(have, name)) return;
    out.push_back(name);
  };
  for (const std::string& n : privateDirs) add(n);
  for (const std::string& n : programDirs) add(n);
  return out;
}

ProfileFields ReadProfile(const SectionValues& send) {
  ProfileFields f;
  std::string host = send.Get("HostName");
  if (!host.empty()) {
    unsigned long port = ReadNumber(send.Get("HostPort"));
    f.url = BuildServerUrl(IsYes(send.Get("UseSSL")), host, port > 65535 ? 0 : unsigned(port), send.Get("RootURL"));
  }
  f.userName = NonEmpty(send, "UserName");
  f.password = NonEmpty(send, "Password");
  f.authorization = Switch(send, "HTTPUseAuth");
  f.removePlus = Switch(send, "RemovePlus");
  f.sendLongMessage = Switch(send, "SendLongMessage");
  f.senderAddress = NonEmpty(send, "SenderAddress");
  if (f.senderAddress) {
    std::string ov = send.Get("SenderAddressOverride");
    f.senderOverride = ov.empty() || IsYes(ov);
  }
  f.threadCount = NonEmpty(send, "ThreadCount");
  if (auto v = NonEmpty(send, "LongTextAsText")) f.longTextAsText = !IsYes(*v);
  if (auto v = NonEmpty(send, "UnicodeAsText")) f.unicodeAsText = !IsYes(*v);
  f.charset = NonEmpty(send, "Charset");
  f.proxy = send.Get("HTTPProxy");
  return f;
}

int CharsetIndex(const std::vector<std::string>& charsets, std::string_view stored) {
  if (charsets.empty()) return -1;
  std::string_view want = stored.empty() ? kDefaultCharset : stored;
  for (size_t i = 0; i < charsets.size(); ++i)
    if (EqualsNoCase(charsets[i], want)) return int(i);
  return 0;
}

std::string ThreadCountValue(std::string_view field) {
  unsigned long n = ReadNumber(field);
  return std::to_string(n == 0 ? 1 : n);
}
}  // namespace tarvex::smsc
