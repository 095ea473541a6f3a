// The learner's test as a web page (zor-test --export-web), driven in Debian's Chromium:
// the pages are made by the program from the examples and from small fixtures, opened from
// disk, and used with the mouse and the keyboard as a learner would.
//
//   ZOR_PROGRAM=build/app/zor-test ZOR_SOURCE=. ZOR_OUT=build/web-tests node --test page_test.mjs
//
// ZOR_OUT receives the pages, the screenshots (phone and desktop width) and the downloads.

import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import { createRequire } from "node:module";
import puppeteer from "puppeteer-core";

const require = createRequire(import.meta.url);
const program = path.resolve(process.env.ZOR_PROGRAM ?? "");
const source = path.resolve(process.env.ZOR_SOURCE ?? "");
const out = path.resolve(process.env.ZOR_OUT ?? "web-tests");
const chromium = process.env.ZOR_CHROMIUM ?? "/usr/bin/chromium";
const axeSource = fs.readFileSync(require.resolve("axe-core/axe.min.js"), "utf8");

let browser;

before(async () => {
  assert.ok(fs.existsSync(program), `the program is missing: ${program}`);
  assert.ok(fs.existsSync(chromium), `Chromium is missing: ${chromium} (apt-get install chromium)`);
  fs.rmSync(out, { recursive: true, force: true });
  fs.mkdirSync(out, { recursive: true });
  browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    // Root in a container has no user namespaces for Chromium's sandbox.
    args: process.getuid?.() === 0 ? ["--no-sandbox"] : [],
    // A learner's desktop session has a locale; with none at all (as CI runs the program)
    // the record never arrived in the downloads folder under its Cyrillic name.
    env: { ...process.env, LANG: process.env.LANG || "C.UTF-8" },
  });
});

after(async () => {
  await browser?.close();
});

function zorTest(...args) {
  return execFileSync(program, args, { encoding: "utf8", stdio: ["ignore", "pipe", "pipe"] });
}

// The page of a test file, as the program writes it.
function exportPage(testFile, name) {
  const page = path.join(out, name + ".html");
  zorTest("--export-web", testFile, "-o", page);
  return page;
}

// A fixture test written into ZOR_OUT.
function fixture(name, text) {
  const file = path.join(out, name + ".zor");
  fs.writeFileSync(file, text);
  return file;
}

// Opens a page from disk; every request that is not the page itself is kept, to be refused.
async function open(file, width = 1280, height = 900, using = browser) {
  const page = await using.newPage();
  await page.setViewport({ width, height });
  page.requests = [];
  page.errors = [];
  page.on("request", (r) => {
    const url = r.url();
    if (!url.startsWith("file:") && !url.startsWith("data:") && !url.startsWith("blob:"))
      page.requests.push(url);
  });
  page.on("pageerror", (e) => page.errors.push(e.message));
  await page.goto("file://" + file);
  await page.waitForFunction(
    () => !document.getElementById("test").hidden || !document.getElementById("learner").hidden,
  );
  return page;
}

// What the learner sees, read from the page.
function shown(page) {
  return page.evaluate(() => {
    const $ = (id) => document.getElementById(id);
    const list = (i) => {
      const rows = [...$("list" + i).children];
      return {
        rows: rows.map((li) => li.textContent),
        selected: rows.findIndex((li) => li.getAttribute("aria-selected") === "true"),
      };
    };
    const indicator = $("indicator");
    return {
      lists: [list(0), list(1), list(2)],
      buttons: [0, 1, 2, 3].map((i) => ({ caption: $("button" + i).textContent, enabled: !$("button" + i).disabled })),
      count: $("count").textContent,
      explanation: $("explanation").value,
      indicator: {
        visible: !indicator.hidden,
        text: indicator.textContent,
        back: getComputedStyle(indicator).backgroundColor,
        name: indicator.getAttribute("aria-label"),
      },
      said: $("said").textContent,
      problem: $("page-problem").textContent,
    };
  });
}

async function selectRow(page, list, text) {
  const rows = (await shown(page)).lists[list].rows;
  const row = rows.indexOf(text);
  assert.notEqual(row, -1, `"${text}" is not in list ${list}: ${rows.join(" | ")}`);
  await page.click(`#list${list} li:nth-child(${row + 1})`);
}

