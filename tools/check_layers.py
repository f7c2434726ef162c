#!/usr/bin/env python3
"""Checks the project's library graph against the layering rules.

    check_layers.py BUILD/cvn_targets.json          check the configured tree
    check_layers.py --picture BUILD/cvn_targets.json  print the layer picture
    check_layers.py --write-picture BUILD/cvn_targets.json
                                                    rewrite it and the table of library
                                                    folders in ARCHITECTURE.md
    check_layers.py --self-test                     check the checker on small graphs

The graph comes from cvn_targets.json, which the CMake configure step writes
(cmake/CvnLayers.cmake): every target with its folder, sources and direct
links. The check fails, naming the edge, on
  - a cycle among the project's targets;
  - a Service/ or Platform/ target that links a GUI/ one;
  - a Platform/ library that links any other project library (but the
    header-only interface of its own folder, which a module loaded by name
    shares with its loader);
  - a source file that includes a project header of a library that its own
    target neither is nor links, directly or through its dependencies;
  - a layer picture in ARCHITECTURE.md that differs from the one the graph
    gives (the picture is generated, so the map cannot drift), and likewise
    its table of library folders;
  - a folder holding a library of the program without a README.md.
"""

import json
import os
import re
import sys
import tempfile

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
TARGET_NAME = re.compile(r"[A-Za-z_][A-Za-z0-9_.+-]*(?:::[A-Za-z0-9_.+-]+)?")
SOURCE_SUFFIXES = (".cpp", ".cc", ".c", ".h", ".hpp")
LIBRARY_KINDS = {"STATIC_LIBRARY", "SHARED_LIBRARY", "MODULE_LIBRARY", "INTERFACE_LIBRARY", "OBJECT_LIBRARY"}


def layer_of(rel_dir):
    return rel_dir.split("/", 1)[0] if rel_dir else ""


class Graph:
    def __init__(self, data):
        self.root = os.path.realpath(data["root"])
        self.targets = {t["name"]: t for t in data["targets"]}
        self.edges = {}
        for name, t in self.targets.items():
            deps = []
            for link in t["links"]:
                for candidate in TARGET_NAME.findall(link):
                    if candidate in self.targets and candidate != "LINK_ONLY" and candidate not in deps:
                        deps.append(candidate)
            self.edges[name] = deps
        self.owner = {}
        self.dir_owner = {}
        for name, t in sorted(self.targets.items(), key=lambda kv: kv[1]["kind"] == "EXECUTABLE"):
            for src in t["sources"]:
                path = os.path.realpath(src)
                self.owner.setdefault(path, name)
                self.dir_owner.setdefault(os.path.dirname(path), name)
            if t["kind"] in LIBRARY_KINDS:
                self.dir_owner.setdefault(os.path.realpath(t["dir"]), name)

    def rel(self, path):
        return os.path.relpath(path, self.root)

    def own_interface(self, name, dep):
        """dep is a header-only library in name's folder or below it."""
        if self.targets[dep]["kind"] != "INTERFACE_LIBRARY":
            return False
        top = os.path.realpath(self.targets[name]["dir"])
        below = os.path.realpath(self.targets[dep]["dir"])
        return below == top or below.startswith(top + os.sep)

    def target_layer(self, name):
        return layer_of(self.rel(os.path.realpath(self.targets[name]["dir"])))

    def owner_of(self, path):
        path = os.path.realpath(path)
        return self.owner.get(path) or self.dir_owner.get(os.path.dirname(path))

    def closure(self, name):
        seen, stack = {name}, [name]
        while stack:
            for dep in self.edges[stack.pop()]:
                if dep not in seen:
                    seen.add(dep)
                    stack.append(dep)
        return seen

    def cycles(self):
        """One elementary cycle per strongly connected set (Tarjan, iterative)."""
        index, low, on_stack, stack, sets, counter = {}, {}, set(), [], [], [0]
        for start in sorted(self.edges):
            if start in index:
                continue
            work = [(start, 0)]
            while work:
                node, i = work.pop()
                if i == 0:
                    index[node] = low[node] = counter[0]
                    counter[0] += 1
                    stack.append(node)
                    on_stack.add(node)
                deps = self.edges[node]
                if i < len(deps):
                    work.append((node, i + 1))
                    dep = deps[i]
                    if dep not in index:
                        work.append((dep, 0))
                    elif dep in on_stack:
                        low[node] = min(low[node], index[dep])
                    continue
                if low[node] == index[node]:
                    members = set()
                    while True:
                        top = stack.pop()
                        on_stack.discard(top)
                        members.add(top)
                        if top == node:
                            break
                    if len(members) > 1 or node in self.edges[node]:
                        sets.append(members)
                if work:
                    parent = work[-1][0]
                    low[parent] = min(low[parent], low[node])
        return [self.cycle_in(members) for members in sets]

    def cycle_in(self, members):
        start = min(members)
        parents, queue = {start: None}, [start]
        while queue:
            node = queue.pop(0)
            for dep in self.edges[node]:
                if dep == start:
                    path = [node]
                    while parents[path[-1]] is not None:
                        path.append(parents[path[-1]])
                    return list(reversed(path)) + [start]
                if dep in members and dep not in parents:
                    parents[dep] = node
                    queue.append(dep)
        return [start, start]


