#!/usr/bin/env python3
"""A scripted GSM modem on a pseudo-terminal, for the modem tests.

It opens a pty, keeps its slave side open (so the line never hangs up) and
links the slave into a Wine prefix as dosdevices/comN, so that a Windows
program opens it as a real COM port through Wine's serial driver. It reads
the line speed the program set (tcgetattr on the slave) and answers only at
its configured speed: at any other speed it sends line noise (or nothing).

Usage: modem_sim.py --config FILE   (a JSON object; keys below)

  link          path of the symlink to create (…/dosdevices/com5)
  log           JSON-lines log: one line per command received:
                {"cmd": "ATE0V1", "speed": 9600, "heard": true}
                heard is false when the speed was wrong; ESC arrives as
                "<ESC>", the text typed at the send prompt as "<TEXT ...>"
  ready         file written once the link exists: {"pid": N, "pty": "/dev/pts/N"}
  stop-file     the simulator exits when this file appears
  idle          seconds without traffic before it exits by itself (60)
  max-life      seconds before it exits in any case (300)

  speed         the only speed it answers at (0: any)        default 9600
  wrong-speed   "noise" or "silence"                          default "noise"
  echo          echo on at start (ATE0 / ATE1 switch it)       default true
  answer-delay  ms between the echo and the answer             default 0
  pin           the SIM's PIN; "" when the SIM is unlocked     default ""
  ready-text    the READY of +CPIN:                           default "READY"
  radio         1 on, 0 off (AT+CFUN=1 switches it on)        default 1
  cfun-test     answer line of AT+CFUN=?                       default "+CFUN: (0,1,4),(0,1)"
  cops-after    +COPS? answers without an operator first        default 0
  cpms-errors   +CMS ERROR answers to AT+CPMS? first            default 0
  csms          {"0": "OK"|"ERROR", "128": ..., "?": ...}      default all OK
  cmgf          {"0": "OK"|"ERROR", "1": ...}                   default all OK
  cmgs          "prompt", "error", "ok" or "silent"            default "prompt"
  resets        reset commands accepted, e.g. ["AT+CFUN=1,1"]  default all four
  contexts      GPRS contexts {"1": "internet"} (cid: APN, type IP),
                listed by AT+CGDCONT?, defined by AT+CGDCONT=<cid>,"IP","<apn>"
                (cids 1 to 16)                                default {}
  gprs          false: every +CGDCONT command gets ERROR       default true
  answers       {command: [answer, ...]}: the n-th time a command is heard
                it gets the n-th answer verbatim (the last one repeats);
                "" is silence. Takes precedence over everything above.
"""
import json
import os
import pty
import select
import sys
import termios
import time
import tty

SPEEDS = {getattr(termios, "B%d" % s): s for s in
          (300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400)}
OK = "\r\nOK\r\n"
ERROR = "\r\nERROR\r\n"
NOISE = b"\x9e\xf8\x86\x00\xe6\x80\x7f"


