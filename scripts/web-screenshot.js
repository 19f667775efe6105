// Retakes docs/web-screenshot.png: the page from build-web/page in Debian's headless Chromium,
// served by python3 -m http.server, after designing UAGCUUAUCAGACUGAUGUUGA.
// Usage: node scripts/web-screenshot.js [PAGE_FOLDER] [PNG]   (after make web and make web-test)
'use strict';
const path = require('node:path');
const root = path.resolve(__dirname, '..');
const { launchChromium, serveFolder } = require(path.join(root, 'tests/web/served_page'));

const page = path.resolve(process.argv[2] || path.join(root, 'build-web/page'));
const png = path.resolve(process.argv[3] || path.join(root, 'docs/web-screenshot.png'));

async function main() {
  const { server, origin } = await serveFolder(page);
  const browser = await launchChromium();
  try {
    const tab = await browser.newPage();
    await tab.setViewport({ width: 1100, height: 1500 });
    await tab.goto(`${origin}/index.html`);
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
