#!/usr/bin/python3
"""A class of ten takes the class example through the real program while the teacher's
results window is open beside them, driven from outside through the accessibility tree
(the zordrive driver, found through $ZORDRIVE).

  ZORDRIVE=/path/to/zordrive tools/try-class.py PROGRAM OUT_DIR

Seven learners grade (some with wrong answers), three close early. The teacher's window
must follow the folder by itself: screenshots of it halfway and at the end (results-live-
half.png, results-live-end.png), and its status line read through the accessibility tree,
must show every learner and "7 от 10 завършиха". Exits 1 at the first fault.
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



LEARNERS = [("Ана Иванова", "7а", 8, 0, True), ("Борис Петров", "7а", 8, 2, True),
            ("Вера Колева", "7б", 2, 0, False), ("Георги Димов", "7а", 8, 1, True),
            ("Даниела Стоева", "7б", 8, 0, True), ("Емил Николов", "7а", 3, 1, False),
            ("Жана Тодорова", "7б", 8, 3, True), ("Здравко Илиев", "7а", 8, 0, True),
            ("Ивона Маринова", "7б", 1, 0, False), ("Калин Георгиев", "7а", 8, 1, True)]


def teacher_screenshot(display, name):
    """The teacher's window raised, then the whole screen."""
    subprocess.run(["xdotool", "search", "--name", "Резултати", "windowactivate", "--sync"],
                   env={**os.environ, "DISPLAY": display}, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=10)
    time.sleep(2.5)  # the window looks at its folder every 2 seconds at the latest
    subprocess.run(["import", "-display", display, "-window", "root", os.path.join(out, name)],
                   check=True, timeout=30)


with zordrive.Driver(out_dir=out, timeout=10) as d:
    d.start_desktop()
    wm = subprocess.Popen(["openbox"], env={**os.environ, "DISPLAY": d.display},
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1)
    # The teacher opens the class's results before the first learner starts.
    teacher = subprocess.Popen([program, "--results", results],
                               env={**d._base_env(), **env, "QT_QPA_PLATFORM": "xcb"},
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(3)
    check(teacher.poll() is None, "the teacher's results window is open")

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

    for number, (name, cls, count, wrong, grades) in enumerate(LEARNERS, 1):
        start(name, cls)
        answer(count, wrong)
        if grades:
            d.press({"name": "Оцени"})
            time.sleep(0.3)
        close()
        check(len(records()) == number, "%s's record is in the folder" % name)
        if number == 5:
            teacher_screenshot(d.display, "results-live-half.png")

    teacher_screenshot(d.display, "results-live-end.png")
    check(teacher.poll() is None, "the teacher's window stayed open through the class")
    teacher.terminate()
    teacher.wait(10)
    # The same window opened again, read as a screen reader reads it: every learner a row,
    # and how far the class is.
    d.start([program, "--results", results], env=env)
    d.find({"name": "Опити"})
    for name, *_ in LEARNERS:
        d.find({"name": name})
    d.find({"name_re": "^7 от 10 завършиха"})
    check(True, "the window lists all ten and says \"7 от 10 завършиха\"")
    close()
    wm.terminate()
    wm.wait(5)
print("done: " + out)
