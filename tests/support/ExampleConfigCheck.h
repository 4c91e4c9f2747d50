#pragma once

#include "common/IniFile.h"
#include "base/SettingsFile.h"

#include <gtest/gtest.h>

#include <variant>

// Expects every key of the table to be written in `ini` with exactly its default: each key is
// read with a fallback unlike its default, so a missing, misspelt or malformed key shows up
// (loading alone would hide it, as a missing key silently gives the default too).
inline void expectEveryKeyWithItsDefault(const IniFile &ini)
{
    const Settings defaults;
    for (const SettingsKey &entry : settingsKeyTable()) {
        const QString section = QLatin1String(entry.section);
        const QString name = QLatin1String(entry.name);
        EXPECT_TRUE(ini.contains(section, name)) << "[" << entry.section << "] " << entry.name;
        std::visit(
            [&](auto field) {
                const auto &expected = defaults.*field;
                using Value = std::remove_cvref_t<decltype(expected)>;
                if constexpr (std::is_same_v<Value, QString>)
                    EXPECT_EQ(ini.readString(section, name, expected + u'?'), expected) << entry.name;
                else if constexpr (std::is_same_v<Value, int>)
                    EXPECT_EQ(ini.readInteger(section, name, expected + 1), expected) << entry.name;
                else
                    EXPECT_EQ(ini.readBool(section, name, !expected), expected) << entry.name;
            },
            entry.field);
    }
}
