// Figures of the web page, measured (not a test): the size of the built-in herb test's page
// without and with its 21 pictures, and the time to the first interaction in headless
// Chromium against a plain HTML page with the same three lists and no script.
//
//   ZOR_PROGRAM=build/app/zor-test ZOR_SOURCE=. ZOR_OUT=build/web-figures node figures.mjs

import fs from "node:fs";
import path from "node:path";
import { execFileSync } from "node:child_process";
import puppeteer from "puppeteer-core";

const program = path.resolve(process.env.ZOR_PROGRAM ?? "");
const source = path.resolve(process.env.ZOR_SOURCE ?? "");
const out = path.resolve(process.env.ZOR_OUT ?? "web-figures");
const runs = Number(process.env.ZOR_RUNS ?? 15);
fs.mkdirSync(out, { recursive: true });

const herbs = path.join(source, "examples/bilki.zor");
const text = fs.readFileSync(herbs, "utf8");
// The same test without its pictures, beside the original so that nothing else changes.
const bare = path.join(path.dirname(herbs), ".bilki-bez-kartini.zor");
fs.writeFileSync(bare, text.replace(/^(Картина|Описание на картината):.*\n/gm, ""));
const withPictures = path.join(out, "bilki.html");
const withoutPictures = path.join(out, "bilki-bez-kartini.html");
try {
  execFileSync(program, ["--export-web", herbs, "-o", withPictures]);
  execFileSync(program, ["--export-web", bare, "-o", withoutPictures]);
} finally {
  fs.rmSync(bare);
}

