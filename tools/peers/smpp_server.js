#!/usr/bin/env node
// A small configurable SMPP server (SMSC side) for the tests, on the npm
// `smpp` package. It accepts binds for one system_id/password, answers
// unbind, enquire_link and submit_sm, and writes one JSON line per event to
// the log file so that a test can check what arrived and from where.
//
// Options (each also accepted as a key of the JSON file given by --config):
//   --port N            listening port, 0 = any free one (default 0)
//   --host ADDR         listening address (default 127.0.0.1)
//   --system-id ID      accepted system_id (default "tarvex")
//   --password PW       accepted password (default "secret")
//   --accept LIST       bind commands accepted: any of transmitter, receiver,
//                       transceiver, comma separated (default all three);
//                       another bind is answered ESME_RBINDFAIL (0x0D)
//   --submit-status N   command_status of submit_sm_resp (default 0)
//   --silent-binds      log binds but never answer them (a hanging SMSC)
//   --tls --cert F --key F   TLS server with that PEM certificate and key
//   --log FILE          event log, JSON lines (default: none)
//   --ready FILE        written once listening: {"port":N,"pid":P}
//   --stop-file FILE    the server exits soon after this file appears
//   --idle S            exits after S seconds without any activity (default 60)
//   --max-life S        exits after S seconds in any case (default 600)
// A wrong system_id is answered ESME_RINVSYSID (0x0F), a wrong password
// ESME_RINVPASWD (0x0E).
//
// Log lines: {"event":"listening","port":N}, {"event":"connect",...},
// {"event":"bind","command":"bind_transmitter","command_id":2,
//  "interface_version":52,"system_id":"..","password":"..","system_type":"..",
//  "address_range":"..","addr_ton":0,"addr_npi":0,"status":0,"sequence":1,"answered":true,
//  "remote_address":"127.0.0.1","remote_port":6000,"local_port":2775},
// {"event":"unbind",...}, {"event":"enquire_link",...},
// {"event":"submit_sm","source_addr":"..","source_addr_ton":0,...,
//  "destination_addr":"..","data_coding":0,"short_message_hex":"..","status":0,...},
// {"event":"close",...}, {"event":"exit","reason":"stop|idle|max-life|signal"}.
'use strict';
const fs = require('fs');
const path = require('path');
const smpp = require('smpp');

function parseArgs(argv) {
  const o = {};
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    if (!a.startsWith('--')) throw new Error('unexpected argument ' + a);
    const key = a.slice(2);
    if (key === 'tls' || key === 'silent-binds') { o[key] = true; continue; }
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
  systemId: opt['system-id'] !== undefined ? String(opt['system-id']) : 'tarvex',
  password: opt.password !== undefined ? String(opt.password) : 'secret',
  accept: String(opt.accept || 'transmitter,receiver,transceiver').split(',').map((s) => s.trim()),
  submitStatus: Number(opt['submit-status'] || 0),
  silentBinds: opt['silent-binds'] === true || opt['silent-binds'] === 'true',
  tls: opt.tls === true || opt.tls === 'true',
  cert: opt.cert, key: opt.key,
  log: opt.log, ready: opt.ready, stopFile: opt['stop-file'],
  idle: Number(opt.idle || 60), maxLife: Number(opt['max-life'] || 600),
};

function log(entry) {
  if (!cfg.log) return;
  fs.appendFileSync(cfg.log, JSON.stringify(entry) + '\n');
}

let lastActivity = Date.now();
const started = Date.now();
function touch() { lastActivity = Date.now(); }

function where(session) {
  const s = session.socket;
  return { remote_address: s.remoteAddress, remote_port: s.remotePort, local_port: s.localPort };
}

function str(v) { return Buffer.isBuffer(v) ? v.toString('latin1') : (v === undefined || v === null ? '' : String(v)); }

const bindKinds = { bind_transmitter: 'transmitter', bind_receiver: 'receiver', bind_transceiver: 'transceiver' };

