#include "base/PeerText.h"

QString PeerShown(const QString &text)
{
    QString shown = text;
    if (shown.size() > PeerTextShownLength) {
        qsizetype keep = PeerTextShownLength - 1;
        // Never half of a character outside the basic plane.
        if (shown.at(keep - 1).isHighSurrogate())
            --keep;
        shown = shown.left(keep) + QChar(0x2026);
    }
    for (QChar &c : shown) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    return shown;
}

QString PeerCaption(const QString &text)
{
    QString caption = PeerShown(text);
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return caption;
}

QString PeerWindowTitle(const QString &text)
{
    QString title = PeerShown(text);
    title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    return title;
}

QString PlainToolTip(const QString &text)
{
    if (text.isEmpty())
        return {};
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}
