// The engine's binding run by Node beside the command line: the worked example's report,
// colour spans and cells and a pool's pairs and split equal loopwright-cli's JSON; a name of
// the reference set designs, the filter keeps what the window's keeps, a panel's tables and
// workbook come back, and bad records are refused with the engine's kinds and messages.
// Usage: node binding_check.js PAGE_FOLDER LOOPWRIGHT_CLI
'use strict';
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const test = require('node:test');

const [page, cli] = process.argv.slice(2).map((arg) => path.resolve(arg));
const reference = path.join(page, 'hsa_matures_miRBase_v22.fa');
/// loopwright-cli's JSON Lines for these arguments, with the page's reference set.
const cliJson = (...args) => execFileSync(cli, [...args, '-f', 'json', '--mirbase', reference],
                                          { encoding: 'utf8' })
    .trim().split('\n').map((line) => JSON.parse(line));
const [worked] = cliJson('--structures', 'UAGCUUAUCAGACUGAUGUUGA');

async function openEngine() {
  const module = await require(path.resolve(page, 'loopwright_web.js'))();
  const tables = path.join(page, 'primer3_config');
  module.FS.mkdirTree(module.parameterFolder);
  for (const name of fs.readFileSync(path.join(tables, 'files.txt'), 'utf8').split('\n')) {
    if (name) module.FS.writeFile(`${module.parameterFolder}/${name}`, fs.readFileSync(path.join(tables, name)));
  }
  const engine = module.openEngine();
  module.FS.writeFile('/reference.fa', fs.readFileSync(path.join(page, 'hsa_matures_miRBase_v22.fa')));
  engine.loadReference('/reference.fa', 'hsa_matures_miRBase_v22.fa');
  return { module, engine };
}

test('the binding gives the command line\'s designs, names, pools and tables', async (t) => {
  const { module, engine } = await openEngine();

  await t.test('worked example', () => {
    const result = JSON.parse(engine.design(worked.mirna, ''));
    assert.deepEqual(result.design, worked);
    assert.equal(Object.keys(result.drawings).length, 10);
  });

  await t.test('the window\'s filter', () => {
    assert.equal(module.filterMirna("5'-uag cuu-3' T1"), 'UAGCUU');
  });

  await t.test('a name and its search', () => {
    const names = JSON.parse(engine.searchNames('miR-21-5', 5)).map((entry) => entry.name);
    assert.ok(names.includes('hsa-miR-21-5p'), names.join(','));
    const result = JSON.parse(engine.design('hsa-miR-21-5p', ''));
    assert.equal(result.design.name, 'hsa-miR-21-5p');
    assert.equal(result.design.mirna, 'UAGCUUAUCAGACUGAUGUUGA');
  });

  await t.test('refusals', () => {
    const bad = JSON.parse(engine.design('UAGCUUAUCAGXCUGAUGUUGA', ''));
    assert.equal(bad.refusal.kind, 'invalid_character');
    assert.equal(bad.refusal.position, 12);
    const unknown = JSON.parse(engine.design('hsa-miR-21-9p', ''));
    assert.equal(unknown.refusal.kind, 'unknown_name');
    assert.match(unknown.refusal.message, /nearest: hsa-miR-21/);
    assert.throws(() => engine.checkPool(false, 4), (error) => error.kind === 'invalid_argument');
  });

  await t.test('panel, pool and tables', () => {
    const panel = JSON.parse(engine.designPanel(
        '>a\nUAGCUUAUCAGACUGAUGUUGA\n>b\nhsa-let-7a-5p\n>c\nhsa-miR-155-5p\n>d\nACGU\n', 'list'));
    assert.equal(panel.rows.length, 3);
    assert.deepEqual(panel.refusals.map((r) => [r.origin, r.refusal.kind]),
                     [['list, line 7', 'too_short']]);
    const pool = JSON.parse(engine.checkPool(false, 2));
    assert.deepEqual(pool.labels, ['a', 'b', 'c']);
    assert.equal(pool.severity.length, 9);
    assert.equal(pool.pools.length, 3);
    const tsv = engine.panelTsv().split('\n');
    assert.equal(tsv[0].split('\t').length, panel.header.length);
    assert.equal(tsv[1].split('\t')[0], 'a');
    const xlsx = engine.panelXlsx();
    assert.ok(xlsx instanceof Uint8Array);
    assert.equal(Buffer.from(xlsx.subarray(0, 2)).toString(), 'PK');
  });

  await t.test('a pool as the command line checks and splits it', () => {
    const names = ['hsa-miR-21-5p', 'hsa-let-7a-5p', 'hsa-let-7b-5p', 'hsa-let-7c-5p',
                   'hsa-miR-17-5p', 'hsa-miR-20a-5p', 'hsa-miR-106a-5p', 'hsa-miR-93-5p'];
    engine.designPanel(names.join('\n'), 'list');
    const pool = JSON.parse(engine.checkPool(true, 3));
    const lines = cliJson('pool', '--preamp', '--max-pool-size', '3', ...names);
    assert.deepEqual(pool.pairs, lines.filter((line) => 'check' in line));
    assert.deepEqual(pool.pools, lines.filter((line) => 'pool' in line).map((line) => line.pool));
    assert.equal(pool.drawings.length, pool.pairs.length);
    assert.ok(pool.pairs.some((pair) => pair.warns), 'no pair of the let-7 and miR-17 families warns');
  });
});
