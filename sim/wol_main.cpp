// minipt-wol MAC: sends one Wake-on-LAN magic packet for MAC to the classroom simulator, on
// 127.0.0.1 and the UDP port in MINIPT_WOL_PORT (default 40009). It never broadcasts and never
// sends anywhere else.
#include "common/MagicPacket.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QUdpSocket>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2 || arguments[1] == u"--help" || arguments[1] == u"-h") {
        std::fprintf(stderr, "usage: minipt-wol MAC   (sends to 127.0.0.1, UDP port $MINIPT_WOL_PORT or 40009)\n");
        return 2;
    }
    const auto mac = parseMac(arguments[1]);
    if (!mac) {
        std::fprintf(stderr, "minipt-wol: not a MAC address: %s\n", qPrintable(arguments[1]));
        return 2;
    }
    quint16 port = 40009;
    if (qEnvironmentVariableIsSet("MINIPT_WOL_PORT")) {
        bool ok = false;
        const int value = qEnvironmentVariableIntValue("MINIPT_WOL_PORT", &ok);
        if (!ok || value <= 0 || value > 65535) {
            std::fprintf(stderr, "minipt-wol: bad MINIPT_WOL_PORT\n");
            return 2;
        }
        port = quint16(value);
    }
    QUdpSocket socket;
    const QByteArray packet = buildMagicPacket(*mac);
    if (socket.writeDatagram(packet, QHostAddress::LocalHost, port) != packet.size()) {
        std::fprintf(stderr, "minipt-wol: %s\n", qPrintable(socket.errorString()));
        return 1;
    }
    return 0;
}
