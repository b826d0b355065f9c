#!/usr/bin/env python3
"""Every source under a folder compiles on its own: with nothing but the includes it names.

Two things in the build hide a missing #include. A unity unit: a file compiles because a neighbour earlier in its
unit included what it uses. And the precompiled header that every library reuses, forced into each compile: a file
that forgets a Qt or standard header it holds still compiles. This check reads the build's compile_commands.json and
runs the compiler on each source of each unit, and on each source compiled apart, alone, with its compile's flags less
the precompiled header, and -fsyntax-only, in parallel. It names each file that fails with the compiler's first error.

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
DROPPED = {"-c", "-MD", "-MMD", "-Winvalid-pch"}
# How CMake forces the precompiled header into a compile: clang's driver form and its -Xclang form.
FORCED_INCLUDES = {"-include", "-include-pch"}


def arguments_of(entry):
    if "arguments" in entry:
        return list(entry["arguments"])
    return shlex.split(entry["command"])


def without_precompiled_header(arguments):
    """The arguments less the precompiled header forced into the compile: -include-pch FILE and -include FILE, alone
    or each word behind -Xclang, where FILE is one of CMake's precompiled headers."""
    kept = []
    index = 0
    while index < len(arguments):
        words = arguments[index:index + 4]
        if (len(words) == 4 and words[0] == "-Xclang" and words[1] in FORCED_INCLUDES and words[2] == "-Xclang"
                and "cmake_pch" in words[3]):
            index += 4
            continue
        if len(words) >= 2 and words[0] in FORCED_INCLUDES and "cmake_pch" in words[1]:
            index += 2
            continue
        kept.append(arguments[index])
        index += 1
    return kept


def syntax_command(entry, source):
    arguments = without_precompiled_header(arguments_of(entry))
    compiled = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    command = []
    skip = False
    for argument in arguments:
        if skip:
            skip = False
            continue
        if argument in DROPPED_WITH_VALUE:
            skip = True
            continue
        if argument in DROPPED or os.path.normpath(os.path.join(entry["directory"], argument)) == compiled:
            continue
        command.append(argument)
    return command + ["-fsyntax-only", source]


def sources_of(entry, source_dir):
    """The sources under source_dir that an entry compiles: every file of a unity unit, or the one source it
    compiles apart."""
    compiled = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    if os.sep + "Unity" + os.sep not in compiled:
        candidates = [compiled]
    else:
        with open(compiled, encoding="utf-8") as text:
            included = UNIT_INCLUDE.findall(text.read())
        candidates = [os.path.normpath(os.path.join(os.path.dirname(compiled), name)) for name in included]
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
