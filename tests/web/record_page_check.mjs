// The service's browser pages in a real headless Chromium (the Debian package), driven through
// the DevTools protocol, and their markup checked against the HTML standard (html-validate):
//
//   node record_page_check.mjs BASE_URL HOSTILE_LIBRARY HOSTILE_TEXT_FILE
//
// BASE_URL is a running velmora-service with demo data; HOSTILE_LIBRARY is a library whose one
// drawn commitment holds the text in HOSTILE_TEXT_FILE (markup). Prints one line per failed
// check and exits 1 when any failed. CHROMIUM names the browser (default /usr/bin/chromium).
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { HtmlValidate } from 'html-validate';
import puppeteer from 'puppeteer-core';

const require = createRequire(import.meta.url);
// Conformance to the HTML standard only (no style preferences).
const validator = new HtmlValidate({ extends: ['html-validate:standard'] });
const axeSource = readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

const [baseUrl, hostileLibrary, hostileTextFile] = process.argv.slice(2);
const hostileText = readFileSync(hostileTextFile, 'utf8');
const failures = [];
const check = (ok, what) => {
  if (!ok) failures.push(what);
};

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  // Root in a container has no user namespaces for the sandbox.
  args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage'],
});

// One tab for every page (a new tab costs seconds on a busy machine); every console error,
// script error, failed or refused request and dialog is recorded as a failure of the page
// shown at that moment.
const page = await browser.newPage();
let where = '';
page.on('console', (message) => {
  if (message.type() === 'error') failures.push(`${where}: console error: ${message.text()}`);
});
page.on('pageerror', (error) => failures.push(`${where}: script error: ${error.message}`));
page.on('requestfailed', (request) =>
  failures.push(`${where}: blocked or failed: ${request.url()} ${request.failure()?.errorText}`));
page.on('response', (response) => {
  if (response.status() >= 400) failures.push(`${where}: ${response.status()} for ${response.url()}`);
});
page.on('dialog', async (dialog) => {
  failures.push(`${where}: a dialog opened: ${dialog.message()}`);
  await dialog.dismiss();
});

async function open(path, width) {
  where = `${path} at ${width}px`;
  await page.setViewport({ width, height: 900 });
  // The pages hold no script: once loaded, every resource they name has been asked for.
  const response = await page.goto(baseUrl + path, { waitUntil: 'load' });
  // A page seen before is revalidated: 304, then shown from the browser's cache.
  check([200, 304].includes(response.status()), `${where}: status ${response.status()}`);
  check(response.headers()['content-security-policy'] === "default-src 'self'",
        `${where}: Content-Security-Policy is ${response.headers()['content-security-policy']}`);
}

// The markup as the service sent it, checked against the HTML standard.
async function validate(path) {
  const html = await (await fetch(baseUrl + path)).text();
  const report = await validator.validateString(html);
  for (const result of report.results) {
    for (const m of result.messages) failures.push(`${path}: not valid HTML: ${m.line}:${m.column} ${m.ruleId}: ${m.message}`);
  }
}

async function accessibilityViolations() {
  // Evaluated through the DevTools protocol, which the page's policy does not govern.
  await page.evaluate(axeSource);
  const result = await page.evaluate(() => axe.run(document, { resultTypes: ['violations'] }));
  return result.violations
    .filter((v) => v.impact === 'serious' || v.impact === 'critical')
    .map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}

// `audit`: run axe-core too (seconds per page; the pages share one frame and stylesheet).
async function pageChecks(path, width, audit) {
  await open(path, width);
  if (audit) {
    await validate(path);
    for (const violation of await accessibilityViolations()) {
      failures.push(`${where}: accessibility: ${violation}`);
    }
  }
  const overflow = await page.evaluate(
    () => document.documentElement.scrollWidth - document.documentElement.clientWidth);
  check(overflow <= 0, `${where}: wider than the window by ${overflow}px`);
  const styled = await page.evaluate(
    () => getComputedStyle(document.querySelector('main')).maxWidth !== 'none');
  check(styled, `${where}: the stylesheet did not apply`);
}

