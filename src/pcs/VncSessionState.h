#pragma once

#include <QString>

// Where a viewer's connection to one PC stands. Only Connected shows a live screen; the three
// ends after it are shown to the teacher with the offer to connect again.
enum class VncSessionState {
    Connecting,
    Connected,
    PasswordRefused,
    ConnectFailed,
    ConnectionLost,
};

// The line the viewer window shows for a state; empty while connected. `target` is
// "address:port".
QString VncStateText(VncSessionState state, const QString &target);
// Whether the teacher may try again from this state.
bool VncStateOffersReconnect(VncSessionState state);