class Modem:
    def __init__(self, cfg, write, log):
        self.cfg = cfg
        self.write = write
        self.log = log
        self.echo = cfg.get("echo", True)
        self.locked = bool(cfg.get("pin", ""))
        self.radio = int(cfg.get("radio", 1))
        self.cops_left = int(cfg.get("cops-after", 0))
        self.cpms_left = int(cfg.get("cpms-errors", 0))
        self.heard = {}
        self.line = b""
        self.prompt = None  # text typed at the send prompt
        self.contexts = {int(k): v for k, v in cfg.get("contexts", {}).items()}

    def feed(self, data, speed):
        right = self.cfg.get("speed", 9600) in (0, speed)
        for b in data:
            c = bytes([b])
            if self.prompt is not None:
                if c == b"\x1b":
                    self.log_cmd("<ESC>", speed, right)
                    self.prompt = None
                elif c == b"\x1a":
                    self.log_cmd("<TEXT %s>" % self.prompt, speed, right)
                    self.prompt = None
                    self.answer("\r\n+CMGS: 1\r\n\r\nOK\r\n", right)
                else:
                    self.prompt += c.decode("latin-1")
                continue
            if c == b"\x1b":
                self.log_cmd("<ESC>", speed, right)
                continue
            if right and self.echo:
                self.write(c)
            if c == b"\r":
                line, self.line = self.line.decode("latin-1"), b""
                self.command(line, speed, right)
            elif c != b"\n":
                self.line += c

    def log_cmd(self, cmd, speed, right):
        self.log({"cmd": cmd, "speed": speed, "heard": right})

    def answer(self, text, right):
        if not right:
            if self.cfg.get("wrong-speed", "noise") == "noise":
                self.write(NOISE)
            return
        if not text:
            return
        delay = self.cfg.get("answer-delay", 0)
        if delay:
            time.sleep(delay / 1000.0)
        self.write(text.encode("latin-1"))

    def command(self, line, speed, right):
        self.log_cmd(line, speed, right)
        if not right:
            self.answer("x", False)
            return
        scripted = self.cfg.get("answers", {})
        if line in scripted:
            n = self.heard.get(line, 0)
            self.heard[line] = n + 1
            seq = scripted[line]
            self.answer(seq[min(n, len(seq) - 1)], True)
            return
        self.answer(self.respond(line), True)

    def respond(self, line):
        u = line.upper()
        if u == "":
            return ""
        if u.startswith("+++"):
            u = u[3:]
        if not u.startswith("AT"):
            return ERROR
        body = u[2:]
        if body in ("", "H", "H0", "Z"):
            return OK
        if body.startswith("E"):  # ATE0V1 and the like
            if "E0" in body:
                self.echo = False
            elif "E1" in body:
                self.echo = True
            return OK
        if body == "+CPIN?":
            if self.locked:
                return "\r\n+CPIN: SIM PIN\r\n\r\nOK\r\n"
            return "\r\n+CPIN: %s\r\n\r\nOK\r\n" % self.cfg.get("ready-text", "READY")
        if body.startswith("+CPIN="):
            if not self.locked:
                return "\r\n+CME ERROR: 3\r\n"
            if line[line.index("=") + 1:].strip('"') == self.cfg.get("pin", ""):
                self.locked = False
                return OK
            return "\r\n+CME ERROR: 16\r\n"
        if self.locked and body.startswith(("+CSMS", "+CMGF", "+CMGS", "+CPMS", "+COPS")):
            return "\r\n+CME ERROR: 11\r\n"
        if body == "+CFUN?":
            return "\r\n+CFUN: %d\r\n\r\nOK\r\n" % self.radio
        if body == "+CFUN=?":
            return "\r\n%s\r\n\r\nOK\r\n" % self.cfg.get("cfun-test", "+CFUN: (0,1,4),(0,1)")
        if body.startswith("+CFUN=") or body in ("*E2RESET=?", "*E2RESET", "!RESET"):
            accepted = self.cfg.get("resets", ["AT+CFUN=1,1", "AT*E2RESET", "AT!RESET", "AT+CFUN=1"])
            if body == "*E2RESET=?":
                return OK if "AT*E2RESET" in accepted else ERROR
            if u not in accepted:
                return ERROR
            if body.startswith("+CFUN=1"):
                self.radio = 1
            return OK
        if body == "+COPS?":
            if self.radio != 1:
                return "\r\n+COPS: 0\r\n\r\nOK\r\n"
            if self.cops_left > 0:
                self.cops_left -= 1
                return "\r\n+COPS: 0\r\n\r\nOK\r\n"
            return '\r\n+COPS: 0,0,"Simulated Net"\r\n\r\nOK\r\n'
        if body == "+CPMS?":
            if self.cpms_left > 0:
                self.cpms_left -= 1
                return "\r\n+CMS ERROR: 314\r\n"
            return '\r\n+CPMS: "SM",0,20,"SM",0,20,"SM",0,20\r\n\r\nOK\r\n'
        if body.startswith("+CSMS"):
            key = "?" if body == "+CSMS?" else body[len("+CSMS="):]
            verdict = self.cfg.get("csms", {}).get(key, "OK")
            if verdict != "OK":
                return ERROR
            return "\r\n+CSMS: %s1,1,1\r\n\r\nOK\r\n" % ("0," if key == "?" else "")
        if body.startswith("+CMGF="):
            return OK if self.cfg.get("cmgf", {}).get(body[len("+CMGF="):], "OK") == "OK" else ERROR
        if body.startswith("+CGDCONT"):
            return self.cgdcont(line[2:])
        if body.startswith("+CMGS="):
            mode = self.cfg.get("cmgs", "prompt")
            if mode == "prompt":
                self.prompt = ""
                return "\r\n> "
            if mode == "error":
                return "\r\n+CMS ERROR: 500\r\n"
            if mode == "ok":
                return OK
            return ""
        return ERROR


    def cgdcont(self, body):
        if not self.cfg.get("gprs", True):
            return ERROR
        if body.upper() == "+CGDCONT?":
            lines = "".join('+CGDCONT: %d,"IP","%s","0.0.0.0",0,0\r\n' % (cid, apn)
                            for cid, apn in sorted(self.contexts.items()))
            return "\r\n" + lines + "\r\nOK\r\n"
        if body.upper() == "+CGDCONT=?":
            return '\r\n+CGDCONT: (1-16),"IP",,,(0-2),(0-4)\r\n\r\nOK\r\n'
        args = body[len("+CGDCONT="):].split(",")
        try:
            cid = int(args[0])
        except ValueError:
            return ERROR
        if not 1 <= cid <= 16:
            return ERROR
        if len(args) == 1:  # AT+CGDCONT=<cid> undefines it
            self.contexts.pop(cid, None)
            return OK
        if len(args) < 3 or args[1].strip('"').upper() != "IP":
            return ERROR
        self.contexts[cid] = args[2].strip('"')
        return OK


def main():
    if len(sys.argv) != 3 or sys.argv[1] != "--config":
        sys.exit(__doc__)
    with open(sys.argv[2]) as f:
        cfg = json.load(f)
    master, slave = pty.openpty()
    tty.setraw(slave)
    name = os.ttyname(slave)
    link = cfg["link"]
    try:
        os.unlink(link)
    except FileNotFoundError:
        pass
    os.symlink(name, link)
    logf = open(cfg["log"], "a", buffering=1)

    def log(obj):
        logf.write(json.dumps(obj, separators=(",", ":")) + "\n")

    def write(data):
        os.write(master, data)

    modem = Modem(cfg, write, log)
    tmp = cfg["ready"] + ".tmp"
    with open(tmp, "w") as f:
        json.dump({"pid": os.getpid(), "pty": name}, f)
    os.rename(tmp, cfg["ready"])
    start = last = time.time()
    try:
        while True:
            now = time.time()
            if os.path.exists(cfg["stop-file"]):
                break
            if now - last > cfg.get("idle", 60) or now - start > cfg.get("max-life", 300):
                log({"exit": "timeout"})
                break
            r, _, _ = select.select([master], [], [], 0.05)
            if not r:
                continue
            try:
                data = os.read(master, 4096)
            except OSError:
                time.sleep(0.05)
                continue
            last = time.time()
            speed = SPEEDS.get(termios.tcgetattr(slave)[5], 0)
            modem.feed(data, speed)
    finally:
        try:
            if os.readlink(link) == name:
                os.unlink(link)
        except OSError:
            pass
        log({"exit": "stop"})
        logf.close()


if __name__ == "__main__":
    main()
