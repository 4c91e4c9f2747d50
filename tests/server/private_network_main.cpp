// Runs the daemon's tests inside a private network of their own (PrivateNetwork.h).
#include "PrivateNetwork.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char **argv)
{
    if (!private_network::enterPrivateNetwork()) {
        std::fputs(private_network::NoPrivateNetwork, stderr);
        return 1;
    }
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
