// TLSLINK.DLL against real OpenSSL peers: client sessions, server sessions
// with the generated certificate, and the files the generator writes.
#include <winsock2.h>
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>

#include "contracts/bindings.h"
#include "tests/support/tempdir.h"
#include "tests/support/test_env.h"
#include "tests/support/unix_process.h"

namespace {
using tarvex::test::ProgramDirForTests;
using tarvex::test::RunUnix;
using tarvex::test::UnixProcess;

constexpr unsigned short kServerPort = 26461;
constexpr unsigned short kAcceptPort = 26462;

SOCKET ConnectLoopback(unsigned short port) {
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(s, (sockaddr*)&a, sizeof a) != 0) {
    closesocket(s);
    return INVALID_SOCKET;
  }
  return s;
}

SOCKET ListenLoopback(unsigned short port) {
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  BOOL yes = TRUE;
  setsockopt(s, SOL_SOCKET, SO_REUSEADDR, (const char*)&yes, sizeof yes);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(s, (sockaddr*)&a, sizeof a) != 0 || listen(s, 4) != 0) {
    closesocket(s);
    return INVALID_SOCKET;
  }
  return s;
}

// Reads until `want` has arrived, the peer closes or an error.
std::string RecvUntil(tarvex::TlsLink& tls, void* session, const std::string& want) {
  std::string got;
  char buf[4096];
  while (got.find(want) == std::string::npos) {
    int n = tls.Recv(session, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, n);
  }
  return got;
}

std::string CurrentUserSid() {
  HANDLE token = nullptr;
  OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
  char buf[256];
  DWORD size = sizeof buf;
  std::string out;
  if (GetTokenInformation(token, TokenUser, buf, size, &size)) {
    char* sid = nullptr;
    if (ConvertSidToStringSidA(((TOKEN_USER*)buf)->User.Sid, &sid)) out = sid;
    LocalFree(sid);
  }
  CloseHandle(token);
  return out;
}

class TlsLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WSADATA wsa;
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 0), &wsa), 0);
    ASSERT_TRUE(tarvex::Bind(tls_)) << "TLSLINK.DLL did not bind";
    ASSERT_NE(tls_.InitLib(), 0);
    setTimeout_ = (decltype(setTimeout_))GetProcAddress(tls_.module, "sslSetHandshakeTimeout");
    ASSERT_NE(setTimeout_, nullptr);
    dir_ = ProgramDirForTests();
    for (const char* f : {"SSL.KEY", "SSL.CRT", "SSL.CSR", "SSL.CA"}) DeleteFileA((dir_ + f).c_str());
  }
  void TearDown() override {
    if (setTimeout_) setTimeout_(30000);
    if (tls_.TermLib) tls_.TermLib();
    tarvex::Unbind(tls_);
    WSACleanup();
  }
  int Generate(const char* host = "localhost", const char* dept = "Messaging", const char* password = "s3cret pw") {
    return tls_.GenerateCertificate("DE", "Hessen", "Darmstadt", "Pivoxel GmbH", dept, host, "admin@pivoxel.example",
                                    password);
  }
  std::string Openssl(const std::string& args, int* code) {
    std::string out;
    *code = RunUnix("openssl " + args, dir_, &out);
    return out;
  }

  tarvex::TlsLink tls_;
  void(__cdecl* setTimeout_)(unsigned) = nullptr;
  std::string dir_;
};