// The plain page: the three lists of the herbs, as lists of buttons would be, no script.
const pairs = [...text.matchAll(/^([^#=\n:]+?)\s*=\s*(.+?)\s*$/gm)].map((m) => [m[1], m[2]]);
const escape = (s) => s.replace(/&/g, "&amp;").replace(/</g, "&lt;");
const list = (rows) => `<ul role="listbox">${rows.map((r) => `<li role="option">${escape(r)}</li>`).join("")}</ul>`;
const plain = path.join(out, "plain.html");
fs.writeFileSync(
  plain,
  `<!DOCTYPE html><html lang="bg"><head><meta charset="utf-8"><title>Билки</title></head><body>` +
    list(pairs.map((p) => p[0]).sort()) + list(pairs.map((p) => p[1]).sort()) + list([]) +
    `<button>Избрах</button><button>Върни</button><button>Оцени</button><button>Обясни</button></body></html>`,
);

const kb = (file) => (fs.statSync(file).size / 1024).toFixed(0) + " KB";
console.log(`page of bilki.zor without pictures: ${kb(withoutPictures)} (budget 400 KB)`);
console.log(`page of bilki.zor with its 21 pictures: ${kb(withPictures)} (budget 1.5 MB)`);

const browser = await puppeteer.launch({
  executablePath: process.env.ZOR_CHROMIUM ?? "/usr/bin/chromium",
  headless: true,
  args: process.getuid?.() === 0 ? ["--no-sandbox"] : [],
  protocolTimeout: 0, // a whole attempt at 2,000 pairs runs in one call
});

// The start of a page, measured inside the page from the start of navigation: a probe that
// Chromium runs before the page's own scripts watches every animation frame.
// - shown: the first frame in which the left list holds its rows, that is the first frame a
//   learner sees the lists and can click them (the test page shows the window's first state,
//   which the program wrote into the page, before its core is ready; clicks wait for it);
// - longTasks: every task of 50 ms or more on the page's main thread, during which a click
//   would not be taken: none means the page takes input from the first frame on;
// - fcp: the browser's first contentful paint;
// - answered (with click): a click on the right list's second row, made in that first frame,
//   answered: the row is selected (the test page: by its core).
// The probe's own clock is the page's: no round trip to the test driver counts.
const probe = (click) => `(() => {
  const figures = window.zorFigures = { longTasks: [] };
  new PerformanceObserver((list) => {
    for (const task of list.getEntries()) figures.longTasks.push(task.duration);
  }).observe({ type: "longtask", buffered: true });
  const test = () => document.getElementById("test");
  const shown = () => document.body && (test()
    ? !test().hidden && document.querySelectorAll("#list0 li").length > 0
    : document.querySelectorAll("ul li").length > 0);
  const row = () => document.querySelector(test() ? "#list1 li:nth-child(2)" : "ul:nth-of-type(2) li:nth-child(2)");
  const answered = () => !test() || row().getAttribute("aria-selected") === "true";
  const frame = () => {
    if (figures.shown === undefined && shown()) {
      figures.shown = performance.now();
      if (${click}) row().click();
    }
    if (figures.shown !== undefined && (!${click} || answered())) {
      figures.answered = performance.now();
      return;
    }
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
})()`;

// One start of a page. Long tasks are gathered for two seconds after the lists are shown:
// the test page has loaded its core by then and does nothing more until the learner acts.
async function start(file, click) {
  const page = await browser.newPage();
  await page.bringToFront(); // animation frames run only in the tab in front
  await page.evaluateOnNewDocument(probe(click));
  await page.goto("file://" + file, { waitUntil: "load" });
  try {
    await page.waitForFunction(() => window.zorFigures.answered !== undefined, { timeout: 10000 });
  } catch (error) {
    const seen = await page.evaluate(() => ({ figures: window.zorFigures, visibility: document.visibilityState,
      problem: document.getElementById("page-problem")?.textContent }));
    throw new Error(`${path.basename(file)} (click: ${click}) did not show its lists: ${JSON.stringify(seen)}`);
  }
  await new Promise((resolve) => setTimeout(resolve, 2000));
  const figures = await page.evaluate(() => ({
    ...window.zorFigures,
    fcp: performance.getEntriesByName("first-contentful-paint")[0].startTime,
  }));
  await page.close();
  return figures;
}

// The same as the test driver sees it: from the start of navigation until its own check that
// the lists hold their rows, made in an animation frame once the page's DOM is loaded. Each of
// its round trips waits for a turn on the page's main thread, so that it counts the core's
// loading, which a learner's click does not wait for.
async function driverSees(file) {
  const page = await browser.newPage();
  await page.goto("file://" + file, { waitUntil: "domcontentloaded" });
  await page.waitForFunction(() => (document.getElementById("test")
    ? !document.getElementById("test").hidden && document.querySelectorAll("#list0 li").length > 0
    : document.querySelectorAll("ul li").length > 0), { polling: "raf" });
  const ms = await page.evaluate(() => performance.now());
  await page.close();
  return ms;
}

// Medians of the runs, the pages taken in turn so that a busy moment of the machine falls on
// all of them alike; the first round warms the browser's caches and is not counted.
const pages = { withoutPictures, withPictures, plain };
const runsOf = Object.fromEntries(Object.keys(pages).map((name) => [name, { look: [], click: [], driver: [] }]));
for (let round = 0; round <= runs; ++round) {
  for (const [name, file] of Object.entries(pages)) {
    const look = await start(file, false);
    const click = await start(file, true);
    const driver = await driverSees(file);
    if (round === 0) continue;
    runsOf[name].look.push(look);
    runsOf[name].click.push(click);
    runsOf[name].driver.push(driver);
  }
}
const median = (values) => values.sort((a, b) => a - b)[Math.floor(values.length / 2)];
const figure = (name, what, key) => median(runsOf[name][what].map((f) => (key ? f[key] : f)));
const ms = (value) => value.toFixed(0) + " ms";
const times = (name, what, key) => `${ms(figure(name, what, key))} (${(figure(name, what, key) / figure("plain", what, key)).toFixed(2)}×)`;
const longest = (name) => Math.max(0, ...runsOf[name].look.flatMap((f) => f.longTasks), ...runsOf[name].click.flatMap((f) => f.longTasks));
console.log(`start of the page, median of ${runs} in headless Chromium (× the plain page):`);
console.log(`  first interaction (the first frame that shows the lists; no long task after it):`);
console.log(`    test page without pictures: ${times("withoutPictures", "look", "shown")}`);
console.log(`    test page with pictures:    ${times("withPictures", "look", "shown")}`);
console.log(`    plain page, no script:      ${ms(figure("plain", "look", "shown"))}`);
for (const [name, label] of [["withoutPictures", "without"], ["withPictures", "with"]]) {
  const starts = runsOf[name].look.concat(runsOf[name].click);
  const slow = starts.filter((f) => f.longTasks.length).length;
  console.log(`    tasks of 50 ms or more, page ${label} pictures: in ${slow} of ${starts.length} starts` +
    (slow ? `, the longest ${ms(longest(name))}` : ""));
}
console.log(`  first contentful paint: without pictures ${times("withoutPictures", "look", "fcp")}, with pictures ${times("withPictures", "look", "fcp")}, plain ${ms(figure("plain", "look", "fcp"))}`);
const shownThenAnswered = median(runsOf.withoutPictures.click.map((f) => f.answered - f.shown));
console.log(`  a click in that first frame answered by the core, without pictures: at ${ms(figure("withoutPictures", "click", "answered"))}, ${ms(shownThenAnswered)} after the click`);
console.log(`  as the test driver sees it (its checks wait for the core's loading): without pictures ${times("withoutPictures", "driver")}, plain ${ms(figure("plain", "driver"))}`);

// The slowest handler at 2,000 pairs: each click or key of a whole attempt, from the event to
// the page laid out again (its handler, the core's state shown, style and layout), in the page
// itself so that no round trip to Chromium counts. A frame is 16 ms.
const big = path.join(out, "dve-hiliadi.zor");
const number = (i) => String(i).padStart(4, "0");
fs.writeFileSync(big, "Заглавие: Две хиляди двойки\nУказание: Свържете всяка дума със значението ѝ.\n\n" +
  Array.from({ length: 2000 }, (_, i) => `Дума ${number(i)} = Значение ${number(i)}\nОбяснение: Обяснение ${number(i)}.\n`).join("\n"));
const bigPage = path.join(out, "dve-hiliadi.html");
execFileSync(program, ["--export-web", big, "-o", bigPage]);
const page = await browser.newPage();
await page.setViewport({ width: 1280, height: 900 });
await page.goto("file://" + bigPage);
await page.waitForFunction(() => document.querySelector("#list0 li[aria-selected=true]") && document.getElementById("said").textContent);
const slowest = await page.evaluate(() => {
  const $ = (id) => document.getElementById(id);
  const worst = {};
  const time = (what, act) => {
    const t0 = performance.now();
    act();
    document.body.getBoundingClientRect();
    (worst[what] ??= []).push(performance.now() - t0);
  };
  const row = (list, r) => $("list" + list).children[r];
  const key = (list, k) => $("list" + list).dispatchEvent(new KeyboardEvent("keydown", { key: k, bubbles: true }));
  // Every pair: a left row, its partner (right in most pairs, wrong in every seventh), "Избрах".
  for (let i = 0; $("list0").children.length; ++i) {
    const left = row(0, 0).textContent;
    time("select a left row", () => row(0, 0).click());
    const want = left.replace("Дума", "Значение");
    const rights = [...$("list1").children];
    const partner = i % 7 === 6 ? rights[rights.length - 1] : rights.find((li) => li.textContent === want) ?? rights[0];
    time("select a right row", () => partner.click());
    time("Избрах", () => $("button0").click());
    if (i % 100 === 50) {
      // Now and then one taken back and answered again.
      time("select an answer", () => row(2, $("list2").children.length - 1).click());
      time("Върни", () => $("button1").click());
      time("arrow key in a list", () => key(0, "ArrowDown"));
    }
  }
  time("Избрах (the grade waits)", () => $("button0").click());
  time("Оцени", () => $("button2").click());
  for (let r = 0; r < 50; ++r) time("review an answer", () => row(2, r * 40).click());
  time("Обясни", () => $("button3").click());
  return { worst, count: $("count").textContent };
});
await page.close();
// Per handler: the median, the 99th percentile and the slowest of its calls (a pause of the
// browser's garbage collector or of a busy machine lands on some call: the percentile shows
// whether it is the handler).
const spread = Object.entries(slowest.worst).map(([what, times]) => {
  times.sort((a, b) => a - b);
  const at = (q) => times[Math.min(times.length - 1, Math.floor(q * times.length))];
  return { what, calls: times.length, median: at(0.5), p99: at(0.99), max: times[times.length - 1] };
});
const worst = spread.reduce((a, b) => (b.p99 > a.p99 ? b : a));
console.log(`handlers at 2,000 pairs, from the event to the page laid out (the attempt ended ${slowest.count}):`);
for (const h of spread)
  console.log(`  ${h.what}: ${h.calls} calls, median ${h.median.toFixed(1)} ms, 99% within ${h.p99.toFixed(1)} ms, slowest ${h.max.toFixed(1)} ms`);
console.log(`slowest handler (99th percentile): ${worst.what}, ${worst.p99.toFixed(1)} ms (a frame: 16 ms)`);
await browser.close();
