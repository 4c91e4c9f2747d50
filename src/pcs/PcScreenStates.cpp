#include "pcs/PcScreenStates.h"

#include "base/PeerText.h"
#include "server/RoomModel.h"

#include <QElapsedTimer>

#include <array>

AgentLock AgentLockFromWord(const QString &sperre)
{
    if (sperre == u"aus")
        return AgentLock::Free;
    if (sperre == u"ok")
        return AgentLock::Held;
    if (sperre == u"umgangen")
        return AgentLock::Bypassed;
    return AgentLock::Unknown;
}

QString LockTruthText(LockTruth truth)
{
    switch (truth) {
    case LockTruth::None: break;
    case LockTruth::WrongPassword: return QStringLiteral("Agent-Passwort falsch");
    case LockTruth::Bypassed: return QStringLiteral("Sperre umgangen");
    case LockTruth::NotLocked: return QStringLiteral("nicht gesperrt");
    case LockTruth::LockedElsewhere: return QStringLiteral("gesperrt");
    }
    return {};
}

PcScreenStates::PcScreenStates(const RoomModel &rooms, QObject *parent)
    : QObject(parent)
    , m_rooms(rooms)
{
    reset();
}

qint64 PcScreenStates::now()
{
    QElapsedTimer clock;
    clock.start();
    return clock.msecsSinceReference();
}

void PcScreenStates::listAboutToChange()
{
    m_lockedKept.clear();
    if (m_rooms.listChange() != PcListChange::SameRooms)
        return;
    for (int i = 0; i < m_locked.size() && i < m_rooms.pcCount(); ++i) {
        if (m_locked[i])
            m_lockedKept.insert(m_rooms.PcAddresses[i]);
    }
}

void PcScreenStates::reset()
{
    const int count = m_rooms.pcCount();
    m_reach = QList<PcReach>(count, PcReach::Unknown);
    m_locked = QList<bool>(count, false);
    for (int i = 0; i < count; ++i)
        m_locked[i] = m_lockedKept.contains(m_rooms.PcAddresses[i]);
    m_lockedKept.clear();
    m_agentLock = QList<AgentLock>(count, AgentLock::Unknown);
    m_lockSetAtMs = QList<qint64>(count, 0);
    Q_EMIT changed(-1);
}

LockTruth PcScreenStates::truth(int index) const
{
    if (reach(index) == PcReach::WrongPassword)
        return LockTruth::WrongPassword;
    // Only what the agent said in answer to the last poll counts: a PC that stopped answering
    // says nothing about its lock.
    if (reach(index) != PcReach::Answering)
        return LockTruth::None;
    switch (agentLock(index)) {
    case AgentLock::Unknown: return LockTruth::None;
    case AgentLock::Bypassed: return LockTruth::Bypassed;
    case AgentLock::Free: return locked(index) ? LockTruth::NotLocked : LockTruth::None;
    case AgentLock::Held: return locked(index) ? LockTruth::None : LockTruth::LockedElsewhere;
    }
    return LockTruth::None;
}

void PcScreenStates::setReach(int index, PcReach reach)
{
    if (index < 0 || index >= m_reach.size() || m_reach[index] == reach)
        return;
    // After a few wrong passwords the agent takes the connection and drops it unanswered for a
    // minute; that is still the wrong password, not a PC that stopped answering.
    if (m_reach[index] == PcReach::WrongPassword && reach == PcReach::NoReply)
        return;
    m_reach[index] = reach;
    Q_EMIT changed(index);
}

void PcScreenStates::setAgentLock(int index, AgentLock lock, qint64 askedAtMs)
{
    if (index < 0 || index >= m_agentLock.size() || askedAtMs < m_lockSetAtMs[index] || m_agentLock[index] == lock)
        return;
    m_agentLock[index] = lock;
    Q_EMIT changed(index);
}

void PcScreenStates::commandDelivered(const QString &command, const QStringList &reachedAddresses)
{
    if (command == QLatin1String("SPER") || command == QLatin1String("SPEU"))
        setLockedByConsole(reachedAddresses, true);
    else if (command == QLatin1String("FREI"))
        setLockedByConsole(reachedAddresses, false);
}

void PcScreenStates::setLockedByConsole(const QStringList &addresses, bool locks)
{
    const qint64 setAt = now();
    for (const QString &address : addresses) {
        const int index = int(m_rooms.PcAddresses.indexOf(address));
        if (index < 0 || index >= m_locked.size())
            continue;
        m_lockSetAtMs[index] = setAt;
        // What the agent said before this lock or unlock no longer tells anything.
        const bool changes = m_locked[index] != locks || m_agentLock[index] != AgentLock::Unknown;
        m_locked[index] = locks;
        m_agentLock[index] = AgentLock::Unknown;
        if (changes)
            Q_EMIT changed(index);
    }
}

namespace {

constexpr std::array<LockTruth, 4> Shown{LockTruth::Bypassed, LockTruth::NotLocked, LockTruth::WrongPassword,
                                         LockTruth::LockedElsewhere};

} // namespace

QString LockTruthStatusText(const PcScreenStates &states, int pcCount)
{
    std::array<int, Shown.size()> counts{};
    int lockedByConsole = 0;
    int holding = 0;
    for (int i = 0; i < pcCount; ++i) {
        const LockTruth truth = states.truth(i);
        for (size_t k = 0; k < Shown.size(); ++k)
            counts[k] += truth == Shown[k] ? 1 : 0;
        if (states.locked(i)) {
            ++lockedByConsole;
            holding += truth == LockTruth::None ? 1 : 0;
        }
    }
    QStringList parts;
    for (size_t k = 0; k < Shown.size(); ++k) {
        if (counts[k] > 0)
            parts << LockTruthText(Shown[k]) + QStringLiteral(": ") + QString::number(counts[k]);
    }
    if (parts.isEmpty())
        return {};
    const QString details = parts.join(QStringLiteral(", "));
    if (lockedByConsole == 0)
        return details;
    return QStringLiteral("Sperren: %1/%2 PCs – ").arg(holding).arg(lockedByConsole) + details;
}

QString LockAgreementText(const PcScreenStates &states, int pcCount)
{
    int locked = 0;
    for (int i = 0; i < pcCount; ++i)
        locked += states.locked(i) ? 1 : 0;
    return locked == 0 ? QString() : QStringLiteral("Sperren: %1/%1 PCs").arg(locked);
}

QStringList LockTruthPcs(const PcScreenStates &states, const QStringList &names)
{
    QStringList shown;
    for (int i = 0; i < names.size(); ++i) {
        const LockTruth truth = states.truth(i);
        if (truth != LockTruth::None)
            shown << PeerShown(names[i]) + QStringLiteral(": ") + LockTruthText(truth);
    }
    return shown;
}
