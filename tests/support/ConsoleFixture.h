#pragma once

#include "program/ui/MiniPtProgram.h"
#include "support/ScriptedModalUi.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A console run in a temporary folder: the program folder holds mini_pt.cfg with the given
// lines, the lock and the temporary picture folder live there too, and every modal is
// scripted. Every configuration here names a loopback server address.
class ConsoleFixture
{
public:
    explicit ConsoleFixture(const QStringList &configLines = {});

    QString path(const QString &name) const;
    void writeFile(const QString &name, const QByteArray &content) const;

    // Creates the windows; false for a refused second start.
    bool create();
    // Creates, shows and waits for the first show's work to be done.
    void start();

    THauptfenster &window() const { return program->window(); }
    // Every log entry written so far, as the log window shows it.
    QStringList logEntries() const { return m_entries; }

    QTemporaryDir dir;
    ScriptedModalUi modal;
    // The seam the program gets: the scripted one, unless a test sets the real dialogs before
    // create() to drive them as the teacher does, by keyboard.
    ModalUi *modalInUse = &modal;
    StartEnvironment environment;
    std::unique_ptr<MiniPtProgram> program;

private:
    QStringList m_entries;
};
