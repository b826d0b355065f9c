#!/usr/bin/env python3
"""check_sources_alone.py on a small tree: a unit of three files, the second using what only the first includes, and a
file compiled apart. The check must fail and name exactly the second file of the unit.

  check_sources_alone_test.py COMPILER
"""

import json
import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_sources_alone.py")


def main():
    compiler = sys.argv[1]
    with tempfile.TemporaryDirectory() as root:
        source = os.path.join(root, "src")
        unity = os.path.join(root, "build", "Unity")
        os.makedirs(source)
        os.makedirs(unity)
        files = {
            "first.cpp": "#include <string>\nstd::string first() { return \"a\"; }\n",
            "second.cpp": "std::string second() { return \"b\"; }\n",  # <string> only through first.cpp
            "third.cpp": "#include <vector>\nint third() { return int(std::vector<int>(2).size()); }\n",
            "apart.cpp": "int apart() { return 1; }\n",
        }
        for name, text in files.items():
            with open(os.path.join(source, name), "w", encoding="utf-8") as out:
                out.write(text)
        unit = os.path.join(unity, "unity_0_cxx.cxx")
        with open(unit, "w", encoding="utf-8") as out:
            out.write(f'/* generated */\n\n#include "{source}/first.cpp"\n\n#include "{source}/second.cpp"\n\n'
                      f'#include "{source}/third.cpp"\n\n')
        build = os.path.join(root, "build")
        commands = [
            {"directory": build, "file": unit, "output": "unit.o",
             "command": f"{compiler} -std=c++20 -MD -MT unit.o -MF unit.o.d -o unit.o -c {unit}"},
            {"directory": build, "file": os.path.join(source, "apart.cpp"), "output": "apart.o",
             "arguments": [compiler, "-std=c++20", "-o", "apart.o", "-c", os.path.join(source, "apart.cpp")]},
        ]
        with open(os.path.join(build, "compile_commands.json"), "w", encoding="utf-8") as out:
            json.dump(commands, out)
        run = subprocess.run([sys.executable, CHECK, os.path.join(build, "compile_commands.json"), source, "--jobs", "2"],
                             capture_output=True, text=True)
        reported = [line for line in run.stdout.splitlines() if "does not compile on its own" in line]
        ok = (run.returncode == 1 and len(reported) == 1 and reported[0].startswith("src/second.cpp:")
              and "1 of 2 sources" in run.stdout and not os.path.exists(os.path.join(build, "unit.o.d")))
        if not ok:
            print(f"the check did not report exactly src/second.cpp (exit {run.returncode}):\n{run.stdout}{run.stderr}")
            return 1
    print("the check named the one file that compiles only inside its unit")
    return 0


if __name__ == "__main__":
    sys.exit(main())
