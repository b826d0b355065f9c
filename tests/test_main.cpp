/*
 * Hands the program's arguments to the registry, which runs the named test.
 */
#include "support/test_registration.h"

int main(int argc, char *argv[])
{
    return runRegisteredTest(argc, argv);
}
