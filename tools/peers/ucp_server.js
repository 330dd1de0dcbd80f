#!/usr/bin/env node
// A small UCP/EMI SMSC for the tests, written from the EMI/UCP interface
// document with Node's own `net` (it shares nothing with UCPLINK.DLL, so the
// two check each other). It answers session management (operation 60) by
// user and password, checks LEN and the checksum of every frame, and writes
// one JSON line per event to the log file.
//
// Frame: STX TRN/LEN/O|R/OT/field/.../CS ETX, where LEN counts the characters
// from TRN to CS inclusive and CS is the sum of the characters from TRN to
// the last "/" modulo 256, in two hex digits. Operation 60 fields:
// OAdC/OTON/ONPI/STYP/PWD/NPWD/VERS/LAdC/LTON/LNPI/OPID/RES1, PWD being the
// password with every character as two hex digits.
//
// Options (each also accepted as a key of the JSON file given by --config):
//   --port N          listening port, 0 = any free one (default 0)
//   --host ADDR       listening address (default 127.0.0.1)
//   --user ID         accepted OAdC (default "tarvex")
//   --password PW     accepted password (default "secret")
//   --mode M          how operation 60 is answered: "normal" (default);
//                     "silent" (never); "garbage" (bytes that are no frame);
//                     "wrong-trn" (another transaction reference);
//                     "bad-checksum" (a result with a wrong checksum);
//                     "close" (the connection is closed at once)
//   --log FILE        event log, JSON lines (default: none)
//   --ready FILE      written once listening: {"port":N,"pid":P}
//   --stop-file FILE  the server exits soon after this file appears
//   --idle S          exits after S seconds without any activity (default 60)
//   --max-life S      exits after S seconds in any case (default 600)
// A wrong user or password is answered with a negative result, error code
// 07 (authentication failure); a frame with a wrong checksum with error
// code 01, one that is not UCP with 02.
//
// Log lines: {"event":"listening","port":N}, {"event":"connect",...},
// {"event":"login","trn":"01","oadc":"..","oton":"6","onpi":"5","styp":"1",
//  "password":"..","vers":"0100","fields":12,"checksum_ok":true,
//  "length_ok":true,"accepted":true,"error_code":"",
//  "remote_address":"127.0.0.1","remote_port":6000,"local_port":5000},
// {"event":"frame","ot":"..","type":"O|R",...} for other operations,
// {"event":"bad_frame","reason":"checksum|length|syntax",...},
// {"event":"close",...}, {"event":"exit","reason":"stop|idle|max-life|signal"}.
'use strict';
const fs = require('fs');
const net = require('net');

function parseArgs(argv) {
  const o = {};
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    if (!a.startsWith('--')) throw new Error('unexpected argument ' + a);
    if (i + 1 >= argv.length) throw new Error('missing value for ' + a);
    o[a.slice(2)] = argv[++i];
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
  user: opt.user !== undefined ? String(opt.user) : 'tarvex',
  password: opt.password !== undefined ? String(opt.password) : 'secret',
  mode: String(opt.mode || 'normal'),
  log: opt.log, ready: opt.ready, stopFile: opt['stop-file'],
  idle: Number(opt.idle || 60), maxLife: Number(opt['max-life'] || 600),
};

function log(entry) {
  if (cfg.log) fs.appendFileSync(cfg.log, JSON.stringify(entry) + '\n');
}

let lastActivity = Date.now();
const started = Date.now();
function touch() { lastActivity = Date.now(); }

const STX = 0x02;
const ETX = 0x03;

function sum8hex(text) {
  let total = 0;
  for (let i = 0; i < text.length; i++) total = (total + text.charCodeAt(i)) & 0xff;
  return total.toString(16).toUpperCase().padStart(2, '0');
}

// A result frame: TRN/LEN/R/OT/fields.../CS
function result(trn, ot, fields) {
  const tail = fields.join('/') + '/';
  const len = trn.length + 1 + 5 + 1 + 1 + 1 + ot.length + 1 + tail.length + 2;
  const upToCs = `${trn}/${String(len).padStart(5, '0')}/R/${ot}/${tail}`;
  return Buffer.from('\x02' + upToCs + sum8hex(upToCs) + '\x03', 'latin1');
}

function fromIra(hex) {
  if (hex.length % 2 !== 0 || /[^0-9A-Fa-f]/.test(hex)) return null;
  let out = '';
  for (let i = 0; i < hex.length; i += 2) out += String.fromCharCode(parseInt(hex.slice(i, i + 2), 16));
  return out;
}

