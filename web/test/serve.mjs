// SPDX-License-Identifier: MIT
// A small static server for the page, on 127.0.0.1 only:
//   node serve.mjs [DIR] [PORT] [SECONDS]
// serves the files of DIR (default: the current directory) on PORT
// (default 8019; 0 takes a free one) and stops by itself after SECONDS
// (default 3600). GET and HEAD only; nothing outside DIR.
import { createReadStream } from 'node:fs';
import { stat } from 'node:fs/promises';
import { createServer } from 'node:http';
import { extname, join, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.css': 'text/css; charset=utf-8',
  '.txt': 'text/plain; charset=utf-8',
  '.png': 'image/png',
};

// Starts serving `dir`; resolves to the server once it listens. It closes
// after `seconds`, and its timer does not keep Node running.
export function serve(dir, { port = 0, seconds = 3600 } = {}) {
  const root = resolve(dir);
  const server = createServer(async (request, response) => {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    let path;
    try {
      path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    if (path.endsWith('/')) path += 'index.html';
    const file = resolve(join(root, path));
    const info = (file === root || file.startsWith(root + sep)) &&
        await stat(file).catch(() => null);
    if (!info || !info.isFile()) {
      response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
      return;
    }
    response.writeHead(200, {
      'Content-Type': types[extname(file)] ?? 'application/octet-stream',
      'Content-Length': info.size,
      'Cache-Control': 'no-cache',
    });
    if (request.method === 'HEAD') response.end();
    else createReadStream(file).pipe(response);
  });
  const stop = setTimeout(() => server.close(), seconds * 1000);
  stop.unref();
  server.on('close', () => clearTimeout(stop));
  return new Promise((done, failed) => {
    server.once('error', failed);
    server.listen(port, '127.0.0.1', () => done(server));
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [dir = '.', port = '8019', seconds = '3600'] = process.argv.slice(2);
  const server = await serve(dir, { port: Number(port), seconds: Number(seconds) });
  // Stops after the time given even while a browser holds a connection.
  setTimeout(() => process.exit(0), Number(seconds) * 1000).unref();
  server.on('close', () => process.exit(0));
  console.log(`http://127.0.0.1:${server.address().port}/ for ${seconds} s`);
}
