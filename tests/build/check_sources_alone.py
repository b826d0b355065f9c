#!/usr/bin/env python3
"""Every source under a folder compiles on its own, as the file-by-file build (-DZELVORA_UNITY_BUILD=OFF) compiles it.

A unity unit hides a missing #include: a file compiles because a neighbour earlier in its unit included what it uses.
This check reads the build's compile_commands.json, finds the sources of each unit that follow another file in it, and
runs the compiler on each of them alone with its unit's flags and -fsyntax-only, in parallel. It names each file that
fails with the compiler's first error.

  check_sources_alone.py COMPILE_COMMANDS SOURCE_DIR [--jobs N]
"""

import argparse
import json
import os
import re
import shlex
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor

UNIT_INCLUDE = re.compile(r'^#include\s+"([^"]+)"', re.MULTILINE)
# Flags of the unit's own compile that a syntax check of another file must not take: its output and dependency file.
DROPPED_WITH_VALUE = {"-o", "-MF", "-MT", "-MQ"}
DROPPED = {"-c", "-MD", "-MMD"}


def arguments_of(entry):
    if "arguments" in entry:
        return list(entry["arguments"])
    return shlex.split(entry["command"])


def syntax_command(entry, source):
    arguments = arguments_of(entry)
    unit = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    command = []
    skip = False
    for argument in arguments:
        if skip:
            skip = False
            continue
        if argument in DROPPED_WITH_VALUE:
            skip = True
            continue
        if argument in DROPPED or os.path.normpath(os.path.join(entry["directory"], argument)) == unit:
            continue
        command.append(argument)
    return command + ["-fsyntax-only", source]


def sources_of(entry, source_dir):
    """The sources of a unit that follow another file in it: the build compiles the others as they are alone (the
    first of a unit, and a source compiled apart), so checking them again would only cost time."""
    unit = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    if os.sep + "Unity" + os.sep not in unit:
        return []
    with open(unit, encoding="utf-8") as text:
        included = UNIT_INCLUDE.findall(text.read())
    candidates = [os.path.normpath(os.path.join(os.path.dirname(unit), name)) for name in included][1:]
    return [path for path in candidates
            if path.endswith(".cpp") and path.startswith(source_dir + os.sep) and os.path.exists(path)]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("compile_commands")
    parser.add_argument("source_dir")
    parser.add_argument("--jobs", type=int, default=len(os.sched_getaffinity(0)))
    options = parser.parse_args()
    source_dir = os.path.normpath(os.path.abspath(options.source_dir))

    with open(options.compile_commands, encoding="utf-8") as text:
        entries = json.load(text)
    checks = {}
    for entry in entries:
        for source in sources_of(entry, source_dir):
            checks.setdefault(source, (entry["directory"], syntax_command(entry, source)))
    if not checks:
        print(f"no source under {source_dir} in {options.compile_commands}")
        return 1

    def check(source):
        directory, command = checks[source]
        run = subprocess.run(command, cwd=directory, capture_output=True, text=True)
        return source, run.returncode, run.stderr

    started = time.monotonic()
    failed = []
    with ThreadPoolExecutor(max_workers=max(1, options.jobs)) as pool:
        for source, code, errors in pool.map(check, sorted(checks)):
            if code != 0:
                first = next((line for line in errors.splitlines() if "error:" in line), errors.strip()[:300])
                failed.append((os.path.relpath(source, os.path.dirname(source_dir)), first))
    elapsed = time.monotonic() - started
    for source, first in failed:
        print(f"{source}: does not compile on its own: {first}")
    print(f"{len(checks) - len(failed)} of {len(checks)} sources compile on their own "
          f"({options.jobs} at a time, {elapsed:.0f} s)")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
