// nginx terminating TLS in front of the content server, with the shipped
// server/nginx/pebbleway-proxy.conf and a self-signed certificate made for
// this run. Chromium is told to accept that one certificate by its public
// key's hash (--ignore-certificate-errors-spki-list), nothing else.
import { execFileSync, spawn } from 'node:child_process';
import { accessSync, constants, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { connect, createServer } from 'node:net';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { sleep } from './cdp.mjs';

const PROXY_CONF = join(dirname(fileURLToPath(import.meta.url)), '../../server/nginx/pebbleway-proxy.conf');

// nginx and openssl, or why the TLS part cannot run.
export function tlsTools() {
  const chosen = process.env.PEBBLEWAY_NGINX;
  const nginx = (chosen ? [chosen] : ['/usr/sbin/nginx', '/usr/local/sbin/nginx', '/usr/bin/nginx']).find((p) => {
    try { accessSync(p, constants.X_OK); return true; } catch { return false; }
  });
  if (!nginx) return { missing: 'nginx is not installed' };
  try { execFileSync('openssl', ['version'], { stdio: 'ignore' }); } catch { return { missing: 'openssl is not installed' }; }
  return { nginx };
}

// A key and certificate for 127.0.0.1 in dir; returns the base64 SHA-256
// of the certificate's public key, as Chromium's flag wants it.
export function makeCertificate(dir) {
  mkdirSync(dir, { recursive: true });
  execFileSync('openssl', ['req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-days', '1', '-subj', '/CN=127.0.0.1',
    '-addext', 'subjectAltName=IP:127.0.0.1', '-keyout', join(dir, 'key.pem'), '-out', join(dir, 'cert.pem')],
  { stdio: 'ignore' });
  const key = execFileSync('openssl', ['x509', '-in', join(dir, 'cert.pem'), '-pubkey', '-noout']);
  const der = execFileSync('openssl', ['pkey', '-pubin', '-outform', 'der'], { input: key });
  return execFileSync('openssl', ['dgst', '-sha256', '-binary'], { input: der }).toString('base64');
}

function freePort() {
  return new Promise((resolve) => {
    const s = createServer();
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

function listening(port) {
  return new Promise((resolve) => {
    const s = connect(port, '127.0.0.1', () => { s.destroy(); resolve(true); });
    s.on('error', () => resolve(false));
  });
}

function conf(dir, port, upstreamPort) {
  const q = (s) => JSON.stringify(s);
  return [
    'daemon off;', 'worker_processes 1;', `pid ${q(join(dir, 'nginx.pid'))};`, `error_log ${q(join(dir, 'error.log'))} warn;`,
    ...(process.getuid?.() === 0 ? ['user root;'] : []),
    'events { worker_connections 64; }', 'http {', `  access_log ${q(join(dir, 'access.log'))};`,
    ...['client_body', 'proxy', 'fastcgi', 'uwsgi', 'scgi'].map((k) => `  ${k}_temp_path ${q(join(dir, 'tmp', k))};`),
    `  server {`, `    listen 127.0.0.1:${port} ssl;`,
    `    ssl_certificate ${q(join(dir, 'cert.pem'))};`, `    ssl_certificate_key ${q(join(dir, 'key.pem'))};`,
    `    set $pebbleway_upstream http://127.0.0.1:${upstreamPort};`, `    include ${q(PROXY_CONF)};`, '  }', '}', '',
  ].join('\n');
}

// nginx on a free loopback port, proxying to upstreamPort; the
// certificate must be in dir already.
export async function startTlsProxy(nginx, dir, upstreamPort) {
  mkdirSync(join(dir, 'tmp'), { recursive: true });
  for (let attempt = 0; attempt < 5; ++attempt) {
    const port = await freePort();
    writeFileSync(join(dir, 'nginx.conf'), conf(dir, port, upstreamPort));
    const child = spawn(nginx, ['-p', dir, '-c', join(dir, 'nginx.conf'), '-e', join(dir, 'error.log')], { stdio: 'ignore' });
    let exited = false;
    child.on('exit', () => { exited = true; });
    const end = Date.now() + 10000;
    while (!exited && Date.now() < end) {
      if (await listening(port)) {
        return {
          port, url: `https://127.0.0.1:${port}`,
          log: () => { try { return readFileSync(join(dir, 'access.log'), 'utf8'); } catch { return ''; } },
          stop: () => new Promise((r) => { if (exited) r(); else { child.once('exit', r); child.kill('SIGTERM'); } }),
        };
      }
      await sleep(50);
    }
    if (!exited) child.kill('SIGKILL');
  }
  let why = '';
  try { why = readFileSync(join(dir, 'error.log'), 'utf8'); } catch { /* none written */ }
  throw new Error(`nginx did not start as the TLS proxy: ${why}`);
}
