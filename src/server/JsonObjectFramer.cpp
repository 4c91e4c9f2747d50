#include "server/JsonObjectFramer.h"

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

void JsonObjectFramer::append(QByteArrayView bytes)
{
    m_buffer.append(bytes.data(), bytes.size());
}

void JsonObjectFramer::clear()
{
    m_buffer.clear();
    resetScan();
}

void JsonObjectFramer::resetScan()
{
    m_scanPos = 0;
    m_depth = 0;
    m_inString = false;
    m_escaped = false;
}

bool JsonObjectFramer::hasPendingObject() const
{
    return m_depth > 0;
}

std::optional<JsonObjectFramer::Frame> JsonObjectFramer::next()
{
    if (m_depth == 0) {
        // Between objects: white space is dropped, anything up to the next opening brace is junk.
        qsizetype start = 0;
        while (start < m_buffer.size() && isSpace(m_buffer.at(start)))
            ++start;
        m_buffer.remove(0, start);
        if (m_buffer.isEmpty())
            return std::nullopt;
        if (m_buffer.front() != '{') {
            qsizetype end = m_buffer.indexOf('{');
            if (end < 0)
                end = m_buffer.size();
            QByteArray junk = trimmedJunk(QByteArrayView(m_buffer).first(end));
            m_buffer.remove(0, end);
            return Frame{Frame::Junk, junk};
        }
        m_scanPos = 0;
    }

    for (; m_scanPos < m_buffer.size(); ++m_scanPos) {
        if (m_scanPos >= MaxObjectBytes) {
            Frame overflow{Frame::Junk, m_buffer};
            clear();
            return overflow;
        }
        const char c = m_buffer.at(m_scanPos);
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
        } else if (c == '{') {
            ++m_depth;
        } else if (c == '}') {
            if (--m_depth == 0) {
                Frame object{Frame::Object, m_buffer.left(m_scanPos + 1)};
                m_buffer.remove(0, m_scanPos + 1);
                resetScan();
                return object;
            }
        }
    }
    return std::nullopt;
}
