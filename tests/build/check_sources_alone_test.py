#!/usr/bin/env python3
"""check_sources_alone.py on a small tree compiled as the build compiles it: a unit of sources and their moc output,
and sources compiled apart, each compile with a precompiled header that holds <string> forced in, as CMake's flags
force it. The check must name exactly the files that compile only beside a neighbour's include or with the
precompiled header's, headers alone included, though it precompiles <string> for the files that include it
themselves; then, run again, check only what changed since it passed.

  check_sources_alone_test.py COMPILER
"""

import json
import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_sources_alone.py")

# name | text | in the unit (True) or compiled apart; a header is given a moc output in the unit | named by the check
CASES = [
    ("first.cpp", "#include <vector>\nint first() { return int(std::vector<int>(1).size()); }\n", True, False),
    # <vector> only through first.cpp, earlier in the unit
    ("second.cpp", "int second() { return int(std::vector<int>(2).size()); }\n", True, True),
    # <string> only through the precompiled header
    ("third.cpp", "std::string third() { return \"c\"; }\n", True, True),
    ("apart.cpp", "std::string apart() { return \"d\"; }\n", False, True),
    ("whole.cpp", "#include <string>\nstd::string whole() { return \"e\"; }\n", False, False),
    ("also.cpp", "#include <string>\nstd::string also() { return \"i\"; }\n", True, False),
    ("more.cpp", "#include <string>\nstd::string more() { return \"l\"; }\n", True, False),
    # <string> is included, but only after the text that needs it
    ("ahead.cpp", "inline unsigned long early() { return std::string(\"j\").size(); }\n#include <string>\n"
                  "std::string ahead() { return std::string(early(), 'k'); }\n", False, True),
    # a header that uses what only the precompiled header holds, included by no source
    ("lone.h", "#pragma once\ninline std::string lone() { return \"f\"; }\n", True, True),
    # a header that includes what it uses, and the source that reads it first
    ("named.h", "#pragma once\n#include <string>\nstd::string named();\n", True, False),
    ("named.cpp", "// the header first\n#include \"named.h\"\nstd::string named() { return \"g\"; }\n", True, False),
    # a header that needs the precompiled header, read first by a source that would otherwise compile: named once,
    # by the source, whose compile reads the header with nothing before it
    ("leaning.h", "#pragma once\nstd::string leaning();\n", True, False),
    ("leaning.cpp", "#include \"leaning.h\"\n#include <string>\nstd::string leaning() { return \"h\"; }\n", True,
     True),
]


def write(path, text):
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)


def run_check(build, source):
    run = subprocess.run([sys.executable, CHECK, os.path.join(build, "compile_commands.json"), source,
                          "--compiler", sys.argv[1], "--jobs", "2", "--cache", os.path.join(build, "alone.json")],
                         capture_output=True, text=True)
    named = sorted(line.split(":", 1)[0] for line in run.stdout.splitlines() if "does not compile on its own" in line)
    return run, named


