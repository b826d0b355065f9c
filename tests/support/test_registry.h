#pragma once

// Every test file is linked into one program, zelvora_tests, to save a link per file. A test file still ends with
// QTEST_MAIN(…), QTEST_GUILESS_MAIN(…) or QTEST_APPLESS_MAIN(…); here that main becomes an entry registered under the
// file's name, and `zelvora_tests <name> [Qt Test arguments]` runs it (CTest does, once per test). The test program's
// precompiled header includes this file, so test files need not.

#include "support/test_registration.h"

#include <QTest>

#undef QTEST_MAIN_WRAPPER
#define QTEST_MAIN_WRAPPER(TestObject, ...) \
    static int zelvoraTestEntry(int argc, char *argv[]) \
    { \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>(); \
        __VA_ARGS__ \
        TestObject tc; \
        QTEST_SET_MAIN_SOURCE_PATH \
        return QTest::qExec(&tc, argc, argv); \
    } \
    static const TestRegistration zelvoraTestRegistration(__FILE__, zelvoraTestEntry);

// A test's deadline only stops a hang. A sanitized build runs several times slower, so there every deadline of QTRY_*
// (the default five seconds included) is that many times longer; elsewhere nothing changes.
#ifndef ZELVORA_TEST_SLOWDOWN
#define ZELVORA_TEST_SLOWDOWN 1
#endif
#undef QTRY_IMPL
#define QTRY_IMPL(expr, timeout) \
    const int qt_test_step = (timeout) < 350 ? (timeout) / 7 + 1 : 50; \
    const int qt_test_timeoutValue = (timeout) * ZELVORA_TEST_SLOWDOWN; \
    { QTRY_LOOP_IMPL(expr, qt_test_timeoutValue, qt_test_step) } \
    QTRY_TIMEOUT_DEBUG_IMPL(expr, qt_test_timeoutValue, qt_test_step)
