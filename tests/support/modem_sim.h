// Starts the modem simulator (tools/peers/modem_sim.py) from a Windows test
// under Wine, linked into the test's prefix as COMn, and reads its command log.
//
// The simulator is a Linux program on a pseudo-terminal; its slave side is
// linked as $WINEPREFIX/dosdevices/comN, so the program under test opens a
// real COM port through Wine's serial driver. It answers only at its speed
// (line noise or silence at the others) and logs every command it receives
// with the speed the port was set to. Always stopped (Stop() or the
// destructor); it also exits by itself after `idleSeconds` without traffic,
// and removes its link when it goes.
//
// Usage:
//   tarvex::test::ModemSim sim({.port = 21, .speed = 9600});
//   ASSERT_TRUE(sim.Started()) << sim.Error();
//   ... open "COM21:" ...
//   std::vector<std::string> cmds = sim.Heard();  // commands heard at its speed
//   auto all = sim.Commands();                    // every command with its speed
#pragma once
#include <map>
#include <string>
#include <vector>

namespace tarvex::test {
struct ModemSimOptions {
  unsigned port = 0;        // COMn
  unsigned speed = 9600;    // 0: answers at any speed
  bool noise = true;        // at a wrong speed: noise (else silence)
  bool echo = true;
  unsigned answerDelayMs = 0;
  std::string pin;          // "" : SIM unlocked
  std::string readyText = "READY";
  int radio = 1;
  std::string cfunTest;     // answer line of AT+CFUN=? ("" : the default)
  unsigned copsAfter = 0;
  unsigned cpmsErrors = 0;
  std::map<std::string, std::string> csms;  // "0", "128", "?" -> "OK" | "ERROR"
  std::map<std::string, std::string> cmgf;  // "0", "1" -> "OK" | "ERROR"
  std::string cmgs = "prompt";              // prompt, error, ok, silent
  std::vector<std::string> resets = {"AT+CFUN=1,1", "AT*E2RESET", "AT!RESET", "AT+CFUN=1"};
  std::map<std::string, std::vector<std::string>> answers;  // scripted answers, in turn
  std::map<unsigned, std::string> contexts;  // GPRS contexts: cid -> APN (AT+CGDCONT)
  bool gprs = true;                          // false: +CGDCONT commands get ERROR
  unsigned idleSeconds = 60;
  unsigned maxLifeSeconds = 300;
};

struct SimCommand {
  std::string cmd;
  unsigned speed = 0;
  bool heard = false;  // received at the simulator's speed
};

class ModemSim {
 public:
  explicit ModemSim(const ModemSimOptions& options);
  ~ModemSim();
  ModemSim(const ModemSim&) = delete;
  ModemSim& operator=(const ModemSim&) = delete;

  bool Started() const { return started_; }
  const std::string& Error() const { return error_; }
  std::string PortName() const { return "COM" + std::to_string(port_) + ":"; }
  std::vector<SimCommand> Commands() const;
  // The commands received at the simulator's speed, in order.
  std::vector<std::string> Heard() const;
  void Stop();

 private:
  unsigned port_;
  std::string unixDir_, winDir_;
  long long pid_ = 0;
  bool started_ = false, stopped_ = false;
  std::string error_;
};

// The Unix path of the test prefix's dosdevices directory.
std::string DosDevicesDir();
}  // namespace tarvex::test
