#!/usr/bin/env python3
"""A scripted telnet terminal server in front of a tiny AT modem, for the
IP-modem tests: it shows what a real terminal server may send (login and
password prompts in their variants, option negotiation, split commands,
subnegotiation without its end, silence) and logs every byte it receives.

Usage: telnet_server.py PORT LOGFILE SCRIPTFILE

SCRIPTFILE holds a JSON list of steps, run in order for the one connection:
  {"send": "text"}       bytes to send; "\\xff" style escapes are allowed
                          (the text is latin-1: "\\u00ff" is byte 255)
  {"pause": ms}          a pause (e.g. between two halves of a command)
  {"expect": "text"}     read until the bytes received contain text
                          (15 s at most, then the server goes silent)
  {"silence": true}      send nothing more; keep the line open
  {"reprompt": "text"}   no modem: every line received gets text (a login
                          server that asks again), nothing else
After the steps the server acts as a plain, unlocked, registered modem:
every complete "AT...\\r" line after the steps gets its answer (ANSWERS),
a message after AT+CMGS ends at Ctrl-Z. LOGFILE gets, when the connection ends, the
received bytes as hex on one line. "listening" is printed once bound.
"""
import json
import socket
import sys
import time

OK = b"\r\nOK\r\n"
ANSWERS = {
    b"AT+CPIN?": b"\r\n+CPIN: READY\r\n" + OK,
    b"AT+CFUN?": b"\r\n+CFUN: 1\r\n" + OK,
    b"AT+CFUN=?": b"\r\n+CFUN: (0,1,4),(0,1)\r\n" + OK,
    b"AT+COPS?": b'\r\n+COPS: 0,0,"Telnet Net"\r\n' + OK,
    b"AT+CPMS?": b'\r\n+CPMS: "SM",0,20,"SM",0,20,"SM",0,20\r\n' + OK,
    b"AT+CSMS?": b"\r\n+CSMS: 0,1,1,1\r\n" + OK,
}


def answer(line):
    line = line.strip(b"\n").upper()
    if line.startswith(b"AT+CSMS="):
        return b"\r\n+CSMS: 1,1,1\r\n" + OK
    if line.startswith(b"AT+CMGS="):
        return b"\r\n> "
    return ANSWERS.get(line, OK)


def main():
    port, logfile, script = int(sys.argv[1]), sys.argv[2], json.load(open(sys.argv[3], encoding="utf-8"))
    srv = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    srv.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    srv.bind(("127.0.0.1", port))
    srv.listen(1)
    print("listening", flush=True)
    srv.settimeout(60)
    conn, _ = srv.accept()
    received = bytearray()

    def save():
        with open(logfile, "w") as f:
            f.write(received.hex())

    def read(deadline):
        conn.settimeout(max(0.05, deadline - time.time()))
        try:
            data = conn.recv(4096)
        except socket.timeout:
            return True
        if not data:
            return False
        received.extend(data)
        save()
        return True

    silent = False
    reprompt = None
    for step in script:
        if "send" in step:
            conn.sendall(step["send"].encode("latin-1"))
        elif "pause" in step:
            time.sleep(step["pause"] / 1000)
        elif "expect" in step:
            want = step["expect"].encode("latin-1")
            deadline = time.time() + 15
            while want not in received and time.time() < deadline:
                if not read(deadline):
                    return
        elif step.get("silence"):
            silent = True
            break
        elif "reprompt" in step:
            reprompt = step["reprompt"].encode("latin-1")
            break
    pending = bytearray()
    start = len(received)
    end = time.time() + 120
    while time.time() < end:
        before = len(received)
        if not read(time.time() + 1):
            break
        if silent:
            continue
        pending.extend(received[max(before, start):])
        while True:
            cr, ctrlz = pending.find(b"\r"), pending.find(b"\x1a")
            if ctrlz >= 0 and (cr < 0 or ctrlz < cr):
                del pending[: ctrlz + 1]
                conn.sendall(b"\r\n+CMGS: 1\r\n" + OK)
                continue
            if cr < 0:
                break
            line = bytes(pending[:cr])
            del pending[: cr + 1]
            if reprompt is not None:
                conn.sendall(reprompt)
            elif line.strip(b"\n").upper().startswith(b"AT"):
                conn.sendall(answer(line))
    save()
    conn.close()


if __name__ == "__main__":
    main()