def main():
    compiler = sys.argv[1]
    with tempfile.TemporaryDirectory() as root:
        source = os.path.join(root, "src")
        build = os.path.join(root, "build")
        target_dir = os.path.join(build, "src", "CMakeFiles", "zelvora_fixture.dir")
        unity = os.path.join(target_dir, "Unity")
        moc_dir = os.path.join(build, "src", "zelvora_fixture_moc")
        pch_dir = os.path.join(build, "CMakeFiles", "zelvora_precompiled.dir")
        for folder in (source, unity, moc_dir, pch_dir):
            os.makedirs(folder)
        for name, text, _, _ in CASES:
            write(os.path.join(source, name), text)

        header = os.path.join(pch_dir, "cmake_pch.hxx")
        write(header, "/* generated */\n\n#pragma clang system_header\n#ifdef __cplusplus\n#include <string>\n#endif\n")
        pch = header + ".pch"
        write(header + ".cxx", "/* generated */\n")
        # As CMake has clang make a precompiled header, and gives it to a target that reuses it.
        elsewhere = "/nonexistent/bin/c++"
        making = {"directory": build, "file": header + ".cxx", "output": pch,
                  "command": f"{elsewhere} -std=c++20 -Winvalid-pch -Xclang -emit-pch -Xclang -include -Xclang {header} "
                             f"-x c++-header -o {pch} -c {header}.cxx"}
        forced = f"-Winvalid-pch -Xclang -include-pch -Xclang {pch} -Xclang -include -Xclang {header}"

        in_unit = []
        for name, _, unit_member, _ in CASES:
            if not unit_member:
                continue
            if name.endswith(".h"):
                moc = os.path.join(moc_dir, f"moc_{name[:-2]}.cpp")
                write(moc, "")  # as moc writes it for a header without a Qt class
                in_unit.append(moc)
            else:
                in_unit.append(os.path.join(source, name))
        unit = os.path.join(unity, "unity_0_cxx.cxx")
        write(unit, "/* generated */\n\n" + "".join(f'#include "{path}"\n\n' for path in in_unit))
        # The compile commands name a compiler that does not exist: the check must use the one it is given.
        commands = [making, {"directory": build, "file": unit, "output": "unit.o",
                     "command": f"{elsewhere} -std=c++20 {forced} -MD -MT unit.o -MF unit.o.d -o unit.o -c {unit}"}]
        for name, _, unit_member, _ in CASES:
            if not unit_member:
                path = os.path.join(source, name)
                commands.append({"directory": build, "file": path, "output": f"{name}.o",
                                 "arguments": [elsewhere, "-std=c++20", *forced.split(), "-o", f"{name}.o", "-c",
                                               path]})
        # The build compiles every file as given: the fixture is sound but for the missing includes.
        for command in commands:
            arguments = command.get("arguments") or command["command"].split()
            built = subprocess.run([compiler] + arguments[1:], cwd=build, capture_output=True, text=True)
            if built.returncode != 0:
                print(f"the fixture does not build as the build would compile it:\n{built.stderr}")
                return 1
            if command is making:
                continue
            for output in (command["output"], command["output"] + ".d"):
                if os.path.exists(os.path.join(build, output)):
                    os.remove(os.path.join(build, output))
        write(os.path.join(build, "compile_commands.json"), json.dumps(commands))

        failures = []
        run, named = run_check(build, source)
        expected = sorted(f"src/{name}" for name, _, _, is_named in CASES if is_named)
        checked = len(CASES) - 2  # named.h and leaning.h are read first by their sources
        passing = checked - len(expected)
        # whole.cpp, also.cpp, more.cpp and named.cpp (by named.h) include <string>
        if not (run.returncode == 1 and named == expected and f"{passing} of {checked} files" in run.stdout
                and "4 of them with the part of the precompiled header they reach" in run.stdout
                # a syntax check writes neither the unit's object nor its dependency file
                and not any(os.path.exists(os.path.join(build, name)) for name in ("unit.o", "unit.o.d"))):
            failures.append(f"first run named {named}, not {expected} (exit {run.returncode}):\n"
                            f"{run.stdout}{run.stderr}")

        # Again: what passed and is unchanged is not compiled again; what failed is.
        run, named = run_check(build, source)
        if not (named == expected and f"{passing} unchanged since they passed, {len(expected)} checked" in run.stdout):
            failures.append(f"second run did not keep what passed:\n{run.stdout}{run.stderr}")

        # A header that named.cpp reads changes, and now leans on the precompiled header: named.cpp is checked again
        # and fails, though its own text did not change.
        write(os.path.join(source, "named.h"), "#pragma once\nstd::string named();\n")
        run, named = run_check(build, source)
        if not (named == sorted(expected + ["src/named.cpp"]) and f"{len(expected) + 1} checked" in run.stdout):
            failures.append(f"a changed header did not bring its source back:\n{run.stdout}{run.stderr}")
        if failures:
            print("\n".join(failures))
            return 1
    print("the check named the files that compile only beside a neighbour or with the precompiled header, "
          "and checked again only what changed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