TEST_F(TlsLinkTest, ClientSessionExchangesDataBothWaysAndSeesTheServerClose) {
  int code = 0;
  Openssl("req -x509 -newkey rsa:2048 -nodes -subj /CN=peer -days 2 -keyout peer.key -out peer.crt", &code);
  ASSERT_EQ(code, 0);
  UnixProcess server;
  // -rev answers every line reversed and closes the TLS session on "CLOSE"
  ASSERT_TRUE(server.Start("openssl s_server -accept " + std::to_string(kServerPort) +
                               " -cert peer.crt -key peer.key -tls1_2 -rev -naccept 1",
                           dir_, 60));
  ASSERT_TRUE(server.WaitForOutput("ACCEPT", 15000)) << server.Output();

  SOCKET s = ConnectLoopback(kServerPort);
  ASSERT_NE(s, INVALID_SOCKET);
  char err[SSL_ERROR_TEXT_SIZE] = "untouched";
  void* session = tls_.InitSession(s, err);
  ASSERT_NE(session, nullptr) << err;
  EXPECT_STREQ(err, "");

  const std::string line = "hello over tls\n";
  EXPECT_EQ(tls_.Send(session, line.data(), (int)line.size()), (int)line.size());
  EXPECT_NE(RecvUntil(tls_, session, "slt revo olleh").find("slt revo olleh"), std::string::npos);

  // a line longer than one TLS record goes out in several and comes back whole
  std::string big(40000, 'a');
  for (size_t i = 0; i < big.size(); i += 7) big[i] = 'b';
  big += "\n";
  EXPECT_EQ(tls_.Send(session, big.data(), (int)big.size()), (int)big.size());
  // the server reverses what it reads in pieces of its own size, so compare
  // what does not depend on them: every byte came back
  std::string back;
  char chunk[4096];
  while (std::count(back.begin(), back.end(), 'a') + std::count(back.begin(), back.end(), 'b') < 40000) {
    int n = tls_.Recv(session, chunk, sizeof chunk);
    if (n <= 0) break;
    back.append(chunk, n);
  }
  EXPECT_EQ(std::count(back.begin(), back.end(), 'b'), std::count(big.begin(), big.end(), 'b'));
  EXPECT_EQ(std::count(back.begin(), back.end(), 'a'), std::count(big.begin(), big.end(), 'a'));

  const std::string close = "CLOSE\n";
  EXPECT_EQ(tls_.Send(session, close.data(), (int)close.size()), (int)close.size());
  char buf[256];
  int n;
  std::string tail;
  while ((n = tls_.Recv(session, buf, sizeof buf)) > 0) tail.append(buf, n);
  EXPECT_EQ(n, 0) << "the server's close must read as end of stream, got " << tail;
  EXPECT_EQ(tls_.DataPending(session), 0);
  tls_.FreeSession(session);
  closesocket(s);
  EXPECT_TRUE(server.WaitExit(10000));
}

// A plain TCP server: what it does with the connection is up to the case.
class PlainServer {
 public:
  explicit PlainServer(std::function<void(SOCKET)> serve) {
    listen_ = ListenLoopback(kServerPort);
    thread_ = std::thread([this, serve] {
      SOCKET c = accept(listen_, nullptr, nullptr);
      if (c != INVALID_SOCKET) {
        serve(c);
        closesocket(c);
      }
    });
  }
  ~PlainServer() {
    closesocket(listen_);
    thread_.join();
  }
  bool ok() const { return listen_ != INVALID_SOCKET; }

 private:
  SOCKET listen_;
  std::thread thread_;
};

TEST_F(TlsLinkTest, HandshakeWithPlainServersFailsWithAReason) {
  struct Case {
    const char* name;
    std::function<void(SOCKET)> serve;
    const char* reasonPart;
  };
  HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  const Case cases[] = {
      {"answers in plain text",
       [](SOCKET c) {
         char b[512];
         recv(c, b, sizeof b, 0);
         const char reply[] = "HTTP/1.0 400 Bad Request\r\n\r\n";
         send(c, reply, sizeof reply - 1, 0);
         Sleep(200);
       },
       "did not answer with SSL/TLS"},
      {"closes at once", [](SOCKET) {}, "closed the connection"},
      {"never answers", [release](SOCKET) { WaitForSingleObject(release, 10000); }, "within"},
  };
  setTimeout_(700);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetEvent(release);
    PlainServer server(c.serve);
    ASSERT_TRUE(server.ok());
    SOCKET s = ConnectLoopback(kServerPort);
    ASSERT_NE(s, INVALID_SOCKET);
    char err[SSL_ERROR_TEXT_SIZE] = {};
    ULONGLONG start = GetTickCount64();
    void* session = tls_.InitSession(s, err);
    ULONGLONG took = GetTickCount64() - start;
    EXPECT_EQ(session, nullptr);
    EXPECT_NE(std::string(err).find(c.reasonPart), std::string::npos) << err;
    EXPECT_LT(took, 5000u);
    SetEvent(release);
    closesocket(s);
  }
  CloseHandle(release);
}

