#pragma once

#include <QObject>
#include <QString>

#include <deque>
#include <functional>

class ModalUi;

// Message boxes asked for by socket and reply handlers. A modal box runs a nested event loop;
// opened inside a handler it would hold that handler open, and the socket would not report the
// next reply until the box is closed. So the box opens on the next turn of the event loop,
// after the handler has returned; messages asked for while one is open follow it in order.
class DeferredMessages : public QObject
{
    Q_OBJECT
public:
    explicit DeferredMessages(ModalUi &modal, QObject *parent = nullptr);

    void show(const QString &text);
    // Shows the text, then runs `next` once the teacher has closed the box (to open a choice
    // that follows from the message).
    void showThen(const QString &text, std::function<void()> next);
    // Messages asked for and not yet shown.
    int waitingCount() const { return int(m_waiting.size()); }

private:
    void showWaiting();

    ModalUi &m_modal;
    struct Entry
    {
        QString text;
        std::function<void()> next;
    };
    std::deque<Entry> m_waiting;
    bool m_scheduled = false;
    bool m_showing = false;
};
