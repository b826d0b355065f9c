#!/usr/bin/env python3
"""Every source and header under a folder compiles on its own: with nothing but the includes it names.

Two things in the build hide a missing #include. A unity unit: a file compiles because a neighbour earlier in its
unit included what it uses. And the precompiled header that every library reuses, forced into each compile: a file
that forgets a Qt or standard header it holds still compiles. This check reads the build's compile_commands.json and
runs the build's compiler on each source of each unit, and on each source compiled apart, alone, with its compile's
flags and -fsyntax-only (no code is generated), in parallel. Each header of a library (moc runs on every one, so its
output in the unit names it) is checked too, alone in an otherwise empty unit, unless a checked source includes it
first: that compile reads it first.

Parsing Qt's headers anew for every file would cost several times the build, so each check precompiles the part
of that header that the file reaches by its leading includes (those before anything else in it; for a source, those
of the header it includes first, which is read before the source's text): the file reads those headers before its
own text anyway, so precompiling them hides nothing. What a file reaches is found by reading the includes of the
project's files and by the compiler's dependency list of every other header; an include under #if, or after a file's
text, is left out, so the part is never more than the file reads.

A file that passed is not compiled again while its flags and every file it read (its dependency list, system
headers included) are unchanged: the results are kept in the cache file, in the build folder. A fresh build folder
checks everything once. It names each file that fails with the compiler's first error.

  check_sources_alone.py COMPILE_COMMANDS SOURCE_DIR --compiler CXX [--jobs N] [--cache FILE]
"""

import argparse
import collections
import hashlib
import json
import os
import re
import resource
import shlex
import subprocess
import sys
import tempfile
import threading
import time
from concurrent.futures import ThreadPoolExecutor

UNIT_INCLUDE = re.compile(r'^#include\s+"([^"]+)"', re.MULTILINE)
FIRST_INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
# Flags of the unit's own compile that a syntax check must not take: its output and dependency file.
DROPPED_WITH_VALUE = {"-o", "-MF", "-MT", "-MQ"}
DROPPED = {"-c", "-MD", "-MMD", "-Winvalid-pch"}
# How CMake forces the precompiled header into a compile: clang's driver form and its -Xclang form.
FORCED_INCLUDES = {"-include", "-include-pch"}
CACHE_VERSION = 2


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


def flags_of(entry, compiler):
    """The entry's compile flags, less its output, its input and the precompiled header, behind the given compiler:
    the build's own, in place of the first word, which names the compiler as the build was configured."""
    arguments = without_precompiled_header(arguments_of(entry))
    compiled = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    flags = []
    skip = False
    for argument in arguments[1:]:
        if skip:
            skip = False
            continue
        if argument in DROPPED_WITH_VALUE:
            skip = True
            continue
        if argument in DROPPED or os.path.normpath(os.path.join(entry["directory"], argument)) == compiled:
            continue
        flags.append(argument)
    return [compiler] + flags


def files_of(entry, build_dir, project_dir, source_dir):
    """The sources under source_dir that an entry compiles (every file of a unity unit, or the one source it compiles
    apart), and the headers whose meta-object code its unit compiles: moc writes <target>_moc/<folder>/moc_<stem>.cpp
    in the target's build folder for <folder>/<stem>.h in its source folder."""
    compiled = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    if os.sep + "Unity" + os.sep not in compiled:
        included = [compiled]
    else:
        with open(compiled, encoding="utf-8") as text:
            included = [os.path.normpath(os.path.join(os.path.dirname(compiled), name))
                        for name in UNIT_INCLUDE.findall(text.read())]
    sources = [path for path in included
               if path.endswith(".cpp") and path.startswith(source_dir + os.sep) and os.path.exists(path)]
    headers = []
    for path in included:
        relative = os.path.relpath(path, build_dir).split(os.sep)
        mocs = [index for index, part in enumerate(relative) if part.endswith("_moc")]
        if not mocs or not relative[-1].startswith("moc_"):
            continue
        folder = relative[:mocs[-1]] + relative[mocs[-1] + 1:-1]
        header = os.path.join(project_dir, *folder, relative[-1][len("moc_"):-len(".cpp")] + ".h")
        if header.startswith(source_dir + os.sep) and os.path.exists(header):
            headers.append(header)
    return sources, headers


