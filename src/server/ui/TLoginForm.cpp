#include "server/ui/TLoginForm.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TLoginForm::TLoginForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("LoginForm"));
    setWindowTitle(QStringLiteral("Login für miniPT"));
    setAttribute(Qt::WA_QuitOnClose, false);

    ED_Name = new QLineEdit(this);
    ED_Name->setObjectName(QStringLiteral("ED_Name"));
    ED_Pass = new QLineEdit(this);
    ED_Pass->setObjectName(QStringLiteral("ED_Pass"));
    ED_Pass->setEchoMode(QLineEdit::Password);
    // Every typed character shows as "*", as on the school's other login screens.
    ED_Pass->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    for (QLineEdit *edit : {ED_Name, ED_Pass})
        edit->setMinimumWidth(200);

    auto *label2 = new QLabel(QStringLiteral("&Name:"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    label2->setBuddy(ED_Name);
    auto *label1 = new QLabel(QStringLiteral("&Kennwort:"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setBuddy(ED_Pass);

    auto *fields = new QFormLayout;
    fields->addRow(label2, ED_Name);
    fields->addRow(label1, ED_Pass);

    auto *buttons = new QDialogButtonBox(this);
    Button1 = buttons->addButton(QStringLiteral("&Login"), QDialogButtonBox::AcceptRole);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    Button2->setObjectName(QStringLiteral("Button2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(buttons);
    setFixedSize(sizeHint());
}

void TLoginForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    (ED_Name->text().isEmpty() ? ED_Name : ED_Pass)->setFocus();
}
