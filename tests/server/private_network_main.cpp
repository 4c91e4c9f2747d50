// The daemon's tests run the real minipt-server, which rebuilds its nftables table at start; so
// the whole test program first moves into a user and network namespace of its own.
#include "PrivateNetwork.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char **argv)
{
    // Before anything starts a thread: a process with threads cannot enter a user namespace.
    if (!EnterPrivateNetwork()) {
        std::fprintf(stderr, "cannot make a private network namespace (no user namespaces here, and not root)\n");
        return 1;
    }
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
