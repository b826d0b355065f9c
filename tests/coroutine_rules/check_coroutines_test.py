#!/usr/bin/env python3
"""The coroutine check finds each refused shape and flow in a small tree, names its file and line, and lets the allowed
forms pass."""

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
    "src/features/demo/presentation/demo_page.cpp:23: a QPointer to this guards a coroutine: take a FlowGuard",
    "src/features/demo/presentation/demo_page.cpp:29: a QPointer to this guards a coroutine: take a FlowGuard",
    "src/features/demo/presentation/demo_page.cpp:35: a QPointer to this guards a coroutine: take a FlowGuard",
    "src/features/demo/presentation/demo_page.cpp:41: a QPointer to this guards a coroutine: take a FlowGuard",
    "src/features/demo/presentation/demo_page.cpp:69: DemoExporter::write waits in a class that is not a QObject: "
    "it can hold no FlowGuard",
    "src/features/demo/presentation/demo_page.cpp:74: ExportStep::run waits in a class that is not a QObject: "
    "it can hold no FlowGuard",
    "src/features/demo/presentation/demo_page.h:30: DemoExporter::flush waits in a class that is not a QObject: "
    "it can hold no FlowGuard",
    "src/features/demo/presentation/guard_refused.cpp:7: GuardPage::load touches m_rows after a co_await before its "
    "FlowGuard is asked",
    "src/features/demo/presentation/guard_refused.cpp:18: GuardPage::loadOnOneBranch touches Q_EMIT after a co_await "
    "before its FlowGuard is asked",
    "src/features/demo/presentation/guard_refused.cpp:24: GuardPage::loadAndStore touches m_rows after a co_await "
    "before its FlowGuard is asked",
    "src/features/demo/presentation/guard_refused.cpp:35: GuardPage::loadOrSayWhy touches m_error after a co_await "
    "before its FlowGuard is asked",
    "src/features/demo/presentation/guard_refused.cpp:47: GuardPage::loadWhenGone touches m_loading where its "
    "FlowGuard said no",
    "src/features/demo/presentation/guard_refused.cpp:56: GuardPage::loadEach touches this after a co_await before "
    "its FlowGuard is asked",
    "src/features/demo/presentation/guard_refused.cpp:57: GuardPage::loadEach touches m_repository after a co_await "
    "before its FlowGuard is asked",
    "src/features/demo/presentation/guard_refused.cpp:67: GuardPage::loadThenRender touches render() where its "
    "FlowGuard said no",
    "src/features/demo/presentation/guard_refused.cpp:82: GuardPage::loadInSteps touches update() after a co_await "
    "before its FlowGuard is asked",
    "src/theme/theme_tint.cpp:6: ThemeTint::fade waits in a class that is not a QObject: it can hold no FlowGuard",
    "24 coroutine shape(s) to rewrite",
]
allowed = [line for line in run.stdout.splitlines() if "guard_allowed.cpp" in line]
if allowed:
    sys.exit("the check refused flows that ask their guard on every branch:\n" + "\n".join(allowed))
if run.returncode == 0:
    sys.exit("the check passed a tree with refused shapes:\n" + run.stdout + run.stderr)
if run.stdout.splitlines() != expected:
    sys.exit("the check said:\n" + run.stdout + run.stderr + "\ninstead of:\n" + "\n".join(expected))
