#pragma once

#include "base/SettingsFile.h"

#include <QByteArray>
#include <QStringList>

#include <span>

// The example mini_pt.cfg that is installed beside the documentation. It is generated from the
// key table at build time, so it always lists every key the program reads, with its default.

struct KeyComment
{
    const char *section;
    const char *name;
    const char *comment; // one German line, UTF-8
};

// The comment written above each key of the example.
std::span<const KeyComment> settingsKeyComments();
const char *settingsKeyComment(const SettingsKey &entry);

// Keys of the table without a comment and comments for keys the table does not have, each as
// "[section] name". The example is only written when both are empty.
QStringList keysWithoutComment();
QStringList commentsWithoutKey();

// The default of a key as the file writes it (flags as 0 and 1, texts as they stand).
QString defaultValueText(const SettingsKey &entry);

// The whole example file: every key of the table in reading order, grouped by section, each
// below its comment.
QByteArray exampleConfigText();
