#!/usr/bin/env python3
"""The coroutine check finds each refused shape in a small tree, names its file and line, and lets the allowed forms
pass."""

import os
import subprocess
import sys

here = os.path.dirname(os.path.abspath(__file__))
run = subprocess.run([sys.executable, os.path.join(here, "check_coroutines.py"), os.path.join(here, "shape_fixture", "src")],
                     capture_output=True, text=True)
expected = [
    "src/features/demo/data/shapes.cpp:6: co_await inside a larger expression",
    "src/features/demo/data/shapes.cpp:7: co_await inside a larger expression",
    "src/features/demo/data/shapes.cpp:9: co_await inside a larger expression",
    "src/features/demo/data/shapes.cpp:10: co_await inside a larger expression",
    "src/features/demo/data/shapes.cpp:11: a lambda with captures is a coroutine",
    "src/features/demo/data/shapes.cpp:14: a lambda with captures is a coroutine",
    "src/features/demo/data/shapes.cpp:15: a conditional operator in an awaited expression",
    "7 coroutine shape(s) to rewrite",
]
if run.returncode == 0:
    sys.exit("the check passed a tree with refused shapes:\n" + run.stdout + run.stderr)
if run.stdout.splitlines() != expected:
    sys.exit("the check said:\n" + run.stdout + run.stderr + "\ninstead of:\n" + "\n".join(expected))
