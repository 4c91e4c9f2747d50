#include "room/ui/TAusteilForm.h"

#include "base/ui/ModalUi.h"
#include "platform/DriveMapping.h"
#include "room/CopySummary.h"
#include "room/DistributionFolder.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSet>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

namespace {
constexpr int NameRole = Qt::UserRole;
constexpr int FolderRole = Qt::UserRole + 1;
} // namespace

TAusteilForm::TAusteilForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AusteilForm"));
    setWindowTitle(QStringLiteral("Dateien Austeilen"));
    setAttribute(Qt::WA_QuitOnClose, false);
    setAcceptDrops(true);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    CLB_Files = new QListWidget(this);
    CLB_Files->setObjectName(QStringLiteral("CLB_Files"));
    BT_hinzufuegen = new QPushButton(QStringLiteral("Datei hinzufügen"), this);
    BT_hinzufuegen->setObjectName(QStringLiteral("BT_hinzufuegen"));
    BT_Austeil = new QPushButton(QStringLiteral("Austeilen"), this);
    BT_Austeil->setObjectName(QStringLiteral("BT_Austeil"));
    BT_Austeil->setDefault(true);
    BT_Abbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    BT_Abbrechen->setObjectName(QStringLiteral("BT_Abbrechen"));
    connect(BT_hinzufuegen, &QPushButton::clicked, this, &TAusteilForm::BT_hinzufuegenClick);
    connect(BT_Austeil, &QPushButton::clicked, this, &TAusteilForm::BT_AusteilClick);
    connect(BT_Abbrechen, &QPushButton::clicked, this, &TAusteilForm::BT_AbbrechenClick);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BT_hinzufuegen);
    buttons->addStretch();
    buttons->addWidget(BT_Austeil);
    buttons->addWidget(BT_Abbrechen);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(CLB_Files, 1);
    layout->addLayout(buttons);
    resize(460, 380);
}

QString TAusteilForm::localSource() const
{
    if (!m_context.drives)
        return {};
    return m_context.drives->toLocalPath(AusteilQuelle);
}

DistributionEntry TAusteilForm::entryOf(const QListWidgetItem *item)
{
    return {item->data(NameRole).toString(), item->data(FolderRole).toBool()};
}

void TAusteilForm::FormShow()
{
    AusteilQuelle = QString::fromLatin1(::AusteilQuelle);
    Label1->setText(toDisplayText(QStringLiteral("Dateien / [Verzeichnisse] austeilen von:\r") + AusteilQuelle));

    QSet<QString> unticked;
    for (int row = 0; row < CLB_Files->count(); ++row) {
        const QListWidgetItem *item = CLB_Files->item(row);
        if (item->checkState() != Qt::Checked)
            unticked.insert(item->text());
    }
    CLB_Files->clear();
    for (const DistributionEntry &entry : ListDistributionFolder(localSource())) {
        auto *item = new QListWidgetItem(entry.text(), CLB_Files);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setData(NameRole, entry.name);
        item->setData(FolderRole, entry.isFolder);
        item->setCheckState(unticked.contains(entry.text()) ? Qt::Unchecked : Qt::Checked);
    }

    if (m_context.loginUser && m_context.usersDiffer()) {
        const QString loginUser = m_context.loginUser();
        if (m_context.modal)
            m_context.modal->showMessage(
                QStringLiteral("Achtung!\r\rAn der mini-PT ist ein anderer Benutzer angemeldet (") + loginUser
                + QStringLiteral(") als an diesem PC (") + m_context.windowsUser
                + QStringLiteral(").\rDie auszuteilenden Dateien sind die Dateien des Benutzers:\r\r")
                + loginUser);
        BT_hinzufuegen->setEnabled(false);
        CLB_Files->hide();
        Label1->setText(toDisplayText(QStringLiteral("\rDateien aus dem Verzeichnis des Benutzers \r\r")
                                      + loginUser + QStringLiteral("\r\rwerden ausgeteilt.")));
    } else {
        BT_hinzufuegen->setEnabled(true);
        CLB_Files->show();
    }
}