def first_include(source, flags):
    """The header a source includes before anything else, found as the compiler would look for a quoted include:
    beside the source, then in each -I folder."""
    with open(source, encoding="utf-8") as text:
        for line in text:
            stripped = line.strip()
            if not stripped or stripped.startswith("//"):
                continue
            match = FIRST_INCLUDE.match(line)
            if not match:
                return None
            folders = [os.path.dirname(source)] + [flag[2:] for flag in flags if flag.startswith("-I") and len(flag) > 2]
            for folder in folders:
                candidate = os.path.normpath(os.path.join(folder, match.group(1)))
                if os.path.exists(candidate):
                    return candidate
            return None
    return None


class Cache:
    """What passed, by file: the command it passed with and the hash of every file that compile read; and what each
    header outside the project reads."""

    def __init__(self, path):
        self.path = path
        self.passed = {}
        self.closures = {}
        self.hashes = {}
        if path and os.path.exists(path):
            try:
                with open(path, encoding="utf-8") as text:
                    stored = json.load(text)
                if stored.get("version") == CACHE_VERSION:
                    self.passed = stored["passed"]
                    self.closures = stored["closures"]
            except (OSError, ValueError, KeyError):
                self.passed = {}
                self.closures = {}

    def digest(self, path):
        if path not in self.hashes:
            try:
                with open(path, "rb") as data:
                    self.hashes[path] = hashlib.sha1(data.read()).hexdigest()
            except OSError:
                self.hashes[path] = ""
        return self.hashes[path]

    def still_passes(self, key, command):
        stored = self.passed.get(key)
        return (stored is not None and stored["command"] == command
                and all(self.digest(path) == digest for path, digest in stored["deps"].items()))

    def record(self, key, command, deps):
        self.passed[key] = {"command": command, "deps": {path: self.digest(path) for path in deps}}

    def closure_of(self, path):
        """The files a header outside the project reads, if none of them changed since they were read."""
        stored = self.closures.get(path)
        if stored is None or not all(self.digest(read) == digest for read, digest in stored.items()):
            return None
        return frozenset(stored)

    def record_closure(self, path, reached):
        self.closures[path] = {read: self.digest(read) for read in reached}

    def forget(self, key):
        self.passed.pop(key, None)

    def save(self):
        if not self.path:
            return
        temporary = self.path + ".tmp"
        with open(temporary, "w", encoding="utf-8") as out:
            json.dump({"version": CACHE_VERSION, "passed": self.passed, "closures": self.closures}, out)
        os.replace(temporary, self.path)


def dependencies(depfile, directory):
    with open(depfile, encoding="utf-8") as text:
        words = text.read().replace("\\\n", " ").split()
    return sorted({os.path.normpath(os.path.join(directory, word)) for word in words[1:] if word != "\\"})



def forced_precompiled_header(entry):
    """The precompiled header a compile forces in (-include-pch FILE, alone or behind -Xclang), as an absolute path,
    or None."""
    arguments = arguments_of(entry)
    for index, argument in enumerate(arguments[:-1]):
        if argument == "-include-pch":
            value = arguments[index + 1]
            if value == "-Xclang" and index + 2 < len(arguments):
                value = arguments[index + 2]
            return os.path.normpath(os.path.join(entry["directory"], value))
    return None


