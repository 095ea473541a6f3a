#!/usr/bin/python3
"""Three learners take the class example through the real program, driven from outside
through the accessibility tree (the zordrive driver, found through $ZORDRIVE), then the
teacher opens the results.

  ZORDRIVE=/path/to/zordrive tools/try-results.py PROGRAM OUT_DIR

- Ана answers every pair and grades.
- Борис answers two pairs, is killed with SIGKILL between two steps, starts again, is
  offered to go on and must find the lists, the answers and the counter as they were.
- Вера answers one pair and closes the window early.
Screenshots of the name dialog, the test, the resume question, the results window and a
learner's answers go to OUT_DIR, with the CSV of the results. Exits 1 at the first fault.
"""
import glob
import json
import os
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.environ.get("ZORDRIVE", ""))
import zordrive  # noqa: E402

program, out = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
source = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CAPITALS = {
    "България": "София", "Гърция": "Атина", "Румъния": "Букурещ", "Сърбия": "Белград",
    "Австрия": "Виена", "Унгария": "Будапеща", "Чехия": "Прага", "Полша": "Варшава",
    "Словакия": "Братислава", "Хърватия": "Загреб", "Словения": "Любляна",
    "Северна Македония": "Скопие",
}

shutil.rmtree(out, ignore_errors=True)
klas = os.path.join(out, "klas")
os.makedirs(os.path.join(klas, "rezultati"))
test = os.path.join(klas, "stolici-klas.zor")
shutil.copy(os.path.join(source, "examples", "stolici-klas.zor"), test)
home = os.path.join(out, "home")  # the learners' computer account
env = {"HOME": home, "XDG_DATA_HOME": os.path.join(home, "data"), "LANG": "bg_BG.UTF-8"}
results = os.path.join(klas, "rezultati")


def check(ok, what):
    print(("ok    " if ok else "FAIL  ") + what, flush=True)
    if not ok:
        sys.exit(1)


def records():
    return sorted(glob.glob(os.path.join(results, "*.zor-result.json")))


