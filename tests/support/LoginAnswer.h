#pragma once

#include "server/ui/TLoginForm.h"

#include <QDialog>
#include <QLineEdit>

#include <functional>

// A scripted answer to the login dialog: this name and password, then "Login".
inline std::function<int(QDialog &)> loginAnswer(const QString &name, const QString &password)
{
    return [name, password](QDialog &dialog) {
        auto &form = static_cast<TLoginForm &>(dialog);
        form.ED_Name->setText(name);
        form.ED_Pass->setText(password);
        return int(QDialog::Accepted);
    };
}