void TAusteilForm::showSummary(const CopySummary &summary) const
{
    const QString text = summary.message();
    if (!text.isEmpty() && m_context.modal)
        m_context.modal->showMessage(text, ModalUi::Icon::Error);
}

void TAusteilForm::copyInto(const QString &path, CopySummary &summary, const CopyReports &reports)
{
    const QFileInfo dropped(path);
    summary.beginItem(dropped.fileName());
    const QString target = QDir(localSource()).filePath(dropped.fileName());
    if (dropped.isDir())
        CopyFolder(path, target, reports);
    else
        CopyFileInto(path, target, reports);
    summary.endItem();
}

void TAusteilForm::BT_hinzufuegenClick()
{
    if (!m_context.modal)
        return;
    const QString folder = localSource();
    const QStringList chosen =
        m_context.modal->chooseFiles(QStringLiteral("Datei hinzufügen"), folder, false);
    if (!chosen.isEmpty()) {
        CopySummary summary(AusteilQuelle);
        copyInto(chosen.first(), summary, summary.reports(m_context.log));
        showSummary(summary);
    }
    FormShow();
}

void TAusteilForm::FormDropFiles(const QStringList &fileNames)
{
    if (m_context.loginUser && m_context.usersDiffer()) {
        if (m_context.modal)
            m_context.modal->showMessage(
                QStringLiteral("Achtung!\r\rAn der Pultora ist ein anderer Benutzer angemeldet (")
                + m_context.loginUser() + QStringLiteral(") als an diesem PC (") + m_context.windowsUser
                + QStringLiteral(").\r\rDie auszuteilenden Dateien können nicht verändert werden."));
        return;
    }
    // One box at the end for the whole drop, however many items failed.
    CopySummary summary(AusteilQuelle);
    const CopyReports reports = summary.reports(m_context.log);
    for (const QString &path : fileNames) {
        // A dropped path ending in a separator would lose its name.
        const QString cleaned = QDir::cleanPath(path);
        if (summary.diskFull()) {
            summary.notTried(QFileInfo(cleaned).fileName());
            continue;
        }
        copyInto(cleaned, summary, reports);
        FormShow();
    }
    showSummary(summary);
}

void TAusteilForm::BT_AusteilClick()
{
    int count = 0;
    QString listText;
    for (int row = 0; row < CLB_Files->count(); ++row) {
        const QListWidgetItem *item = CLB_Files->item(row);
        if (item->checkState() == Qt::Checked)
            continue;
        ++count;
        listText += u'\r' + item->text();
    }
    if (count == 0) {
        AusteilResult = ResultDistribute;
        done(ResultDistribute);
        return;
    }
    if (!m_context.modal
        || !m_context.modal->askQuestion(
            QStringLiteral("Dateien löschen"),
            QStringLiteral("Möchten Sie die folgenden Dateien/Verzeichnisse (") + QString::number(count)
                + QStringLiteral(" Stück) vor dem Austeilen unwiederbringlich löschen und nicht austeilen?\r")
                + listText,
            ModalUi::Buttons::YesCancel))
        return;

    const QString folder = localSource();
    int row = 0;
    while (row < CLB_Files->count()) {
        QListWidgetItem *item = CLB_Files->item(row);
        if (item->checkState() == Qt::Checked) {
            ++row;
            continue;
        }
        if (DeleteDistributionEntry(folder, entryOf(item)) == DeleteOutcome::Missing)
            m_context.modal->showMessage(QStringLiteral("FEHLER!\r\rDie Datei existiert nicht:\r")
                                             + AusteilQuelle + item->text(),
                                         ModalUi::Icon::Error);
        std::unique_ptr<QListWidgetItem>(CLB_Files->takeItem(row));
    }
    FormShow();
}

void TAusteilForm::BT_AbbrechenClick()
{
    AusteilResult = ResultCancel;
    done(ResultCancel);
}

void TAusteilForm::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TAusteilForm::dropEvent(QDropEvent *event)
{
    QStringList paths;
    for (const QUrl &url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    event->acceptProposedAction();
    FormDropFiles(paths);
}
