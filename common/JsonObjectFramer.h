#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// Cuts a byte stream into top-level JSON objects. Peers are allowed to split one object over
// several reads or to put several objects into one; both the console's server and agent links
// and the classroom simulator read through this class, so they agree on what one message is.
// Braces only count outside strings; inside a string a backslash escapes the next byte, so
// "\"" and "\\" do not end the string early. Anything that is not part of an object (other than
// white space between objects) comes out as a junk frame, and an object that grows beyond
// MaxObjectBytes without closing is given up as junk (that many bytes of it; what follows is
// read afresh) so a confused peer cannot make us buffer without bound.
class JsonObjectFramer
{
public:
    static constexpr qsizetype MaxObjectBytes = 262144;

    // A peer that must not get away with an oversized object (the server daemon) sets bounds;
    // passing one yields an Overflow frame once, and everything buffered is dropped.
    struct Bounds
    {
        qsizetype maxObjectBytes = MaxObjectBytes;
        int maxNesting = 0; // objects and arrays inside one another; 0: no bound
    };
    JsonObjectFramer() = default;
    explicit JsonObjectFramer(Bounds bounds);

    struct Frame
    {
        enum Kind { Object, Junk, Overflow };
        Kind kind = Object;
        QByteArray bytes;
    };

    void append(QByteArrayView bytes);
    // The next complete frame, in arrival order, or nothing while only an incomplete object
    // (or nothing at all) is buffered.
    std::optional<Frame> next();
    // True while an object has begun but not yet closed.
    bool hasPendingObject() const;
    // Gives up the unfinished object (everything still buffered) and starts afresh. A peer whose
    // object never closes, say after an unbalanced quote, would otherwise hide every later reply.
    QByteArray takeUnfinished();
    qsizetype bufferedBytes() const { return m_buffer.size() - m_head; }
    void clear();

private:
    void resetScan();

    std::optional<Bounds> m_bounds;
    QByteArray m_buffer;
    // Bytes at the front of m_buffer already handed out. They are dropped on the next append,
    // not frame by frame: many small objects in one read would otherwise move the rest of the
    // buffer once per object.
    qsizetype m_head = 0;
    // Scan state of the object at m_head (m_scanPos counts from there), kept between calls so
    // that an object arriving byte by byte is scanned once, not once per byte.
    qsizetype m_scanPos = 0;
    int m_depth = 0;
    int m_nesting = 0; // braces and brackets, for the bound only
    bool m_inString = false;
    bool m_escaped = false;
};
