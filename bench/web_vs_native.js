// The page in Debian's headless Chromium beside the native command line: the time until the
// page is usable, one design with its verdicts and cross-reactivity (the command line's
// per-design time with --structures and the same reference set on one thread, its start-up
// taken off), and a pool check of 96 assays. Prints Markdown rows of run_all.py's table.
// Usage: node web_vs_native.js PAGE_FOLDER LOOPWRIGHT_CLI
'use strict';
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { launchChromium, serveFolder } = require('../tests/web/served_page');

const [page, cli] = process.argv.slice(2).map((arg) => path.resolve(arg));
const Worked = 'UAGCUUAUCAGACUGAUGUUGA';
const Rounds = 5;

/// Seconds of the command line designing `count` copies of the worked example, best of Rounds.
function nativeSeconds(folder, count) {
  const input = path.join(folder, `${count}.txt`);
  fs.writeFileSync(input, `${Worked}\n`.repeat(count));
  let best = Infinity;
  for (let round = 0; round < Rounds; ++round) {
    const start = process.hrtime.bigint();
    execFileSync(cli, ['--structures', '--mirbase', path.join(page, 'hsa_matures_miRBase_v22.fa'),
                       '--threads', '1', '-f', 'json', '-i', input, '-o', '/dev/null']);
    best = Math.min(best, Number(process.hrtime.bigint() - start) / 1e9);
  }
  return best;
}

async function main() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'loopwright-bench-'));
  const designs = 200;
  const native = (nativeSeconds(folder, designs + 1) - nativeSeconds(folder, 1)) / designs;

  const { server, origin } = await serveFolder(page);
  const browser = await launchChromium();
  try {
    let usable = Infinity;
    let tab;
    for (let round = 0; round < Rounds; ++round) {
      tab = await browser.newPage();
      await tab.setCacheEnabled(false);
      await tab.goto(`${origin}/index.html`);
      await tab.waitForSelector('body[data-usable="true"]');
      usable = Math.min(usable, await tab.evaluate(() => performance.now()));
      await tab.waitForSelector('body[data-ready="true"]');
      if (round + 1 < Rounds) await tab.close();
    }
    const browserDesign = await tab.evaluate((mirna, count, rounds) => {
      let best = Infinity;
      for (let round = 0; round < rounds; ++round) {
        const start = performance.now();
        for (let i = 0; i < count; ++i) engine.design(mirna, '');
        best = Math.min(best, (performance.now() - start) / count);
      }
      return best / 1000;
    }, Worked, designs, Rounds);
    const human = fs.readFileSync(path.join(page, 'hsa_matures_miRBase_v22.fa'), 'utf8')
        .split('\n').filter((line) => line.startsWith('>')).slice(0, 96)
        .map((line) => line.slice(1).split(/\s/)[0]);
    const pool = await tab.evaluate((list) => {
      const rows = JSON.parse(engine.designPanel(list, 'bench')).rows.length;
      const start = performance.now();
      const pairs = JSON.parse(engine.checkPool(false, 12)).pairs.length;
      return { rows, pairs, seconds: (performance.now() - start) / 1000 };
    }, human.join('\n'));
    const ratio = browserDesign / native;
    console.log(`| page usable (designs) after opening, local server (Chromium, headless) | ${Math.round(usable)} ms | ` +
                `target 1,000 ms | best of ${Rounds}, cache off; the reference set is read after | |`);
    console.log(`| one design with verdicts and cross-reactivity, page | ${(browserDesign * 1e3).toFixed(2)} ms | ` +
                `native ${(native * 1e3).toFixed(2)} ms (${ratio.toFixed(1)}x; target 5x) | ` +
                `best of ${Rounds} rounds of ${designs}; native: loopwright-cli --structures --mirbase --threads 1, start-up taken off | |`);
    console.log(`| pool check of ${pool.rows} human assays, page | ${pool.seconds.toFixed(2)} s | ` +
                `${pool.pairs} pairs warn or come near | target 10 s | |`);
  } finally {
    await browser.close();
    server.kill();
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

main().catch((error) => { console.error(error); process.exit(1); });
