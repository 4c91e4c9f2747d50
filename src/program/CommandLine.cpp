#include "program/CommandLine.h"

#include <array>
#include <optional>

namespace {

// The options QApplication takes out of argv itself (Qt 6.4 on X11: QCoreApplication,
// QGuiApplication, QApplication and the xcb platform), with one or two leading dashes.
struct QtOption
{
    const char *name;
    bool takesValue;
    bool valueAfterEquals; // also "-name=value"; the others take their value as the next word only
};

constexpr std::array qtOptions{
    QtOption{"platform", true, false},      QtOption{"platformpluginpath", true, false},
    QtOption{"platformtheme", true, false}, QtOption{"plugin", true, false},
    QtOption{"qwindowgeometry", true, false}, QtOption{"geometry", true, false},
    QtOption{"qwindowtitle", true, false},  QtOption{"title", true, false},
    QtOption{"qwindowicon", true, false},   QtOption{"icon", true, false},
    QtOption{"display", true, false},       QtOption{"name", true, false},
    QtOption{"visual", true, false},        QtOption{"session", true, false},
    QtOption{"style", true, true},          QtOption{"stylesheet", true, true},
    QtOption{"qmljsdebugger", true, true},  QtOption{"reverse", false, false},
    QtOption{"widgetcount", false, false},  QtOption{"nograb", false, false},
    QtOption{"dograb", false, false},       QtOption{"testability", false, false},
};

std::optional<QtOption> qtOption(const QString &name)
{
    for (const QtOption &option : qtOptions) {
        if (name == QLatin1String(option.name))
            return option;
    }
    return std::nullopt;
}

QString quoted(const QString &text)
{
    return QStringLiteral("„") + text + QStringLiteral("“");
}

class Reader
{
public:
    explicit Reader(const QStringList &arguments) : m_arguments(arguments) {}

    CommandLine read()
    {
        bool help = false;
        bool version = false;
        bool optionsEnded = false;
        while (m_next < m_arguments.size() && m_result.error.isEmpty()) {
            const QString argument = m_arguments.at(m_next++);
            if (optionsEnded || !argument.startsWith(u'-') || argument == u"-")
                refuse(QStringLiteral("Unerwartetes Argument %1.").arg(quoted(argument)));
            else if (argument == u"--")
                optionsEnded = true;
            else if (argument == u"-h" || argument == u"--help")
                help = true;
            else if (argument == u"-v" || argument == u"--version")
                version = true;
            else if (argument == u"--config" || argument.startsWith(u"--config="))
                readConfig(argument);
            else
                readQtOption(argument);
        }
        if (!m_result.error.isEmpty())
            m_result.action = CommandLine::Action::Refuse;
        else if (version)
            m_result.action = CommandLine::Action::ShowVersion;
        else if (help)
            m_result.action = CommandLine::Action::ShowHelp;
        return m_result;
    }

private:
    void refuse(const QString &reason)
    {
        if (m_result.error.isEmpty())
            m_result.error = reason;
    }

    // The value of an option given as "--name=value" or as the next word.
    std::optional<QString> value(const QString &argument, qsizetype equals)
    {
        if (equals >= 0)
            return argument.mid(equals + 1);
        if (m_next < m_arguments.size())
            return m_arguments.at(m_next++);
        return std::nullopt;
    }

    void readConfig(const QString &argument)
    {
        const std::optional<QString> file = value(argument, argument.indexOf(u'='));
        if (!file || file->isEmpty())
            refuse(QStringLiteral("Zur Option %1 fehlt die Datei.").arg(quoted(QStringLiteral("--config"))));
        else
            m_result.configFile = *file;
    }

    void readQtOption(const QString &argument)
    {
        const QString withoutDashes = argument.mid(argument.startsWith(u"--") ? 2 : 1);
        const qsizetype equals = withoutDashes.indexOf(u'=');
        const std::optional<QtOption> option = qtOption(withoutDashes.left(equals));
        if (!option || (equals >= 0 && !option->valueAfterEquals)) {
            refuse(QStringLiteral("Unbekannte Option %1.").arg(quoted(argument)));
            return;
        }
        if (!option->takesValue)
            return;
        const std::optional<QString> given = value(withoutDashes, equals);
        if (!given) {
            refuse(QStringLiteral("Zur Option %1 fehlt der Wert.").arg(quoted(argument)));
            return;
        }
        if (qstrcmp(option->name, "platform") == 0)
            m_result.platform = *given;
    }

    const QStringList &m_arguments;
    qsizetype m_next = 0;
    CommandLine m_result;
};

} // namespace

CommandLine parseCommandLine(const QStringList &arguments)
{
    return Reader(arguments).read();
}

QString commandLineHelp()
{
    return QStringLiteral(
        "Aufruf: minipt [--config DATEI] [Qt-Optionen]\n"
        "Mini-Pultora (miniPT): die Lehrerkonsole für einen Computerraum der Schule.\n"
        "\n"
        "Optionen:\n"
        "  --config DATEI  die Konfiguration aus DATEI lesen statt aus mini_pt.cfg neben\n"
        "                  dem Programm oder /etc/minipt/mini_pt.cfg\n"
        "  -h, --help      diese Hilfe zeigen\n"
        "  -v, --version   die Version zeigen\n"
        "\n"
        "Dazu gelten die Optionen jedes Qt-Programms, etwa -platform xcb, -style fusion\n"
        "oder -reverse.\n");
}
