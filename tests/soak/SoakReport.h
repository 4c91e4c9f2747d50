#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include <cstdio>
#include <optional>

// What a soak run counts and the verdict it comes to. Memory is the resident set of this
// process, which is the console's: the simulator runs in a child process of its own.
class SoakReport
{
public:
    struct Sample
    {
        double minute;
        qint64 rssKiB;
    };

    // VmRSS of this process in KiB; -1 when /proc cannot be read.
    static qint64 residentKiB();
    // An error line's kind: its start, with numbers, addresses and file names folded together.
    static QString errorKind(const QString &text);
    // Whether a console log line reports a failure.
    static bool isErrorLine(const QString &text);

    void sample(double minute);
    void countError(const QString &kind) { ++errors[kind]; }

    // Memory is flat when, from the warm-up sample on, the end stays within the bound of the
    // warm-up value. A run too short for a warm-up is not judged on memory.
    bool memoryFlat(QString *why) const;
    bool verdict(QString *why) const;
    // RSS growth in KiB per hour over the samples from the warm-up on; none with fewer than three.
    std::optional<double> slopeAfterWarmup() const;
    void print(std::FILE *out) const;

    double warmupMinute = 3;
    qint64 growthBoundKiB = 6 * 1024;
    double plannedMinutes = 0;
    double minutesRun = 0;
    QList<Sample> samples;
    qint64 polls = 0;          // requests the console started towards agents
    qint64 pollTimeouts = 0;
    qint64 picturesReceived = 0;
    qint64 picturesBad = 0;
    qint64 agentRequests = 0;  // as the simulator saw them
    qint64 faultFlips = 0;
    qint64 commands = 0;
    QMap<QString, qint64> commandsByName;
    QMap<QString, qint64> errors;     // expected: failures the faults cause, shown only
    QStringList fatal;                // crash, simulator exit, start failures: a failed verdict
};