with zordrive.Driver(out_dir=out, timeout=10) as d:
    d.start_desktop()
    wm = subprocess.Popen(["openbox"], env={**os.environ, "DISPLAY": d.display},
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1)

    def start(name, cls, shot=None):
        d.start([program, test], env=env)
        d.find({"name": "Име и фамилия", "role": "text"})
        d.set_text({"name": "Име и фамилия", "role": "text"}, name)
        d.set_text({"name": "Клас", "role": "text"}, cls)
        if shot:
            d.screenshot(os.path.join(out, shot))
        d.press({"name": "Започни теста"})
        time.sleep(1)

    def pick(row, list_index):
        # A row cut off at the list's bottom edge is not hit by a click: a learner then
        # uses the arrow keys from the first row.
        try:
            return d.select(row, {"index": list_index})
        except zordrive.DriveError:
            rows = d.rows({"index": list_index})
            d.select(rows[0], {"index": list_index})
            d.key(["Down"] * rows.index(row), focus=False)
            time.sleep(0.3)
            if d.selected_rows({"index": list_index}) != [row]:
                d.screenshot(os.path.join(out, "failed-click.png"))
                raise

    def answer(count, wrong=0):
        for i in range(count):
            left = d.rows({"index": 0})[0]
            rights = d.rows({"index": 1})
            right = CAPITALS[left]
            # A wrong answer takes another's capital; that one then answers wrong too.
            if i < wrong or right not in rights:
                right = next(r for r in rights if r != right)
            pick(left, 0)
            pick(right, 1)
            d.press({"name": "Избрах"})
            time.sleep(0.3)

    def close():
        # The window manager's close button, as a learner ends the test.
        d.key(["alt+F4"])
        check(d.wait_exit(10) == 0, "the window closes with status 0")

    def state():
        return [d.rows({"index": i}) for i in range(3)]

    # Ана: everything, one wrong, graded.
    start("Ана Иванова", "7а", "name-dialog.png")
    answer(8, wrong=1)
    d.screenshot(os.path.join(out, "test-answered.png"))
    d.press({"name": "Оцени"})
    time.sleep(0.5)
    d.screenshot(os.path.join(out, "test-graded.png"))
    close()
    check(len(records()) == 1, "Ана's record is in the folder")

    # Борис: two steps, killed, resumed.
    start("Борис Петров", "7а")
    answer(2)
    before = state()
    pid = d.program.pid
    os.kill(pid, signal.SIGKILL)
    d.program.wait(10)
    check(len(records()) == 2, "Борис's record survived SIGKILL")
    start("Борис Петров", "7а")
    d.find({"name": "Продължи", "role": "push button"})
    d.screenshot(os.path.join(out, "resume-question.png"))
    d.press({"name": "Продължи"})
    after = state()
    check(after == before, "the resumed lists and answers are as before the kill: %s" % after[2])
    d.screenshot(os.path.join(out, "resumed.png"))
    answer(6)
    d.press({"name": "Оцени"})
    time.sleep(0.5)
    close()
    check(len(records()) == 2, "Борис went on in the same file")

    # Вера: one pair, then the window closes.
    start("Вера Колева", "7б")
    answer(1)
    close()
    check(len(records()) == 3, "Вера's unfinished record is there")

    # A copy of Ана's record that a sync client left, and a record forged from it: every
    # pair rewritten to her answer, every verdict right, 100%. The window counts the copy
    # once and lists the forged one apart.
    ana = [r for r in records() if "Ана" in os.path.basename(r)][0]
    shutil.copy(ana, ana.replace(".zor-result.json", " (1).zor-result.json"))
    with open(ana, encoding="utf-8") as f:
        forged = json.load(f)
    forged["attempt"] = "f" * 32
    forged["learner"]["name"] = "Дамян Димов"
    standing = {}
    for step in forged["steps"]:
        if step["action"] == "recorded":
            standing[step["left"]] = step["right"]
        elif standing.get(step["left"]) == step["right"]:
            del standing[step["left"]]
    everyRight = {p["right"] for p in forged["pairs"]} | set(forged["unpaired"]["right"])
    for pair in forged["pairs"]:
        pair["right"] = standing.get(pair["left"], pair["right"])
    forged["unpaired"]["right"] = sorted(everyRight - {p["right"] for p in forged["pairs"]})
    rights = {(p["left"], p["right"]) for p in forged["pairs"]}
    for step in forged["steps"]:
        step["verdict"] = "right" if (step["left"], step["right"]) in rights else "wrong"
    right = sum(1 for left, r in standing.items() if (left, r) in rights)
    forged["grade"] = "Верни: %d%%" % round(100 * right / len(forged["pairs"]))
    with open(os.path.join(results, "7а-Дамян-Димов.zor-result.json"), "w", encoding="utf-8") as f:
        json.dump(forged, f, ensure_ascii=False, indent="\t")

    # The teacher.
    csv = os.path.join(out, "rezultati.csv")
    code = subprocess.run([program, "--results", results, "--csv", csv], env={**os.environ, **env}).returncode
    check(code == 0 and os.path.getsize(csv) > 0, "--csv writes the tables")
    d.start([program, "--results", results], env=env)
    d.find({"name": "Опити"})
    time.sleep(1)
    d.screenshot(os.path.join(out, "results-window.png"))
    # A learner's record arrives while the window is open: its row comes by itself.
    with open(ana, encoding="utf-8") as f:
        late = json.load(f)
    late["attempt"] = "e" * 32
    late["learner"]["name"] = "Елена Петрова"
    late["steps"] = late["steps"][:1]
    late["grade"] = "unfinished"
    with open(os.path.join(results, "7а-Елена-Петрова.zor-result.json"), "w", encoding="utf-8") as f:
        json.dump(late, f, ensure_ascii=False, indent="\t")
    d.find({"name": "Елена Петрова"})
    time.sleep(0.5)
    d.screenshot(os.path.join(out, "results-live.png"))
    d.key(["ctrl+Home"])
    d.key(["Return"])
    time.sleep(1)
    d.screenshot(os.path.join(out, "answers.png"))
    d.key(["Escape"])
    d.click({"name": "Верни отговори по двойки"})
    d.key(["Next", "Next"], focus=False)
    time.sleep(0.5)
    d.screenshot(os.path.join(out, "results-chart.png"))
    close()
    wm.terminate()
    wm.wait(5)
print("done: " + out)
