// The page's behaviour: it hands every input to the engine (loopwright_web.js) and shows what
// the engine returns; no design, check or table is computed here.
'use strict';

const CheckCaptions = {
  forwardHairpin: '正向引物发夹', reverseHairpin: '反向引物发夹',
  forwardSelfAny: '正向引物自身二聚体', reverseSelfAny: '反向引物自身二聚体',
  forwardSelfEnd: '正向引物 3\' 端自身二聚体', reverseSelfEnd: '反向引物 3\' 端自身二聚体',
  pairAny: '正反向引物二聚体', pairEnd: '正反向引物 3\' 端二聚体',
  forwardRtEnd: '正向引物 3\' 端与 RT 引物', rtSelfEnd: 'RT 引物 3\' 端自身二聚体',
};
const ReferenceFile = 'hsa_matures_miRBase_v22.fa';
const $ = (id) => document.getElementById(id);

let engine = null;
let module = null;
let chosenName = '';  // the reference entry picked by name, while the box holds its sequence
let headersNote = '';  // what a paste being filtered left out of its FASTA header lines
let noteTimer = 0;
/// How long a note at the microRNA box shows (ms), as in the window.
const NoteTime = 10000;

function setStatus(text) { $('status').textContent = text; }

function showMessage(text) {
  $('message').textContent = text;
  $('message').hidden = !text;
}

/// The window's words for an error: a run-time error as its message box shows it, any other
/// refusal with the engine's own message.
function errorText(error) {
  if (error.kind === 'run_time_error') return `运行时错误 '${error.number}'：\n\n${error.description}`;
  return `无法设计：${error.message}`;
}

function element(tag, text, className) {
  const node = document.createElement(tag);
  if (text !== undefined) node.textContent = text;
  if (className) node.className = className;
  return node;
}

function tableOf(header, rows) {
  const table = element('table');
  const head = table.insertRow();
  for (const title of header) head.appendChild(element('th', title));
  for (const row of rows) {
    const line = table.insertRow();
    for (const cell of row) {
      if (cell instanceof Node) line.insertCell().appendChild(cell);
      else line.insertCell().textContent = cell;
    }
  }
  return table;
}

// ---- the report ------------------------------------------------------------------------

/// The report with its spans' colours: a later span over an earlier one wins, as in the
/// window's box. Colours have red in the low byte.
function renderReport(report, spans) {
  const pre = $('report');
  pre.textContent = '';
  const colours = new Array(report.length).fill(null);
  for (const span of spans) {
    for (let i = span.start; i < span.start + span.length && i < report.length; ++i) {
      colours[i] = span.color;
    }
  }
  let start = 0;
  for (let i = 1; i <= report.length; ++i) {
    if (i < report.length && colours[i] === colours[start]) continue;
    const text = report.slice(start, i);
    if (colours[start] === null) {
      pre.appendChild(document.createTextNode(text));
    } else {
      const c = colours[start];
      const run = element('span', text);
      run.style.color = `rgb(${c & 255}, ${(c >> 8) & 255}, ${(c >> 16) & 255})`;
      pre.appendChild(run);
    }
    start = i;
  }
}

function renderVerdicts(design, drawings) {
  const box = $('verdicts');
  box.textContent = '';
  if (!design.structures) return;
  const rows = Object.entries(design.structures).map(([check, s]) => {
    const drawing = element('pre', drawings[check].join('\n'), 'drawing');
    return [CheckCaptions[check] || check, s.tm.toFixed(2), s.dG.toFixed(2),
            `${(s.fraction * 100).toPrecision(2)} %`, `${s.celsius} °C`,
            s.extendable ? '是' : '否', s.warns ? '警告' : '—', s.reason || '', drawing];
  });
  const table = tableOf(['检查', 'Tm (°C)', 'ΔG (kcal/mol)', '被占比例', '反应温度', '3\' 端可延伸',
                         '判断', '原因', '结构'], rows);
  Object.values(design.structures).forEach((s, i) => {
    if (s.warns) table.rows[i + 1].cells[6].className = 'warns';
  });
  box.appendChild(table);
}

