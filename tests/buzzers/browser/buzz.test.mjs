// The buzzer page in Debian's chromium, headless, driven by puppeteer-core:
// a phone-sized page joins with the PIN, buzzes and reads what it is told,
// in step with the game that the test program runs beside it. It talks to
// that program over its standard streams: "STEP name" out, "GO" back.
// Every state of the page is saved as a screenshot.
import puppeteer from 'puppeteer-core';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';

const url = process.env.PRYX_URL;
const pin = process.env.PRYX_PIN;
const shots = process.env.PRYX_SHOTS;
const chromium = process.env.PRYX_CHROMIUM;
if (!url || !pin || !shots || !chromium) {
  console.error('PRYX_URL, PRYX_PIN, PRYX_SHOTS and PRYX_CHROMIUM must be set');
  process.exit(2);
}

const lines = createInterface({ input: process.stdin });
const waiting = [];
lines.on('line', (line) => { const next = waiting.shift(); if (next) next(line.trim()); });
function step(name) {
  console.log('STEP ' + name);
  return new Promise((resolve, reject) => {
    waiting.push((answer) => (answer === 'GO' ? resolve() : reject(new Error('the game said: ' + answer))));
  });
}

// As the machine's chromium needs it: no background traffic, a fresh
// profile, and no sandbox only where it cannot run as root.
const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const profile = mkdtempSync(join(tmpdir(), 'pryx-chromium-'));

const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args, userDataDir: profile });
let failed = false;
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 1 });
  const problems = [];
  page.on('pageerror', (error) => problems.push(String(error)));
  page.on('console', (message) => { if (message.type() === 'error') problems.push(message.text()); });
  const text = (selector) => page.$eval(selector, (e) => e.textContent);
  const statusIs = (wanted) => page.waitForFunction(
    (w) => document.getElementById('status').textContent === w, { timeout: 10000 }, wanted);
  const shot = (name) => page.screenshot({ path: join(shots, 'page-' + name + '.png') });

  await page.goto(url, { waitUntil: 'load' });
  await shot('1-pin');
  await page.type('#pin', '0000');
  await page.click('#pinButton');
  await page.waitForFunction(() => document.getElementById('pinMessage').textContent.includes('not right'),
    { timeout: 10000 });
  await shot('2-wrong-pin');

  await page.$eval('#pin', (e) => { e.value = ''; });
  await page.type('#pin', pin);
  await page.click('#pinButton');
  await page.waitForSelector('#teamList button', { visible: true, timeout: 10000 });
  await page.type('#nickname', '<b>Ada</b>');
  await shot('3-team');
  const teams = await page.$$eval('#teamList button', (list) => list.map((b) => b.textContent));
  if (teams.join(',') !== 'Team 1,Team 2') throw new Error('teams offered: ' + teams.join(','));
  await page.click('#teamList button:nth-child(2)');
  await statusIs('Waiting for the next clue');
  if ((await text('#myName')) !== '<b>Ada</b>') throw new Error('the nickname is not shown as text');
  if (await page.$('#myName b')) throw new Error('the nickname became markup');
  await shot('4-waiting');

  await page.tap('#buzz'); // too early
  await statusIs('Too early! Locked for a moment');
  await shot('5-too-early');
  await statusIs('Waiting for the next clue');

  await step('joined'); // the game opens a clue
  await statusIs('Buzz now!');
  await shot('6-open');
  await page.tap('#buzz');
  await statusIs('You buzzed first!');
  await shot('7-won');

  await step('buzzed'); // the host says wrong: the others may buzz
  await statusIs('Your team sits out this clue');
  await shot('8-sits-out');

  // Dropped and back: the page reconnects by itself with its token, in the
  // same team; the PIN is kept nowhere.
  const kept = await page.evaluate(() => [sessionStorage.getItem('pryxBuzzer'), localStorage.getItem('pryxBuzzer')]);
  const session = JSON.parse(kept[0] || '{}');
  if (!/^[A-Za-z0-9_-]{22}$/.test(session.token || '')) throw new Error('no token kept: ' + kept[0]);
  if ('pin' in session || kept[1] !== null) throw new Error('the PIN was stored: ' + kept.join(' '));
  await page.evaluate(() => window.dispatchEvent(new Event('offline')));
  await page.reload({ waitUntil: 'load' });
  await statusIs('Your team sits out this clue');
  if ((await text('#myTeam')) !== 'Team 2') throw new Error('the team was lost on reconnecting');

  await step('reconnected'); // the reply is shown
  await statusIs('The reply is on the TV');
  await shot('9-reply');
  if (problems.length) throw new Error('page errors: ' + problems.join('; '));
  console.log('RESULT won as Team 2, sat out after the wrong reply, kept the team across a reload');
} catch (error) {
  failed = true;
  console.error(String(error && error.stack ? error.stack : error));
} finally {
  await browser.close();
  rmSync(profile, { recursive: true, force: true });
  lines.close();
}
process.exit(failed ? 1 : 0);
