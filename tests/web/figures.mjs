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
});

// Milliseconds from the start of navigation until the left list holds its rows and takes a
// click: for the test page, once its script has shown the core's state; for the plain page,
// once it is parsed.
async function firstInteraction(file, ready) {
  const page = await browser.newPage();
  await page.goto("file://" + file, { waitUntil: "domcontentloaded" });
  await page.waitForFunction(ready, { polling: "raf" });
  const ms = await page.evaluate(() => performance.now());
  await page.close();
  return ms;
}

const median = (values) => values.sort((a, b) => a - b)[Math.floor(values.length / 2)];
const measure = async (file, ready) => {
  await firstInteraction(file, ready); // the first run warms the browser's caches
  const times = [];
  for (let i = 0; i < runs; ++i) times.push(await firstInteraction(file, ready));
  return median(times);
};
const testReady = () => !document.getElementById("test").hidden && document.querySelectorAll("#list0 li").length > 0;
const plainReady = () => document.querySelectorAll("ul li").length > 0;

const page1 = await measure(withoutPictures, testReady);
const page2 = await measure(withPictures, testReady);
const plain1 = await measure(plain, plainReady);
console.log(`first interaction, median of ${runs} in headless Chromium:`);
console.log(`  test page without pictures: ${page1.toFixed(0)} ms`);
console.log(`  test page with pictures:    ${page2.toFixed(0)} ms`);
console.log(`  plain page, no script:      ${plain1.toFixed(0)} ms`);
await browser.close();