TEST_F(TlsLinkTest, GeneratedRequestAndCertificateAreReadByOpenssl) {
  EXPECT_EQ(tls_.ServerCertExists(), 0);
  ASSERT_NE(Generate(), 0);
  EXPECT_NE(tls_.ServerCertExists(), 0);
  EXPECT_EQ(tls_.SignedCertExists(), 0);

  int code = 0;
  std::string req = Openssl("req -in SSL.CSR -verify -noout -text -nameopt RFC2253", &code);
  EXPECT_EQ(code, 0) << req;
  EXPECT_NE(req.find("verify OK"), std::string::npos) << req;
  EXPECT_NE(req.find("emailAddress=admin@pivoxel.example,CN=localhost,OU=Messaging,O=Pivoxel GmbH,L=Darmstadt,ST=Hessen,C=DE"),
            std::string::npos)
      << req;
  EXPECT_NE(req.find("challengePassword"), std::string::npos) << req;
  EXPECT_NE(req.find("s3cret pw"), std::string::npos) << req;
  EXPECT_NE(req.find("(2048 bit)"), std::string::npos) << req;
  EXPECT_NE(req.find("sha256WithRSAEncryption"), std::string::npos) << req;

  std::string crt = Openssl("x509 -in SSL.CRT -noout -text -nameopt RFC2253", &code);
  EXPECT_EQ(code, 0) << crt;
  EXPECT_NE(crt.find("Subject: emailAddress=admin@pivoxel.example,CN=localhost"), std::string::npos) << crt;
  EXPECT_NE(crt.find("DNS:localhost"), std::string::npos) << crt;
  EXPECT_NE(crt.find("(2048 bit)"), std::string::npos) << crt;
  std::string verify = Openssl("verify -CAfile SSL.CRT SSL.CRT", &code);
  EXPECT_EQ(code, 0) << verify;

  // the request and the certificate carry the same key
  std::string m1 = Openssl("req -in SSL.CSR -noout -modulus", &code);
  std::string m2 = Openssl("x509 -in SSL.CRT -noout -modulus", &code);
  EXPECT_EQ(m1, m2);
}

TEST_F(TlsLinkTest, OptionalFieldsLeftEmptyAreLeftOutOfTheName) {
  ASSERT_NE(tls_.GenerateCertificate("DE", "", "", "Pivoxel GmbH", "", "gw.pivoxel.example", "a@b.example", "pw"), 0);
  int code = 0;
  std::string req = Openssl("req -in SSL.CSR -verify -noout -subject -nameopt RFC2253", &code);
  EXPECT_EQ(code, 0) << req;
  EXPECT_NE(req.find("subject=emailAddress=a@b.example,CN=gw.pivoxel.example,O=Pivoxel GmbH,C=DE"),
            std::string::npos)
      << req;
}

