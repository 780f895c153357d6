#include "editor/gui/frmimportques.h"

#include "base/appstate.h"
#include "base/counttext.h"
#include "editor/exchange.h"
#include "editor/questionbank.h"
#include "widgets/controls.h"
#include "widgets/dialogs.h"
#include "widgets/windowstyle.h"
#include "widgets/workprogress.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {

namespace {

const QString kNothingImported = QStringLiteral("No question was imported.");

// The open dialog's filter: every exchange file, then each format.
QString importFilter()
{
    QStringList patterns;
    QStringList filters;
    for (const ExchangeFormat format : kExchangeFormats) {
        patterns << QStringLiteral("*.") + formatSuffix(format);
        filters << formatFilter(format);
    }
    return QStringLiteral("Question Files (%1)").arg(patterns.join(QLatin1Char(' '))) + QStringLiteral(";;") +
           filters.join(QStringLiteral(";;"));
}

} // namespace

FrmImportQues::FrmImportQues(QWidget *owner)
    : QDialog(owner, kFixedDialogFlags)
{
    setObjectName(QStringLiteral("frmImportQues"));
    setWindowTitle(QStringLiteral("Import Questions"));
    setFormBackground(this);
    centerOverParentWhenShown(this);

    cboFormat = MakeNamed<QComboBox>(this, QStringLiteral("cboFormat"));
    cboFormat->addItem(QStringLiteral("By the file name"));
    for (const ExchangeFormat format : kExchangeFormats)
        cboFormat->addItem(formatCaption(format), int(format));
    txtFile = MakeNamed<QLineEdit>(this, QStringLiteral("txtFile"));
    btnBrowse = MakeNamed<QPushButton>(this, QStringLiteral("btnBrowse"), QStringLiteral("Browse…"));
    btnBrowse->setAutoDefault(false);
    btnImport = MakeNamed<QPushButton>(this, QStringLiteral("btnImport"), QStringLiteral("Import"));
    btnImport->setDefault(true);
    workProgress = new WorkProgress(this);
    lblResult = MakeNamed<QLabel>(this, QStringLiteral("lblResult"));
    lblResult->setWordWrap(true);
    lstLeftOut = MakeNamed<QListWidget>(this, QStringLiteral("lstLeftOut"));
    btnClose = MakeNamed<QPushButton>(this, QStringLiteral("btnClose"), QStringLiteral("Close"));
    btnClose->setAutoDefault(false);

    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(txtFile, 1);
    fileRow->addWidget(btnBrowse);
    auto *entries = new QFormLayout;
    entries->addRow(QStringLiteral("File:"), fileRow);
    entries->addRow(QStringLiteral("Format:"), cboFormat);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnImport);
    buttons->addWidget(btnClose);
    auto *page = new QVBoxLayout(this);
    page->addLayout(entries);
    page->addWidget(workProgress);
    page->addWidget(lblResult);
    page->addWidget(lstLeftOut, 1);
    page->addLayout(buttons);
    resize(560, 380);

    connect(btnBrowse, &QPushButton::clicked, this, &FrmImportQues::btnBrowse_Click);
    connect(btnImport, &QPushButton::clicked, this, &FrmImportQues::btnImport_Click);
    connect(btnClose, &QPushButton::clicked, this, &FrmImportQues::reject);
}

void FrmImportQues::setEntriesEnabled(bool enabled)
{
    for (QWidget *entry : std::initializer_list<QWidget *>{cboFormat, txtFile, btnBrowse, btnImport, btnClose})
        entry->setEnabled(enabled);
}

void FrmImportQues::btnBrowse_Click()
{
    const QString path = Dialogs::openFile(this, QStringLiteral("Import Questions"), importFilter(), QString());
    if (!path.isEmpty())
        txtFile->setText(QDir::toNativeSeparators(path));
}

void FrmImportQues::refuse(const QStringList &lines)
{
    lblResult->setText(kNothingImported);
    lstLeftOut->clear();
    lstLeftOut->addItems(lines);
    Dialogs::message(this, (lines + QStringList{kNothingImported}).join(QStringLiteral("\r\n")), Dialogs::Buttons::Ok,
                     Dialogs::Icon::Critical);
}

void FrmImportQues::btnImport_Click()
{
    const QString path = QDir::fromNativeSeparators(txtFile->text().trimmed());
    if (path.isEmpty()) {
        btnBrowse_Click();
        return;
    }
    lblResult->clear();
    lstLeftOut->clear();
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        Dialogs::message(
            this,
            QStringLiteral("The file \"%1\" cannot be read: %2").arg(QDir::toNativeSeparators(path), in.errorString()),
            Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
        return;
    }
    const QByteArray contents = in.readAll();
    in.close();
    const QVariant chosen = cboFormat->currentData();
    const ExchangeFormat format = chosen.isValid() ? ExchangeFormat(chosen.toInt()) : guessFormat(path, contents);

    AppState &state = appState();
    const ImportPlan plan = planImport(state, parseQuestions(contents, format));
    if (!plan.blocking.isEmpty()) {
        refuse(plan.blocking);
        return;
    }
    if (plan.fit.isEmpty()) {
        refuse(plan.leftOut.isEmpty()
                   ? QStringList{QStringLiteral("%1 holds no questions.").arg(QDir::toNativeSeparators(path))}
                   : plan.leftOut);
        return;
    }
    if (!plan.leftOut.isEmpty()) {
        const QString question =
            QStringLiteral("%1 in the file %2 not fit this test:\r\n%3\r\n\r\nImport the %4 that %5 and leave "
                           "%6 out?")
                .arg(countText(plan.leftOut.size(), QStringLiteral("question")),
                     plan.leftOut.size() == 1 ? QStringLiteral("does") : QStringLiteral("do"),
                     plan.leftOut.join(QStringLiteral("\r\n")), countText(plan.fit.size(), QStringLiteral("question")),
                     plan.fit.size() == 1 ? QStringLiteral("fits") : QStringLiteral("fit"),
                     plan.leftOut.size() == 1 ? QStringLiteral("this one") : QStringLiteral("these"));
        if (Dialogs::message(this, question, Dialogs::Buttons::YesNo, Dialogs::Icon::Question) !=
            Dialogs::Answer::Yes) {
            lblResult->setText(kNothingImported);
            lstLeftOut->addItems(plan.leftOut);
            return;
        }
    }

    setEntriesEnabled(false);
    QList<qint16> numbers;
    const Status imported = importQuestions(state, plan.fit, numbers, workProgress->start(int(plan.fit.size())));
    workProgress->finish();
    setEntriesEnabled(true);
    if (imported.isCancelled()) {
        lblResult->setText(QStringLiteral("Cancelled: no question was imported."));
        return;
    }
    if (!imported) {
        refuse({imported.message()});
        return;
    }
    QString result = importedText(numbers);
    for (const QString &note : plan.notes)
        result += QStringLiteral("\n") + note;
    if (!plan.leftOut.isEmpty())
        result += QStringLiteral("\nLeft out:");
    lblResult->setText(result);
    lstLeftOut->addItems(plan.leftOut);
}

void FrmImportQues::reject()
{
    if (workProgress->isRunning()) {
        workProgress->cancel();
        return;
    }
    QDialog::reject();
}

} // namespace velmora
