#!/usr/bin/env python3
"""check_sources_alone.py on a small tree compiled as the build compiles it: a unit of three files and two files
compiled apart, each compile with a precompiled header that holds <string> forced in, as CMake's flags force it. The
check must fail and name exactly the files that compile only with a neighbour's include or the precompiled header's.

  check_sources_alone_test.py COMPILER
"""

import json
import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_sources_alone.py")

# name | text | compiled in the unit (True) or apart | named by the check
CASES = [
    ("first.cpp", "#include <vector>\nint first() { return int(std::vector<int>(1).size()); }\n", True, False),
    # <vector> only through first.cpp, earlier in the unit
    ("second.cpp", "int second() { return int(std::vector<int>(2).size()); }\n", True, True),
    # <string> only through the precompiled header
    ("third.cpp", "std::string third() { return \"c\"; }\n", True, True),
    ("apart.cpp", "std::string apart() { return \"d\"; }\n", False, True),
    ("whole.cpp", "#include <string>\nstd::string whole() { return \"e\"; }\n", False, False),
]


def main():
    compiler = sys.argv[1]
    with tempfile.TemporaryDirectory() as root:
        source = os.path.join(root, "src")
        build = os.path.join(root, "build")
        unity = os.path.join(build, "Unity")
        pch_dir = os.path.join(build, "CMakeFiles", "precompiled.dir")
        for folder in (source, unity, pch_dir):
            os.makedirs(folder)
        for name, text, _, _ in CASES:
            with open(os.path.join(source, name), "w", encoding="utf-8") as out:
                out.write(text)

        header = os.path.join(pch_dir, "cmake_pch.hxx")
        with open(header, "w", encoding="utf-8") as out:
            out.write("#include <string>\n")
        pch = header + ".pch"
        made = subprocess.run([compiler, "-std=c++20", "-x", "c++-header", header, "-o", pch],
                              capture_output=True, text=True)
        if made.returncode != 0:
            print(f"could not make the precompiled header:\n{made.stderr}")
            return 1
        # As CMake gives clang a precompiled header that a target reuses.
        forced = f"-Winvalid-pch -Xclang -include-pch -Xclang {pch} -Xclang -include -Xclang {header}"

        unit = os.path.join(unity, "unity_0_cxx.cxx")
        with open(unit, "w", encoding="utf-8") as out:
            out.write("/* generated */\n\n" + "".join(f'#include "{source}/{name}"\n\n'
                                                      for name, _, in_unit, _ in CASES if in_unit))
        commands = [{"directory": build, "file": unit, "output": "unit.o",
                     "command": f"{compiler} -std=c++20 {forced} -MD -MT unit.o -MF unit.o.d -o unit.o -c {unit}"}]
        for name, _, in_unit, _ in CASES:
            if not in_unit:
                path = os.path.join(source, name)
                commands.append({"directory": build, "file": path, "output": f"{name}.o",
                                 "arguments": [compiler, "-std=c++20", *forced.split(), "-o", f"{name}.o", "-c", path]})
        # The build compiles every file as given: the fixture is sound but for the missing includes.
        for command in commands:
            arguments = command.get("arguments") or command["command"].split()
            built = subprocess.run(arguments, cwd=build, capture_output=True, text=True)
            if built.returncode != 0:
                print(f"the fixture does not build as the build would compile it:\n{built.stderr}")
                return 1
            for output in (command["output"], command["output"] + ".d"):
                if os.path.exists(os.path.join(build, output)):
                    os.remove(os.path.join(build, output))
        with open(os.path.join(build, "compile_commands.json"), "w", encoding="utf-8") as out:
            json.dump(commands, out)

        run = subprocess.run([sys.executable, CHECK, os.path.join(build, "compile_commands.json"), source, "--jobs", "2"],
                             capture_output=True, text=True)
        reported = sorted(line.split(":", 1)[0] for line in run.stdout.splitlines()
                          if "does not compile on its own" in line)
        expected = sorted(f"src/{name}" for name, _, _, named in CASES if named)
        compiled_alone = sum(1 for _, _, _, named in CASES if not named)
        ok = (run.returncode == 1 and reported == expected
              and f"{compiled_alone} of {len(CASES)} sources" in run.stdout
              # a syntax check writes neither the unit's object nor its dependency file
              and not any(os.path.exists(os.path.join(build, name)) for name in ("unit.o", "unit.o.d")))
        if not ok:
            print(f"the check named {reported}, not {expected} (exit {run.returncode}):\n{run.stdout}{run.stderr}")
            return 1
    print("the check named the files that compile only beside a neighbour or with the precompiled header")
    return 0


if __name__ == "__main__":
    sys.exit(main())
