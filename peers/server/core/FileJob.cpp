/*
 * Translates file jobs and their results to and from single lines of JSON. The writers build an
 * object and pass it to lineOf(); the readers parse with objectOf(), check the fields they cannot
 * do without and let the others fall back to empty or 0. Both directions spell the German keys out
 * separately, so a key changed in a writer must change in its reader too.
 */
#include "peers/server/core/FileJob.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QJsonArray toArray(const QStringList &list)
{
    return QJsonArray::fromStringList(list);
}

// One item that is not a string rejects the whole list, so no name is dropped silently. A missing
// field is rejected as well, whereas an empty array is a valid empty list.
std::optional<QStringList> stringsOf(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    QStringList list;
    for (const QJsonValue &item : value.toArray()) {
        if (!item.isString())
            return std::nullopt;
        list << item.toString();
    }
    return list;
}

std::optional<QJsonObject> objectOf(const QByteArray &line)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

QByteArray lineOf(const QJsonObject &object)
{
    // Compact output has no line breaks, and those inside strings are escaped, so the added '\n'
    // is the only one and marks the end of the message.
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

} // namespace

QString FileJobCommand(FileJobKind kind)
{
    switch (kind) {
    case FileJobKind::Distribute: return QStringLiteral("AARA");
    case FileJobKind::Collect: return QStringLiteral("EARC");
    case FileJobKind::CollectAndDelete: return QStringLiteral("EARA");
    }
    return {};
}

std::optional<FileJobKind> FileJobKindOf(const QString &command)
{
    // Searches through FileJobCommand(), so the command words stand in one place. A new kind must
    // be added to this list too, or its command would be written but not understood. The match is
    // exact: "aara" gives nothing.
    for (const FileJobKind kind : {FileJobKind::Distribute, FileJobKind::Collect, FileJobKind::CollectAndDelete}) {
        if (FileJobCommand(kind) == command)
            return kind;
    }
    return std::nullopt;
}

QByteArray WriteFileJob(const FileJob &job)
{
    return lineOf({{QStringLiteral("befehl"), FileJobCommand(job.kind)},
                   {QStringLiteral("raum"), job.room},
                   {QStringLiteral("lehrer"), job.teacher},
                   {QStringLiteral("benutzer"), toArray(job.users)},
                   {QStringLiteral("zeit"), job.stamp}});
}

std::optional<FileJob> ReadFileJob(const QByteArray &line)
{
    const std::optional<QJsonObject> object = objectOf(line);
    if (!object)
        return std::nullopt;
    const std::optional<FileJobKind> kind = FileJobKindOf(object->value(QStringLiteral("befehl")).toString());
    const std::optional<QStringList> users = stringsOf(object->value(QStringLiteral("benutzer")));
    const QString teacher = object->value(QStringLiteral("lehrer")).toString();
    // Kind, user list and teacher are required. Room and time may be missing and are then empty,
    // and an empty user list passes.
    if (!kind || !users || teacher.isEmpty())
        return std::nullopt;
    return FileJob{*kind, object->value(QStringLiteral("raum")).toString(), teacher, *users,
                   object->value(QStringLiteral("zeit")).toString()};
}

QByteArray WriteFileJobResult(const FileJobResult &r)
{
    return lineOf({{QStringLiteral("fertig"), r.usersDone},
                   {QStringLiteral("fehlgeschlagen"), toArray(r.failedUsers)},
                   {QStringLiteral("dateien"), double(r.files)},
                   {QStringLiteral("bytes"), double(r.bytes)},
                   {QStringLiteral("uebersprungen"), double(r.skipped)},
                   {QStringLiteral("notizen"), toArray(r.notes)},
                   {QStringLiteral("ordner"), r.folder},
                   {QStringLiteral("abgebrochen"), r.stopped},
                   {QStringLiteral("abgelehnt"), r.refused}});
}

std::optional<FileJobResult> ReadFileJobResult(const QByteArray &line)
{
    const std::optional<QJsonObject> object = objectOf(line);
    if (!object)
        return std::nullopt;
    const std::optional<QStringList> failed = stringsOf(object->value(QStringLiteral("fehlgeschlagen")));
    const std::optional<QStringList> notes = stringsOf(object->value(QStringLiteral("notizen")));
    // The two lists mark an object as a result: "{}" or a job line is rejected here, although the
    // other fields have defaults.
    if (!failed || !notes)
        return std::nullopt;
    FileJobResult r;
    r.usersDone = object->value(QStringLiteral("fertig")).toInt();
    r.failedUsers = *failed;
    // Read as double because toInt() gives 0 for what does not fit an int, such as 5368709120
    // bytes. A double holds whole numbers exactly up to 2^53.
    r.files = qint64(object->value(QStringLiteral("dateien")).toDouble());
    r.bytes = qint64(object->value(QStringLiteral("bytes")).toDouble());
    r.skipped = qint64(object->value(QStringLiteral("uebersprungen")).toDouble());
    r.notes = *notes;
    r.folder = object->value(QStringLiteral("ordner")).toString();
    r.stopped = object->value(QStringLiteral("abgebrochen")).toString();
    r.refused = object->value(QStringLiteral("abgelehnt")).toString();
    return r;
}
