#!/usr/bin/python3
"""The drawing of who includes whom, folder by folder (ui/ by room), as Graphviz text.

  tools/include-graph.py [SOURCE_DIR] > imports.dot     (dot -Tpng imports.dot > imports.png)

Each arrow is labelled with how many #include lines it stands for. Exits 1, naming them, when
the folders include each other in a circle."""
import collections
import os
import re
import sys

root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                       os.path.join(os.path.dirname(__file__), ".."))
skipped = {"build", "tests", "benchmarks", "fuzz", "tools", "packaging", "docs", "examples"}
include = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def unit(path):
    """ui/editor/x.h -> ui/editor; content/x.h -> content."""
    parts = path.split("/")
    return "/".join(parts[:2]) if parts[0] == "ui" and len(parts) > 2 else parts[0]


edges = collections.Counter()
units = set()
for folder, subfolders, files in os.walk(root):
    relative = os.path.relpath(folder, root)
    top = relative.split(os.sep)[0]
    if relative != "." and (top in skipped or top.startswith(".")):
        subfolders[:] = []
        continue
    for name in files:
        if not name.endswith((".h", ".cpp")):
            continue
        path = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
        source = unit(path)
        units.add(source)
        with open(os.path.join(folder, name), encoding="utf-8") as text:
            for line in text:
                match = include.match(line)
                if match and "/" in match.group(1):
                    target = unit(match.group(1))
                    if target != source:
                        edges[(source, target)] += 1

graph = collections.defaultdict(set)
for source, target in edges:
    graph[source].add(target)

# A circle: a path back to where it started (depth-first search, three colours).
state, circles = {}, []


def visit(node, path):
    state[node] = "open"
    for target in sorted(graph[node]):
        if state.get(target) == "open":
            circles.append(path[path.index(target):] + [target])
        elif target not in state:
            visit(target, path + [target])
    state[node] = "done"


for node in sorted(units):
    if node not in state:
        visit(node, [node])

print("digraph imports {\n    rankdir=BT;\n    node [shape=box, fontname=sans];")
for node in sorted(units):
    style = ', style=filled, fillcolor="#dde8f5"' if node.startswith("ui/") or node == "app" else ""
    print(f'    "{node}" [label="{node}"{style}];')
for (source, target), count in sorted(edges.items()):
    print(f'    "{source}" -> "{target}" [label="{count}"];')
print("}")
for circle in circles:
    print("a circle of includes: " + " -> ".join(circle), file=sys.stderr)
sys.exit(1 if circles else 0)
