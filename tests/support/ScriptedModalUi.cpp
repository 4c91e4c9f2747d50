#include "support/ScriptedModalUi.h"

#include <QDialog>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

namespace {
template<typename T>
std::optional<T> takeFront(std::deque<T> &queue)
{
    if (queue.empty())
        return std::nullopt;
    T value = std::move(queue.front());
    queue.pop_front();
    return value;
}
} // namespace

class ScriptedModalUi::OpenModal
{
public:
    explicit OpenModal(ScriptedModalUi &ui)
        : m_ui(ui)
    {
        m_ui.mostOpenAtOnce = std::max(m_ui.mostOpenAtOnce, ++m_ui.m_openNow);
    }
    ~OpenModal() { --m_ui.m_openNow; }
    OpenModal(const OpenModal &) = delete;
    OpenModal &operator=(const OpenModal &) = delete;

private:
    ScriptedModalUi &m_ui;
};

void ScriptedModalUi::runNestedLoop()
{
    if (nestedLoopMs < 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(nestedLoopMs, &loop, &QEventLoop::quit);
    loop.exec();
}

void ScriptedModalUi::showMessage(const QString &text, Icon)
{
    const OpenModal open(*this);
    shown.push_back({QStringLiteral("message"), QString(), text});
    runNestedLoop();
}

bool ScriptedModalUi::askQuestion(const QString &caption, const QString &text, Buttons)
{
    const OpenModal open(*this);
    shown.push_back({QStringLiteral("question"), caption, text});
    runNestedLoop();
    return takeFront(questionAnswers).value_or(false);
}

std::optional<QString> ScriptedModalUi::askText(const QString &caption, const QString &prompt,
                                                const QString &, bool)
{
    const OpenModal open(*this);
    shown.push_back({QStringLiteral("input"), caption, prompt});
    runNestedLoop();
    return takeFront(textAnswers).value_or(std::nullopt);
}

QStringList ScriptedModalUi::chooseFiles(const QString &caption, const QString &, bool)
{
    const OpenModal open(*this);
    shown.push_back({QStringLiteral("files"), caption, QString()});
    runNestedLoop();
    return takeFront(fileAnswers).value_or(QStringList());
}

QString ScriptedModalUi::chooseFolder(const QString &caption, const QString &)
{
    const OpenModal open(*this);
    shown.push_back({QStringLiteral("folder"), caption, QString()});
    runNestedLoop();
    return takeFront(folderAnswers).value_or(QString());
}

int ScriptedModalUi::runDialog(QDialog &dialog)
{
    const OpenModal open(*this);
    shown.push_back({QStringLiteral("dialog"), dialog.windowTitle(), QString()});
    runNestedLoop();
    auto answer = takeFront(dialogAnswers);
    return answer ? (*answer)(dialog) : int(QDialog::Rejected);
}

QStringList ScriptedModalUi::messages() const
{
    QStringList texts;
    for (const Shown &entry : shown)
        if (entry.kind == QLatin1String("message"))
            texts << entry.text;
    return texts;
}