function renderCross(design) {
  const box = $('cross');
  box.textContent = '';
  if (!design.specificity) {
    box.appendChild(element('p', '没有参考集：打开 mature.fa 后可以查交叉反应。', 'note'));
    return;
  }
  if (design.flags && design.flags.length) {
    box.appendChild(element('p', design.flags.join('；'), 'caution'));
  }
  if (!design.specificity.length) {
    box.appendChild(element('p', '参考集中没有可能被同时检出的 miRNA。', 'note'));
    return;
  }
  box.appendChild(tableOf(
      ['miRNA', '类型', '错配', '摆动位置', '正向 Tm (°C)', 'ΔTm (°C)', '锚定配对/摆动/错配'],
      design.specificity.map((h) => [h.name, h.kind,
                                     h.unpaired ? `${h.mismatches}+${h.unpaired}` : h.mismatches,
                                     h.wobbles.join(', '), h.forwardTm.toFixed(2),
                                     h.deltaTm.toFixed(2),
                                     `${h.anchorPairs}/${h.anchorWobbles}/${h.anchorMismatches}`])));
}

function clearResults() {
  $('report').textContent = '';
  $('verdicts').textContent = '';
  $('cross').textContent = '';
  $('caution').hidden = true;
  showMessage('');
}

function design() {
  clearResults();
  const sequence = $('mirna').value;
  let result;
  try {
    result = JSON.parse(engine.design(sequence, chosenName));
  } catch (error) {
    showMessage(errorText(error));
    return;
  }
  if (result.refusal) {
    showMessage(errorText(result.refusal));
    return;
  }
  renderReport(result.design.report, result.design.spans);
  renderVerdicts(result.design, result.drawings);
  renderCross(result.design);
  $('caution').textContent = result.caution;
  $('caution').hidden = !result.caution;
}

/// The microRNA box keeps what the window's filter keeps, and the caret after it.
/// Says at the box what an edit dropped, as the window's note does; an empty note hides it.
function mirnaChanged() {
  const box = $('mirna');
  const typed = box.value;
  const filtered = module.filterMirna(typed);
  if (filtered !== typed) box.value = filtered;
  $('length').textContent = `${filtered.length} nt`;
  $('design').disabled = filtered.length < module.minDesignLength;
  $('design').title = $('design').disabled ? module.tooShortHint : '';
  showInputNote([headersNote, module.droppedLettersNote(typed)].filter(Boolean).join('\n'));
  headersNote = '';
  clearResults();
  if (chosenName && box.dataset.sequence !== filtered) chosenName = '';
}

function showInputNote(note) {
  const shown = $('input-note');
  clearTimeout(noteTimer);
  shown.textContent = note;
  shown.hidden = !note;
  $('mirna').title = note;
  if (note) noteTimer = setTimeout(() => { shown.hidden = true; }, NoteTime);
}

/// A pasted FASTA record gives its sequence alone, its header line left out and said.
function pasteIntoMirna(event) {
  const left = module.leaveOutHeaders(event.clipboardData.getData('text/plain'));
  if (!left.note) return;
  event.preventDefault();
  const box = $('mirna');
  box.setRangeText(left.text, box.selectionStart, box.selectionEnd, 'end');
  headersNote = left.note;
  mirnaChanged();
}

// ---- names -----------------------------------------------------------------------------

function searchNames() {
  const list = $('name-results');
  list.textContent = '';
  const query = $('name-search').value.trim();
  if (!query) return;
  for (const entry of JSON.parse(engine.searchNames(query, 30))) {
    const item = element('li', `${entry.name}  ${entry.sequence}`);
    item.tabIndex = 0;
    item.dataset.name = entry.name;
    const choose = () => {
      $('mirna').value = entry.sequence;
      mirnaChanged();
      chosenName = entry.name;
      $('mirna').dataset.sequence = $('mirna').value;
      design();
    };
    item.addEventListener('click', choose);
    item.addEventListener('keydown', (event) => { if (event.key === 'Enter') choose(); });
    list.appendChild(item);
  }
}

