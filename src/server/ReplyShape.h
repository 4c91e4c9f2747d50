#pragma once

#include "server/ServerRequest.h"

#include <QString>

// Whether an answer (ANTWORT of a reply) can be the reply to a request of this shape. The
// server's replies carry no reference to their request; checking the shape is what keeps a
// late or doubled reply from being taken for the reply of whatever is awaited now.
bool ReplyFits(ReplyShape shape, const QString &answer);
