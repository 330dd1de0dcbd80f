#!/usr/bin/env node
// A small configurable SMTP server for the tests, on the npm `smtp-server`
// package, behind a thin TCP relay of our own. The relay logs the plain-text
// part of every dialogue line by line, can hold back the lines of a
// multi-line reply, and can play a server that never answers; the SMTP
// server's handlers log what it accepted or refused and the message itself.
// One JSON object per line goes to the log file.
//
// Options (each also accepted as a key of the JSON file given by --config):
//   --port N              listening port, 0 = any free one (default 0)
//   --host ADDR           listening address (default 127.0.0.1)
//   --mode M              plain (no STARTTLS offered), starttls (STARTTLS
//                         offered), tls (TLS from the first byte); default plain
//   --cert F --key F      PEM certificate and key (starttls and tls)
//   --user U --password P AUTH LOGIN accepted for these only; without --user
//                         every AUTH is refused (535). AUTH is never required.
//   --greeting-code N     every connection is greeted with this refusal (e.g. 554)
//   --refuse-sender A     MAIL FROM:<A> is answered 550
//   --refuse-rcpt A       RCPT TO:<A> is answered 550
//   --silent              connections are accepted and never answered
//   --line-delay-ms N     in the plain part, a reply line that follows a
//                         continuation line ("250-...") goes out N ms later
//   --log FILE            event log, JSON lines (default: none)
//   --ready FILE          written once listening: {"port":N,"pid":P}
//   --stop-file FILE      the server exits soon after this file appears
//   --idle S              exits after S seconds without any activity (default 60)
//   --max-life S          exits after S seconds in any case (default 600)
//
// Log lines:
//   {"event":"listening","port":N,"mode":"plain"}
//   {"event":"connect","remote_port":P}
//   {"event":"client","line":"HELO host"}      a line the client sent (plain part)
//   {"event":"server","line":"250 ..."}        a line sent to the client (plain part)
//   {"event":"secure"}                          TLS established (STARTTLS or first byte)
//   {"event":"auth","method":"LOGIN","username":"..","password":"..","accepted":true}
//   {"event":"mail_from","address":"..","opening":"EHLO","helo":"..","secure":true,"accepted":true}
//   {"event":"rcpt_to","address":"..","accepted":true}
//   {"event":"message","data":"..","mail_from":"..","rcpt_to":["..",".."],"opening":"EHLO","secure":false}
//   {"event":"close"}, {"event":"exit","reason":"stop|idle|max-life|signal"}
'use strict';
const fs = require('fs');
const net = require('net');
const { SMTPServer } = require('smtp-server');

function parseArgs(argv) {
  const o = {};
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    if (!a.startsWith('--')) throw new Error('unexpected argument ' + a);
    const key = a.slice(2);
    if (key === 'silent') { o[key] = true; continue; }
    if (i + 1 >= argv.length) throw new Error('missing value for ' + a);
    o[key] = argv[++i];
  }
  if (o.config) {
    const fromFile = JSON.parse(fs.readFileSync(o.config, 'utf8'));
    for (const k of Object.keys(fromFile)) if (!(k in o)) o[k] = fromFile[k];
  }
  return o;
}

const opt = parseArgs(process.argv.slice(2));
const cfg = {
  port: Number(opt.port || 0),
  host: opt.host || '127.0.0.1',
  mode: String(opt.mode || 'plain'),
  cert: opt.cert, key: opt.key,
  user: opt.user ? String(opt.user) : '',
  password: opt.password !== undefined ? String(opt.password) : '',
  greetingCode: Number(opt['greeting-code'] || 0),
  refuseSender: opt['refuse-sender'] ? String(opt['refuse-sender']) : '',
  refuseRcpt: opt['refuse-rcpt'] ? String(opt['refuse-rcpt']) : '',
  silent: opt.silent === true || opt.silent === 'true',
  lineDelay: Number(opt['line-delay-ms'] || 0),
  log: opt.log, ready: opt.ready, stopFile: opt['stop-file'],
  idle: Number(opt.idle || 60), maxLife: Number(opt['max-life'] || 600),
};
if (!['plain', 'starttls', 'tls'].includes(cfg.mode)) throw new Error('unknown mode ' + cfg.mode);

function log(entry) {
  if (!cfg.log) return;
  fs.appendFileSync(cfg.log, JSON.stringify(entry) + '\n');
}

let lastActivity = Date.now();
const started = Date.now();
function touch() { lastActivity = Date.now(); }

function refusal(code, text) {
  const e = new Error(text);
  e.responseCode = code;
  return e;
}