async function loadReference(bytes, name) {
  module.FS.mkdirTree('/reference');
  const path = `/reference/${name.replace(/[^\w.-]/g, '_')}`;
  module.FS.writeFile(path, bytes);
  try {
    const held = JSON.parse(engine.loadReference(path, name));
    $('reference-held').textContent = `参考集 ${name}：${held.entries} 条，${held.species}`;
  } catch (error) {
    showMessage(`参考集无法读取：${error.message}`);
  } finally {
    module.FS.unlink(path);
  }
}

// ---- the panel -------------------------------------------------------------------------

/// Shows the panel the engine designed from `designed()`, a list pasted or a file opened.
function showPanel(designed) {
  const refusals = $('panel-refusals');
  refusals.textContent = '';
  let panel;
  try {
    panel = JSON.parse(designed());
  } catch (error) {
    refusals.appendChild(element('p', errorText(error), 'message'));
    return;
  }
  for (const r of panel.refusals) {
    refusals.appendChild(element('p', `${r.origin}：${errorText(r.refusal)}`, 'message'));
  }
  const table = $('panel-table');
  table.replaceWith(Object.assign(tableOf(panel.header, panel.rows), { id: 'panel-table' }));
  const any = panel.rows.length > 0;
  $('download-xlsx').disabled = $('download-tsv').disabled = !any;
  $('pool-check').disabled = panel.rows.length < 2;
  $('heat-map').textContent = $('pool-pairs').textContent = $('pool-summary').textContent = '';
}

/// Severity is the worst share of threshold of two assays: 1 and above warns.
function heatColour(severity) {
  if (severity >= 1) return 'rgb(200, 30, 30)';
  const t = Math.max(0, Math.min(1, severity));
  return `rgb(255, ${Math.round(255 - 120 * t)}, ${Math.round(255 - 220 * t)})`;
}

function checkPool() {
  let pool;
  try {
    pool = JSON.parse(engine.checkPool($('preamp').checked, Number($('pool-size').value) || 1));
  } catch (error) {
    $('pool-summary').textContent = errorText(error);
    return;
  }
  const n = pool.labels.length;
  const warning = pool.pairs.filter((p) => p.warns).length;
  const pools = Math.max(...pool.pools);
  $('pool-summary').textContent =
      `${n} 个检测，${warning} 对会警告，${pool.pairs.length - warning} 对接近阈值；` +
      `可分成 ${pools} 个池（每个检测的池号见热图左侧）。`;
  const map = element('table');
  const head = map.insertRow();
  head.appendChild(element('th', ''));
  pool.labels.forEach((_, j) => head.appendChild(element('th', String(j + 1))));
  for (let i = 0; i < n; ++i) {
    const row = map.insertRow();
    row.appendChild(element('th', `${i + 1}. ${pool.labels[i]}（池 ${pool.pools[i]}）`));
    for (let j = 0; j < n; ++j) {
      const cell = row.insertCell();
      const severity = pool.severity[i * n + j];
      cell.style.background = i === j ? '#eee' : heatColour(severity);
      cell.title = `${pool.labels[i]} × ${pool.labels[j]}：阈值的 ${(severity * 100).toFixed(0)} %，` +
                   `最高 Tm ${pool.worstTm[i * n + j].toFixed(1)} °C`;
    }
  }
  $('heat-map').textContent = '';
  $('heat-map').appendChild(map);
  $('pool-pairs').textContent = '';
  $('pool-pairs').appendChild(tableOf(
      ['检查', '第一个', '第二个', 'Tm (°C)', 'ΔG', '被占比例', '判断', '原因', '结构'],
      pool.pairs.map((p, i) => [p.check, p.first, p.second, p.tm.toFixed(2), p.dG.toFixed(2),
                                `${(p.fraction * 100).toPrecision(2)} %`, p.warns ? '警告' : '接近',
                                p.reason, element('pre', pool.drawings[i].join('\n'), 'drawing')])));
}

function download(bytes, name, type) {
  const link = element('a');
  link.href = URL.createObjectURL(new Blob([bytes], { type }));
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 0);
}

// ---- start -----------------------------------------------------------------------------

async function fetchBytes(path) {
  const response = await fetch(path);
  if (!response.ok) throw new Error(`${path}: ${response.status}`);
  return new Uint8Array(await response.arrayBuffer());
}

