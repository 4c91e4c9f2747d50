#pragma once

#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <optional>

class ModalUi;

// Message boxes asked for by socket and reply handlers, and the dialogs that follow them. A modal
// box runs a nested event loop; opened inside a handler it would hold that handler open, and the
// socket would not report the next reply until the box is closed. So the box opens on the next
// turn of the event loop, after the handler has returned.
// One modal at a time: what is asked for while a box or a following dialog is open waits until it
// is closed, so a dialog never opens over an unread message (where Enter meant for the message
// would press the dialog's default button) and a message never hides a dialog.
class DeferredMessages : public QObject
{
    Q_OBJECT
public:
    explicit DeferredMessages(ModalUi &modal, QObject *parent = nullptr);

    void show(const QString &text);
    // Shows the text, then runs `next` once the teacher has closed the box (to open a choice
    // that follows from the message).
    void showThen(const QString &text, std::function<void()> next);
    // Runs `dialog`, which opens a modal of its own, once every message asked for before it has
    // been closed.
    void thenOpen(std::function<void()> dialog);
    // Messages and dialogs asked for and not yet opened.
    int waitingCount() const { return int(m_waiting.size()); }

private:
    struct Entry
    {
        std::optional<QString> text;
        std::function<void()> next;
    };
    void enqueue(Entry entry);
    void showWaiting();

    ModalUi &m_modal;
    std::deque<Entry> m_waiting;
    bool m_scheduled = false;
    bool m_showing = false;
};
