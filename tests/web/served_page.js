// What the page's test, its benchmark and its screenshot share: a folder served by
// python3 -m http.server on a free port of the loopback address, and Debian's Chromium,
// headless, driven by puppeteer-core.
'use strict';
const { spawn } = require('node:child_process');
const puppeteer = require('puppeteer-core');

/// Serves the folder; {server, origin}, the server to kill when done.
async function serveFolder(folder) {
  const server = spawn('python3', ['-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', folder],
                       { stdio: ['ignore', 'pipe', 'ignore'] });
  const port = await new Promise((resolve, reject) => {
    server.stdout.on('data', (data) => {
      const found = /port (\d+)/.exec(String(data));
      if (found) resolve(Number(found[1]));
    });
    server.on('exit', (code) => reject(new Error(`http.server ended with ${code}`)));
  });
  return { server, origin: `http://127.0.0.1:${port}` };
}

/// Headless Chromium (CHROMIUM, else Debian's), without its sandbox, which needs a user's
/// namespaces that root in a container does not have, and with its shared memory in /tmp,
/// since a container's /dev/shm can be too small for it.
function launchChromium() {
  return puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
                            args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage', '--no-first-run'] });
}

module.exports = { serveFolder, launchChromium };
