#include "base/ui/QtModalUi.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace {
// The caption of plain message boxes; the window title itself is the configured Name.
const QString MessageCaption = QStringLiteral("Mini-Pultora");
} // namespace

ModalUi::Icon MessageIcon(const QString &text, ModalUi::Icon requested)
{
    // Every failure of this program starts "FEHLER!" or "Fehler!"; none of them is information.
    if (requested == ModalUi::Icon::Information && text.startsWith(QLatin1String("FEHLER"), Qt::CaseInsensitive))
        return ModalUi::Icon::Warning;
    return requested;
}

QString toDisplayText(const QString &text)
{
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

void QtModalUi::setParentWindow(QWidget *parent)
{
    m_parent = parent;
}

void QtModalUi::showMessage(const QString &text, Icon requested)
{
    const Icon icon = MessageIcon(text, requested);
    const auto boxIcon = icon == Icon::Error     ? QMessageBox::Critical
                         : icon == Icon::Warning ? QMessageBox::Warning
                                                 : QMessageBox::Information;
    QMessageBox box(boxIcon, MessageCaption, toDisplayText(text),
                    QMessageBox::Ok, m_parent);
    // Messages carry names and texts from the server and the PCs: never markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool QtModalUi::askQuestion(const QString &caption, const QString &text, Buttons buttons)
{
    const auto other = buttons == Buttons::YesCancel ? QMessageBox::Cancel : QMessageBox::No;
    QMessageBox box(QMessageBox::Question, caption, toDisplayText(text), QMessageBox::Yes | other,
                    m_parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(other);
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> QtModalUi::askText(const QString &caption, const QString &prompt,
                                          const QString &initial, bool masked)
{
    bool ok = false;
    const QString text = QInputDialog::getText(m_parent, caption, toDisplayText(prompt),
                                               masked ? QLineEdit::Password : QLineEdit::Normal,
                                               initial, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

QStringList QtModalUi::chooseFiles(const QString &caption, const QString &folder, bool multiple)
{
    if (multiple)
        return QFileDialog::getOpenFileNames(m_parent, caption, folder);
    const QString file = QFileDialog::getOpenFileName(m_parent, caption, folder);
    return file.isEmpty() ? QStringList() : QStringList{file};
}

QString QtModalUi::chooseFolder(const QString &caption, const QString &folder)
{
    return QFileDialog::getExistingDirectory(m_parent, caption, folder);
}

int QtModalUi::runDialog(QDialog &dialog)
{
    return dialog.exec();
}
