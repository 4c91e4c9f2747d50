#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace fuzz {

// Takes choices from the front of an input; once it is used up every choice reads as 0, so any
// input, however short, is a valid one.
class InputCursor
{
public:
    InputCursor(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}

    uint8_t byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    uint16_t word() { return uint16_t(byte() | byte() << 8); }
    bool flag() { return byte() & 1; }
    // The next n bytes (fewer at the end).
    QByteArray take(size_t n)
    {
        const size_t length = n < remaining() ? n : remaining();
        QByteArray bytes(reinterpret_cast<const char *>(m_data + m_pos), qsizetype(length));
        m_pos += length;
        return bytes;
    }
    QByteArray rest() { return take(remaining()); }
    size_t remaining() const { return m_size - m_pos; }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_pos = 0;
};

} // namespace fuzz
