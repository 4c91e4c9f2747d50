// Reading the console's command line: its own options, Qt's options let through with their
// values, and every way a command line is refused.
#include "program/CommandLine.h"
#include "program/DisplayStartGuard.h"

#include <gtest/gtest.h>

namespace {
using Action = CommandLine::Action;

// Rows fill these fields by position. The four text columns in the middle are plain byte strings,
// and an empty one stands for a value that was not given: QString compares null and empty as
// equal, so "" matches either.
struct ReadCase
{
    const char *name;
    QStringList arguments;
    Action action;
    const char *configFile;
    const char *platform;
    const char *error;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of ReadCase.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const ReadCase &row, std::ostream *out) { *out << row.name; }

class Reading : public ::testing::TestWithParam<ReadCase> {};

// Every row checks all four results, so a refused line also pins what was read before the refusal,
// and an accepted one pins that the error text stayed empty.
TEST_P(Reading, GivesTheActionAndValues)
{
    const ReadCase &row = GetParam();
    const CommandLine read = parseCommandLine(row.arguments);
    // When the action is wrong, the parser's own message is printed with it, which tells why an
    // expected run was refused.
    EXPECT_EQ(read.action, row.action) << read.error.toStdString();
    EXPECT_EQ(read.configFile, QString::fromUtf8(row.configFile));
    EXPECT_EQ(read.platform, QString::fromUtf8(row.platform));
    EXPECT_EQ(read.error, QString::fromUtf8(row.error));
}

// Rows worth knowing before changing the parser: values read before a refusal are kept, so
// "--config a b" refuses "b" with configFile still "a". A refusal outranks help, and of two faults
// the first is named: "-x extra" reports -x. The equals form is accepted for -style but refused
// for -platform, and the refusal quotes the whole argument. The row names become test names, which
// may hold only letters, digits and underscores and must differ.
INSTANTIATE_TEST_SUITE_P(
    Table, Reading,
    ::testing::Values(
        ReadCase{"nothing", {}, Action::Run, "", "", ""},
        ReadCase{"config", {"--config", "a.cfg"}, Action::Run, "a.cfg", "", ""},
        ReadCase{"config_equals", {"--config=/etc/x.cfg"}, Action::Run, "/etc/x.cfg", "", ""},
        ReadCase{"config_twice_last_wins", {"--config", "a", "--config", "b"}, Action::Run, "b", "", ""},
        ReadCase{"qt_options", {"-platform", "xcb", "-style", "fusion", "-reverse"}, Action::Run, "", "xcb", ""},
        ReadCase{"qt_options_double_dash", {"--platform", "offscreen", "--reverse", "--widgetcount"}, Action::Run, "",
                 "offscreen", ""},
        ReadCase{"qt_option_values_are_not_arguments", {"-display", ":3", "-qwindowtitle", "x y", "--config", "c"},
                 Action::Run, "c", "", ""},
        ReadCase{"qt_equals_forms", {"-style=fusion", "-stylesheet=a.qss", "-qmljsdebugger=port:1"}, Action::Run, "",
                 "", ""},
        ReadCase{"help", {"--help"}, Action::ShowHelp, "", "", ""},
        ReadCase{"help_short_after_qt_option", {"-platform", "xcb", "-h"}, Action::ShowHelp, "", "xcb", ""},
        ReadCase{"version_before_help", {"--help", "-v"}, Action::ShowVersion, "", "", ""},
        ReadCase{"unexpected_argument", {"extra"}, Action::Refuse, "", "", "Unerwartetes Argument „extra“."},
        ReadCase{"argument_after_config", {"--config", "a", "b"}, Action::Refuse, "a", "",
                 "Unerwartetes Argument „b“."},
        ReadCase{"lone_dash", {"-"}, Action::Refuse, "", "", "Unerwartetes Argument „-“."},
        ReadCase{"after_end_of_options", {"--", "--help"}, Action::Refuse, "", "", "Unerwartetes Argument „--help“."},
        ReadCase{"refusal_wins_over_help", {"--help", "extra"}, Action::Refuse, "", "", "Unerwartetes Argument „extra“."},
        ReadCase{"unknown_long", {"--nosuch"}, Action::Refuse, "", "", "Unbekannte Option „--nosuch“."},
        ReadCase{"unknown_short", {"-x"}, Action::Refuse, "", "", "Unbekannte Option „-x“."},
        ReadCase{"single_dash_config", {"-config", "a"}, Action::Refuse, "", "", "Unbekannte Option „-config“."},
        ReadCase{"qt_option_equals_qt_does_not_take", {"-platform=xcb"}, Action::Refuse, "", "",
                 "Unbekannte Option „-platform=xcb“."},
        ReadCase{"qt_flag_with_value", {"-reverse=1"}, Action::Refuse, "", "", "Unbekannte Option „-reverse=1“."},
        ReadCase{"help_with_value", {"--help=x"}, Action::Refuse, "", "", "Unbekannte Option „--help=x“."},
        ReadCase{"qt_option_without_value", {"-platform"}, Action::Refuse, "", "",
                 "Zur Option „-platform“ fehlt der Wert."},
        ReadCase{"config_without_file", {"--config"}, Action::Refuse, "", "", "Zur Option „--config“ fehlt die Datei."},
        ReadCase{"config_empty", {"--config="}, Action::Refuse, "", "", "Zur Option „--config“ fehlt die Datei."},
        ReadCase{"first_refusal_is_named", {"-x", "extra"}, Action::Refuse, "", "", "Unbekannte Option „-x“."}),
    [](const auto &info) { return std::string(info.param.name); });

// Checks for fragments and not for the whole text, so the wording around the options may change
// while the options themselves must stay listed.
TEST(CommandLineHelp, NamesEveryOptionInGerman)
{
    const QString help = commandLineHelp();
    for (const char *part : {"Aufruf: minipt", "--config DATEI", "-h, --help", "-v, --version", "-platform xcb"})
        EXPECT_TRUE(help.contains(QString::fromUtf8(part))) << part;
    // The closing line break keeps a shell prompt from being glued to the last help line.
    EXPECT_TRUE(help.endsWith(u'\n'));
}

// One start without a usable display: the Qt platform asked for, the value of DISPLAY, and the
// full sentence expected for the two together.
struct DisplayCase
{
    const char *name;
    const char *platform;
    const char *display;
    const char *message;
};

void PrintTo(const DisplayCase &row, std::ostream *out) { *out << row.name; }

class NoDisplay : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(NoDisplay, SaysWhyInGerman)
{
    // The sentence is compared whole, so a changed word or quotation mark in it has to be changed
    // in the table too.
    EXPECT_EQ(noDisplayMessage(QString::fromUtf8(GetParam().platform), QString::fromUtf8(GetParam().display)),
              QString::fromUtf8(GetParam().message));
}

// The platform decides first which sentence is used, then DISPLAY. An empty platform, xcb with
// options after a colon, and a list containing xcb lead to the DISPLAY sentences: one for an unset
// variable, one quoting the unreachable address. With eglfs the platform is blamed although
// DISPLAY is ":0".
INSTANTIATE_TEST_SUITE_P(
    Table, NoDisplay,
    ::testing::Values(
        DisplayCase{"unset", "", "",
                    "Keine grafische Anzeige gefunden (DISPLAY ist nicht gesetzt). miniPT braucht eine Desktop-Sitzung."},
        DisplayCase{"unreachable", "", ":7",
                    "Keine grafische Anzeige gefunden: die Anzeige „:7“ (DISPLAY) ist nicht erreichbar."},
        DisplayCase{"xcb_with_options", "xcb:nograb", "",
                    "Keine grafische Anzeige gefunden (DISPLAY ist nicht gesetzt). miniPT braucht eine Desktop-Sitzung."},
        DisplayCase{"wayland_first", "wayland;xcb", "host:1",
                    "Keine grafische Anzeige gefunden: die Anzeige „host:1“ (DISPLAY) ist nicht erreichbar."},
        DisplayCase{"other_platform", "eglfs", ":0",
                    "Keine grafische Anzeige gefunden: die Qt-Plattform „eglfs“ lässt sich nicht starten."}),
    [](const auto &info) { return std::string(info.param.name); });
} // namespace
