#include "common/JsonObjectFramer.h"

namespace {

// The same rule the console uses to trim a received text: every byte of value 32 or less.
bool isSpace(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}

QByteArray trimmedJunk(QByteArrayView bytes)
{
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    while (begin < end && isSpace(bytes[begin]))
        ++begin;
    while (end > begin && isSpace(bytes[end - 1]))
        --end;
    return bytes.sliced(begin, end - begin).toByteArray();
}

} // namespace

JsonObjectFramer::JsonObjectFramer(Bounds bounds)
    : m_bounds(bounds)
{
}

void JsonObjectFramer::append(QByteArrayView bytes)
{
    if (m_head > 0) {
        m_buffer.remove(0, m_head);
        m_head = 0;
    }
    m_buffer.append(bytes.data(), bytes.size());
}

void JsonObjectFramer::clear()
{
    m_buffer.clear();
    m_head = 0;
    resetScan();
}

void JsonObjectFramer::resetScan()
{
    m_scanPos = 0;
    m_depth = 0;
    m_nesting = 0;
    m_inString = false;
    m_escaped = false;
}

bool JsonObjectFramer::hasPendingObject() const
{
    return m_depth > 0;
}

QByteArray JsonObjectFramer::takeUnfinished()
{
    QByteArray rest = m_buffer.sliced(m_head);
    clear();
    return rest;
}

std::optional<JsonObjectFramer::Frame> JsonObjectFramer::next()
{
    if (m_depth == 0) {
        // Between objects: white space is dropped, anything up to the next opening brace is junk.
        while (m_head < m_buffer.size() && isSpace(m_buffer.at(m_head)))
            ++m_head;
        if (m_head == m_buffer.size()) {
            clear();
            return std::nullopt;
        }
        if (m_buffer.at(m_head) != '{') {
            qsizetype end = m_buffer.indexOf('{', m_head);
            if (end < 0)
                end = m_buffer.size();
            QByteArray junk = trimmedJunk(QByteArrayView(m_buffer).sliced(m_head, end - m_head));
            m_head = end;
            return Frame{Frame::Junk, junk};
        }
        m_scanPos = 0;
    }

    const qsizetype available = m_buffer.size() - m_head;
    for (; m_scanPos < available; ++m_scanPos) {
        if (m_bounds && m_scanPos >= m_bounds->maxObjectBytes) {
            clear();
            return Frame{Frame::Overflow, {}};
        }
        if (m_scanPos >= MaxObjectBytes && !m_bounds) {
            // Exactly the limit's worth is given up and what follows is read afresh, so the
            // frames do not depend on where the peer's reads happened to end.
            Frame overflow{Frame::Junk, m_buffer.sliced(m_head, MaxObjectBytes)};
            m_head += MaxObjectBytes;
            resetScan();
            return overflow;
        }
        const char c = m_buffer.at(m_head + m_scanPos);
        if (m_inString) {
            if (m_escaped)
                m_escaped = false;
            else if (c == '\\')
                m_escaped = true;
            else if (c == '"')
                m_inString = false;
            continue;
        }
        if (c == '"') {
            m_inString = true;
        } else if (c == '[' || c == ']') {
            m_nesting += c == '[' ? 1 : -1;
        } else if (c == '{') {
            ++m_depth;
            ++m_nesting;
        } else if (c == '}') {
            --m_nesting;
            if (--m_depth == 0) {
                Frame object{Frame::Object, m_buffer.sliced(m_head, m_scanPos + 1)};
                m_head += m_scanPos + 1;
                resetScan();
                return object;
            }
        }
        if (m_bounds && m_bounds->maxNesting > 0 && m_nesting > m_bounds->maxNesting) {
            clear();
            return Frame{Frame::Overflow, {}};
        }
    }
    return std::nullopt;
}
