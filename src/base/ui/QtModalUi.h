#pragma once

#include "base/ui/ModalUi.h"

#include <QPointer>

// The real dialogs, parented to the main window so they centre on it and block only it.
class QtModalUi final : public ModalUi
{
public:
    void setParentWindow(QWidget *parent);

    void showMessage(const QString &text, Icon icon) override;
    bool askQuestion(const QString &caption, const QString &text, Buttons buttons) override;
    std::optional<QString> askText(const QString &caption, const QString &prompt,
                                   const QString &initial, bool masked) override;
    QStringList chooseFiles(const QString &caption, const QString &folder, bool multiple) override;
    QString chooseFolder(const QString &caption, const QString &folder) override;
    int runDialog(QDialog &dialog) override;

private:
    QPointer<QWidget> m_parent;
};
