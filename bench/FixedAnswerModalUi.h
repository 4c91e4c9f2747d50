#pragma once

#include "base/ui/ModalUi.h"

#include <QDialog>

#include <cstdio>

// The modal seam of a benchmark: every question gets the same answer, dialogs are rejected, and
// a message (none is expected on a measured path) goes to stderr instead of waiting for a click.
class FixedAnswerModalUi final : public ModalUi
{
public:
    explicit FixedAnswerModalUi(bool answer)
        : m_answer(answer)
    {
    }
    void showMessage(const QString &text, Icon) override { std::fprintf(stderr, "message: %s\n", qPrintable(text)); }
    bool askQuestion(const QString &, const QString &, Buttons) override { return m_answer; }
    std::optional<QString> askText(const QString &, const QString &, const QString &, bool) override
    {
        return std::nullopt;
    }
    QStringList chooseFiles(const QString &, const QString &, bool) override { return {}; }
    QString chooseFolder(const QString &, const QString &) override { return {}; }
    int runDialog(QDialog &) override { return QDialog::Rejected; }

private:
    bool m_answer;
};