// The SMTP server proper, reached only through the relay.
const serverOptions = {
  secure: cfg.mode === 'tls',
  authMethods: ['LOGIN'],
  authOptional: true,
  allowInsecureAuth: true,
  logger: false,
  banner: 'Tarvex test SMTP server',
  disabledCommands: cfg.mode === 'plain' ? ['STARTTLS'] : [],
  hideSTARTTLS: cfg.mode === 'plain',
  onConnect(session, callback) {
    touch();
    if (cfg.greetingCode) return callback(refusal(cfg.greetingCode, 'Service not available'));
    callback();
  },
  onSecure(socket, session, callback) {
    touch();
    log({ event: 'secure' });
    callback();
  },
  onAuth(auth, session, callback) {
    touch();
    const accepted = cfg.user !== '' && auth.username === cfg.user && auth.password === cfg.password;
    log({ event: 'auth', method: auth.method, username: auth.username, password: auth.password, accepted });
    if (!accepted) return callback(refusal(535, 'Authentication failed'));
    callback(null, { user: auth.username });
  },
  onMailFrom(address, session, callback) {
    touch();
    const accepted = address.address !== cfg.refuseSender;
    log({
      event: 'mail_from', address: address.address, opening: session.openingCommand || '',
      helo: session.hostNameAppearsAs || '', secure: !!session.secure, user: session.user || '', accepted,
    });
    if (!accepted) return callback(refusal(550, 'Sender refused'));
    callback();
  },
  onRcptTo(address, session, callback) {
    touch();
    const accepted = address.address !== cfg.refuseRcpt;
    log({ event: 'rcpt_to', address: address.address, accepted });
    if (!accepted) return callback(refusal(550, 'Recipient refused'));
    callback();
  },
  onData(stream, session, callback) {
    const parts = [];
    stream.on('data', (d) => { touch(); parts.push(d); });
    stream.on('end', () => {
      log({
        event: 'message', data: Buffer.concat(parts).toString('latin1'),
        mail_from: session.envelope.mailFrom ? session.envelope.mailFrom.address : '',
        rcpt_to: session.envelope.rcptTo.map((r) => r.address),
        opening: session.openingCommand || '', secure: !!session.secure,
      });
      callback();
    });
  },
  onClose() { touch(); },
};
if (cfg.mode !== 'plain') {
  serverOptions.cert = fs.readFileSync(cfg.cert);
  serverOptions.key = fs.readFileSync(cfg.key);
}
const smtp = new SMTPServer(serverOptions);
smtp.on('error', (e) => log({ event: 'error', message: String(e && e.message) }));

// Splits a byte stream into lines (LF-terminated), keeping the line ends.
function lineSplitter() {
  let pending = Buffer.alloc(0);
  return (chunk) => {
    pending = Buffer.concat([pending, chunk]);
    const lines = [];
    let at;
    while ((at = pending.indexOf(10)) >= 0) {
      lines.push(pending.subarray(0, at + 1));
      pending = pending.subarray(at + 1);
    }
    return lines;
  };
}

function bare(line) { return line.toString('latin1').replace(/\r?\n$/, ''); }

// One client connection through the relay.
function relay(client, innerPort) {
  touch();
  log({ event: 'connect', remote_port: client.remotePort });
  const sockets = [client];
  client.on('close', () => { touch(); log({ event: 'close' }); sockets.forEach((s) => s.destroy()); });
  client.on('error', () => {});
  if (cfg.silent) {
    client.on('data', (d) => { touch(); log({ event: 'client_bytes', length: d.length }); });
    return;
  }
  const inner = net.connect(innerPort, '127.0.0.1');
  sockets.push(inner);
  inner.on('error', () => client.destroy());
  inner.on('close', () => client.end());
  // TLS from the first byte: nothing to read, bytes pass as they are
  let clientRaw = cfg.mode === 'tls';
  let serverRaw = cfg.mode === 'tls';
  let startTlsSent = false;
  const clientLines = lineSplitter();
  const serverLines = lineSplitter();
  client.on('data', (d) => {
    touch();
    if (!clientRaw) {
      for (const line of clientLines(d)) {
        log({ event: 'client', line: bare(line) });
        if (bare(line).trim().toUpperCase() === 'STARTTLS') { startTlsSent = true; clientRaw = true; }
      }
    }
    inner.write(d);
  });
  // Server to client through a queue, so lines can be held back.
  let queue = Promise.resolve();
  let afterContinuation = false;
  const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
  inner.on('data', (d) => {
    touch();
    if (serverRaw) {
      queue = queue.then(() => { client.write(d); });
      return;
    }
    for (const line of serverLines(d)) {
      const text = bare(line);
      const delay = afterContinuation ? cfg.lineDelay : 0;
      afterContinuation = /^\d{3}-/.test(text);
      // the reply to STARTTLS is the last plain line
      if (startTlsSent && /^\d{3}( |$)/.test(text)) serverRaw = true;
      queue = queue.then(async () => {
        if (delay > 0) await sleep(delay);
        log({ event: 'server', line: text });
        client.write(line);
      });
    }
  });
}

function listenInner() {
  return new Promise((resolve) => smtp.listen(0, '127.0.0.1', () => resolve(smtp.server.address().port)));
}

let front;
listenInner().then((innerPort) => {
  front = net.createServer((c) => relay(c, innerPort));
  front.on('error', (e) => {
    log({ event: 'error', message: String(e && e.message) });
    process.exit(2);
  });
  front.listen(cfg.port, cfg.host, () => {
    const port = front.address().port;
    log({ event: 'listening', port, mode: cfg.mode });
    if (cfg.ready) {
      // written whole under another name, then renamed: a reader never sees half
      const tmp = cfg.ready + '.tmp';
      fs.writeFileSync(tmp, JSON.stringify({ port, pid: process.pid }));
      fs.renameSync(tmp, cfg.ready);
    }
  });
});

let exiting = false;
function exit(reason) {
  if (exiting) return;
  exiting = true;
  log({ event: 'exit', reason });
  process.exit(0);
}

setInterval(() => {
  if (cfg.stopFile && fs.existsSync(cfg.stopFile)) exit('stop');
  else if (Date.now() - lastActivity > cfg.idle * 1000) exit('idle');
  else if (Date.now() - started > cfg.maxLife * 1000) exit('max-life');
}, 100);
for (const sig of ['SIGTERM', 'SIGINT', 'SIGHUP']) process.on(sig, () => exit('signal'));
