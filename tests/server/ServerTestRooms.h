#pragma once
// A small school written as an administrator writes rooms.conf.

#include "common/ConfigFile.h"
#include "peers/server/core/ConfiguredRooms.h"
#include "peers/server/core/RoomsConfig.h"

#include <gtest/gtest.h>

#include <memory>

inline constexpr const char *SchoolRooms = R"([R101]
Lehrer = 10.1.1.100            ; the console PC of this room
PCs = r101-pc01,10.1.1.1,00:11:22:33:44:01 r101-pc02,10.1.1.2,00:11:22:33:44:02
Netz = 10.1.1.0/24
Drucker = r101-laser
Reset = 3
Standard = on,on,off

[R102]
Lehrer = 10.1.2.100
PCs = r102-pc01,10.1.2.1,00:11:22:33:45:01
Netz = 10.1.2.0/24
Reset = 0

[Lehrerzimmer]
Computerraum = nein
Lehrer = 10.9.9.9
)";

inline Result<RoomsReading> ReadRoomsText(const QByteArray &text)
{
    return ReadRoomsConfig(ConfigFile::fromBytes(text));
}

inline std::unique_ptr<ConfiguredRooms> SchoolDirectory(const char *text = SchoolRooms)
{
    const Result<RoomsReading> reading = ReadRoomsText(text);
    EXPECT_TRUE(reading) << reading.reasons().join(u'\n').toStdString();
    return std::make_unique<ConfiguredRooms>(reading ? reading->rooms : QList<RoomConfig>{});
}