def source_files(graph):
    seen = set()
    for t in graph.targets.values():
        for src in t["sources"]:
            seen.add(os.path.realpath(src))
        top = os.path.realpath(t["dir"])
        for folder in (top, os.path.join(top, "tests")):
            if os.path.isdir(folder):
                for entry in os.listdir(folder):
                    if entry.endswith(SOURCE_SUFFIXES):
                        seen.add(os.path.realpath(os.path.join(folder, entry)))
    return sorted(seen)


def check(data):
    graph = Graph(data)
    problems = []

    for cycle in graph.cycles():
        problems.append("cycle: " + " -> ".join(cycle))

    for name in sorted(graph.targets):
        layer = graph.target_layer(name)
        for dep in graph.edges[name]:
            dep_layer = graph.target_layer(dep)
            if layer in ("Service", "Platform") and dep_layer == "GUI":
                problems.append(f"{layer} links GUI: {name} -> {dep}")
            if (layer == "Platform" and graph.targets[name]["kind"] in LIBRARY_KINDS
                    and graph.targets[dep]["kind"] in LIBRARY_KINDS and not graph.own_interface(name, dep)):
                problems.append(f"Platform links project code: {name} -> {dep}")

    closures = {}
    for path in source_files(graph):
        # A translation unit that no target compiles (an optional benchmark
        # whose peer is not installed) links nothing to check against.
        if path.endswith((".cpp", ".cc", ".c")) and path not in graph.owner:
            continue
        own = graph.owner_of(path)
        if not own:
            continue
        try:
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
        except OSError:
            continue
        for match in INCLUDE.finditer(text):
            header = os.path.join(graph.root, match.group(1))
            if not os.path.isfile(header):
                continue
            other = graph.owner_of(header)
            if not other or other == own:
                continue
            if own not in closures:
                closures[own] = graph.closure(own)
            if other not in closures[own]:
                line = text.count("\n", 0, match.start()) + 1
                problems.append(f"include: {graph.rel(path)}:{line} includes {match.group(1)} of {other}, "
                                f"which {own} does not link")

    # Each library's notes live beside its code: a folder with a library of
    # the program has a README that says what it holds.
    for name, t in sorted(graph.targets.items()):
        if (t["kind"] in LIBRARY_KINDS and graph.target_layer(name) in PICTURE_LAYERS
                and not name.startswith(TEST_PREFIX)
                and not os.path.isfile(os.path.join(os.path.realpath(t["dir"]), "README.md"))):
            problems.append(f"readme: {graph.rel(t['dir'])} holds {name} but no README.md saying what it holds, "
                            "its main types, what it links and how its tests run")
    return problems


