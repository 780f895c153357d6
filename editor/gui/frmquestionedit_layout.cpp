// Controls, menus and wiring of the question editor.

#include "editor/gui/frmquestionedit.h"
#include "widgets/controls.h"
#include "widgets/fonts.h"
#include "widgets/twips.h"
#include "widgets/windowstyle.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace velmora {

namespace {

QFont boxFont()
{
    return namedFont(QStringLiteral("Times New Roman"), 11.25);
}

QFont labelFont()
{
    QFont font = QApplication::font();
    font.setPointSizeF(12);
    font.setBold(true);
    return font;
}

QFont optionFont()
{
    QFont font = QApplication::font();
    font.setPointSizeF(9.75);
    return font;
}

void useBackground(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace

FrmQuestionEdit::FrmQuestionEdit(QWidget *owner)
    : QDialog(owner, kFixedDialogFlags)
    , m_state(appState())
{
    setObjectName(QStringLiteral("frmQuestionEdit"));
    setWindowTitle(QStringLiteral("Velmora - Question Editor"));
    setModal(true);
    buildControls();
    connectHandlers();
    Form_Load();
}

void FrmQuestionEdit::buildControls()
{
    setFormBackground(this);

    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(twipsSize(6720, 8670));

    auto *menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    menuBar->setNativeMenuBar(false);
    buildMenus(menuBar);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menuBar);
    layout->addWidget(client);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    Shape1 = MakeNamed<QFrame>(client, QStringLiteral("Shape1"));
    placeTwips(Shape1, 0, 0, 6705, 390);
    useBackground(Shape1, palette().color(QPalette::Button));

    struct ToolDef
    {
        QToolButton **button;
        const char *name;
        const char *tip;
        int left;
        const char *themeIcon;
        QStyle::StandardPixmap fallback;
    };
    const ToolDef tools[] = {
        {&btnNewQues, "btnNewQues", "Add New Question", 120, "document-new", QStyle::SP_FileIcon},
        {&btnDelQues, "btnDelQues", "Delete Current Question", 480, "edit-delete", QStyle::SP_TrashIcon},
        {&btnSaveQues, "btnSaveQues", "Save Current Question", 840, "document-save", QStyle::SP_DialogSaveButton},
        {&btnFirstQues, "btnFirstQues", "Go to First Question", 1440, "go-first", QStyle::SP_MediaSkipBackward},
        {&btnPrevQues, "btnPrevQues", "Go to Previous Question", 1800, "go-previous", QStyle::SP_ArrowBack},
        {&btnGoQues, "btnGoQues", "Go to Question Number in Box", 2880, "go-jump", QStyle::SP_CommandLink},
        {&btnNextQues, "btnNextQues", "Go to Next Question", 3240, "go-next", QStyle::SP_ArrowForward},
        {&btnLastQues, "btnLastQues", "Go to Last Question", 3600, "go-last", QStyle::SP_MediaSkipForward},
        {&btnSelQues, "btnSelQues", "Question Browser", 4080, "edit-find", QStyle::SP_FileDialogDetailedView},
    };
    for (const ToolDef &def : tools) {
        auto *button = MakeNamed<QToolButton>(client, QLatin1String(def.name));
        button->setToolTip(QLatin1String(def.tip));
        button->setIcon(QIcon::fromTheme(QLatin1String(def.themeIcon), style()->standardIcon(def.fallback)));
        button->setIconSize(QSize(16, 16));
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        placeTwips(button, def.left, 30, 345, 345);
        *def.button = button;
    }
    btnNewQues->setFocusPolicy(Qt::TabFocus);

    txtQuesNum = MakeNamed<QLineEdit>(client, QStringLiteral("txtQuesNum"));
    txtQuesNum->setText(QStringLiteral("8888"));
    txtQuesNum->setToolTip(QStringLiteral("Question ID Number"));
    txtQuesNum->setAlignment(Qt::AlignCenter);
    txtQuesNum->setMaxLength(4);
    txtQuesNum->setFocusPolicy(Qt::ClickFocus);
    placeTwips(txtQuesNum, 2160, 30, 735, 345);

    auto makeLabel = [&](const QString &name, const QString &caption, int l, int t, int w, int h) {
        auto *label = MakeNamed<QLabel>(client, name);
        label->setText(caption);
        label->setFont(labelFont());
        placeTwips(label, l, t, w, h);
        return label;
    };
    auto makeBox = [&](const QString &name, int l, int t, int w, int h) {
        auto *box = MakeNamed<QPlainTextEdit>(client, name);
        box->setFont(boxFont());
        box->setTabChangesFocus(true);
        box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        box->installEventFilter(this);
        placeTwips(box, l, t, w, h);
        return box;
    };

    Label3 = makeLabel(QStringLiteral("Label3"), QStringLiteral("Question Reference (optional):"), 240, 720, 3855, 375);
    txtReference = makeBox(QStringLiteral("txtReference"), 240, 1080, 6255, 615);
    Label1 = makeLabel(QStringLiteral("Label1"), QStringLiteral("Question Text:"), 240, 1920, 1935, 300);
    txtQuestion = makeBox(QStringLiteral("txtQuestion"), 240, 2280, 6255, 1695);

    grpAnsType = MakeNamed<QGroupBox>(client, QStringLiteral("grpAnsType"));
    grpAnsType->setTitle(QStringLiteral("Answer Type"));
    grpAnsType->setFont(optionFont());
    setFormBackground(grpAnsType);
    placeTwips(grpAnsType, 2400, 4200, 4095, 735);
    optMultiChoice = MakeNamed<QRadioButton>(grpAnsType, QStringLiteral("optMultiChoice"));
    optMultiChoice->setText(QStringLiteral("Multiple Choice"));
    placeTwips(optMultiChoice, 120, 360, 1695, 255);
    optTrueFalse = MakeNamed<QRadioButton>(grpAnsType, QStringLiteral("optTrueFalse"));
    optTrueFalse->setText(QStringLiteral("True - False"));
    placeTwips(optTrueFalse, 2160, 360, 1695, 255);

    lblCorrAnswer = makeLabel(QStringLiteral("lblCorrAnswer"), QStringLiteral("Correct Answer:"), 240, 4560, 2055, 255);

    const int answerTops[4] = {5040, 6240, 7080, 7920};
    for (int i = 0; i < 4; ++i)
        txtMultiAnswer[i] = makeBox(QStringLiteral("txtMultiAnswer_%1").arg(i), 240, answerTops[i], 6255, 615);

    grpTrueFalse = MakeNamed<QFrame>(client, QStringLiteral("grpTrueFalse"));
    grpTrueFalse->setFrameShape(QFrame::NoFrame);
    grpTrueFalse->setFont(optionFont());
    setFormBackground(grpTrueFalse);
    placeTwips(grpTrueFalse, 240, 5160, 3615, 495);
    optTrue = MakeNamed<QRadioButton>(grpTrueFalse, QStringLiteral("optTrue"));
    optTrue->setText(QStringLiteral("True"));
    placeTwips(optTrue, 240, 120, 1455, 255);
    optFalse = MakeNamed<QRadioButton>(grpTrueFalse, QStringLiteral("optFalse"));
    optFalse->setText(QStringLiteral("False"));
    placeTwips(optFalse, 1920, 120, 1455, 255);

    lblIncorrAnswer =
        makeLabel(QStringLiteral("lblIncorrAnswer"), QStringLiteral("Incorrect Answers"), 240, 5880, 2655, 255);

    // The answer boxes and the True-False options share the same place; keep
    // the visible ones on top whatever the creation order.
    grpTrueFalse->raise();

    setTabOrder(txtReference, txtQuestion);
    setTabOrder(txtQuestion, optMultiChoice);
    setTabOrder(optMultiChoice, optTrue);
    setTabOrder(optTrue, txtMultiAnswer[0]);
    for (int i = 0; i < 3; ++i)
        setTabOrder(txtMultiAnswer[i], txtMultiAnswer[i + 1]);
    setTabOrder(txtMultiAnswer[3], btnNewQues);
    txtQuesNum->installEventFilter(this);
}

void FrmQuestionEdit::buildMenus(QMenuBar *menuBar)
{
    auto addItem = [this](QMenu *menu, const QString &name, const QString &caption) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(name);
        return action;
    };
    QMenu *mnuQues = menuBar->addMenu(QStringLiteral("Question"));
    mnuQues->setObjectName(QStringLiteral("mnuQues"));
    mnuNewQues = addItem(mnuQues, QStringLiteral("mnuNewQues"), QStringLiteral("New"));
    mnuNewQues->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    mnuNewQues->setShortcutContext(Qt::WindowShortcut);
    mnuDelQues = addItem(mnuQues, QStringLiteral("mnuDelQues"), QStringLiteral("Delete"));

