#include "RandomFaults.h"

#include "Classroom.h"

#include <array>

namespace sim {
namespace {

// Only faults that make sense for the peer: pictures, broken locks and another password are an
// agent's; dropped connections, two-write replies, refused switches and file commands and
// doubled replies the server's.
constexpr std::array agentChoices{Fault::NoAnswer, Fault::Pieces, Fault::Slow, Fault::InvalidJson,
                                  Fault::DateiLarger, Fault::DateiSmaller, Fault::CorruptJpeg, Fault::Refuse,
                                  Fault::Flood, Fault::EndlessObject, Fault::Unreachable, Fault::LockBypassed,
                                  Fault::OtherPassword};
constexpr std::array serverChoices{Fault::NoAnswer, Fault::Pieces, Fault::Slow, Fault::InvalidJson,
                                   Fault::Refuse, Fault::CloseConnection, Fault::SplitReply,
                                   Fault::RefuseSwitch, Fault::DoubleReply, Fault::RefuseFiles};

const QString ServerName = QStringLiteral("server");

} // namespace

RandomFaults::RandomFaults(Classroom &classroom, quint32 seed, QObject *parent)
    : QObject(parent)
    , m_classroom(classroom)
    , m_random(seed)
{
    connect(&m_timer, &QTimer::timeout, this, &RandomFaults::flip);
}

void RandomFaults::start(int intervalMs)
{
    m_timer.start(intervalMs);
}

Faults RandomFaults::randomFaults(bool forServer)
{
    const auto pick = [&] {
        return forServer ? serverChoices[m_random.bounded(int(serverChoices.size()))]
                         : agentChoices[m_random.bounded(int(agentChoices.size()))];
    };
    Faults faults = pick();
    if (m_random.bounded(4) == 0)
        faults |= pick();
    return faults;
}

QString RandomFaults::flip()
{
    QStringList faulty;
    if (m_classroom.serverFaults())
        faulty << ServerName;
    for (auto it = m_classroom.options().agentFaults.cbegin(); it != m_classroom.options().agentFaults.cend(); ++it) {
        if (it.value())
            faulty << it.key();
    }
    faulty.sort(); // the hash's order is not the same from run to run

    QString target;
    Faults faults;
    if (!faulty.isEmpty() && m_random.bounded(2) == 0) {
        target = faulty[m_random.bounded(int(faulty.size()))];
    } else {
        const auto &pcs = m_classroom.world().pcs();
        if (pcs.empty() || m_random.bounded(8) == 0)
            target = ServerName;
        else
            target = pcs[m_random.bounded(int(pcs.size()))].address;
        faults = randomFaults(target == ServerName);
    }

    if (target == ServerName)
        m_classroom.setServerFaults(faults);
    else
        m_classroom.setAgentFaults(target, faults);
    const QString line = QStringLiteral("random fault flip: %1 %2")
                             .arg(target == ServerName ? target : QStringLiteral("agent ") + target, formatFaults(faults));
    Q_EMIT logLine(line);
    return line;
}

} // namespace sim
