#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QDialog;
class QWidget;

// Everything modal goes through this seam: the program uses real Qt dialogs (QtModalUi), tests
// install a scripted implementation that records each text and answers from a queue, so that
// no test can hang on a modal. Texts use "\r" as line break, as everywhere in this program.
class ModalUi
{
public:
    enum class Icon { Information, Warning, Error };
    enum class Buttons { YesNo, YesCancel };

    virtual ~ModalUi() = default;

    // A message box with one OK button.
    virtual void showMessage(const QString &text, Icon icon = Icon::Information) = 0;
    // A question box; only the Yes button proceeds.
    virtual bool askQuestion(const QString &caption, const QString &text,
                             Buttons buttons = Buttons::YesNo) = 0;
    // A one-line input box; nullopt when it was cancelled.
    virtual std::optional<QString> askText(const QString &caption, const QString &prompt,
                                           const QString &initial, bool masked) = 0;
    // A file-open dialog; the chosen files, empty when it was cancelled.
    virtual QStringList chooseFiles(const QString &caption, const QString &folder,
                                    bool multiple) = 0;
    // A folder choice; empty when it was cancelled.
    virtual QString chooseFolder(const QString &caption, const QString &folder) = 0;
    // Runs one of our own dialogs modally and returns its QDialog::DialogCode.
    virtual int runDialog(QDialog &dialog) = 0;
};

// The icon a message box shows: a text that reports a failure ("FEHLER!", "Fehler!") gets the
// warning icon even where its caller asked for none, so no failure looks like information.
ModalUi::Icon MessageIcon(const QString &text, ModalUi::Icon requested);

// Turns this program's "\r" line breaks into what Qt's text widgets break on.
QString toDisplayText(const QString &text);
