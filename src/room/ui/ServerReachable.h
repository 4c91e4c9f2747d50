#pragma once

#include <QString>

class Log;
class ModalUi;
class ServerLink;

// Whether a command the teacher asked for can go to the server now. Without a connection
// nothing is sent, and the teacher is told every time (it was this click that did nothing) what
// was therefore not done: a success message must never follow a command that did not leave.
bool ServerReachable(const ServerLink &link, ModalUi &modal, Log &log, const QString &notDone);
