#pragma once

#include "common/Journal.h"

// The daemon's journal: one line per request it acts on and per refusal. Passwords never reach
// it: the dispatch's summaries name commands, rooms and users only, and broken requests are
// journalled masked and cut.
class ServerJournal : public Journal
{
public:
    using Journal::Journal;
};
