/*
 * Gathers the figures of a soak run and judges them. sample() stores the resident memory by
 * minute, the counters and the fatal list are filled from outside, and verdict() combines the
 * fatal entries, the amount of work done and the memory growth. print() writes it all out and asks
 * for the verdict last, so it belongs at the end of the run. The memory trend and the error counts
 * are printed for the reader but do not enter the verdict.
 */
#include "SoakReport.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>

// Takes the number from a line such as "VmRSS:   51200 kB", giving 51200. Returns -1 when the file
// cannot be opened or has no such line.
qint64 SoakReport::residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').constFirst().toLongLong();
    }
    return -1;
}

// The match is case-sensitive, which is why some words are listed in more than one spelling.
bool SoakReport::isErrorLine(const QString &text)
{
    static const QRegularExpression failure(
        QStringLiteral("FEHLER|fehler|ABBRUCH|TIMEOUT|[Ee]rror|konnte nicht|keine Serververbindung|nicht ermittelbar"));
    return failure.match(text).hasMatch();
}

QString SoakReport::errorKind(const QString &text)
{
    static const QRegularExpression address(QStringLiteral("\\d+\\.\\d+\\.\\d+\\.\\d+(:\\d+)?"));
    static const QRegularExpression path(QStringLiteral("(?<=\\s)/\\S*"));
    static const QRegularExpression number(QStringLiteral("\\d+"));
    QString kind = text.left(200);
    // The order matters: with numbers replaced first, an address would already be #.#.#.# and no
    // longer match, and digits in a path would be changed before the path is.
    kind.replace(address, QStringLiteral("ADDR")).replace(path, QStringLiteral("FILE")).replace(number, QStringLiteral("#"));
    kind = kind.simplified();
    // The text after a reply's start varies with every fault; its first words say what failed.
    const qsizetype brace = kind.indexOf(u'{');
    // A brace at the very start is left alone, since cutting there would leave no words to tell
    // the kinds apart.
    if (brace > 0)
        kind = kind.left(brace).trimmed() + QStringLiteral(" …");
    return kind.left(70);
}

void SoakReport::sample(double minute)
{
    samples.append({minute, residentKiB()});
}

// Compares two samples, the first after the warm-up and the last; a peak in between does not
// count. A run too short to judge passes, with a note saying so in why.
bool SoakReport::memoryFlat(QString *why) const
{
    // The small tolerance accepts a sample whose minute falls just short of the mark through
    // rounding. With no samples the search returns the end, and the first test below stops before
    // stepping back from it. A warm sample that is also the last would be compared with itself.
    const auto warm = std::find_if(samples.cbegin(), samples.cend(), [&](const Sample &s) { return s.minute >= warmupMinute - 1e-6; });
    if (warm == samples.cend() || warm == samples.cend() - 1) {
        *why = QStringLiteral("run too short to judge memory (no sample after the warm-up at minute %1)").arg(warmupMinute);
        return true;
    }
    // May be negative when memory shrank. Growth from 50000 to 57000 KiB is 7000 and passes a
    // bound of 7000, as growth equal to the bound is still allowed.
    const qint64 growth = samples.constLast().rssKiB - warm->rssKiB;
    if (growth > growthBoundKiB) {
        *why = QStringLiteral("memory grew %1 KiB after the warm-up (bound %2 KiB)").arg(growth).arg(growthBoundKiB);
        return false;
    }
    *why = QStringLiteral("memory flat: %1 KiB from the warm-up to the end (bound %2 KiB)").arg(growth).arg(growthBoundKiB);
    return true;
}

std::optional<double> SoakReport::slopeAfterWarmup() const
{
    QList<Sample> after;
    for (const Sample &s : samples) {
        if (s.minute >= warmupMinute - 1e-6)
            after << s;
    }
    // Two points lie on a line whatever they are, so a trend needs at least three.
    if (after.size() < 3)
        return std::nullopt;
    double mx = 0, my = 0;
    for (const Sample &s : after) {
        mx += s.minute;
        my += double(s.rssKiB);
    }
    mx /= double(after.size());
    my /= double(after.size());
    double sxy = 0, sxx = 0;
    for (const Sample &s : after) {
        sxy += (s.minute - mx) * (double(s.rssKiB) - my);
        sxx += (s.minute - mx) * (s.minute - mx);
    }
    // Least squares gives KiB per minute, and 60 makes it per hour. Minutes 10, 20, 30 with 1000,
    // 1010, 1020 KiB give 200 / 200 = 1 per minute, so 60. If all samples share one minute, sxx is
    // 0 and there is no slope.
    return sxx > 0 ? std::optional(60.0 * sxy / sxx) : std::nullopt;
}

