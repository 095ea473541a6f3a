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

// Milliseconds from the start of navigation until the left list holds its rows and takes a
// click: for the test page, once its script has shown the window (the first state, which the
// program wrote into the page; clicks wait for the core); for the plain page,
// once it is parsed.
async function firstInteraction(file, ready) {
  const page = await browser.newPage();
  await page.goto("file://" + file, { waitUntil: "domcontentloaded" });
  await page.waitForFunction(ready, { polling: "raf" });
  const ms = await page.evaluate(() => performance.now());
  await page.close();
  return ms;
}

// Milliseconds from the start of navigation until a click on the right list, made as soon
// as the lists are shown, is answered: the core has selected the row.
async function firstAnswer(file) {
  const page = await browser.newPage();
  await page.goto("file://" + file, { waitUntil: "domcontentloaded" });
  await page.waitForFunction(testReady, { polling: "raf" });
  await page.evaluate(() => document.querySelector("#list1 li:nth-child(2)").click());
  await page.waitForFunction(() => document.querySelector("#list1 li:nth-child(2)").getAttribute("aria-selected") === "true", { polling: "raf" });
  const ms = await page.evaluate(() => performance.now());
  await page.close();
  return ms;
}

const median = (values) => values.sort((a, b) => a - b)[Math.floor(values.length / 2)];
const measure = async (file, ready, how = firstInteraction) => {
  await how(file, ready); // the first run warms the browser's caches
  const times = [];
  for (let i = 0; i < runs; ++i) times.push(await how(file, ready));
  return median(times);
};
const testReady = () => !document.getElementById("test").hidden && document.querySelectorAll("#list0 li").length > 0;
const plainReady = () => document.querySelectorAll("ul li").length > 0;

const page1 = await measure(withoutPictures, testReady);
const page2 = await measure(withPictures, testReady);
const plain1 = await measure(plain, plainReady);
const answer1 = await measure(withoutPictures, null, firstAnswer);
console.log(`first interaction, median of ${runs} in headless Chromium:`);
console.log(`  test page without pictures: ${page1.toFixed(0)} ms (${(page1 / plain1).toFixed(2)}× the plain page)`);
console.log(`  test page with pictures:    ${page2.toFixed(0)} ms (${(page2 / plain1).toFixed(2)}×)`);
console.log(`  plain page, no script:      ${plain1.toFixed(0)} ms`);
console.log(`  first click answered by the core, page without pictures: ${answer1.toFixed(0)} ms`);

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
