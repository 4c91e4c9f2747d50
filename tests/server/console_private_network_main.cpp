// The console's real window (offscreen) and the real daemon in one private network of their own
// (PrivateNetwork.h): the daemon's nftables table lives and dies with the test.
#include "PrivateNetwork.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char **argv)
{
    if (!private_network::enterPrivateNetwork()) {
        std::fputs(private_network::NoPrivateNetwork, stderr);
        return 1;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