def include_dirs(flags):
    """The folders a compile looks in, as (quoted only, both kinds) in the order it looks."""
    quoted, both, system = [], [], []
    index = 0
    while index < len(flags):
        flag = flags[index]
        for option, into in (("-iquote", quoted), ("-isystem", system), ("-I", both)):
            if flag == option and index + 1 < len(flags):
                into.append(flags[index + 1])
                index += 1
                break
            if flag.startswith(option) and len(flag) > len(option):
                into.append(flag[len(option):])
                break
        index += 1
    return quoted, both + system


def dependency_list(text):
    words = text.replace("\\\n", " ").split()
    return [word for word in words[1:] if word != "\\"]


class SourceFile:
    """A file as the check reads it: the includes that come before anything else in it (those it reads before its own
    text, whatever follows), and whether it has any text but includes."""

    def __init__(self, path):
        self.includes = []
        self.has_text = False
        with open(path, encoding="utf-8") as text:
            lines = text.read().splitlines()
        in_comment = False
        for line in lines:
            if in_comment:
                if "*/" not in line:
                    continue
                line = line.split("*/", 1)[1]
                in_comment = False
            stripped = line.strip()
            while stripped.startswith("/*"):
                if "*/" not in stripped:
                    in_comment = True
                    stripped = ""
                    break
                stripped = stripped.split("*/", 1)[1].strip()
            if not stripped or stripped.startswith("//"):
                continue
            include = INCLUDE.match(stripped)
            if include:
                self.includes.append((include.group(1), include.group(2)))
                continue
            if re.match(r"#\s*pragma\s+once\b", stripped):
                continue
            # The file's own text begins: an include after it (one under #if among them) is left out.
            self.has_text = True
            break


class IncludeScan:
    """Which files a file reaches through its includes, without compiling it: the project's own files by reading
    their includes, any other header by the compiler's dependency list of that header alone. Includes under #if, or
    after a file's text, are left out, so a reach found is never more than the compile's own."""

    def __init__(self, compiler, source_dir):
        self.compiler = compiler
        self.source_dir = source_dir
        self.parsed = {}
        self.closures = {}
        listing = subprocess.run([compiler, "-x", "c++", "-E", "-v", "-", "-o", os.devnull], input="",
                                 capture_output=True, text=True).stderr.splitlines()
        self.default_dirs = []
        if "#include <...> search starts here:" in listing:
            for line in listing[listing.index("#include <...> search starts here:") + 1:]:
                if not line.startswith(" "):
                    break
                self.default_dirs.append(line.strip())

    def is_project_file(self, path):
        return path.startswith(self.source_dir + os.sep)

    def source(self, path):
        if path not in self.parsed:
            self.parsed[path] = SourceFile(path)
        return self.parsed[path]

    def resolve(self, kind, name, including_dir, flags):
        quoted, folders = include_dirs(flags)
        look_in = ([including_dir] + quoted if kind == '"' else []) + folders + self.default_dirs
        for folder in look_in:
            candidate = os.path.join(folder, name)
            if os.path.isfile(candidate):
                return os.path.realpath(candidate)
        return None

    def outside_headers(self, path, flags, directory, found):
        """Every header outside the project that a project file reaches through project files, with the flags to
        read it by."""
        stack = [path]
        seen = set()
        while stack:
            current = stack.pop()
            if current in seen:
                continue
            seen.add(current)
            for kind, name in self.source(current).includes:
                included = self.resolve(kind, name, os.path.dirname(current), flags)
                if included is None:
                    continue
                if self.is_project_file(included):
                    stack.append(included)
                else:
                    found.setdefault(included, (flags, directory))

    def read_outside(self, path, flags, directory):
        """The files a header outside the project reads, by the compiler."""
        with tempfile.NamedTemporaryFile("w", suffix=".d", delete=False) as depfile:
            name = depfile.name
        try:
            run = subprocess.run(flags + ["-M", "-MF", name, "-MT", "x", "-x", "c++", "-"], cwd=directory,
                                 input=f'#include "{path}"\n', capture_output=True, text=True)
            if run.returncode != 0:
                return None
            with open(name, encoding="utf-8") as text:
                return frozenset(os.path.realpath(os.path.join(directory, word))
                                 for word in dependency_list(text.read()) if word not in ("-", "<stdin>"))
        finally:
            os.remove(name)

    def closure(self, path, flags):
        """Every file a file reaches, itself included; the closures of the headers outside the project must be known
        (self.closures). The project's files include each other by the same folders in every library."""
        if path in self.closures:
            return self.closures[path]
        if not self.is_project_file(path):
            return frozenset([path])
        reached = {path}
        self.closures[path] = frozenset(reached)  # an include cycle ends here, leaving the reach smaller
        for kind, name in self.source(path).includes:
            included = self.resolve(kind, name, os.path.dirname(path), flags)
            if included is not None:
                reached |= self.closure(included, flags)
        self.closures[path] = frozenset(reached)
        return self.closures[path]


