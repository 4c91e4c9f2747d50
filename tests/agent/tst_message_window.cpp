// The teacher's message on the PC: whatever its length, the window lies on the screen with its
// OK button, and what does not fit scrolls. On the offscreen platform's screen.
#include "peers/agent/x11/MessageWindow.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <optional>

namespace {

struct MessageCase
{
    const char *name;
    QString text;
    std::optional<bool> scrolls; // none: depends on the font
};

QString paragraphs(int count, int words)
{
    QStringList result;
    for (int p = 1; p <= count; ++p) {
        QStringList line{QStringLiteral("Absatz %1:").arg(p)};
        for (int w = 0; w < words; ++w)
            line << QStringLiteral("Wort");
        result << line.join(u' ');
    }
    return result.join(QStringLiteral("\\n"));
}

class MessageWindowFits : public ::testing::TestWithParam<MessageCase>
{
};

TEST_P(MessageWindowFits, OnTheScreenWithItsOkButton)
{
    const MessageCase &c = GetParam();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    MessageWindow window;
    window.showMessage(c.text);
    EXPECT_TRUE(screen.contains(window.frameGeometry())) << "window " << window.frameGeometry().width() << "x"
                                                           << window.frameGeometry().height() << " at "
                                                           << window.frameGeometry().y();
    const QRect ok(window.okButton()->mapTo(&window, QPoint(0, 0)), window.okButton()->size());
    EXPECT_TRUE(window.rect().contains(ok));
    QScrollBar *bar = window.scrollArea()->verticalScrollBar();
    if (c.scrolls) {
        EXPECT_EQ(bar->maximum() > 0, *c.scrolls) << "scroll range " << bar->maximum();
    }
    // No line is cut off: the text has all the height its lines need at its width, and what
    // does not fit in view is within the scroll range.
    QWidget *text = window.scrollArea()->widget();
    EXPECT_GE(text->height(), text->heightForWidth(text->width()));
    EXPECT_EQ(bar->maximum(), std::max(0, text->height() - window.scrollArea()->viewport()->height()));
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, MessageWindowFits,
    ::testing::Values(MessageCase{"Short", QStringLiteral("Pause bis 10 Uhr"), false},
                      MessageCase{"TwoKilobytes", paragraphs(6, 60), std::nullopt},
                      MessageCase{"FortyParagraphs", paragraphs(40, 45), true}),
    [](const ::testing::TestParamInfo<MessageCase> &info) { return std::string(info.param.name); });

TEST(MessageWindow, ANewMessageStartsAtItsTop)
{
    MessageWindow window;
    window.showMessage(paragraphs(40, 45));
    window.scrollArea()->verticalScrollBar()->setValue(window.scrollArea()->verticalScrollBar()->maximum());
    window.showMessage(paragraphs(41, 45));
    EXPECT_EQ(window.scrollArea()->verticalScrollBar()->value(), 0);
}

} // namespace
