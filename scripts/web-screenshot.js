// Retakes docs/web-screenshot.png: the page from build-web/page in Debian's headless Chromium,
// served by python3 -m http.server, after designing UAGCUUAUCAGACUGAUGUUGA.
// Usage: node scripts/web-screenshot.js [PAGE_FOLDER] [PNG]   (after make web and make web-test)
'use strict';
const { spawn } = require('node:child_process');
const path = require('node:path');
const root = path.resolve(__dirname, '..');
const puppeteer = require(path.join(root, 'tests/web/node_modules/puppeteer-core'));

const page = path.resolve(process.argv[2] || path.join(root, 'build-web/page'));
const png = path.resolve(process.argv[3] || path.join(root, 'docs/web-screenshot.png'));

async function main() {
  const server = spawn('python3', ['-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', page],
                       { stdio: ['ignore', 'pipe', 'ignore'] });
  const port = await new Promise((resolve) => server.stdout.on('data', (data) => {
    const found = /port (\d+)/.exec(String(data));
    if (found) resolve(Number(found[1]));
  }));
  const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
                                           headless: true, args: ['--no-sandbox', '--disable-gpu'] });
  try {
    const tab = await browser.newPage();
    await tab.setViewport({ width: 1100, height: 1500 });
    await tab.goto(`http://127.0.0.1:${port}/index.html`);
    await tab.waitForSelector('body[data-ready="true"]');
    await tab.type('#name-search', 'miR-21-5p');
    await tab.type('#mirna', 'UAGCUUAUCAGACUGAUGUUGA');
    await tab.click('#design');
    await tab.screenshot({ path: png });
  } finally {
    await browser.close();
    server.kill();
  }
}

main().catch((error) => { console.error(error); process.exit(1); });
