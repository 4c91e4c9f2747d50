// Qt's own dialog texts in German: the standard buttons of the message and question boxes.
#include "program/ui/QtTranslations.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {
TEST(QtTranslations, StandardButtonsReadGermanWithTheirMnemonics)
{
    ASSERT_TRUE(installQtGermanTranslations(*qApp)) << "qtbase_de.qm missing (qt6-translations-l10n)";
    QMessageBox box(QMessageBox::Question, QStringLiteral("Frage"), QStringLiteral("Wirklich?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Ja"));
    EXPECT_EQ(box.button(QMessageBox::No)->text(), QStringLiteral("&Nein"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Abbrechen"));
}
} // namespace