// The digest of a listed entry recomputed here, three ways: from the revealed fields (by the
// game's formula: the current game's message starts with "current" and a line feed), from the
// Base64 bytes the page shows, and by running the page's own shell command. `scored`: the hits
// shown are recounted from the text's selected numbers and the drawn ones.
async function digestChecks(scored = false) {
  const entry = await page.evaluate(() => {
    const item = [...document.querySelectorAll('ol.entries > li')].find((li) => li.querySelector('.nonce'));
    if (!item) return null;
    return {
      period: item.querySelector('h3').textContent.replace(/[^0-9]/g, ''),
      digest: item.querySelector('.digest').textContent,
      text: item.querySelector('.text').textContent,
      nonce: item.querySelector('.nonce').textContent,
      bytes: item.querySelector('pre.bytes').textContent,
      command: item.querySelector('pre.command').textContent,
      drawn: item.querySelector('.digits').textContent,
      hitsShown: item.textContent.match(/命中 (\d+) 位/)?.[1],
    };
  });
  if (!entry) {
    failures.push(`${where}: no drawn entry listed`);
    return;
  }
  const address = new URL(page.url());
  const library = address.searchParams.get('library') ?? '1';
  const game = address.searchParams.get('game') ?? 'original';
  const prefix = game === 'current' ? 'current\n' : '';
  const message = Buffer.concat([
    Buffer.from(`${prefix}${entry.period}\n${library}\n${entry.text}`, 'utf8'),
    Buffer.from(entry.nonce, 'hex'),
  ]);
  const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');
  check(sha256(message) === entry.digest,
        `${where}: period ${entry.period}: the fields hash to ${sha256(message)}, not ${entry.digest}`);
  check(Buffer.from(entry.bytes, 'base64').equals(message),
        `${where}: period ${entry.period}: the Base64 bytes are not the hashed message`);
  const output = execFileSync('sh', ['-c', entry.command], { encoding: 'utf8' });
  check(output.startsWith(`${entry.digest}  -`),
        `${where}: period ${entry.period}: the page's command printed ${output.trim()}`);
  if (scored) {
    // The original game's numbers are digits written together, the current game's apart.
    const drawn = game === 'current' ? entry.drawn.trim().split(/\s+/) : [...entry.drawn.trim()];
    const selected = entry.text.split('|').slice(0, 7).map((record) => record.split('*')[0]);
    const hits = selected.filter((number, position) => number === drawn[position]).length;
    check(drawn.length === 7 && String(hits) === entry.hitsShown,
          `${where}: period ${entry.period}: ${entry.hitsShown} hits shown, ${hits} counted from ${selected} and ${drawn}`);
  }
}

try {
  for (const width of [360, 1280]) {
    await pageChecks('/record', width, width === 1280);
    await digestChecks(true);
    await pageChecks('/', width, width === 360);
  }
  // The current game's record (the demo's default library), its own formula and scoring.
  await pageChecks('/record?game=current', 360, false);
  await validate('/record?game=current');
  await digestChecks(true);
  const hostilePath = `/record?game=original&library=${hostileLibrary}`;
  await pageChecks(hostilePath, 360, false);
  await validate(hostilePath);
  const shown = await page.evaluate(() => ({
    texts: [...document.querySelectorAll('.text')].map((e) => e.textContent),
    injected: document.querySelectorAll('main script, main img, main iframe, [onerror]').length,
    title: document.title,
  }));
  check(shown.texts.includes(hostileText),
        `${where}: the hostile text is not shown as it is: ${JSON.stringify(shown.texts)}`);
  check(shown.injected === 0, `${where}: ${shown.injected} elements came from the text`);
  check(!shown.title.includes('pwned'), `${where}: the title was changed to ${shown.title}`);
  await digestChecks();
} catch (error) {
  failures.push(`the check stopped: ${error.stack}`);
} finally {
  await browser.close();
}

for (const failure of failures) console.log(failure);
console.log(failures.length === 0 ? 'all browser checks passed' : `${failures.length} failed`);
process.exit(failures.length === 0 ? 0 : 1);
