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
    showThen(text, {});
}

void DeferredMessages::showThen(const QString &text, std::function<void()> next)
{
    m_waiting.push_back({text, std::move(next)});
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
        m_modal.showMessage(entry.text);
        if (entry.next)
            entry.next();
    }
    m_showing = false;
}