function onConnection(socket) {
  touch();
  const at = { remote_address: socket.remoteAddress, remote_port: socket.remotePort, local_port: socket.localPort };
  log(Object.assign({ event: 'connect' }, at));
  let pending = Buffer.alloc(0);

  function handle(body) {
    const cut = body.lastIndexOf('/');
    const cs = cut >= 0 ? body.slice(cut + 1) : '';
    const head = cut >= 0 ? body.slice(0, cut).split('/') : [];
    const trn = head[0] || '00';
    const ot = head[3] || '00';
    if (head.length < 4 || !/^\d\d$/.test(trn) || !/^\d{5}$/.test(head[1]) || !/^[OR]$/.test(head[2]) ||
        !/^\d\d$/.test(ot) || !/^[0-9A-Fa-f]{2}$/.test(cs)) {
      log(Object.assign({ event: 'bad_frame', reason: 'syntax', body }, at));
      socket.write(result(/^\d\d$/.test(trn) ? trn : '00', /^\d\d$/.test(ot) ? ot : '00', ['N', '02', 'Syntax error']));
      return;
    }
    const lengthOk = Number(head[1]) === body.length;
    const checksumOk = sum8hex(body.slice(0, cut + 1)) === cs.toUpperCase();
    const fields = head.slice(4);
    if (head[2] === 'O' && ot === '60') {
      const password = fromIra(fields[4] || '');
      let accepted = checksumOk && lengthOk && fields[0] === cfg.user && password === cfg.password;
      let code = '';
      if (!checksumOk) code = '01';
      else if (!lengthOk || fields.length !== 12 || password === null) { code = '02'; accepted = false; }
      else if (!accepted) code = '07';
      log(Object.assign({
        event: 'login', trn, oadc: fields[0] || '', oton: fields[1] || '', onpi: fields[2] || '', styp: fields[3] || '',
        password: password === null ? '' : password, vers: fields[6] || '', fields: fields.length,
        checksum_ok: checksumOk, length_ok: lengthOk, accepted, error_code: code, mode: cfg.mode,
      }, at));
      switch (cfg.mode) {
        case 'silent': return;
        case 'close': socket.destroy(); return;
        case 'garbage': socket.write(Buffer.alloc(4096, 0x41)); return;
        case 'wrong-trn': {
          const other = String((Number(trn) + 1) % 100).padStart(2, '0');
          socket.write(result(other, ot, accepted ? ['A', ''] : ['N', code, 'Refused']));
          return;
        }
        case 'bad-checksum': {
          const good = result(trn, ot, ['A', '']).toString('latin1');
          // the first checksum digit changed, the second kept
          const first = good.length - 3;
          const broken = good.slice(0, first) + (good[first] === '0' ? '1' : '0') + good.slice(first + 1);
          socket.write(Buffer.from(broken, 'latin1'));
          return;
        }
        default:
          socket.write(result(trn, ot, accepted ? ['A', ''] : ['N', code, code === '07' ? 'Authentication failure' : 'Refused']));
      }
      return;
    }
    log(Object.assign({ event: 'frame', trn, type: head[2], ot, checksum_ok: checksumOk, length_ok: lengthOk }, at));
    if (head[2] === 'O') socket.write(result(trn, ot, ['N', '03', 'Operation not supported']));
  }

  socket.on('data', (chunk) => {
    touch();
    pending = Buffer.concat([pending, chunk]);
    for (;;) {
      const start = pending.indexOf(STX);
      if (start < 0) { pending = Buffer.alloc(0); return; }
      const end = pending.indexOf(ETX, start + 1);
      if (end < 0) { pending = pending.slice(start); return; }
      const body = pending.slice(start + 1, end).toString('latin1');
      pending = pending.slice(end + 1);
      handle(body);
    }
  });
  socket.on('error', (e) => log(Object.assign({ event: 'error', message: String(e && e.message) }, at)));
  socket.on('close', () => { touch(); log(Object.assign({ event: 'close' }, at)); });
}

const sockets = new Set();
const server = net.createServer((s) => {
  sockets.add(s);
  s.on('close', () => sockets.delete(s));
  onConnection(s);
});
server.on('error', (e) => {
  log({ event: 'error', message: String(e && e.message) });
  process.exit(2);
});
server.listen(cfg.port, cfg.host, () => {
  const port = server.address().port;
  log({ event: 'listening', port });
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
  for (const s of sockets) s.destroy();
  server.close();
  process.exit(0);
}

setInterval(() => {
  if (cfg.stopFile && fs.existsSync(cfg.stopFile)) exit('stop');
  else if (Date.now() - lastActivity > cfg.idle * 1000) exit('idle');
  else if (Date.now() - started > cfg.maxLife * 1000) exit('max-life');
}, 100);
for (const sig of ['SIGTERM', 'SIGINT', 'SIGHUP']) process.on(sig, () => exit('signal'));
