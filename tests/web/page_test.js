// The page in Debian's headless Chromium, served by python3 -m http.server: the worked
// example's report and colours equal the command line's JSON, the box's notes, a name search, a panel of 20
// with its pool check and its downloads (the xlsx read back by openpyxl), the messages of bad
// inputs, no request outside the page's folder; then the page opened from a file:// address.
// Usage: node page_test.js PAGE_FOLDER LOOPWRIGHT_CLI
'use strict';
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const test = require('node:test');
const zlib = require('node:zlib');
const { launchChromium, serveFolder } = require('./served_page');

const [page, cli] = process.argv.slice(2).map((arg) => path.resolve(arg));
const worked = JSON.parse(execFileSync(cli, [
  '-f', 'json', '--mirbase', path.join(page, 'hsa_matures_miRBase_v22.fa'), 'UAGCUUAUCAGACUGAUGUUGA',
], { encoding: 'utf8' }));
// Twenty microRNAs of the human set, of families that meet in pools.
const PanelNames = [
  'hsa-miR-21-5p', 'hsa-let-7a-5p', 'hsa-let-7b-5p', 'hsa-miR-16-5p', 'hsa-miR-155-5p',
  'hsa-miR-17-5p', 'hsa-miR-19a-3p', 'hsa-miR-20a-5p', 'hsa-miR-92a-3p', 'hsa-miR-126-3p',
  'hsa-miR-146a-5p', 'hsa-miR-181a-5p', 'hsa-miR-191-5p', 'hsa-miR-221-3p', 'hsa-miR-222-3p',
  'hsa-miR-223-3p', 'hsa-miR-375-3p', 'hsa-miR-451a', 'hsa-miR-486-5p', 'hsa-miR-122-5p',
];

/// The runs of colour of the report as the page shows them: {start, length, color} with red
/// in the low byte, as the command line's spans.
function shownSpans(tab) {
  return tab.$eval('#report', (pre) => {
    const spans = [];
    let at = 0;
    for (const node of pre.childNodes) {
      const length = node.textContent.length;
      if (node.nodeType === Node.ELEMENT_NODE) {
        const [r, g, b] = getComputedStyle(node).color.match(/\d+/g).map(Number);
        spans.push({ start: at, length, color: r | (g << 8) | (b << 16) });
      }
      at += length;
    }
    return spans;
  });
}

/// The command line's spans as runs: in order of position, adjacent runs of one colour joined.
function runsOf(spans) {
  const runs = [];
  for (const span of [...spans].sort((a, b) => a.start - b.start)) {
    const last = runs[runs.length - 1];
    if (last && last.color === span.color && last.start + last.length === span.start) {
      last.length += span.length;
    } else {
      runs.push({ ...span });
    }
  }
  return runs;
}

async function setText(tab, selector, text) {
  await tab.$eval(selector, (box, value) => {
    box.value = value;
    box.dispatchEvent(new Event('input', { bubbles: true }));
  }, text);
}

