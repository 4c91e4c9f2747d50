#pragma once

#include "base/ui/ModalUi.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <optional>

// The test side of the modal seam: records every modal the program opens and answers it from
// queues. An unscripted question is answered No, an unscripted input box and dialog are
// cancelled, so a forgotten answer shows up as a failed assertion and never as a hang.
class ScriptedModalUi final : public ModalUi
{
public:
    struct Shown
    {
        QString kind;    // "message", "question", "input", "files", "folder", "dialog"
        QString caption; // empty for plain messages
        QString text;
    };

    std::vector<Shown> shown;
    std::deque<bool> questionAnswers;
    std::deque<std::optional<QString>> textAnswers;
    std::deque<QStringList> fileAnswers;
    std::deque<QString> folderAnswers;
    // Each runs against the dialog (fill fields, press buttons) and returns its result code.
    std::deque<std::function<int(QDialog &)>> dialogAnswers;
    // At or above 0, every modal runs a real nested event loop for this long before it is
    // answered, as a real box does while the teacher reads it: sockets and timers go on meanwhile,
    // so a modal opened inside a handler shows its harm. Below 0 the answer comes at once.
    int nestedLoopMs = -1;
    // The most modals that were open at one moment: above 1, a box or dialog opened over another
    // (from a nested loop), where the teacher's Enter for the one below reaches the one on top.
    int mostOpenAtOnce = 0;

    void showMessage(const QString &text, Icon icon) override;
    bool askQuestion(const QString &caption, const QString &text, Buttons buttons) override;
    std::optional<QString> askText(const QString &caption, const QString &prompt,
                                   const QString &initial, bool masked) override;
    QStringList chooseFiles(const QString &caption, const QString &folder, bool multiple) override;
    QString chooseFolder(const QString &caption, const QString &folder) override;
    int runDialog(QDialog &dialog) override;

    // The texts of all message boxes shown so far, in order.
    QStringList messages() const;

private:
    // Counts this modal as open for the scope of its call.
    class OpenModal;
    void runNestedLoop();
    int m_openNow = 0;
};