    QMenu *mnuView = menuBar->addMenu(QStringLiteral("View"));
    mnuView->setObjectName(QStringLiteral("mnuView"));
    mnuNextQues = addItem(mnuView, QStringLiteral("mnuNextQues"), QStringLiteral("Next"));
    mnuPrevQues = addItem(mnuView, QStringLiteral("mnuPrevQues"), QStringLiteral("Previous"));
    mnuFirstQues = addItem(mnuView, QStringLiteral("mnuFirstQues"), QStringLiteral("First"));
    mnuLastQues = addItem(mnuView, QStringLiteral("mnuLastQues"), QStringLiteral("Last"));
    mnuSelectQues = addItem(mnuView, QStringLiteral("mnuSelectQues"), QStringLiteral("Select..."));

    QMenu *mnuHelpHDR = menuBar->addMenu(QStringLiteral("Help"));
    mnuHelpHDR->setObjectName(QStringLiteral("mnuHelpHDR"));
    mnuHelp = addItem(mnuHelpHDR, QStringLiteral("mnuHelp"), QStringLiteral("Help"));
    mnuAbout = addItem(mnuHelpHDR, QStringLiteral("mnuAbout"), QStringLiteral("About"));
}

void FrmQuestionEdit::connectHandlers()
{
    connect(btnNewQues, &QToolButton::clicked, this, &FrmQuestionEdit::btnNewQues_Click);
    connect(btnDelQues, &QToolButton::clicked, this, &FrmQuestionEdit::btnDelQues_Click);
    connect(btnSaveQues, &QToolButton::clicked, this, &FrmQuestionEdit::btnSaveQues_Click);
    connect(btnFirstQues, &QToolButton::clicked, this, &FrmQuestionEdit::btnFirstQues_Click);
    connect(btnPrevQues, &QToolButton::clicked, this, &FrmQuestionEdit::btnPrevQues_Click);
    connect(btnGoQues, &QToolButton::clicked, this, &FrmQuestionEdit::btnGoQues_Click);
    connect(btnNextQues, &QToolButton::clicked, this, &FrmQuestionEdit::btnNextQues_Click);
    connect(btnLastQues, &QToolButton::clicked, this, &FrmQuestionEdit::btnLastQues_Click);
    connect(btnSelQues, &QToolButton::clicked, this, &FrmQuestionEdit::btnSelQues_Click);

    // The menu items do what the matching toolbar buttons do; Help and About do nothing.
    connect(mnuNewQues, &QAction::triggered, this, &FrmQuestionEdit::mnuNewQues_Click);
    connect(mnuDelQues, &QAction::triggered, this, &FrmQuestionEdit::btnDelQues_Click);
    connect(mnuNextQues, &QAction::triggered, this, &FrmQuestionEdit::btnNextQues_Click);
    connect(mnuPrevQues, &QAction::triggered, this, &FrmQuestionEdit::btnPrevQues_Click);
    connect(mnuFirstQues, &QAction::triggered, this, &FrmQuestionEdit::btnFirstQues_Click);
    connect(mnuLastQues, &QAction::triggered, this, &FrmQuestionEdit::btnLastQues_Click);
    connect(mnuSelectQues, &QAction::triggered, this, &FrmQuestionEdit::btnSelQues_Click);

    connect(optMultiChoice, &QRadioButton::clicked, this, &FrmQuestionEdit::optMultiChoice_Click);
    connect(optTrueFalse, &QRadioButton::clicked, this, &FrmQuestionEdit::optTrueFalse_Click);
    connect(optTrue, &QRadioButton::clicked, this, &FrmQuestionEdit::optTrue_Click);
    connect(optFalse, &QRadioButton::clicked, this, &FrmQuestionEdit::optFalse_Click);

    connect(txtQuestion, &QPlainTextEdit::textChanged, this, &FrmQuestionEdit::txtQuestion_Change);
    connect(txtReference, &QPlainTextEdit::textChanged, this, &FrmQuestionEdit::txtReference_Change);
    for (int i = 0; i < 4; ++i)
        connect(txtMultiAnswer[i], &QPlainTextEdit::textChanged, this, [this, i] { txtMultiAnswer_Change(i); });
}

void FrmQuestionEdit::Form_Load()
{
    grpTrueFalse->hide();
    if (m_state.recHeader.nTestType == TYPE_MULTI) {
        optMultiChoice->setChecked(true);
        optMultiChoice_Click();
    } else if (m_state.recHeader.nTestType == TYPE_WRITEIN) {
        // A write-in test has no answer type and no distractors; the answer
        // box covers the space of the hidden ones.
        grpAnsType->hide();
        lblIncorrAnswer->hide();
        QRect rect = txtMultiAnswer[0]->geometry();
        rect.setHeight(twipsToPixels(1815));
        txtMultiAnswer[0]->setGeometry(rect);
        for (int i = 1; i < 4; ++i)
            txtMultiAnswer[i]->hide();
    }
}

} // namespace velmora