bool SoakReport::verdict(QString *why) const
{
    QString memory;
    const bool flat = memoryFlat(&memory);
    // Works on a copy, so verdict() can be called repeatedly without adding to the fatal list.
    QStringList reasons = fatal;
    // A run in which the console did none of its work proves nothing.
    if (minutesRun >= 0.2) {
        if (polls == 0)
            reasons << QStringLiteral("the console polled no PC");
        // Pictures that arrived but could not be drawn do not count as shown.
        if (picturesReceived - picturesBad == 0)
            reasons << QStringLiteral("no picture was shown");
        if (commands == 0)
            reasons << QStringLiteral("no command could be given");
    }
    if (!flat)
        reasons << memory;
    *why = reasons.isEmpty() ? memory + QStringLiteral("; no crash, no hang, no simulator exit") : reasons.join(QStringLiteral("; "));
    return reasons.isEmpty();
}

void SoakReport::print(std::FILE *out) const
{
    const auto line = [out](const QString &text) { std::fprintf(out, "%s\n", qPrintable(text)); };
    const auto mib = [](qint64 kib) { return QStringLiteral("%1 MiB").arg(double(kib) / 1024.0, 0, 'f', 1); };
    line(QStringLiteral("\n==== soak report ===="));
    line(QStringLiteral("minutes:        %1 of %2").arg(minutesRun, 0, 'f', 1).arg(plannedMinutes, 0, 'f', 1));
    if (!samples.isEmpty()) {
        const auto warm = std::find_if(samples.cbegin(), samples.cend(), [&](const Sample &s) { return s.minute >= warmupMinute - 1e-6; });
        // The list is known to be non-empty here, so the result can be dereferenced.
        const qint64 largest = std::max_element(samples.cbegin(), samples.cend(), [](const Sample &a, const Sample &b) {
                                   return a.rssKiB < b.rssKiB;
                               })->rssKiB;
        line(QStringLiteral("RSS start:      %1").arg(mib(samples.constFirst().rssKiB)));
        line(QStringLiteral("RSS warm-up:    %1").arg(warm == samples.cend() ? QStringLiteral("-")
                                                                               : mib(warm->rssKiB) + QStringLiteral(" (minute %1)").arg(warm->minute, 0, 'f', 1)));
        line(QStringLiteral("RSS end:        %1").arg(mib(samples.constLast().rssKiB)));
        line(QStringLiteral("RSS largest:    %1").arg(mib(largest)));
        QStringList series;
        for (const Sample &s : samples)
            series << QStringLiteral("%1:%2").arg(s.minute, 0, 'f', 1).arg(s.rssKiB);
        line(QStringLiteral("RSS series (minute:KiB): %1").arg(series.join(u' ')));
        if (const auto slope = slopeAfterWarmup())
            line(QStringLiteral("RSS trend after the warm-up: %1 KiB per hour (least squares)").arg(*slope, 0, 'f', 0));
    }
    line(QStringLiteral("polls:          %1 started, %2 timed out (agents saw %3 requests)").arg(polls).arg(pollTimeouts).arg(agentRequests));
    line(QStringLiteral("pictures:       %1 shown, %2 received but not drawable")
             .arg(picturesReceived - picturesBad).arg(picturesBad));
    line(QStringLiteral("faults flipped: %1").arg(faultFlips));
    QStringList byName;
    for (auto it = commandsByName.cbegin(); it != commandsByName.cend(); ++it)
        byName << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
    line(QStringLiteral("commands:       %1 (%2)").arg(commands).arg(byName.join(QStringLiteral(", "))));
    qint64 errorTotal = 0;
    for (const qint64 n : errors)
        errorTotal += n;
    line(QStringLiteral("errors:         %1 (expected with faults; by kind:)").arg(errorTotal));
    // Turned round to put the count first, so the most frequent kinds head the list; kinds with
    // equal counts come in no fixed order.
    QList<std::pair<qint64, QString>> sorted;
    for (auto it = errors.cbegin(); it != errors.cend(); ++it)
        sorted.append({it.value(), it.key()});
    std::sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    for (const auto &[count, kind] : sorted)
        line(QStringLiteral("  %1  %2").arg(count, 7).arg(kind));
    for (const QString &f : fatal)
        line(QStringLiteral("FATAL: %1").arg(f));
    QString why;
    const bool good = verdict(&why);
    line(QStringLiteral("VERDICT: %1 (%2)").arg(good ? QStringLiteral("GOOD") : QStringLiteral("FAILED"), why));
}