PICTURE_BEGIN = "<!-- layer picture: generated by tools/check_layers.py --write-picture -->"
PICTURE_END = "<!-- end of layer picture -->"
PICTURE_WIDTH = 100
# Folders whose libraries the picture shows; the shared libraries at the top
# level sit among the services.
PICTURE_LAYERS = {"Platform": "Platform", "Service": "Service", "Nimbrel": "Service", "Capturel": "Service",
                  "PlugIns": "Service", "GUI": "GUI"}
PROGRAM = "celvane"
TEST_PREFIX = "cvn_test_"


def picture(data):
    """Rows of libraries from Platform to the program. Within a layer a
    library stands one row below the lowest row that holds all it links."""
    graph = Graph(data)
    layer = {}
    tests = []
    for name, t in graph.targets.items():
        top = PICTURE_LAYERS.get(graph.target_layer(name))
        if top and t["kind"] in LIBRARY_KINDS and name.startswith(TEST_PREFIX):
            # Libraries that only tests link stand in a row of their own.
            tests.append(name)
        elif top and (t["kind"] in LIBRARY_KINDS or name == PROGRAM):
            layer[name] = "program" if name == PROGRAM else top
    level = {}

    def level_of(name):
        if name not in level:
            level[name] = 0  # a cycle is reported by the check itself
            same = [d for d in graph.edges[name] if layer.get(d) == layer[name]]
            level[name] = 1 + max(map(level_of, same)) if same else 0
        return level[name]

    lines = []
    for top in ("Platform", "Service", "GUI", "program"):
        names = [n for n in layer if layer[n] == top]
        if not names:
            continue
        deepest = max(map(level_of, names))
        for row in range(deepest + 1):
            label = top if deepest == 0 else f"{top} {row + 1}"
            words = sorted(n.removeprefix("cvn_") for n in names if level_of(n) == row)
            line = f"{label:<11}"
            for w in words:
                if len(line) + 1 + len(w) > PICTURE_WIDTH and line.strip() != label:
                    lines.append(line.rstrip())
                    line = " " * 11
                line += w + " "
            lines.append(line.rstrip())
    if tests:
        line = f"{'tests':<11}"
        for w in sorted(n.removeprefix("cvn_") for n in tests):
            if len(line) + 1 + len(w) > PICTURE_WIDTH and line.strip() != "tests":
                lines.append(line.rstrip())
                line = " " * 11
            line += w + " "
        lines.append(line.rstrip())
    return "\n".join(lines) + "\n"


FOLDERS_BEGIN = "<!-- library folders: generated by tools/check_layers.py --write-picture -->"
FOLDERS_END = "<!-- end of library folders -->"


def folders(data):
    """A table of every folder that holds a library of the program, with
    its libraries (test libraries and test folders left out)."""
    graph = Graph(data)
    held = {}
    for name, t in graph.targets.items():
        rel = graph.rel(os.path.realpath(t["dir"]))
        if (t["kind"] not in LIBRARY_KINDS or graph.target_layer(name) not in PICTURE_LAYERS
                or name.startswith(TEST_PREFIX) or "tests" in rel.split("/")):
            continue
        held.setdefault(rel, []).append(name)
    lines = ["| folder | libraries |", "|---|---|"]
    for rel in sorted(held):
        lines.append(f"| `{rel}` | " + " ".join(f"`{n}`" for n in sorted(held[rel])) + " |")
    return "\n".join(lines) + "\n"


def committed_block(text, begin_mark, end_mark):
    begin, end = text.find(begin_mark), text.find(end_mark)
    if begin < 0 or end < begin:
        return None
    return text[begin + len(begin_mark):end].strip("\n") + "\n"


def with_block(text, begin_mark, end_mark, body):
    begin, end = text.find(begin_mark), text.find(end_mark)
    if begin < 0 or end < begin:
        return None
    return text[:begin] + f"{begin_mark}\n{body}{end_mark}" + text[end + len(end_mark):]


def architecture_path(data):
    return os.path.join(os.path.realpath(data["root"]), "ARCHITECTURE.md")


def committed_picture(text):
    begin, end = text.find(PICTURE_BEGIN), text.find(PICTURE_END)
    if begin < 0 or end < begin:
        return None
    body = text[begin + len(PICTURE_BEGIN):end].strip("\n")
    if body.startswith("```") and body.endswith("```"):
        body = body[3:-3].strip("\n")
    return body + "\n"