def forwards_only(path):
    """Whether a header holds nothing but includes (as Qt's <QString> holds "qstring.h")."""
    try:
        source = SourceFile(path)
    except (OSError, UnicodeDecodeError):
        return False
    return bool(source.includes) and not source.has_text


class PrecompiledHeader:
    """A precompiled header of the build: the headers it holds, in order, and its compile, from which a check
    precompiles any part of it."""

    def __init__(self, entry, compiler):
        arguments = arguments_of(entry)
        compiled = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
        self.directory = entry["directory"]
        self.header = None
        flags = []
        index = 1
        while index < len(arguments):
            argument = arguments[index]
            following = arguments[index + 1:index + 4]
            if argument == "-Xclang" and following[:1] == ["-emit-pch"]:
                index += 2
                continue
            if argument == "-Xclang" and following[:1] == ["-include"] and len(following) == 3:
                self.header = os.path.normpath(os.path.join(self.directory, following[2]))
                index += 4
                continue
            if argument in DROPPED_WITH_VALUE or argument == "-x":
                index += 2
                continue
            if argument in DROPPED or os.path.normpath(os.path.join(self.directory, argument)) == compiled:
                index += 1
                continue
            flags.append(argument)
            index += 1
        self.flags = [compiler] + flags
        self.headers = []
        if self.header and os.path.exists(self.header):
            with open(self.header, encoding="utf-8") as text:
                self.headers = [(match.group(1), match.group(2))
                                for match in map(INCLUDE.match, text.read().splitlines()) if match]
        self.members = []  # (kind, name, path, closure, forwards only)
        self.made = {}
        self.lock = threading.Lock()

    def learn(self, scan):
        for kind, name in self.headers:
            path = scan.resolve(kind, name, os.path.dirname(self.header), self.flags)
            if path is not None and path in scan.closures:
                self.members.append((kind, name, path, scan.closures[path], forwards_only(path)))

    def part_reached(self, reached):
        """The headers of this one that a file reaching the given files reads anyway."""
        return tuple(f"{kind}{name}" for kind, name, path, closure, forwarding in self.members
                     if path in reached or (forwarding and closure - {path} <= reached))

    def make(self, part, scratch):
        """The compile flags that force in a precompiled header of just these headers (made once)."""
        with self.lock:
            if part not in self.made:
                self.made[part] = threading.Event(), []
                maker = True
            else:
                maker = False
            done, flags = self.made[part]
        if maker:
            name = hashlib.sha1("\n".join(part).encode()).hexdigest()[:16]
            header = os.path.join(scratch, f"part_{name}.hxx")
            with open(header, "w", encoding="utf-8") as out:
                out.write("#pragma clang system_header\n" + "".join(
                    f"#include {entry}{'>' if entry[0] == '<' else chr(34)}\n" for entry in part))
            empty = header + ".cxx"
            with open(empty, "w", encoding="utf-8") as out:
                out.write("")
            made = subprocess.run(self.flags + ["-Xclang", "-emit-pch", "-Xclang", "-include", "-Xclang", header,
                                                "-x", "c++-header", "-o", header + ".pch", "-c", empty],
                                  cwd=self.directory, capture_output=True, text=True)
            if made.returncode == 0:
                flags.extend(["-Xclang", "-include-pch", "-Xclang", header + ".pch",
                              "-Xclang", "-include", "-Xclang", header])
            else:
                flags.append(None)
            done.set()
        done.wait()
        return None if None in flags else flags


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("compile_commands")
    parser.add_argument("source_dir")
    parser.add_argument("--compiler", required=True, help="the build's own C++ compiler")
    parser.add_argument("--jobs", type=int, default=len(os.sched_getaffinity(0)))
    parser.add_argument("--cache", help="where to keep what passed (none: check everything)")
    options = parser.parse_args()
    source_dir = os.path.realpath(os.path.abspath(options.source_dir))
    project_dir = os.path.dirname(source_dir)
    build_dir = os.path.dirname(os.path.abspath(options.compile_commands))

    with open(options.compile_commands, encoding="utf-8") as text:
        entries = json.load(text)
    precompiled = {}
    for entry in entries:
        if "-emit-pch" in arguments_of(entry):
            output = arguments_of(entry)[arguments_of(entry).index("-o") + 1]
            precompiled[os.path.normpath(os.path.join(entry["directory"], output))] = PrecompiledHeader(
                entry, options.compiler)
    # file -> (directory, flags, whether it is a header, the precompiled header its unit forces in)
    checks = {}
    header_flags = {}
    for entry in entries:
        if "-emit-pch" in arguments_of(entry):
            continue
        flags = flags_of(entry, options.compiler)
        forced = precompiled.get(forced_precompiled_header(entry))
        sources, headers = files_of(entry, build_dir, project_dir, source_dir)
        for source in sources:
            checks.setdefault(os.path.realpath(source), (entry["directory"], flags, False, forced))
        for header in headers:
            header_flags.setdefault(os.path.realpath(header), (entry["directory"], flags, forced))
    if not checks:
        print(f"no source under {source_dir} in {options.compile_commands}")
        return 1
    # A header no library lists (so moc never saw it) is checked with the flags of a source beside it, or nearest.
    for folder, _, names in os.walk(source_dir):
        for name in names:
            header = os.path.join(folder, name)
            if not name.endswith(".h") or header in header_flags:
                continue
            near = folder
            while near.startswith(source_dir):
                beside = [path for path in checks if os.path.dirname(path) == near]
                if beside:
                    directory, flags, _, forced = checks[min(beside)]
                    header_flags[header] = (directory, flags, forced)
                    break
                near = os.path.dirname(near)
    first_of = {}
    for source, (_, flags, _, _) in checks.items():
        first = first_include(source, flags)
        if first is not None and os.path.realpath(first).startswith(source_dir + os.sep):
            first_of[source] = os.path.realpath(first)
    for header, (directory, flags, forced) in header_flags.items():
        if header not in first_of.values():
            checks[header] = (directory, flags, True, forced)

    cache = Cache(options.cache)
    scan = IncludeScan(options.compiler, source_dir)
    outside = {}
    for path, (directory, flags, _, _) in sorted(checks.items()):
        scan.outside_headers(path, flags, directory, outside)
    for header in precompiled.values():
        for kind, name in header.headers:
            path = scan.resolve(kind, name, os.path.dirname(header.header), header.flags)
            if path is not None:
                outside.setdefault(path, (header.flags, header.directory))
    started = time.monotonic()
    with tempfile.TemporaryDirectory() as scratch, ThreadPoolExecutor(max_workers=max(1, options.jobs)) as pool:
        def read_outside(item):
            path, (flags, directory) = item
            known = cache.closure_of(path)
            if known is not None:
                return path, known, False
            return path, scan.read_outside(path, flags, directory), True

        for path, reached, fresh in pool.map(read_outside, sorted(outside.items())):
            scan.closures[path] = reached if reached is not None else frozenset([path])
            if fresh and reached is not None:
                cache.record_closure(path, reached)
        for header in precompiled.values():
            header.learn(scan)

        def part_of(path):
            """The part of the precompiled header a file's check may take, and the file whose reach decides it."""
            directory, flags, is_header, forced = checks[path]
            if forced is None:
                return ()
            decides = first_of.get(path, path) if not is_header else path
            return forced.part_reached(scan.closure(decides, flags))

        # Read here, once, not in the checks that run side by side.
        part = {path: part_of(path) for path in checks}
        # A part that few files take costs more to precompile than it saves them: they take the largest part that
        # more files take and that they reach too, or none.
        taken = collections.Counter(part.values())
        menu = [held for held, count in taken.items() if held and count >= 3]
        for path, held in part.items():
            if held and held not in menu:
                fits = [other for other in menu if set(other) <= set(held)]
                part[path] = max(fits, key=len) if fits else ()
        reach = {path: scan.closure(path, flags) for path, (_, flags, _, _) in checks.items()}

        def command_of(path):
            """The check's command as the cache knows it: the precompiled part by the headers it holds."""
            directory, flags, is_header, _ = checks[path]
            tail = ["-fsyntax-only", "-x", "c++", "-"] if is_header else ["-fsyntax-only", path]
            return flags + [f"--precompiled={','.join(part[path])}"] + tail

        def check(numbered):
            number, path = numbered
            directory, flags, is_header, forced = checks[path]
            forcing = forced.make(part[path], scratch) if part[path] else []
            if forcing is None:
                return path, 1, f"error: the precompiled part {', '.join(part[path])} could not be made", []
            tail = ["-fsyntax-only", "-x", "c++", "-"] if is_header else ["-fsyntax-only", path]
            depfile = os.path.join(scratch, f"{number}.d")
            run = subprocess.run(flags + forcing + tail + ["-MD", "-MF", depfile, "-MT", "check"], cwd=directory,
                                 input=f'#include "{path}"\n' if is_header else None, capture_output=True, text=True)
            deps = []
            if run.returncode == 0:
                # What the precompiled part held is read too, though the compile does not list it.
                deps = sorted({read for read in dependencies(depfile, directory)
                               if not read.startswith(scratch + os.sep)} | reach[path])
            return path, run.returncode, run.stderr, deps

        to_check = [path for path in sorted(checks) if not cache.still_passes(path, command_of(path))]
        failed = []
        parts = {}
        saved = time.monotonic()
        for path, code, errors, deps in pool.map(check, enumerate(to_check)):
            parts[part[path]] = parts.get(part[path], 0) + 1
            if code != 0:
                cache.forget(path)
                first = next((line for line in errors.splitlines() if "error:" in line), errors.strip()[:300])
                failed.append(path)
                print(f"{os.path.relpath(path, project_dir)}: does not compile on its own: {first}", flush=True)
            else:
                cache.record(path, command_of(path), deps)
            # A run stopped by its timeout keeps what it found.
            if time.monotonic() - saved > 30:
                cache.save()
                saved = time.monotonic()
        cache.save()
    elapsed = time.monotonic() - started
    used = resource.getrusage(resource.RUSAGE_CHILDREN)
    headers = sum(1 for _, _, is_header, _ in checks.values() if is_header)
    with_part = sum(count for part, count in parts.items() if part)
    print(f"{len(checks) - len(failed)} of {len(checks)} files compile on their own "
          f"({len(checks) - headers} sources, {headers} headers alone; {len(checks) - len(to_check)} unchanged since "
          f"they passed, {len(to_check)} checked, {options.jobs} at a time, {with_part} of them with the part of the "
          f"precompiled header they reach, in {len([part for part in parts if part])} parts: {elapsed:.0f} s, "
          f"{used.ru_utime + used.ru_stime:.0f} CPU-s)")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
