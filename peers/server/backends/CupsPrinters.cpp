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

} // namespace

CupsPrinters::CupsPrinters(const ConfiguredRooms &rooms, const ServerJournal &journal)
    : m_rooms(rooms)
    , m_journal(journal)
{
}

QStringList CupsPrinters::queues(const QString &room) const
{
    const RoomConfig *config = m_rooms.room(room);
    return config ? config->printers : QStringList();
}

PrinterState CupsPrinters::state(const QString &room) const
{
    bool any = false;
    bool all = true;
    for (const QString &queue : queues(room)) {
        const std::optional<bool> accepting = acceptsJobs(queue);
        if (!accepting) {
            m_journal.limited(JournalPriority::Warning, QStringLiteral("printer|") + queue,
                              QStringLiteral("room %1: printer %2: %3").arg(room, queue, QString::fromUtf8(cupsLastErrorString())));
            continue;
        }
        any = true;
        all = all && *accepting;
    }
    if (!any)
        return PrinterState::None;
    return all ? PrinterState::Accepting : PrinterState::Rejecting;
}

bool CupsPrinters::setAccepting(const QString &room, bool accepting)
{
    bool done = true;
    for (const QString &queue : queues(room)) {
        if (!setAcceptsJobs(queue, accepting)) {
            m_journal.limited(JournalPriority::Warning, QStringLiteral("printer|") + queue,
                              QStringLiteral("room %1: printer %2: %3").arg(room, queue, QString::fromUtf8(cupsLastErrorString())));
            done = false;
        }
    }
    return done;
}

void CupsPrinters::restoreDefaults(const QString &room)
{
    if (state(room) == PrinterState::Rejecting)
        setAccepting(room, true);
}