test('the page in Chromium', async (t) => {
  const { server, origin } = await serveFolder(page);
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'loopwright-page-'));
  const browser = await launchChromium();
  t.after(async () => {
    await browser.close();
    server.kill();
    fs.rmSync(downloads, { recursive: true, force: true });
  });
  const tab = await browser.newPage();
  const outside = [];
  await tab.setRequestInterception(true);
  tab.on('request', (request) => {
    const url = request.url();
    if (url.startsWith(`${origin}/`) || url.startsWith('data:') || url.startsWith('blob:')) {
      request.continue();
    } else {
      outside.push(url);
      request.abort();
    }
  });
  const cdp = await tab.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await tab.goto(`${origin}/index.html`);
  await tab.waitForSelector('body[data-ready="true"]', { timeout: 30000 });

  await t.test('the worked example as the command line writes it', async () => {
    await setText(tab, '#mirna', `5'-${worked.mirna.toLowerCase()}-3'`);
    assert.equal(await tab.$eval('#mirna', (box) => box.value), worked.mirna);
    assert.equal(await tab.$eval('#length', (label) => label.textContent), '22 nt');
    await tab.click('#design');
    assert.equal(await tab.$eval('#report', (pre) => pre.textContent), worked.report);
    assert.deepEqual(await shownSpans(tab), runsOf(worked.spans));
    assert.equal(await tab.$$eval('#verdicts tr', (rows) => rows.length), 11);
    assert.equal(await tab.$$eval('#verdicts pre.drawing', (drawings) => drawings.length), 10);
    // Unnamed, the sequence's own entry is listed as identical.
    const cross = await tab.$$eval('#cross tr', (trs) => trs.slice(1).map((tr) => tr.cells[0].textContent + ' ' + tr.cells[1].textContent));
    assert.deepEqual(cross, worked.specificity.map((hit) => `${hit.name} ${hit.kind}`));
  });

  await t.test('the box keeps fewer than 6 letters from designing', async () => {
    await setText(tab, '#mirna', 'ACGUt');
    assert.equal(await tab.$eval('#design', (button) => button.disabled), true);
    assert.equal(await tab.$eval('#report', (pre) => pre.textContent), '');
  });

  await t.test('the box says what it drops, and a pasted FASTA record gives its sequence', async () => {
    assert.equal(await tab.$eval('#design', (button) => button.title), '至少需要 6 个碱基');
    await setText(tab, '#mirna', 'TAGCTTATCAGACTGATGTTGA');
    assert.equal(await tab.$eval('#input-note', (p) => p.hidden ? '' : p.textContent),
                 '已删除 8 个 T（DNA 字母）；microRNA 请用 RNA 字母 U');
    await setText(tab, '#mirna', '');
    await tab.focus('#mirna');
    await tab.$eval('#mirna', (box, record) => {
      const data = new DataTransfer();
      data.setData('text/plain', record);
      box.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
    }, `>hsa-miR-21-5p MIMAT0000076 Homo sapiens miR-21-5p\n${worked.mirna}\n`);
    assert.equal(await tab.$eval('#mirna', (box) => box.value), worked.mirna);
    assert.equal(await tab.$eval('#input-note', (p) => p.hidden ? '' : p.textContent),
                 '已略去 FASTA 标题行：>hsa-miR-21-5p MIMAT0000076 Homo sapiens miR-21-5p');
    assert.equal(await tab.$eval('#design', (button) => button.title), '');
    await tab.click('#design');
    assert.equal(await tab.$eval('#report', (pre) => pre.textContent), worked.report);
  });

  await t.test('a name search designs the name chosen', async () => {
    await setText(tab, '#name-search', 'miR-21-5');
    const names = await tab.$$eval('#name-results li', (items) => items.map((i) => i.dataset.name));
    assert.ok(names.includes('hsa-miR-21-5p'), names.join(', '));
    await tab.click('#name-results li[data-name="hsa-miR-21-5p"]');
    assert.equal(await tab.$eval('#mirna', (box) => box.value), worked.mirna);
    assert.equal(await tab.$eval('#report', (pre) => pre.textContent), worked.report);
    // Designed by its name, its own entry is not among the microRNAs it would also detect.
    const cross = await tab.$$eval('#cross td:first-child', (cells) => cells.map((c) => c.textContent));
    assert.ok(!cross.includes('hsa-miR-21-5p'), cross.join(', '));
  });

  await t.test('a microRNA past the 16-bit limits gets the window\'s run-time error', async () => {
    await setText(tab, '#mirna', 'A'.repeat(32723));
    await tab.click('#design');
    assert.equal(await tab.$eval('#message', (p) => p.textContent), '运行时错误 \'6\'：\n\nOverflow');
    assert.equal(await tab.$eval('#report', (pre) => pre.textContent), '');
  });

  await t.test('a panel of 20, its pool check and its downloads', async () => {
    const list = [...PanelNames.map((name, i) => (i % 2 ? name : `assay${i}\t${name}`)),
                  'broken,UAGCUUAUCAGXCUGAUGUUGA'].join('\n');
    await setText(tab, '#panel-list', list);
    await tab.click('#panel-design');
    const rows = await tab.$$eval('#panel-table tr', (trs) =>
        trs.map((tr) => [...tr.cells].map((cell) => cell.textContent)));
    assert.equal(rows.length, 21);
    assert.equal(rows[1][0], 'assay0');
    assert.equal(rows[2][0], 'hsa-let-7a-5p');
    const refusals = await tab.$$eval('#panel-refusals p', (ps) => ps.map((p) => p.textContent));
    assert.equal(refusals.length, 1);
    assert.match(refusals[0], /^列表, line 21：无法设计：.*'X'/);

    await tab.$eval('#pool-size', (box) => { box.value = '8'; });
    await tab.click('#pool-check');
    assert.equal(await tab.$$eval('#heat-map td', (cells) => cells.length), 400);
    const pools = await tab.$$eval('#heat-map th', (ths) =>
        ths.map((th) => /（池 (\d+)）/.exec(th.textContent)).filter(Boolean).map((m) => Number(m[1])));
    assert.equal(pools.length, 20);
    for (let pool = 1; pool <= Math.max(...pools); ++pool) {
      assert.ok(pools.filter((p) => p === pool).length <= 8, pools.join(','));
    }
    assert.match(await tab.$eval('#pool-summary', (p) => p.textContent), /^20 个检测/);

    await tab.click('#download-xlsx');
    await tab.click('#download-tsv');
    const xlsx = path.join(downloads, 'loopwright.xlsx');
    const tsv = path.join(downloads, 'loopwright.tsv');
    for (let i = 0; i < 100 && !(fs.existsSync(xlsx) && fs.existsSync(tsv)); ++i) {
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    const cells = JSON.parse(execFileSync('/usr/bin/python3', ['-c', `
import json, sys, openpyxl
sheet = openpyxl.load_workbook(sys.argv[1], read_only=True).active
print(json.dumps([["" if v is None else str(v) for v in row] for row in sheet.iter_rows(values_only=True)]))
`, xlsx], { encoding: 'utf8' }));
    assert.equal(cells.length, 21);
    assert.deepEqual(cells[0], rows[0]);
    for (let r = 1; r < 21; ++r) {
      // Names, sequences and primers as the table shows them; lengths and Tm as numbers.
      for (const c of [0, 1, 3, 4, 7]) assert.equal(cells[r][c], rows[r][c]);
      assert.equal(Number(cells[r][5]), Number(rows[r][5]));
    }
    const lines = fs.readFileSync(tsv, 'utf8').replace(/\n$/, '').split('\n').map((line) => line.split('\t'));
    assert.deepEqual(lines, rows);
  });

  await t.test('a list opened from a gzipped GB18030 file, as Excel on a Chinese Windows saves it', async () => {
    // 样本 in GB18030: D1 F9 B1 BE.
    const sample = Buffer.from([0xd1, 0xf9, 0xb1, 0xbe]);
    const text = Buffer.concat([sample, Buffer.from('1,hsa-miR-21-5p\r\n'), sample,
                                Buffer.from('2,hsa-let-7a-5p\r\n')]);
    const file = path.join(downloads, 'panel.csv.gz');
    fs.writeFileSync(file, zlib.gzipSync(text));
    await (await tab.$('#panel-file')).uploadFile(file);
    await tab.waitForFunction(() => document.querySelectorAll('#panel-table tr').length === 3);
    const names = await tab.$$eval('#panel-table tr', (trs) => trs.slice(1).map((tr) => tr.cells[0].textContent));
    assert.deepEqual(names, ['样本1', '样本2']);
  });

  await t.test('no request left the page\'s folder', () => {
    assert.deepEqual(outside, []);
  });

  await t.test('from a file:// address the tables are chosen, then it designs', async () => {
    const local = await browser.newPage();
    await local.goto(`file://${page}/index.html`);
    await local.waitForSelector('#tables-picker:not([hidden])', { timeout: 30000 });
    const folder = path.join(page, 'primer3_config');
    const picker = await local.$('#tables-folder');
    await picker.uploadFile(folder);
    await local.waitForSelector('body[data-ready="true"]', { timeout: 30000 });
    await setText(local, '#mirna', worked.mirna);
    await local.click('#design');
    assert.equal(await local.$eval('#report', (pre) => pre.textContent), worked.report);
    await local.close();
  });
});
