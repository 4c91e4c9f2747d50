#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The keyless rearrangement applied to the agent and viewer passwords: pairs of bytes are laid
// down in reverse pair order, an odd last byte stays last. It is its own inverse.
QByteArray ReversePairs(QByteArrayView text);