TEST_F(TlsLinkTest, KeyFileIsClosedToOtherUsers) {
  ASSERT_NE(Generate(), 0);
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR sd = nullptr;
  ASSERT_EQ(GetNamedSecurityInfoA((dir_ + "SSL.KEY").c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                  nullptr, &dacl, nullptr, &sd),
            ERROR_SUCCESS);
  ASSERT_NE(dacl, nullptr) << "a null DACL would let everyone in";
  // only SYSTEM and the creator may be let in
  const std::string allowed[] = {"S-1-5-18", CurrentUserSid()};
  bool creator = false;
  for (DWORD i = 0; i < dacl->AceCount; ++i) {
    ACCESS_ALLOWED_ACE* ace = nullptr;
    ASSERT_TRUE(GetAce(dacl, i, (void**)&ace));
    char* sid = nullptr;
    ConvertSidToStringSidA(&ace->SidStart, &sid);
    std::string s = sid ? sid : "";
    LocalFree(sid);
    if (ace->Header.AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
    EXPECT_TRUE(s == allowed[0] || s == allowed[1]) << s << " may open the key";
    creator = creator || s == allowed[1];
  }
  EXPECT_TRUE(creator);
  LocalFree(sd);
}

TEST_F(TlsLinkTest, CaSignedCertificateCountsOnlyWhileItMatchesTheKey) {
  ASSERT_NE(Generate(), 0);
  int code = 0;
  Openssl("req -x509 -newkey rsa:2048 -nodes -subj /CN=TestCA -days 2 -keyout ca.key -out ca.crt", &code);
  ASSERT_EQ(code, 0);
  std::string out = Openssl("x509 -req -in SSL.CSR -CA ca.crt -CAkey ca.key -CAcreateserial -days 2 -out SSL.CA", &code);
  ASSERT_EQ(code, 0) << out;
  EXPECT_NE(tls_.SignedCertExists(), 0);
  // DER is taken as well as PEM
  Openssl("x509 -in SSL.CA -outform DER -out SSL.CA.der", &code);
  ASSERT_EQ(code, 0);
  ASSERT_TRUE(MoveFileExA((dir_ + "SSL.CA.der").c_str(), (dir_ + "SSL.CA").c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_NE(tls_.SignedCertExists(), 0);

  // a new key invalidates what was signed for the old one
  ASSERT_NE(Generate(), 0);
  EXPECT_NE(tls_.ServerCertExists(), 0);
  EXPECT_EQ(tls_.SignedCertExists(), 0);
  // and a certificate of someone else's key never counts
  ASSERT_TRUE(CopyFileA((dir_ + "ca.crt").c_str(), (dir_ + "SSL.CA").c_str(), FALSE));
  EXPECT_EQ(tls_.SignedCertExists(), 0);
}

TEST_F(TlsLinkTest, AcceptSessionServesOpensslClientWithTheGeneratedCertificate) {
  ASSERT_NE(Generate(), 0);
  SOCKET listener = ListenLoopback(kAcceptPort);
  ASSERT_NE(listener, INVALID_SOCKET);
  UnixProcess client;
  ASSERT_TRUE(client.Start("(printf 'ping\\n'; sleep 3) | openssl s_client -connect 127.0.0.1:" +
                               std::to_string(kAcceptPort) +
                               " -tls1_2 -CAfile SSL.CRT -verify_return_error -verify_hostname localhost -quiet",
                           dir_, 30));
  fd_set set;
  FD_ZERO(&set);
  FD_SET(listener, &set);
  timeval tv{20, 0};
  ASSERT_EQ(select(0, &set, nullptr, nullptr, &tv), 1) << client.Output();
  SOCKET c = accept(listener, nullptr, nullptr);
  ASSERT_NE(c, INVALID_SOCKET);
  char err[SSL_ERROR_TEXT_SIZE] = {};
  void* session = tls_.AcceptSession(c, err);
  if (!session && std::string(err).find("0x80090302") != std::string::npos) {
    closesocket(c);
    closesocket(listener);
    GTEST_SKIP() << "this SChannel has no server side (AcceptSecurityContext is unsupported): " << err;
  }
  ASSERT_NE(session, nullptr) << err << "\n" << client.Output();
  EXPECT_EQ(RecvUntil(tls_, session, "ping\n"), "ping\n");
  const std::string reply = "pong\n";
  EXPECT_EQ(tls_.Send(session, reply.data(), (int)reply.size()), (int)reply.size());
  EXPECT_TRUE(client.WaitForOutput("pong", 10000)) << client.Output();
  tls_.FreeSession(session);
  closesocket(c);
  closesocket(listener);
  EXPECT_TRUE(client.WaitExit(10000));
  EXPECT_EQ(client.Output().find("verify error"), std::string::npos) << client.Output();
}
}  // namespace