def with_picture(text, pic):
    block = f"{PICTURE_BEGIN}\n```\n{pic}```\n{PICTURE_END}"
    begin, end = text.find(PICTURE_BEGIN), text.find(PICTURE_END)
    if begin < 0 or end < begin:
        return None
    return text[:begin] + block + text[end + len(PICTURE_END):]


def self_test():
    def graph_of(root, targets):
        return {"root": root, "targets": [
            {"name": n, "kind": k, "dir": os.path.join(root, d), "sources": [os.path.join(root, s) for s in srcs],
             "links": links} for n, k, d, srcs, links in targets]}

    with tempfile.TemporaryDirectory() as root:
        files = {
            "Platform/Text/T.cpp": "",
            "Service/Low/L.h": "",
            "Service/Low/L.cpp": '#include "Service/Low/L.h"\n',
            "Service/High/H.h": '#include "Service/Low/L.h"\n',
            "Service/High/H.cpp": '#include "Service/High/H.h"\n',
            "Service/Other/O.h": "",
            "Service/Other/O.cpp": "",
            "GUI/App/A.cpp": '#include "Service/High/H.h"\n',
        }
        for rel, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
            with open(os.path.join(root, rel), "w") as f:
                f.write(text)
        for folder in ("Platform/Text", "Platform/Text/Api", "Platform/Other", "Service/Low", "Service/High",
                       "Service/Other"):
            os.makedirs(os.path.join(root, folder), exist_ok=True)
            with open(os.path.join(root, folder, "README.md"), "w") as f:
                f.write("# A library\n")
        S = "STATIC_LIBRARY"
        clean = [
            ("plat", S, "Platform/Text", ["Platform/Text/T.cpp"], ["Qt5::Core"]),
            ("low", S, "Service/Low", ["Service/Low/L.h", "Service/Low/L.cpp"], ["plat"]),
            ("high", S, "Service/High", ["Service/High/H.h", "Service/High/H.cpp"], ["low"]),
            ("other", S, "Service/Other", ["Service/Other/O.h", "Service/Other/O.cpp"], []),
            ("app", "EXECUTABLE", "GUI/App", ["GUI/App/A.cpp"], ["high"]),
        ]
        failures = []
        got = check(graph_of(root, clean))
        if got:
            failures.append(f"a clean graph was refused: {got}")

        def expect(name, targets, needle):
            found = check(graph_of(root, targets))
            if not any(needle in p for p in found):
                failures.append(f"{name}: expected '{needle}' in {found}")

        with_cycle = [t if t[0] != "low" else t[:4] + (["plat", "$<LINK_ONLY:high>"],) for t in clean]
        expect("a two-library cycle", with_cycle, "cycle: high -> low -> high")
        service_gui = [t if t[0] != "other" else t[:4] + (["app"],) for t in clean]
        expect("a service library linking the GUI", service_gui, "Service links GUI: other -> app")
        platform_up = [t if t[0] != "plat" else t[:4] + (["other"],) for t in clean]
        expect("a platform library linking project code", platform_up, "Platform links project code: plat -> other")
        own_api = clean + [("plat_api", "INTERFACE_LIBRARY", "Platform/Text/Api", ["Platform/Text/Api/A.h"], [])]
        own_api = [t if t[0] != "plat" else t[:4] + (["plat_api"],) for t in own_api]
        got = check(graph_of(root, own_api))
        if got:
            failures.append(f"a platform library linking its own folder's interface was refused: {got}")
        far_api = [t if t[0] != "plat_api" else (t[0], t[1], "Platform/Other", ["Platform/Other/A.h"], [])
                   for t in own_api]
        expect("a platform library linking another folder's interface", far_api,
               "Platform links project code: plat -> plat_api")
        with open(os.path.join(root, "Service/Low/L.cpp"), "a") as f:
            f.write('#include "Service/Other/O.h"\n')
        expect("an include of a library not linked", clean,
               "include: Service/Low/L.cpp:2 includes Service/Other/O.h of other, which low does not link")
        transitive = [t if t[0] != "low" else t[:4] + (["plat", "other"],) for t in clean]
        got = check(graph_of(root, transitive))
        if got:
            failures.append(f"an include through a dependency's dependency was refused: {got}")
        with open(os.path.join(root, "Service/Low/Unbuilt.cpp"), "w") as f:
            f.write('#include "Service/Other/O.h"\n')
        got = [p for p in check(graph_of(root, clean)) if "Unbuilt.cpp" in p]
        if got:
            failures.append(f"a source no target compiles was checked: {got}")
        os.remove(os.path.join(root, "Service/Other/README.md"))
        expect("a library folder without its README", clean, "readme: Service/Other holds other but no README.md")
        with open(os.path.join(root, "Service/Other/README.md"), "w") as f:
            f.write("# A library\n")
        tested = clean + [("cvn_test_x", S, "Service/Low/tests", ["Service/Low/L.h"], [])]
        if "tests      test_x" not in picture(graph_of(root, tested)):
            failures.append(f"picture: a test library is not in the tests row: {picture(graph_of(root, tested))!r}")
        pic = picture(graph_of(root, clean))
        want = "Platform   plat\nService 1  low other\nService 2  high\n"
        if pic != want:
            failures.append(f"picture: expected {want!r}, got {pic!r}")
        table = folders(graph_of(root, tested))
        want = ("| folder | libraries |\n|---|---|\n| `Platform/Text` | `plat` |\n| `Service/High` | `high` |\n"
                "| `Service/Low` | `low` |\n| `Service/Other` | `other` |\n")
        if table != want:
            failures.append(f"folders: expected {want!r}, got {table!r}")
        doc = f"# Map\n{FOLDERS_BEGIN}\nold\n{FOLDERS_END}\nrest\n"
        if committed_block(with_block(doc, FOLDERS_BEGIN, FOLDERS_END, table), FOLDERS_BEGIN, FOLDERS_END) != table:
            failures.append("folders: a written table does not read back")
        doc = f"# Map\n{PICTURE_BEGIN}\nold\n{PICTURE_END}\nrest\n"
        if committed_picture(with_picture(doc, pic)) != pic:
            failures.append("picture: a written picture does not read back")
    for failure in failures:
        print("self-test:", failure)
    print("self-test:", "failed" if failures else "passed")
    return 1 if failures else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    mode = argv[1] if len(argv) == 3 and argv[1] in ("--picture", "--write-picture") else None
    if len(argv) != 2 and not mode:
        print(__doc__.strip())
        return 2
    with open(argv[-1], encoding="utf-8") as f:
        data = json.load(f)
    pic = picture(data)
    if mode == "--picture":
        print(pic, end="")
        return 0
    arch = architecture_path(data)
    with open(arch, encoding="utf-8") as f:
        text = f.read()
    table = folders(data)
    if mode == "--write-picture":
        new = with_picture(text, pic)
        if new is None:
            print(f"{arch} has no picture markers ({PICTURE_BEGIN} ... {PICTURE_END})")
            return 1
        new = with_block(new, FOLDERS_BEGIN, FOLDERS_END, table)
        if new is None:
            print(f"{arch} has no markers of the library folders ({FOLDERS_BEGIN} ... {FOLDERS_END})")
            return 1
        with open(arch, "w", encoding="utf-8") as f:
            f.write(new)
        return 0
    problems = check(data)
    if committed_picture(text) != pic:
        problems.append("picture: the layer picture in ARCHITECTURE.md differs from the library graph; run "
                        f"tools/check_layers.py --write-picture {argv[-1]} and commit ARCHITECTURE.md")
    if committed_block(text, FOLDERS_BEGIN, FOLDERS_END) != table:
        problems.append("folders: the table of library folders in ARCHITECTURE.md differs from the library graph; "
                        f"run tools/check_layers.py --write-picture {argv[-1]} and commit ARCHITECTURE.md")
    for p in problems:
        print(p)
    print(f"layers: {len(problems)} problem(s)" if problems else "layers: the library graph keeps its layers")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
