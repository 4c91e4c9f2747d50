/*
 * Words the German replies about file jobs, along with the texts for single problems, sizes and
 * file names. FileJobReply() reports a job that has a result; the other reply functions serve the
 * cases in which there is none. A reply starts with "OK: " or "FEHLER: " and contains no comma,
 * because text from outside goes through withoutCommas() last. Nothing here keeps state, so the
 * functions can be called in any order.
 */
#include "peers/server/core/FileJobTexts.h"

#include <QStringDecoder>

#include <algorithm>

// Only the texts with a %1 use detail; for the other problems it is ignored.
QString FileProblemText(FileProblem problem, const QString &detail)
{
    switch (problem) {
    case FileProblem::NoAccount: return QStringLiteral("kein Benutzerkonto");
    case FileProblem::SystemAccount: return QStringLiteral("Systemkonto wird nicht angefasst");
    case FileProblem::HomeOutsideRoot: return QStringLiteral("Home liegt nicht unter %1").arg(detail);
    case FileProblem::HomeUnsafe: return QStringLiteral("Home ist kein eigener Ordner des Benutzers");
    case FileProblem::FolderIsLink: return QStringLiteral("Ordner ist eine Verknüpfung oder kein Ordner");
    case FileProblem::FolderMissing: return QStringLiteral("Ordner fehlt");
    case FileProblem::Link: return QStringLiteral("Verknüpfung nicht kopiert");
    case FileProblem::NotRegular: return QStringLiteral("keine gewöhnliche Datei");
    case FileProblem::NotOwned: return QStringLiteral("gehört nicht dem Benutzer");
    case FileProblem::Changed: return QStringLiteral("hat sich beim Lesen verändert");
    case FileProblem::TooBig: return QStringLiteral("zu groß (Grenze %1 MB je Benutzer)").arg(detail);
    case FileProblem::TooMany: return QStringLiteral("Grenze von %1 Dateien erreicht; der Rest bleibt").arg(detail);
    case FileProblem::TooDeep: return QStringLiteral("tiefer als %1 Ordner verschachtelt").arg(detail);
    case FileProblem::DiskFull: return QStringLiteral("Kein Platz auf dem Datenträger");
    case FileProblem::QuotaFull: return QStringLiteral("Speicherkontingent erschöpft");
    case FileProblem::Unreadable: return QStringLiteral("nicht lesbar (%1)").arg(detail);
    case FileProblem::Unwritable: return QStringLiteral("nicht schreibbar (%1)").arg(detail);
    case FileProblem::IdentityFailed: return QStringLiteral("Rechte des Benutzers nicht annehmbar");
    }
    return {};
}

namespace {

// Applied to the finished reply, so that commas in names, folders and reasons are caught too: "a,
// b" becomes "a; b".
QString withoutCommas(QString text)
{
    return text.replace(u',', u';');
}


} // namespace

QString FileJobReply(const FileJob &job, const FileJobResult &r)
{
    // Comes first because a refused job never ran and its counts say nothing.
    if (!r.refused.isEmpty())
        return withoutCommas(QStringLiteral("FEHLER: %1").arg(r.refused));
    const bool distribute = job.kind == FileJobKind::Distribute;
    // Failed users count towards the total: 3 done and 1 failed read "an 3 von 4 Benutzern". This
    // needs exactly one entry in failedUsers for each failed user.
    const int users = r.usersDone + int(r.failedUsers.size());
    QString text = distribute ? QStringLiteral("an %1 von %2 Benutzern ausgeteilt: %3 Dateien (%4)")
                              : QStringLiteral("von %1 von %2 Benutzern eingesammelt: %3 Dateien (%4)");
    // Only numbers and a size text are inserted here, so no value can bring in a %1 that a later
    // arg() would fill. Names and reasons are appended afterwards for that reason.
    text = text.arg(r.usersDone).arg(users).arg(r.files).arg(FileSizeText(r.bytes));
    if (!distribute && !r.folder.isEmpty())
        text += QStringLiteral(" in ~/%1").arg(r.folder);
    if (job.kind == FileJobKind::CollectAndDelete)
        text += QStringLiteral("; bei den Benutzern gelöscht");
    if (r.skipped > 0)
        text += QStringLiteral("; %1 übersprungen").arg(r.skipped) + (distribute ? QString() : QStringLiteral(" (siehe _bericht.txt)"));
    if (!r.failedUsers.isEmpty())
        text += QStringLiteral("; fehlgeschlagen: ") + r.failedUsers.join(QStringLiteral("; "));
    if (!r.stopped.isEmpty())
        text += QStringLiteral("; abgebrochen: ") + r.stopped;
    // Skipped items alone leave the reply at "OK"; a failed user or an early stop makes it
    // "FEHLER", with the counts still given.
    const bool whole = r.failedUsers.isEmpty() && r.stopped.isEmpty();
    return withoutCommas((whole ? QStringLiteral("OK: ") : QStringLiteral("FEHLER: ")) + text);
}