/// Primer3's tables into the folder the engine reads them from.
function writeTables(files) {
  module.FS.mkdirTree(module.parameterFolder);
  for (const [name, bytes] of files) module.FS.writeFile(`${module.parameterFolder}/${name}`, bytes);
}

/// Opens the engine on the tables written: from here on the page designs (body's
/// data-usable); data-ready follows once the reference set is read too.
function openEngine() {
  engine = module.openEngine();
  $('mirna').disabled = false;
  setStatus('就绪。');
  document.body.dataset.usable = 'true';
}

/// The names of Primer3's tables beside the page; null where the browser lets the page read
/// nothing beside it (a file:// address).
async function fetchTableNames() {
  try {
    return new TextDecoder().decode(await fetchBytes('primer3_config/files.txt'))
        .split('\n').filter(Boolean);
  } catch (error) {
    return null;
  }
}

async function start() {
  // The files are fetched while the engine compiles, which holds the page's thread: their
  // requests are all made before it starts.
  const reference = fetchBytes(ReferenceFile).catch(() => null);
  const names = await fetchTableNames();
  const tables = names && Promise.all(
      names.map(async (name) => [name, await fetchBytes(`primer3_config/${name}`)]));
  module = await LoopwrightEngine();
  // The stem-loop the designs use, shown as the window shows it.
  $('stem-loop').value = module.defaultStemLoop;
  $('stem-loop-length').textContent = `${module.defaultStemLoop.length} nt`;
  $('mirna').addEventListener('input', mirnaChanged);
  $('mirna').addEventListener('paste', pasteIntoMirna);
  $('design').title = module.tooShortHint;
  $('design').addEventListener('click', design);
  $('mirna').addEventListener('keydown', (event) => {
    if (event.key === 'Enter' && !$('design').disabled) design();
  });
  $('clear').addEventListener('click', () => {
    $('mirna').value = '';
    chosenName = '';
    mirnaChanged();
  });
  $('name-search').addEventListener('input', searchNames);
  $('reference-file').addEventListener('change', async (event) => {
    const file = event.target.files[0];
    if (file) await loadReference(new Uint8Array(await file.arrayBuffer()), file.name);
    searchNames();
  });
  // An opened list is read by the engine, in whatever encoding the file has, or gzipped.
  $('panel-file').addEventListener('change', async (event) => {
    const file = event.target.files[0];
    if (!file) return;
    const path = '/panel-list';
    module.FS.writeFile(path, new Uint8Array(await file.arrayBuffer()));
    $('panel-list').value = '';
    try {
      showPanel(() => engine.designPanelFile(path, file.name));
    } finally {
      module.FS.unlink(path);
      event.target.value = '';
    }
  });
  $('panel-design').addEventListener('click',
                                     () => showPanel(() => engine.designPanel($('panel-list').value, '列表')));
  $('pool-check').addEventListener('click', checkPool);
  $('download-xlsx').addEventListener('click', () => download(
      engine.panelXlsx(), 'loopwright.xlsx',
      'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet'));
  $('download-tsv').addEventListener('click', () => download(
      engine.panelTsv(), 'loopwright.tsv', 'text/tab-separated-values'));
  $('tables-folder').addEventListener('change', async (event) => {
    const files = [];
    for (const file of event.target.files) {
      if (/\.d[hs]$/.test(file.name)) files.push([file.name, new Uint8Array(await file.arrayBuffer())]);
    }
    try {
      writeTables(files);
      openEngine();
      $('tables-picker').hidden = true;
      document.body.dataset.ready = 'true';
    } catch (error) {
      setStatus(`Primer3 参数表无法读取：${error.message}`);
    }
  });
  $('mirna').disabled = true;

  if (!tables) {
    setStatus('无法读取页面旁边的文件（从 file:// 打开时浏览器不允许）。');
    $('tables-picker').hidden = false;
    return;
  }
  writeTables(await tables);
  openEngine();
  const bytes = await reference;
  if (bytes) await loadReference(bytes, ReferenceFile);
  document.body.dataset.ready = 'true';
}

start().catch((error) => setStatus(`设计引擎无法启动：${error.message}`));
