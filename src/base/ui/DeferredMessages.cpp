#include "base/ui/DeferredMessages.h"

#include "base/ui/ModalUi.h"

#include <QTimer>

DeferredMessages::DeferredMessages(ModalUi &modal, QObject *parent)
    : QObject(parent)
    , m_modal(modal)
{
}

void DeferredMessages::show(const QString &text)
{
    enqueue({text, {}});
}

void DeferredMessages::showThen(const QString &text, std::function<void()> next)
{
    enqueue({text, std::move(next)});
}

void DeferredMessages::thenOpen(std::function<void()> dialog)
{
    enqueue({std::nullopt, std::move(dialog)});
}

void DeferredMessages::enqueue(Entry entry)
{
    m_waiting.push_back(std::move(entry));
    if (m_scheduled || m_showing)
        return; // the loop that shows the open box takes this one next
    m_scheduled = true;
    QTimer::singleShot(0, this, &DeferredMessages::showWaiting);
}

void DeferredMessages::showWaiting()
{
    m_scheduled = false;
    m_showing = true;
    while (!m_waiting.empty()) {
        const Entry entry = std::move(m_waiting.front());
        m_waiting.pop_front();
        if (entry.text)
            m_modal.showMessage(*entry.text);
        // Run while still "showing": a dialog opened here holds back what is asked for meanwhile.
        if (entry.next)
            entry.next();
    }
    m_showing = false;
}