QString FileSizeText(qint64 bytes)
{
    constexpr qint64 Kilo = 1024;
    constexpr qint64 Mega = 1024 * 1024;
    // A negative size is shown as 0 Bytes. Larger units round to the nearest whole number: 1536
    // bytes give (1536 + 512) / 1024 = 2 KB.
    const qint64 size = std::max<qint64>(0, bytes);
    if (size < Kilo)
        return QStringLiteral("%1 Bytes").arg(size);
    if (size < Mega)
        return QStringLiteral("%1 KB").arg((size + Kilo / 2) / Kilo);
    return QStringLiteral("%1 MB").arg((size + Mega / 2) / Mega);
}

QString FileServiceMissingReply()
{
    return QStringLiteral("FEHLER: Austeilen und Einsammeln sind auf diesem Server nicht eingerichtet (Dateidienst)");
}

QString FileServiceFailedReply(const QString &why)
{
    return withoutCommas(QStringLiteral("FEHLER: der Dateidienst antwortet nicht: %1").arg(why));
}

QString FileJobBusyReply(const QString &room)
{
    return withoutCommas(QStringLiteral("FEHLER: im Raum %1 wird schon ausgeteilt oder eingesammelt").arg(room));
}

QString FileJobNobodyReply(const FileJob &job)
{
    // An empty room is no failure, hence "OK" for either direction.
    return withoutCommas(job.kind == FileJobKind::Distribute
                             ? QStringLiteral("OK: im Raum %1 ist niemand angemeldet; nichts ausgeteilt").arg(job.room)
                             : QStringLiteral("OK: im Raum %1 ist niemand angemeldet; nichts eingesammelt").arg(job.room));
}

// Makes a name of arbitrary bytes printable, one character per turn: valid UTF-8 is kept, and a
// byte that does not fit is written as \x and two hex digits. The bytes 61 ff 62 become a\xffb.
QString ShownName(const QByteArray &name)
{
    QString shown;
    qsizetype i = 0;
    while (i < name.size()) {
        // The longest run of valid UTF-8 from here, decoded whole.
        qsizetype end = i;
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const uchar c = uchar(name[i]);
        // The lead byte tells the length: c3 >> 5 is 6, so two bytes; e2 >> 4 is 14, so three. A
        // continuation byte such as a4 cannot start a character and gives 0.
        const int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (length > 0 && i + length <= name.size()) {
            end = i + length;
            const QString piece = decoder.decode(QByteArrayView(name).sliced(i, length));
            // The decoder still has to reject sequences whose lead byte looks right but whose rest
            // is not. ASCII control characters are escaped although they are valid, so a line
            // break in a name shows as \x0a.
            if (!decoder.hasError() && !piece.contains(QChar::ReplacementCharacter) && !(length == 1 && (c < 0x20 || c == 0x7f))) {
                shown += piece;
                i = end;
                continue;
            }
        }
        shown += QStringLiteral("\\x%1").arg(c, 2, 16, QLatin1Char('0'));
        // Moves on by one byte only, since the next one may start a valid character.
        ++i;
    }
    return shown;
}