async function pair(page, left, right) {
  await selectRow(page, 0, left);
  await selectRow(page, 1, right);
  await page.click("#button0");
}

async function axeViolations(page) {
  await page.evaluate(axeSource);
  return page.evaluate(async () => {
    const result = await window.axe.run(document);
    return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`);
  });
}

const figures = [
  ["Триъгълник", "Три страни и три ъгъла"],
  ["Квадрат", "Четири равни страни и четири прави ъгъла"],
  ["Правоъгълник", "Срещуположните страни са равни, всички ъгли са прави"],
  ["Ромб", "Четири равни страни, ъглите не са непременно прави"],
  ["Трапец", "Точно две от страните са успоредни"],
  ["Кръг", "Всички точки са на еднакво разстояние от центъра"],
];

test("pairs, takes back, grades, reviews and explains as the window does", async () => {
  const page = await open(exportPage(path.join(source, "examples/figuri.zor"), "figuri"));
  let s = await shown(page);
  assert.equal(s.count, "Оставащи:");
  assert.deepEqual(s.buttons.map((b) => b.caption), ["Избрах", "Върни", "Оцени", "Обясни"]);
  assert.equal(s.buttons[2].enabled, false);
  assert.match(s.explanation, /^Свържете всяка фигура с описанието ѝ\.\nВдясно има повече описания/);

  await pair(page, "Квадрат", "Четири равни страни и четири прави ъгъла");
  s = await shown(page);
  assert.deepEqual(s.lists[2].rows, ["Квадрат Четири равни страни и четири прави ъгъла"]);
  assert.ok(!s.lists[0].rows.includes("Квадрат"));
  assert.equal(s.count, "Остават: 5");
  assert.match(s.said, /Записан отговор: Квадрат Четири равни страни и четири прави ъгъла\./);

  await selectRow(page, 2, "Квадрат Четири равни страни и четири прави ъгъла");
  await page.click("#button1");
  s = await shown(page);
  assert.deepEqual(s.lists[2].rows, []);
  assert.equal(s.lists[0].rows.length, 6);
  assert.ok(s.lists[1].rows.includes("Четири равни страни и четири прави ъгъла"));
  assert.equal(s.count, "Остават: 6");
  assert.match(s.said, /Върнат отговор: Квадрат Четири равни страни и четири прави ъгъла\./);

  // Five right, the rhombus wrong. "Оцени" follows its rule (answers three times the right
  // expressions left: 6 answers, 2 left) on the press that records the last pair, as in
  // the window.
  for (const [left, right] of figures.filter(([l]) => l !== "Ромб")) await pair(page, left, right);
  s = await shown(page);
  assert.equal(s.buttons[2].enabled, false);
  await pair(page, "Ромб", "Пет страни и пет ъгъла");
  s = await shown(page);
  assert.equal(s.count, "Остават: 0");
  assert.equal(s.buttons[2].enabled, true);
  assert.deepEqual(s.lists[2].rows.length, 6);
  assert.match(s.said, /„Оцени“ вече е достъпен\./);

  await page.click("#button2");
  s = await shown(page);
  assert.equal(s.count, "Верни: 83%");
  assert.match(s.said, /Верни: 83%\./);
  assert.deepEqual(s.buttons.map((b) => b.enabled), [false, false, false, true]);
  assert.equal(s.lists[2].selected, 0);
  assert.equal(s.indicator.visible, true);
  const first = s.lists[2].rows[0];
  const firstRight = figures.some(([l, r]) => first === `${l} ${r}`);
  assert.equal(s.indicator.text, firstRight ? "ДА" : "НЕ");

  // The review: ДА in green, НЕ in red, and in words for a screen reader.
  await selectRow(page, 2, "Ромб Пет страни и пет ъгъла");
  s = await shown(page);
  assert.deepEqual(s.indicator, { ...s.indicator, text: "НЕ", back: "rgb(255, 0, 0)", name: "Проверка на отговора: грешен" });
  assert.match(s.said, /НЕ, грешен отговор\./);
  await selectRow(page, 2, "Кръг Всички точки са на еднакво разстояние от центъра");
  s = await shown(page);
  assert.deepEqual(s.indicator, { ...s.indicator, text: "ДА", back: "rgb(0, 255, 0)", name: "Проверка на отговора: верен" });

  await page.click("#button3");
  s = await shown(page);
  assert.equal(
    s.explanation,
    '\n"Кръг" е във връзка с "Всички точки са на еднакво разстояние от центъра"\n' +
      "Разстоянието от центъра до окръжността е радиусът r.",
  );
  assert.match(s.said, /Обяснение: "Кръг" е във връзка с/);
  assert.deepEqual(page.requests, []);
  assert.deepEqual(page.errors, []);

  // The graded window as a learner leaves it, at a desktop's and at a phone's width.
  await page.screenshot({ path: path.join(out, "figuri-desktop.png"), fullPage: true });
  assert.deepEqual(await axeViolations(page), []);
  await page.setViewport({ width: 390, height: 844 });
  const boxes = await page.evaluate(() =>
    [0, 1, 2].map((i) => document.getElementById("list" + i).getBoundingClientRect().toJSON()),
  );
  assert.ok(boxes[1].top >= boxes[0].bottom, "on a phone the lists stand one under another");
  assert.ok(boxes.every((b) => b.right <= 390), "nothing wider than the phone");
  await page.screenshot({ path: path.join(out, "figuri-phone.png"), fullPage: true });
  assert.deepEqual(await axeViolations(page), []);
  await page.close();
});

test("'Обясни' before the grade records the pair, explains it and hands the focus to the text", async () => {
  const page = await open(path.join(out, "figuri.html"));
  await selectRow(page, 0, "Триъгълник");
  await selectRow(page, 1, "Пет страни и пет ъгъла");
  await page.focus("#button3");
  await page.keyboard.press("Enter");
  const s = await shown(page);
  assert.deepEqual(s.lists[2].rows, ["Триъгълник Пет страни и пет ъгъла"]);
  assert.equal(s.buttons[3].enabled, false);
  assert.equal(s.explanation, '\n"Триъгълник" е във връзка с "Три страни и три ъгъла"\nСборът от ъглите на всеки триъгълник е 180°.');
  assert.equal(await page.evaluate(() => document.activeElement.id), "explanation");
  await page.close();
});

test("the keyboard alone records a pair", async () => {
  const page = await open(path.join(out, "figuri.html"));
  await page.focus("#list0");
  await page.keyboard.press("End"); // Триъгълник, the last in sorted order
  await page.keyboard.press("Tab");
  await page.keyboard.press("End"); // the last right expression
  await page.keyboard.press("Tab");
  await page.keyboard.press("Tab"); // past the answers to "Избрах"
  assert.equal(await page.evaluate(() => document.activeElement.id), "button0");
  await page.keyboard.press("Enter");
  const s = await shown(page);
  assert.deepEqual(s.lists[2].rows, ["Триъгълник Шест равни страни и шест равни ъгъла"]);
  // On from there in the window's order: "Върни", "Оцени" (disabled, so passed by), the
  // explanation, "Обясни", the picture.
  const order = [];
  for (let i = 0; i < 4; ++i) {
    await page.keyboard.press("Tab");
    order.push(await page.evaluate(() => document.activeElement.id));
  }
  assert.deepEqual(order, ["button1", "explanation", "button3", "preview"]);
  await page.close();
});

test("the picture and its window show the picture, named without the partner", async () => {
  const page = await open(path.join(out, "figuri.html"));
  await selectRow(page, 0, "Кръг");
  const preview = await page.evaluate(() => ({
    src: document.getElementById("preview-image").getAttribute("src") ?? "",
    hidden: document.getElementById("preview-image").hidden,
    name: document.getElementById("preview").getAttribute("aria-label"),
  }));
  assert.equal(preview.hidden, false);
  assert.match(preview.src, /^data:image\/png;base64,/);
  assert.equal(preview.name, "Син кръг с отбелязан център и радиус r.");

  await page.click("#preview");
  const window = await page.evaluate(() => {
    const img = document.getElementById("picture-image");
    return {
      visible: !document.getElementById("picture-window").hidden,
      caption: document.getElementById("picture-caption").textContent,
      natural: [img.naturalWidth, img.naturalHeight],
      shownAt: [img.width, img.height],
      focused: document.activeElement.id,
    };
  });
  assert.equal(window.visible, true);
  assert.equal(window.caption, "Геометрични фигури - картина");
  assert.deepEqual(window.natural, window.shownAt, "the picture is stored at the size it is shown");
  assert.equal(window.focused, "picture-close");
  await page.screenshot({ path: path.join(out, "figuri-picture.png") });
  await page.keyboard.press("Escape");
  assert.equal(await page.evaluate(() => document.getElementById("picture-window").hidden), true);

  // A left expression without a picture: the preview is empty and says so.
  await selectRow(page, 0, "Ромб");
  assert.equal(await page.evaluate(() => document.getElementById("preview-image").hidden), true);
  assert.equal(await page.evaluate(() => document.getElementById("preview").getAttribute("aria-label")), "Картина: няма");
  await page.close();

  // The herbs: no picture's name gives its partner away.
  const herbs = await open(exportPage(path.join(source, "examples/bilki.zor"), "bilki"));
  const text = fs.readFileSync(path.join(source, "examples/bilki.zor"), "utf8");
  const partners = [...text.matchAll(/^([^#=\n:]+?)\s*=\s*(.+?)\s*$/gm)].map((m) => [m[1], m[2]]);
  assert.ok(partners.length >= 21);
  let pictures = 0;
  for (const [left, right] of partners) {
    await selectRow(herbs, 0, left);
    const { name, hasPicture } = await herbs.evaluate(() => ({
      name: document.getElementById("preview").getAttribute("aria-label"),
      hasPicture: !document.getElementById("preview-image").hidden,
    }));
    if (hasPicture) ++pictures;
    assert.ok(!name.includes(right), `the picture of "${left}" is named "${name}"`);
  }
  assert.equal(pictures, 21);
  await herbs.close();
});

test("the test's texts stay text, and nothing is fetched", async () => {
  const file = fixture(
    "markup",
    [
      "Заглавие: <b>Опит</b> & <i>още</i>",
      "Указание: <img src=x onerror=\"window.pwned=1\">",
      "<script>window.pwned++</script> = </textarea><b>едно</b>",
      "\"две\" & 'три' = <!-- четири -->",
      "пет = шест",
      "",
    ].join("\n"),
  );
  const page = await open(exportPage(file, "markup"));
  const s = await shown(page);
  assert.deepEqual(s.lists[0].rows.sort(), ["\"две\" & 'три'", "<script>window.pwned++</script>", "пет"].sort());
  assert.ok(s.lists[1].rows.includes("</textarea><b>едно</b>"));
  assert.equal(s.explanation, '<img src=x onerror="window.pwned=1">\n');
  const page1 = await page.evaluate(() => ({
    title: document.title,
    pwned: window.pwned ?? null,
    scripts: document.scripts.length,
    images: document.querySelectorAll("img").length,
    csp: document.querySelector('meta[http-equiv="Content-Security-Policy"]').content,
  }));
  assert.deepEqual(page1, {
    title: "<b>Опит</b> & <i>още</i>",
    pwned: null,
    scripts: 5,
    images: 2,
    csp: "default-src 'none'; script-src 'unsafe-inline' 'wasm-unsafe-eval'; connect-src data:; style-src 'unsafe-inline'; img-src data:",
  });
  assert.deepEqual(page.requests, []);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test("a test that --check refuses is not written", () => {
  const file = fixture("broken", "Заглавие: Без двойки\n");
  const page = path.join(out, "broken.html");
  assert.throws(() => zorTest("--export-web", file, "-o", page), (e) => e.status === 1 && /broken\.zor:\d+: /.test(e.stderr));
  assert.equal(fs.existsSync(page), false);
});

test("a class test resumes after a reload, and its downloaded record reads back", async () => {
  const folder = path.join(out, "class");
  fs.mkdirSync(path.join(folder, "rezultati"), { recursive: true });
  const testFile = path.join(folder, "stolici-klas.zor");
  fs.copyFileSync(path.join(source, "examples/stolici-klas.zor"), testFile);
  const page = await open(exportPage(testFile, "stolici-klas"));
  assert.equal(await page.evaluate(() => document.getElementById("learner").hidden), false);
  assert.deepEqual(await axeViolations(page), []);
  await page.setViewport({ width: 390, height: 844 });
  await page.screenshot({ path: path.join(out, "class-learner-phone.png") });
  await page.setViewport({ width: 1280, height: 900 });

  await page.click('#learner button[type="submit"]');
  // The browser asks first for the required fields; the core refuses blank names too.
  await page.type("#name", "   ");
  await page.type("#class", "7а");
  await page.click('#learner button[type="submit"]');
  assert.equal(await page.evaluate(() => document.getElementById("learner-problem").textContent), "Напишете името си.");
  await page.evaluate(() => (document.getElementById("name").value = ""));
  await page.type("#name", "Мария  Иванова");
  await page.click('#learner button[type="submit"]');
  await page.waitForFunction(() => !document.getElementById("test").hidden);

  let s = await shown(page);
  assert.equal(s.lists[0].rows.length, 8, "8 of the 12 pairs are asked");
  assert.equal(s.lists[1].rows.length, 9, "with the capital without a partner");
  assert.equal(s.count, "Оставащи:");
  const file = fs.readFileSync(testFile, "utf8");
  const capitals = Object.fromEntries([...file.matchAll(/^(\S[^=\n]*?) = (.+)$/gm)].map((m) => [m[1], m[2]]));
  // Three pairs, one of them wrong, one taken back.
  const [a, b, c] = s.lists[0].rows;
  await pair(page, a, capitals[a]);
  await pair(page, b, capitals[c]);
  await pair(page, c, capitals[b]);
  await selectRow(page, 2, `${c} ${capitals[b]}`);
  await page.click("#button1");
  const before = await shown(page);
  assert.equal(before.lists[2].rows.length, 2);

  await page.reload();
  await page.waitForFunction(() => !document.getElementById("test").hidden);
  s = await shown(page);
  assert.deepEqual(s.lists.map((l) => l.rows), before.lists.map((l) => l.rows));
  assert.equal(s.count, before.count);
  assert.equal(await page.evaluate(() => document.getElementById("record-who").textContent), "Мария Иванова, 7а");

  for (const left of s.lists[0].rows) {
    const rights = (await shown(page)).lists[1].rows;
    await pair(page, left, rights.includes(capitals[left]) ? capitals[left] : rights[0]);
  }
  assert.equal((await shown(page)).buttons[2].enabled, true);
  await page.click("#button2");
  const grade = (await shown(page)).count;
  assert.match(grade, /^Верни: \d+%$/);
  await page.screenshot({ path: path.join(out, "class-graded-desktop.png"), fullPage: true });

  const downloads = path.join(folder, "rezultati");
  const cdp = await page.createCDPSession();
  await cdp.send("Page.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
  const download = async (count) => {
    await page.click("#download");
    const deadline = Date.now() + 10000;
    let names = [];
    while (Date.now() < deadline && names.length < count) {
      names = fs.readdirSync(downloads).filter((n) => n.endsWith(".zor-result.json"));
      await new Promise((r) => setTimeout(r, 100));
    }
    return names;
  };
  const [first] = await download(1);
  assert.match(first, /^7а-Мария_Иванова-\d{8}T\d{6}Z-[0-9a-f]{16}\.zor-result\.json$/);

  // A reload after the grade shows the graded attempt again; "Нов опит" lets the next
  // learner at this browser begin: on a phone, by touch.
  await page.reload();
  await page.waitForFunction(() => !document.getElementById("test").hidden);
  assert.equal((await shown(page)).count, grade);
  await page.click("#new-attempt");
  await page.waitForFunction(() => !document.getElementById("learner").hidden);
  assert.equal(await page.evaluate(() => document.getElementById("test").hidden), true);
  await page.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true });
  await page.type("#name", "Петър Петров");
  await page.type("#class", "7б");
  await page.tap('#learner button[type="submit"]');
  await page.waitForFunction(() => !document.getElementById("test").hidden);
  for (let left = (await shown(page)).lists[0].rows; left.length; left = (await shown(page)).lists[0].rows) {
    await page.tap("#list0 li:nth-child(1)");
    await page.tap("#list1 li:nth-child(1)");
    await page.tap("#button0");
  }
  await page.tap("#button2");
  const secondGrade = (await shown(page)).count;
  assert.match(secondGrade, /^Верни: \d+%$/);
  const names = await download(2);
  assert.equal(names.length, 2);

  const csv = zorTest("--results", downloads, "--test", testFile, "--csv", "-");
  // The first table: the attempts (the pairs follow after a blank line).
  const attemptsTable = csv.replace(/^\uFEFF/, "").split("\r\n\r\n")[0];
  const [head, ...attempts] = attemptsTable.split("\r\n").map((line) => line.split(";"));
  const rows = attempts.map((a) => Object.fromEntries(head.map((h, i) => [h, a[i]])));
  // The WebAssembly's SHA-256 names the test as the program does.
  const fingerprint = crypto.createHash("sha256").update(fs.readFileSync(testFile)).digest("hex");
  const seen = rows.map((r) => [r["Клас"], r["Име"], r["Оценка"], r["Завършен"], r["Двойки"], r["Отпечатък на теста"]]);
  assert.deepEqual(seen.sort(), [
    ["7а", "Мария Иванова", grade, "да", "8", fingerprint],
    ["7б", "Петър Петров", secondGrade, "да", "8", fingerprint],
  ]);
  assert.equal(rows.find((r) => r["Име"] === "Мария Иванова")["Файл"], first);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// Random runs: the page and the program's window core (web_replay_steps) take the same
// steps, chosen at random from what the page shows, and must show the same after each one.
// The seeds are fixed; a failure names its seed and step.
async function randomRuns(using, seeds) {
  const replay = path.resolve(process.env.ZOR_REPLAY ?? "");
  assert.ok(fs.existsSync(replay), `web_replay_steps is missing: ${replay}`);
  const tests = ["figuri", "bilki"].map((name) => [path.join(source, `examples/${name}.zor`), path.join(out, name + ".html")]);
  for (const seed of seeds) {
    const [testFile, pageFile] = tests[seed % 2];
    if (!fs.existsSync(pageFile)) exportPage(testFile, path.basename(pageFile, ".html"));
    const page = await open(pageFile, 1280, 900, using);
    await page.waitForFunction(() => document.getElementById("said").textContent !== "");
    // The steps and what the page shows after each, made in the page in one go.
    // The herbs' 21 pairs take more steps to reach the grade than the figures' 6.
    const count = testFile.endsWith("bilki.zor") ? 400 : 200;
    const run = await page.evaluate((seed, count) => {
      let s = seed >>> 0; // mulberry32
      const random = () => {
        s = (s + 0x6d2b79f5) >>> 0;
        let t = Math.imul(s ^ (s >>> 15), 1 | s);
        t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
        return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
      };
      const $ = (id) => document.getElementById(id);
      const shown = () => ({
        lists: [0, 1, 2].map((i) => {
          const rows = [...$("list" + i).children];
          return { rows: rows.map((li) => li.textContent), selected: rows.findIndex((li) => li.getAttribute("aria-selected") === "true") };
        }),
        buttons: [0, 1, 2, 3].map((i) => ({ caption: $("button" + i).textContent, enabled: !$("button" + i).disabled })),
        count: $("count").textContent,
        explanation: $("explanation").value,
        indicator: { visible: !$("indicator").hidden, text: $("indicator").hidden ? "" : $("indicator").textContent },
        error: $("page-problem").textContent,
      });
      const steps = [];
      const states = [];
      for (let i = 0; i < count; ++i) {
        const pick = random();
        const enabled = [0, 1, 2, 3].filter((b) => !$("button" + b).disabled);
        const list = pick < 0.3 ? 0 : pick < 0.6 ? 1 : pick < 0.72 ? 2 : -1;
        const rows = list >= 0 ? $("list" + list).children : [];
        if (list >= 0 && rows.length) {
          const row = Math.floor(random() * rows.length);
          steps.push(`click ${list} ${row}`);
          rows[row].click();
        } else if (enabled.length) {
          // "Избрах" most often, so that runs reach the grade and the review.
          const button = random() < 0.6 && enabled.includes(0) ? 0 : enabled[Math.floor(random() * enabled.length)];
          steps.push(`press ${button}`);
          $("button" + button).click();
        } else {
          continue;
        }
        states.push(shown());
      }
      return { steps, states };
    }, seed, count);
    await page.close();
    const lines = execFileSync(replay, [testFile], { input: run.steps.join("\n") + "\n", encoding: "utf8" }).trim().split("\n");
    assert.equal(lines.length, run.steps.length, `seed ${seed}`);
    let graded = false;
    for (let i = 0; i < lines.length; ++i) {
      const expected = JSON.parse(lines[i]);
      assert.deepEqual(run.states[i], expected, `seed ${seed}, step ${i + 1} (${run.steps[i]}); the steps: ${run.steps.slice(0, i + 1).join(", ")}`);
      graded ||= /^Верни:/.test(expected.count);
    }
    tests[seed % 2].graded = (tests[seed % 2].graded ?? 0) + (graded ? 1 : 0);
  }
  // The runs reach the grade and the review, not only the pairing.
  assert.ok(tests.every((t) => t.graded > 0), `graded runs: ${tests.map((t) => t.graded).join(", ")}`);
}

test("random runs: the page shows what the program's window shows after every step", async () => {
  await randomRuns(browser, Array.from({ length: 20 }, (_, i) => i + 1));
});

// Debian's Firefox ESR, through WebDriver BiDi: the same random runs, fewer of them.
test("random runs in Firefox", async () => {
  const firefox = process.env.ZOR_FIREFOX ?? "/usr/bin/firefox-esr";
  assert.ok(fs.existsSync(firefox), `Firefox is missing: ${firefox} (apt-get install firefox-esr)`);
  const other = await puppeteer.launch({ browser: "firefox", executablePath: firefox, headless: true });
  try {
    await randomRuns(other, Array.from({ length: 10 }, (_, i) => i + 21));
  } finally {
    await other.close();
  }
});

// The page shows the window's first state, which the program wrote into it, before its core
// is ready, and hands the clicks made meanwhile to the core once it is. The core is held
// back here until the page is looked at and clicked.
test("the first state shows before the core is ready, and early clicks reach the core", async () => {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(() => {
    const compile = WebAssembly.instantiateStreaming;
    let release;
    const held = new Promise((resolve) => (release = resolve));
    window.releaseCore = release;
    WebAssembly.instantiateStreaming = (...args) => held.then(() => compile(...args));
  });
  await page.goto("file://" + path.join(out, "figuri.html"));
  await page.waitForFunction(() => document.querySelectorAll("#list0 li").length > 0);
  const early = await shown(page);
  assert.equal(early.lists[0].rows.length, 6);
  assert.equal(early.lists[0].selected, 0);
  assert.equal(early.count, "Оставащи:");
  assert.match(early.explanation, /^Свържете всяка фигура с описанието ѝ\./);
  await selectRow(page, 0, "Кръг");
  await selectRow(page, 1, "Всички точки са на еднакво разстояние от центъра");
  await page.click("#button0");
  assert.deepEqual((await shown(page)).lists[2].rows, [], "nothing answered before the core is ready");

  await page.evaluate(() => window.releaseCore());
  await page.waitForFunction(() => document.querySelectorAll("#list2 li").length === 1);
  const s = await shown(page);
  assert.deepEqual(s.lists[2].rows, ["Кръг Всички точки са на еднакво разстояние от центъра"]);
  assert.equal(s.count, "Остават: 5");
  // Apart from the pair, the core shows the state the page showed first.
  const fresh = await open(path.join(out, "figuri.html"));
  await fresh.waitForFunction(() => document.getElementById("said").textContent !== "");
  const first = await shown(fresh);
  assert.deepEqual({ ...first, said: "" }, { ...early, said: "" });
  assert.match(first.said, /^Указание: Свържете всяка фигура/, "the instructions are said once the core is ready");
  await fresh.close();
  await page.close();
});