function onSession(session) {
  touch();
  const at = where(session);
  log(Object.assign({ event: 'connect' }, at));
  let bound = false;
  for (const command of Object.keys(bindKinds)) {
    session.on(command, (pdu) => {
      touch();
      let status = 0;
      if (bound) status = smpp.ESME_RALYBND;
      else if (!cfg.accept.includes(bindKinds[command])) status = smpp.ESME_RBINDFAIL;
      else if (str(pdu.system_id) !== cfg.systemId) status = smpp.ESME_RINVSYSID;
      else if (str(pdu.password) !== cfg.password) status = smpp.ESME_RINVPASWD;
      if (status === 0) bound = true;
      log(Object.assign({
        event: 'bind', command, command_id: pdu.command_id, interface_version: pdu.interface_version,
        system_id: str(pdu.system_id), password: str(pdu.password), system_type: str(pdu.system_type),
        address_range: str(pdu.address_range), addr_ton: pdu.addr_ton, addr_npi: pdu.addr_npi,
        status, sequence: pdu.sequence_number, answered: !cfg.silentBinds,
      }, at));
      if (cfg.silentBinds) return;
      session.send(pdu.response({ command_status: status, system_id: 'TarvexTestSMSC' }));
    });
  }
  session.on('unbind', (pdu) => {
    touch();
    log(Object.assign({ event: 'unbind', sequence: pdu.sequence_number }, at));
    session.send(pdu.response());
    bound = false;
  });
  session.on('enquire_link', (pdu) => {
    touch();
    log(Object.assign({ event: 'enquire_link', sequence: pdu.sequence_number }, at));
    session.send(pdu.response());
  });
  session.on('submit_sm', (pdu) => {
    touch();
    const status = bound ? cfg.submitStatus : smpp.ESME_RINVBNDSTS;
    const sm = pdu.short_message;
    let raw = Buffer.alloc(0);
    if (Buffer.isBuffer(sm)) raw = sm;
    else if (sm && Buffer.isBuffer(sm.message)) raw = sm.message;
    else if (sm && sm.message !== undefined) raw = Buffer.from(String(sm.message), 'latin1');
    log(Object.assign({
      event: 'submit_sm', source_addr: str(pdu.source_addr), source_addr_ton: pdu.source_addr_ton,
      source_addr_npi: pdu.source_addr_npi, destination_addr: str(pdu.destination_addr),
      dest_addr_ton: pdu.dest_addr_ton, dest_addr_npi: pdu.dest_addr_npi, data_coding: pdu.data_coding,
      short_message_hex: raw.toString('hex'), short_message: raw.toString('latin1'),
      status, sequence: pdu.sequence_number,
    }, at));
    session.send(pdu.response({ command_status: status, message_id: status === 0 ? 'msg' + pdu.sequence_number : '' }));
  });
  session.on('unknown', (pdu) => { touch(); session.send(pdu.response()); });
  session.on('error', (e) => log(Object.assign({ event: 'error', message: String(e && e.message) }, at)));
  session.on('close', () => { touch(); log(Object.assign({ event: 'close' }, at)); });
}

const serverOptions = {};
if (cfg.tls) {
  serverOptions.cert = fs.readFileSync(cfg.cert);
  serverOptions.key = fs.readFileSync(cfg.key);
}
const server = smpp.createServer(serverOptions, onSession);
server.on('error', (e) => {
  log({ event: 'error', message: String(e && e.message) });
  process.exit(2);
});
server.listen(cfg.port, cfg.host, () => {
  const port = server.address().port;
  log({ event: 'listening', port, tls: cfg.tls });
  if (cfg.ready) {
    // written whole under another name, then renamed: a reader never sees half
    const tmp = cfg.ready + '.tmp';
    fs.writeFileSync(tmp, JSON.stringify({ port, pid: process.pid }));
    fs.renameSync(tmp, cfg.ready);
  }
});

let exiting = false;
function exit(reason) {
  if (exiting) return;
  exiting = true;
  log({ event: 'exit', reason });
  for (const s of server.sessions.slice()) {
    try { s.socket.destroy(); } catch (e) { /* already gone */ }
  }
  server.close();
  process.exit(0);
}

setInterval(() => {
  if (cfg.stopFile && fs.existsSync(cfg.stopFile)) exit('stop');
  else if (Date.now() - lastActivity > cfg.idle * 1000) exit('idle');
  else if (Date.now() - started > cfg.maxLife * 1000) exit('max-life');
}, 100);
for (const sig of ['SIGTERM', 'SIGINT', 'SIGHUP']) process.on(sig, () => exit('signal'));
