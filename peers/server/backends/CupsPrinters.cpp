#include "peers/server/backends/CupsPrinters.h"

#include "peers/server/core/ServerJournal.h"

#include <cups/cups.h>

#include <optional>

namespace {

// Queue names are checked when rooms.conf is read (letters, digits, "_", ".", "-").
QByteArray printerUri(const QString &queue)
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                     queue.toUtf8().constData());
    return uri;
}

// Whether the queue accepts jobs; nothing when CUPS does not know it or cannot be asked.
std::optional<bool> acceptsJobs(const QString &queue)
{
    ipp_t *request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri(queue).constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-is-accepting-jobs");
    ipp_t *response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    std::optional<bool> accepting;
    if (response && cupsLastError() <= IPP_STATUS_OK_CONFLICTING) {
        if (ipp_attribute_t *attribute = ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
            accepting = ippGetBoolean(attribute, 0) != 0;
    }
    ippDelete(response);
    return accepting;
}

bool setAcceptsJobs(const QString &queue, bool accepting)
{
    ipp_t *request = ippNewRequest(accepting ? IPP_OP_CUPS_ACCEPT_JOBS : IPP_OP_CUPS_REJECT_JOBS);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri(queue).constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippDelete(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/admin/"));
    return cupsLastError() <= IPP_STATUS_OK_CONFLICTING;
}

// Called on the CUPS thread: libcups keeps its connection and last error per thread.
PrinterState readState(const QString &room, const QStringList &queues, QStringList &problems)
{
    bool any = false;
    bool all = true;
    for (const QString &queue : queues) {
        const std::optional<bool> accepting = acceptsJobs(queue);
        if (!accepting) {
            problems << QStringLiteral("room %1: printer %2: %3").arg(room, queue, QString::fromUtf8(cupsLastErrorString()));
            continue;
        }
        any = true;
        all = all && *accepting;
    }
    if (!any)
        return PrinterState::None;
    return all ? PrinterState::Accepting : PrinterState::Rejecting;
}

// The switch as one call: the state before, the change, the state after.
CupsPrinters::Done switchQueues(const QString &room, const QStringList &queues, bool accepting, bool onlyIfRejecting)
{
    CupsPrinters::Done done;
    done.result.before = readState(room, queues, done.problems);
    if (done.result.before == PrinterState::None || (onlyIfRejecting && done.result.before != PrinterState::Rejecting)) {
        done.result.after = done.result.before;
        done.result.done = done.result.before != PrinterState::None;
        return done;
    }
    done.result.done = true;
    for (const QString &queue : queues) {
        if (!setAcceptsJobs(queue, accepting)) {
            done.problems << QStringLiteral("room %1: printer %2: %3").arg(room, queue, QString::fromUtf8(cupsLastErrorString()));
            done.result.done = false;
        }
    }
    done.result.after = readState(room, queues, done.problems);
    return done;
}

} // namespace

CupsPrinters::CupsPrinters(const ConfiguredRooms &rooms, const ServerJournal &journal, int timeoutMs)
    : m_rooms(rooms)
    , m_journal(journal)
    , m_calls(1, timeoutMs)
{
}

QStringList CupsPrinters::queues(const QString &room) const
{
    const RoomConfig *config = m_rooms.room(room);
    return config ? config->printers : QStringList();
}

void CupsPrinters::run(const QString &room, std::function<Done()> call, std::function<void(const PrinterSwitch &)> reply)
{
    m_calls.run<Done>(std::move(call), [this, room, reply = std::move(reply)](std::optional<Done> done) {
        if (!done) {
            m_journal.limited(JournalPriority::Warning, QStringLiteral("cups|") + room,
                              QStringLiteral("room %1: CUPS did not answer within %2 s").arg(room).arg(m_calls.timeoutMs() / 1000.0));
            PrinterSwitch unknown;
            unknown.reached = false;
            reply(unknown);
            return;
        }
        for (const QString &problem : std::as_const(done->problems))
            m_journal.limited(JournalPriority::Warning, problem, problem);
        reply(done->result);
    });
}

void CupsPrinters::state(const QString &room, std::function<void(PrinterState)> reply)
{
    const QStringList names = queues(room);
    if (names.isEmpty()) {
        reply(PrinterState::None);
        return;
    }
    run(
        room,
        [room, names] {
            Done done;
            done.result.before = done.result.after = readState(room, names, done.problems);
            return done;
        },
        [reply = std::move(reply)](const PrinterSwitch &found) { reply(found.after); });
}

void CupsPrinters::setAccepting(const QString &room, bool accepting, std::function<void(PrinterSwitch)> reply)
{
    const QStringList names = queues(room);
    if (names.isEmpty()) {
        reply(PrinterSwitch{});
        return;
    }
    run(room, [room, names, accepting] { return switchQueues(room, names, accepting, false); }, std::move(reply));
}

void CupsPrinters::restoreDefaults(const QString &room)
{
    const QStringList names = queues(room);
    if (!names.isEmpty())
        run(room, [room, names] { return switchQueues(room, names, true, true); }, [](const PrinterSwitch &) {});
}
