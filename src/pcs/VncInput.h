#pragma once

#include <QtGlobal>

#include <variant>

// What the viewer forwards to a PC it controls, in the terms of the remote framebuffer protocol:
// a pointer position in screen pixels with the buttons held (bit 0 left, 1 middle, 2 right,
// 3/4 wheel up/down, 5/6 wheel left/right), or an X keysym going down or up.
namespace VncButton {
inline constexpr int Left = 1;
inline constexpr int Middle = 2;
inline constexpr int Right = 4;
inline constexpr int WheelUp = 8;
inline constexpr int WheelDown = 16;
inline constexpr int WheelLeft = 32;
inline constexpr int WheelRight = 64;
} // namespace VncButton

struct VncPointerEvent
{
    int x = 0;
    int y = 0;
    int buttons = 0;
    bool operator==(const VncPointerEvent &) const = default;
};

struct VncKeyEvent
{
    quint32 keysym = 0;
    bool down = false;
    bool operator==(const VncKeyEvent &) const = default;
};

using VncInputEvent = std::variant<VncPointerEvent, VncKeyEvent>;
