// DIALOG_HTTP: one HTTP SMSC connection (server URL, server type and URL
// templates or a provider profile, proxy, encoding switches, character set),
// saved only after its server or proxy accepted a connection.
#include <winsock2.h>
#include <windows.h>

#include "win/config.h"
#include "win/file.h"
#include "win/ini.h"
#include "win/msgbox.h"
#include "base/text.h"
#include "base/yesno.h"
#include "dialogs/DIALOG_HTTP.h"
#include "smsc/charset_registry.h"
#include "service/connection_name.h"
#include "smsc/http_templates.h"
#include "smsc/http_test.h"
#include "smsc/http_url.h"
#include "smsc/type_dialog.h"
#include "smsc/type_dialog_proc.h"
#include "smsc/type_dialogs.h"

namespace tarvex::smsc {
namespace {
// No host, port or receive controls: the URL names the server and an HTTP
// connection receives nothing.
constexpr CommonIds kIds = {IDC_HTTP_ROUTENAME, 0, 0, IDC_HTTP_USER, IDC_HTTP_PASSWORD, 0, 0, 0, 0, 0,
                            IDC_HTTP_SENDER, IDC_HTTP_OVERRIDE, IDC_HTTP_ROUTING, IDC_HTTP_ANYTRAFFIC,
                            IDC_HTTP_RECIPIENT, IDC_HTTP_ROUTE_REMOVE, IDC_HTTP_ROUTES, IDC_HTTP_ROUTE_ADD};
constexpr size_t kHttpValueMax = 8191;
constexpr const char* kProfileDir = "HTTPSMSC\\";
constexpr const char* kProfileFile = "TEMPLATE.INI";

// Subdirectories of dir\HTTPSMSC\ that hold a TEMPLATE.INI.
std::vector<std::string> ProfileDirsIn(const std::string& dir) {
  std::vector<std::string> names;
  std::string base = dir + kProfileDir;
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((base + "*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
    std::string name = fd.cFileName;
    if (name.empty() || name[0] == '.') continue;
    if (FileExists(base + name + "\\" + kProfileFile)) names.push_back(name);
  } while (FindNextFileA(h, &fd));
  FindClose(h);
  return names;
}

// The profile's TEMPLATE.INI, the private-data directory's first.
std::string ProfileFile(const std::string& name) {
  std::string own = PrivateDataDir() + kProfileDir + name + "\\" + kProfileFile;
  if (FileExists(own)) return own;
  return ProgramDir() + kProfileDir + name + "\\" + kProfileFile;
}

std::string ComboText(HWND dlg, int id, LRESULT index) {
  LRESULT len = SendDlgItemMessageA(dlg, id, CB_GETLBTEXTLEN, (WPARAM)index, 0);
  if (len < 0) return "";
  std::string s((size_t)len + 1, '\0');
  SendDlgItemMessageA(dlg, id, CB_GETLBTEXT, (WPARAM)index, (LPARAM)s.data());
  s.resize((size_t)len);
  return s;
}

int ComboFind(HWND dlg, int id, std::string_view text) {
  LRESULT n = SendDlgItemMessageA(dlg, id, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i)
    if (EqualsNoCase(ComboText(dlg, id, i), text)) return int(i);
  return -1;
}

struct HttpDialog {
  static bool LibraryBound() { return true; }
  explicit HttpDialog(std::string* buffer) : common(buffer, kHttpPrefix, kIds) {}

  // Template fields changed by the dialog itself must not switch to "Custom".
  void SetTemplates(HWND dlg, std::string_view text, std::string_view binary) {
    settingTemplates = true;
    SetControlText(dlg, IDC_HTTP_TEMPLATE_TEXT, std::string(text));
    SetControlText(dlg, IDC_HTTP_TEMPLATE_BINARY, std::string(binary));
    settingTemplates = false;
  }

  void ShowTemplates(HWND dlg, bool show) {
    for (int id : {IDC_HTTP_TEXT_LABEL, IDC_HTTP_TEMPLATE_TEXT, IDC_HTTP_BINARY_LABEL, IDC_HTTP_TEMPLATE_BINARY})
      ShowWindow(GetDlgItem(dlg, id), show ? SW_SHOW : SW_HIDE);
  }

  void UpdateProxy(HWND dlg) {
    bool on = IsChecked(dlg, IDC_HTTP_USEPROXY);
    EnableControl(dlg, IDC_HTTP_PROXY, on);
    EnableControl(dlg, IDC_HTTP_PROXY_LABEL, on);
  }

  bool IsProfile(const std::string& type) const { return !IsBuiltInServerType(type) && !type.empty(); }

  void Init(HWND dlg) {
    for (std::string_view t : {kServerCustom, kServerTarvex, kServerBtIgnite})
      SendDlgItemMessageA(dlg, IDC_HTTP_SERVERTYPE, CB_ADDSTRING, 0, (LPARAM)std::string(t).c_str());
    profiles = ProfileNames(ProfileDirsIn(PrivateDataDir()), ProfileDirsIn(ProgramDir()));
    for (const std::string& p : profiles)
      SendDlgItemMessageA(dlg, IDC_HTTP_SERVERTYPE, CB_ADDSTRING, 0, (LPARAM)p.c_str());
    SendDlgItemMessageA(dlg, IDC_HTTP_SERVERTYPE, CB_SETCURSEL, 0, 0);
    SetControlText(dlg, IDC_HTTP_THREADS, "1");
    SetChecked(dlg, IDC_HTTP_LONGTEXT7BIT, false);
    SetChecked(dlg, IDC_HTTP_UNICODEHEX, true);
    charsets = RegistryCharsets();
    for (const std::string& c : charsets)
      SendDlgItemMessageA(dlg, IDC_HTTP_CHARSET, CB_ADDSTRING, 0, (LPARAM)c.c_str());
    SendDlgItemMessageA(dlg, IDC_HTTP_CHARSET, CB_SETCURSEL, (WPARAM)CharsetIndex(charsets, ""), 0);
    UpdateProxy(dlg);
    if (!common.openedName().empty()) Load(dlg);
  }

  void Load(HWND dlg) {
    const InitialValues& v = common.values();
    auto get = [&](const char* key) { return v.Get(key, kHttpValueMax); };
    HostPort hp = SplitHostPort(common.openedName(), kHttpPrefix);
    SetControlText(dlg, IDC_HTTP_URL, BuildServerUrl(IsYes(get("UseSSL")), hp.host, hp.port, get("RootURL")));
    SetTemplates(dlg, get("TemplateText"), get("TemplateBinary"));
    SetChecked(dlg, IDC_HTTP_AUTH, IsYes(get("HTTPUseAuth")));
    int type = ComboFind(dlg, IDC_HTTP_SERVERTYPE, get("ServerType"));
    if (type >= 0) {
      SendDlgItemMessageA(dlg, IDC_HTTP_SERVERTYPE, CB_SETCURSEL, (WPARAM)type, 0);
      ShowTemplates(dlg, !IsProfile(ComboText(dlg, IDC_HTTP_SERVERTYPE, type)));
    }
    SetChecked(dlg, IDC_HTTP_REMOVEPLUS, IsYes(get("RemovePlus")));
    SetChecked(dlg, IDC_HTTP_LONGMESSAGE, IsYes(get("SendLongMessage")));
    SetProxy(dlg, get("HTTPProxy"));
    std::string threads = get("ThreadCount");
    SetControlText(dlg, IDC_HTTP_THREADS, threads.empty() ? "1" : threads);
    SetChecked(dlg, IDC_HTTP_LONGTEXT7BIT, !IsYes(get("LongTextAsText")));
    SetChecked(dlg, IDC_HTTP_UNICODEHEX, !IsYes(get("UnicodeAsText")));
    SendDlgItemMessageA(dlg, IDC_HTTP_CHARSET, CB_SETCURSEL, (WPARAM)CharsetIndex(charsets, get("Charset")), 0);
  }

  void SetProxy(HWND dlg, const std::string& proxy) {
    SetChecked(dlg, IDC_HTTP_USEPROXY, !proxy.empty());
    SetControlText(dlg, IDC_HTTP_PROXY, proxy);
    UpdateProxy(dlg);
  }

  void SetSender(HWND dlg, const std::string& sender, bool override) {
    SetControlText(dlg, IDC_HTTP_SENDER, sender);
    EnableControl(dlg, IDC_HTTP_OVERRIDE, !sender.empty());
    SetChecked(dlg, IDC_HTTP_OVERRIDE, override);
  }

  void OnServerType(HWND dlg) {
    LRESULT sel = SendDlgItemMessageA(dlg, IDC_HTTP_SERVERTYPE, CB_GETCURSEL, 0, 0);
    if (sel == CB_ERR) return;
    std::string type = ComboText(dlg, IDC_HTTP_SERVERTYPE, sel);
    if (const BuiltInServer* b = FindBuiltInServer(type)) {
      SetTemplates(dlg, b->textTemplate, b->binaryTemplate);
      SetChecked(dlg, IDC_HTTP_AUTH, b->authorization);
      ShowTemplates(dlg, true);
      return;
    }
    if (!IsProfile(type)) {
      SetTemplates(dlg, "", "");
      ShowTemplates(dlg, true);
      return;
    }
    ProfileFields p = ReadProfile(SectionValues(IniReadSection(ProfileFile(type), "Send")));
    if (p.url) SetControlText(dlg, IDC_HTTP_URL, *p.url);
    if (p.userName) SetControlText(dlg, IDC_HTTP_USER, *p.userName);
    if (p.password) SetControlText(dlg, IDC_HTTP_PASSWORD, *p.password);
    if (p.authorization) SetChecked(dlg, IDC_HTTP_AUTH, *p.authorization);
    if (p.removePlus) SetChecked(dlg, IDC_HTTP_REMOVEPLUS, *p.removePlus);
    if (p.sendLongMessage) SetChecked(dlg, IDC_HTTP_LONGMESSAGE, *p.sendLongMessage);
    if (p.senderAddress) SetSender(dlg, *p.senderAddress, p.senderOverride.value_or(true));
    if (p.threadCount) SetControlText(dlg, IDC_HTTP_THREADS, *p.threadCount);
    if (p.longTextAsText) SetChecked(dlg, IDC_HTTP_LONGTEXT7BIT, *p.longTextAsText);
    if (p.unicodeAsText) SetChecked(dlg, IDC_HTTP_UNICODEHEX, *p.unicodeAsText);
    if (p.charset)
      SendDlgItemMessageA(dlg, IDC_HTTP_CHARSET, CB_SETCURSEL, (WPARAM)CharsetIndex(charsets, *p.charset), 0);
    SetProxy(dlg, p.proxy);
    ShowTemplates(dlg, false);
  }

  bool OnCommand(HWND dlg, WORD id, WORD code) {
    switch (id) {
      case IDC_HTTP_SERVERTYPE:
        if (code == CBN_SELENDOK) OnServerType(dlg);
        return true;
      case IDC_HTTP_USEPROXY:
        if (code == BN_CLICKED) UpdateProxy(dlg);
        return true;
      case IDC_HTTP_TEMPLATE_TEXT:
      case IDC_HTTP_TEMPLATE_BINARY:
        if (code == EN_CHANGE && !settingTemplates) {
          SendDlgItemMessageA(dlg, IDC_HTTP_SERVERTYPE, CB_SETCURSEL, 0, 0);
          ShowTemplates(dlg, true);
        }
        return true;
    }
    return false;
  }

  bool Refuse(HWND dlg, const char* text, int focus) {
    AppMessageBox(dlg, text, MB_OK | MB_ICONERROR);
    FocusControl(dlg, focus);
    return false;
  }

  void OnOk(HWND dlg) {
    ServerUrl url;
    switch (SplitServerUrl(ControlText(dlg, IDC_HTTP_URL, kUrlFieldMax), &url)) {
      case UrlCheck::Empty:
      case UrlCheck::NoHost:
        Refuse(dlg, "Field is required", IDC_HTTP_URL);
        return;
      case UrlCheck::BadPort:
        Refuse(dlg, "Invalid Port Number", IDC_HTTP_URL);
        return;
      case UrlCheck::Ok:
        break;
    }
    common.NameFrom(url.host, url.port);
    CommonFields f = common.ReadCommon(dlg);
    bool auth = IsChecked(dlg, IDC_HTTP_AUTH);
    std::optional<Proxy> proxy;
    std::string proxyText;
    if (IsChecked(dlg, IDC_HTTP_USEPROXY)) {
      proxyText = ControlText(dlg, IDC_HTTP_PROXY, kValueMax);
      Proxy p;
      switch (SplitProxy(proxyText, &p)) {
        case ProxyCheck::Empty:
          Refuse(dlg, "Field is required", IDC_HTTP_PROXY);
          return;
        case ProxyCheck::BadPort:
          Refuse(dlg, "Invalid Port Number", IDC_HTTP_PROXY);
          return;
        case ProxyCheck::Ok:
          break;
      }
      proxy = p;
    }
    LRESULT sel = SendDlgItemMessageA(dlg, IDC_HTTP_SERVERTYPE, CB_GETCURSEL, 0, 0);
    std::string type = sel == CB_ERR ? std::string(kServerCustom) : ComboText(dlg, IDC_HTTP_SERVERTYPE, sel);
    std::string text, binary;
    if (!IsProfile(type)) {
      text = ControlText(dlg, IDC_HTTP_TEMPLATE_TEXT, kHttpValueMax);
      binary = ControlText(dlg, IDC_HTTP_TEMPLATE_BINARY, kHttpValueMax);
      if (auto m = CheckTemplate(text, TemplateKind::Text)) {
        Refuse(dlg, m->c_str(), IDC_HTTP_TEMPLATE_TEXT);
        return;
      }
      if (auto m = CheckTemplate(binary, TemplateKind::Binary)) {
        Refuse(dlg, m->c_str(), IDC_HTTP_TEMPLATE_BINARY);
        return;
      }
    }
    switch (RunHttpTest(dlg, url, proxy)) {
      case HttpTestOutcome::Passed:
        break;
      case HttpTestOutcome::FocusUrl:
        FocusControl(dlg, IDC_HTTP_URL);
        return;
      case HttpTestOutcome::FocusProxy:
        FocusControl(dlg, IDC_HTTP_PROXY);
        return;
    }
    AppMessageBox(dlg, "HTTP Connection OK.\r\nSend a test message to verify proper configuration.",
                  MB_OK | MB_ICONINFORMATION);

    LRESULT cs = SendDlgItemMessageA(dlg, IDC_HTTP_CHARSET, CB_GETCURSEL, 0, 0);
    std::string charset = cs == CB_ERR ? std::string(kDefaultCharset) : ComboText(dlg, IDC_HTTP_CHARSET, cs);
    ResultBuilder r = common.StartResult();
    r.Add("RouteName", RouteNameValue(f.routeName, common.newName()), true);
    r.Add("RootURL", url.rootUrl);
    r.Add("UserName", f.userName);
    r.Add("Password", f.password);
    r.Add("TemplateText", text);
    r.Add("TemplateBinary", binary);
    r.Add("ServerType", type);
    r.Add("HTTPUseAuth", YesNo(auth));
    r.Add("SenderAddress", f.senderAddress);
    r.Add("SenderAddressOverride", OverrideValue(f));
    r.Add("UseSSL", YesNo(url.ssl));
    r.Add("RemovePlus", IsChecked(dlg, IDC_HTTP_REMOVEPLUS) ? "Yes" : "");
    r.Add("SendLongMessage", IsChecked(dlg, IDC_HTTP_LONGMESSAGE) ? "Yes" : "");
    r.Add("HTTPProxy", proxyText);
    r.Add("ThreadCount", ThreadCountValue(ControlText(dlg, IDC_HTTP_THREADS, 64)));
    r.Add("LongTextAsText", IsChecked(dlg, IDC_HTTP_LONGTEXT7BIT) ? "" : "Yes");
    r.Add("UnicodeAsText", IsChecked(dlg, IDC_HTTP_UNICODEHEX) ? "" : "Yes");
    r.Add("Charset", EqualsNoCase(charset, kDefaultCharset) ? "" : charset);
    r.Add("RoutePrefOnly", RoutePrefOnlyValue(f));
    r.AddRoutes(common.routes());
    common.Finish(dlg, r);
  }

  TypeDialog common;
  std::vector<std::string> profiles;
  std::vector<std::string> charsets;
  bool settingTemplates = false;
};
}  // namespace

INT_PTR CALLBACK HttpDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  return TypeDialogProc<HttpDialog>(dlg, msg, wParam, lParam);
}
}  // namespace tarvex::smsc
