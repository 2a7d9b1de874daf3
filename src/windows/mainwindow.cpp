/*
 * Builds the main window's controls at fixed pixel positions, connects them, and handles start-up,
 * the frame around the image, closing and the mouse read-out. The constructor works in a fixed
 * order: interpreter and presenter, controls, menus, connections, then onCreated, since the later
 * steps use pointers set by the earlier ones. As the interpreter's host the window answers from
 * the live state of its check box, size box and list. Pen and Com changes made from code end in
 * the same click handlers as the user's. A close asked for during a run only stops the run and
 * leaves the window open for the moment.
 */
#include "windows/mainwindow.h"

#include "common/constants.h"
#include "common/errors.h"
#include "document/commandlist.h"
#include "plotter/afcomport.h"
#include "windows/aboutbox.h"
#include "windows/bufferwindow.h"
#include "windows/helpwindow.h"
#include "windows/imageview.h"
#include "windows/led.h"
#include "windows/portcombobox.h"
#include "windows/querywindow.h"
#include "windows/textview.h"
#include "windows/windowplacement.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QSpinBox>
#include <QTimer>

namespace veldor {

namespace {

constexpr int kLampTimerMs = 200;

// Takes the font by value, so the caller's own font stays as it was.
QFont boldFont(QFont f)
{
    f.setBold(true);
    return f;
}

// The pen buttons' small picture: a pen nib in the pen's colour.
QIcon penGlyph(const QColor &colour)
{
    QPixmap pm(12, 12);
    // A new pixmap's content is undefined; the fill also gives it the transparency around the nib.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::black);
    p.setBrush(colour);
    // The tip is at the bottom (6, 11) and the flat edge at y = 1, which leaves room for the
    // outline inside the 12 by 12 picture.
    const QPointF nib[] = {{6, 11}, {2, 1}, {10, 1}};
    p.drawPolygon(nib, 3);
    return QIcon(pm);
}

// A label's width for its whole text: some letters' ink ("R", "ď") reaches
// a pixel past the text's advance, which the size hint counts by.
int fittingWidth(const QLabel *label)
{
    const QFontMetrics fm(label->font());
    // right() is the last inked column, counted from 0, so + 1 turns it into a width. With a hint
    // of 40, ink up to column 40 and no margin, the result is 41.
    return qMax(label->sizeHint().width(), fm.boundingRect(label->text()).right() + 1 + 2 * label->margin());
}

} // namespace

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QString::fromLatin1(kWindowTitle));
    // The controls are still null here. Until createControls has run, nothing may call the host
    // methods that read them, nor make the presenter emit, as its slots write to the velocity
    // label and the pen buttons.
    m_interpreter = std::make_unique<Interpreter>(*this, m_canvas);
    m_plotPresenter = std::make_unique<PlotPresenter>(*m_interpreter);
    connect(m_plotPresenter.get(), &PlotPresenter::captionChanged, this, &QWidget::setWindowTitle);
    connect(m_plotPresenter.get(), &PlotPresenter::velocityLabelChanged, this, &MainWindow::setVelocityLabel);
    connect(m_plotPresenter.get(), &PlotPresenter::selectedPenChanged, this, &MainWindow::setSelectedPenButton);
    createControls();
    createMenus();
    connectHandlers();
    connectDropHandlers();
    // Last, because it fills the list and sets the current line, which the connections made above
    // carry on to the document.
    ErrorBoundary::run([this] { onCreated(); });
}

MainWindow::~MainWindow() = default;

// Stores plain pointers and takes no ownership. They are null until this is called, which is why
// onAbout and onCommandsHelp test them first.
void MainWindow::setSecondaryWindows(AboutBox *about, HelpWindow *help, QueryWindow *query, BufferWindow *buffer)
{
    m_about = about;
    m_help = help;
    m_query = query;
    m_buffer = buffer;
}

void MainWindow::createControls()
{
    // The window colour is the button face colour, as on the classic desktop.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    setPalette(pal);

    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    client->setAutoFillBackground(true);
    // Lets eventFilter draw the image's frame on this widget, which covers the middle of the
    // window.
    client->installEventFilter(this);
    setCentralWidget(client);

    const QFont bold = boldFont(font());
    // Gives a new control its parent, object name and rectangle in one step. From then on client
    // owns it. Returning the same pointer type lets the result go straight into the member.
    auto place = [client](auto *w, const char *name, int x, int y, int width, int height) {
        w->setParent(client);
        w->setObjectName(QString::fromLatin1(name));
        w->setGeometry(x, y, width, height);
        return w;
    };
    // The text is measured before the label has a parent, thus in the default font. A label made
    // bold afterwards must be resized, as penLabel and velocityLabel are.
    auto label = [&](const char *name, const QString &text, int x, int y) {
        auto *l = new QLabel(text);
        place(l, name, x, y, fittingWidth(l), 13);
        return l;
    };
    auto button = [&](const char *name, const QString &text, int x, int y, int w, int h) {
        return place(new QPushButton(text), name, x, y, w, h);
    };

    // One pixel in from the frame's corner at (207, 0). The view keeps the address of the canvas's
    // image, so the canvas must go on using that same QImage object.
    imageView = place(new ImageView(&m_canvas.image()), "imageView", 208, 1, Canvas::kWidth, Canvas::kHeight);

    serialPort = new AfComPort(this);
    serialPort->setObjectName(QStringLiteral("serialPort"));
    portPicker = place(new PortComboBox, "portPicker", 8, 8, 73, 21);
    portPicker->setPort(serialPort);

    Com = place(new QCheckBox(QStringLiteral("Com On/Off")), "Com", 88, 8, 113, 17);
    Com->setFont(bold);
    Pen = place(new QCheckBox(QStringLiteral("Pen Up/Down")), "Pen", 88, 24, 113, 17);
    Pen->setFont(bold);
    // Set before connectHandlers runs, so none of the window's handlers is called for this first
    // state.
    Pen->setChecked(true);

    NastavCom = button("NastavCom", QStringLiteral("Nastav Com"), 8, 48, 75, 25);
    Dotaz = button("Dotaz", QStringLiteral("Dotaz na Plotter"), 88, 48, 113, 25);

    // Holds the addresses of the member pointers, so that the loop below can fill the members
    // themselves.
    struct LampSpec { Led **led; const char *name; QLabel **label; const char *labelName; const char *caption; };
    const LampSpec lamps[] = {
        {&Ldtr, "Ldtr", &dtrLabel, "dtrLabel", "DTR"},  {&Ldsr, "Ldsr", &dsrLabel, "dsrLabel", "DSR"},
        {&Lrlsd, "Lrlsd", &rlsdLabel, "rlsdLabel", "RLSD"}, {&LRTS, "LRTS", &rtsLabel, "rtsLabel", "RTS"},
        {&Lcts, "Lcts", &ctsLabel, "ctsLabel", "CTS"},
    };
    // Rows are 16 pixels apart: 80, 96, 112, 128 and 144. Each lamp sits 2 pixels lower than its
    // label, to stand level with the text.
    int y = 80;
    for (const LampSpec &s : lamps) {
        *s.led = place(new Led(Qt::red), s.name, 8, y + 2, 10, 10);
        *s.label = label(s.labelName, QString::fromLatin1(s.caption), 24, y);
        y += 16;
    }

    replyLog = place(new QPlainTextEdit, "replyLog", 88, 80, 41, 65);
    replyLog->setFont(bold);
    replyLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    replyLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    replyLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    errorLabel = label("errorLabel", QStringLiteral("Error"), 136, 80);
    statusLabel = label("statusLabel", QStringLiteral("Stav"), 136, 96);
    bufferSizeLabel = label("bufferSizeLabel", QStringLiteral("Vel. bufferu"), 136, 112);
    bufferFreeLabel = label("bufferFreeLabel", QStringLiteral("Vol. bufferu"), 136, 128);
    for (QLabel *l : {errorLabel, statusLabel, bufferSizeLabel, bufferFreeLabel})
        l->resize(70, 13);

    zoomLabel = label("zoomLabel", QStringLiteral("Velikost:"), 72, 168);
    zoomBox = place(new QSpinBox, "zoomBox", 128, 160, 48, 22);
    zoomBox->setRange(1, 999);
    zoomBox->setValue(100);
    zoomPercentLabel = label("zoomPercentLabel", QStringLiteral("%"), 176, 160);
    // Just above the size box, in the gap under the reply memo.
    fitDrawing = place(new QCheckBox(QStringLiteral("Celý výkres")), "fitDrawing", 88, 145, 118, 15);

    Load = button("Load", QStringLiteral("Load"), 8, 192, 57, 25);
    SaveAs = button("SaveAs", QStringLiteral("SaveAs"), 8, 224, 57, 25);
    Plotter = button("Plotter", QStringLiteral("Plotter"), 72, 192, 57, 25);
    Krok = button("Krok", QStringLiteral("Krok"), 72, 224, 57, 25);
    Clear = button("Clear", QStringLiteral("Clear"), 136, 192, 65, 25);
    Stop = button("Stop", QStringLiteral("Stop"), 136, 224, 65, 25);

    lineEdit = place(new QLineEdit, "lineEdit", 8, 256, 145, 21);
    Nahradit = button("Nahradit", QStringLiteral("Nahraď"), 152, 256, 49, 21);

    commandListView = place(new QListView, "commandListView", 8, 280, 145, 425);
    // The model belongs to m_document; the view only refers to it.
    commandListView->setModel(m_commandList);
    commandListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The view then measures one line and takes the others to be as high, which holds only while
    // all lines are drawn alike.
    commandListView->setUniformItemSizes(true);
    // A double click switches to the text view, so it must not open an item editor as well.
    commandListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    commandListView->setToolTip(QStringLiteral("Dvojklikem edituj"));

    // Has the same rectangle as commandListView. Just one of the two may be visible; the text
    // starts hidden and showView swaps them.
    textView = place(new TextView, "textView", 8, 280, 145, 425);
    textView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    textView->setToolTip(QStringLiteral("Dvojklikem ulož"));
    textView->hide();

    penLabel = label("penLabel", QStringLiteral("Pen:"), 160, 296);
    penLabel->setFont(bold);
    penLabel->resize(fittingWidth(penLabel), 13); // sized for the bold face
    Odloz = button("Odloz", QStringLiteral("Odlož"), 160, 320, 41, 23);
    // i counts from 0, the names, captions and pen numbers from 1. The + 3 rounds the division by
    // 7 to the nearest pixel: i = 2 gives (342 + 3) / 7 = 49 and row 393, where plain division
    // would give 48. i = 7 gives 1200 / 7 = 171, exactly row 515.
    for (int i = 0; i < 8; ++i) {
        const QByteArray name = "Pen" + QByteArray::number(i + 1);
        // Eight buttons spread evenly from row 344 to row 515.
        const int top = 344 + (i * (515 - 344) + 3) / 7;
        PenButtons[i] = button(name.constData(), QString::number(i + 1), 160, top, 41, 23);
        PenButtons[i]->setIcon(penGlyph(penColour(i + 1)));
    }
    velocityLabel = label("velocityLabel", QString::fromLatin1(kVelocityAtStart), 160, 549);
    velocityLabel->setFont(bold);
    velocityLabel->resize(qMax(45, fittingWidth(velocityLabel)), 13);

    // The caption is as wide as the longer of the load's two captions, the
    // bar starts after it and ends under the image's right edge.
    progressCaption = label("progressCaption", QString(), 8, 711);
    // Both captions are put into the label in turn just to be measured; the label is emptied again
    // after the loop.
    int captionWidth = 45;
    for (const QString &caption : {kCleaningCaption, kSplittingCaption}) {
        progressCaption->setText(caption);
        captionWidth = qMax(captionWidth, fittingWidth(progressCaption));
    }
    progressCaption->clear();
    progressCaption->resize(captionWidth, 13);
    progressCaption->setEnabled(false);
    // With a caption width of 45 the bar starts at 56 and is 961 wide; with 60 it starts at 68 and
    // is 949 wide. The right edge stays at 1017 either way.
    const int barLeft = qMax(56, 8 + captionWidth);
    progressBar = place(new QProgressBar, "progressBar", barLeft, 712, 1017 - barLeft, 9);
    // Holds only until startProgress sets the range from the total of a load step.
    progressBar->setRange(0, 1000);
    progressBar->setValue(0);
    progressBar->setTextVisible(false);

    // Only prepared here; createControls does not start it.
    lampTimer = new QTimer(this);
    lampTimer->setObjectName(QStringLiteral("lampTimer"));
    lampTimer->setInterval(kLampTimerMs);

    // Stop is the window's cancel button: Esc presses it.
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // click() does nothing on a disabled button, so Esc works just when Stop itself could be
    // pressed.
    connect(esc, &QShortcut::activated, Stop, &QPushButton::click);

    previewNotesLabel = new QLabel;
    previewNotesLabel->setObjectName(QStringLiteral("previewNotes"));
    // The status bar becomes the label's parent here, so it needs no place(). Stretch 1 gives it
    // the spare width.
    statusBar()->addWidget(previewNotesLabel, 1);

    // The controls do not move with the window, so client may not get smaller than they need: the
    // frame ends at 1018, plus a margin of 8, and the progress bar ends at 712 + 9 = 721.
    client->setMinimumSize(1018 + 8, 722);
    portPicker->setFocus();
}

// Creates the entries only. connectHandlers needs the actions to exist, so this has to run before
// it.
void MainWindow::createMenus()
{
    replaceMenu = menuBar()->addMenu(QStringLiteral("Hledej"));
    replaceMenu->setObjectName(QStringLiteral("replaceMenu"));
    replaceAction = replaceMenu->addAction(QStringLiteral("Najdi-Nahraď"));
    replaceAction->setObjectName(QStringLiteral("replaceAction"));

    bufferMenu = menuBar()->addMenu(QStringLiteral("Buffer"));
    bufferMenu->setObjectName(QStringLiteral("bufferMenu"));
    bufferSettingsAction = bufferMenu->addAction(QStringLiteral("Nastav"));
    bufferSettingsAction->setObjectName(QStringLiteral("bufferSettingsAction"));

    infoMenu = menuBar()->addMenu(QStringLiteral("Info"));
    infoMenu->setObjectName(QStringLiteral("infoMenu"));
    aboutAction = infoMenu->addAction(QStringLiteral("About"));
    aboutAction->setObjectName(QStringLiteral("aboutAction"));
    commandsHelpAction = infoMenu->addAction(QStringLiteral("Příkazy"));
    commandsHelpAction->setObjectName(QStringLiteral("commandsHelpAction"));
}

void MainWindow::connectHandlers()
{
    // This signal carries coordinates, so a lambda takes them and enters the boundary itself; the
    // handlers without arguments go through guard.
    connect(imageView, &ImageView::mouseMoved, this,
            [this](int x, int y) { ErrorBoundary::run([=, this] { onImageMouseMove(x, y); }); });
    connect(aboutAction, &QAction::triggered, this, ErrorBoundary::guard([this] { onAbout(); }));
    connect(commandsHelpAction, &QAction::triggered, this, ErrorBoundary::guard([this] { onCommandsHelp(); }));
    connectDocumentHandlers();
    connectPortHandlers();
    connectRunHandlers();
}

// --- InterpreterHost

bool MainWindow::penDown() const { return Pen->isChecked(); }
// Goes through setPenChecked, so PenClick runs on a change and a call with the present state does
// nothing.
void MainWindow::setPenDown(bool down) { setPenChecked(down); }
int MainWindow::zoomPercent() const
{
    // What the box shows counts, also while it is being typed in; text
    // that is no whole number counts as 1.
    bool ok = false;
    // The percent sign is a label of its own, so the text is the bare number: "50" gives 50, an
    // emptied box fails to convert and gives 1.
    const int typed = zoomBox->text().trimmed().toInt(&ok);
    return ok ? typed : 1;
}
// Count and lines are read from the list at each call, so an index a caller holds is good only
// until the list changes.
int MainWindow::lineCount() const { return m_commandList->count(); }
QByteArray MainWindow::line(int index) const { return m_commandList->at(index); }

// --- What the plot presenter shows

void MainWindow::setVelocityLabel(const QString &text)
{
    velocityLabel->setText(text);
    // The label grows with its text, so "VS: 10,2" is shown whole.
    velocityLabel->resize(qMax(45, fittingWidth(velocityLabel)), 13);
}

// Index i stands for pen i + 1: pen 3 disables PenButtons[2]. A number outside 1 to 8 matches no
// button and leaves them all enabled.
void MainWindow::setSelectedPenButton(int pen)
{
    for (int i = 0; i < 8; ++i)
        PenButtons[i]->setEnabled(i + 1 != pen);
}

// The signal is blocked while the box changes and PenClick is then called directly, so the handler
// runs once and its errors go to the caller instead of ending in the signal's error boundary. The
// early return keeps a repeated state from running it again.
void MainWindow::setPenChecked(bool on)
{
    if (Pen->isChecked() == on)
        return;
    {
        const QSignalBlocker block(Pen);
        Pen->setChecked(on);
    }
    PenClick();
}

void MainWindow::setComChecked(bool on)
{
    if (Com->isChecked() == on)
        return;
    {
        // The inner braces end the block before ComClick runs, so a change of the box made by the
        // handler itself is signalled as usual.
        const QSignalBlocker block(Com);
        Com->setChecked(on);
    }
    ComClick();
}

// --- Start-up, paint, close

void MainWindow::onCreated()
{
    const QColor windowColour = palette().color(QPalette::Button);
    m_interpreter->startAfresh(windowColour);
    m_commandList->setItems({QByteArray(" ")});
    // NoUpdate makes the line current without selecting it; the document learns of it through the
    // view's currentChanged.
    commandListView->selectionModel()->setCurrentIndex(m_commandList->index(0), QItemSelectionModel::NoUpdate);
}

void MainWindow::FormClose()
{
    serialPort->PortClose();
    // Asks the whole program to end, not just this window, after the port has been closed.
    QApplication::quit();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Checked before the question about unsaved edits, so the user is not asked while a run is
    // still reading the list.
    if (m_engine->isRunning()) {
        // The run ends after the line in progress and closes the window
        // then; closing the port under it would fail its next send.
        m_engine->stop();
        m_closeAfterRun = true;
        event->ignore();
        return;
    }
    // Starts as false, so an error that cuts the question or the saving short leaves the window
    // open and the edits in place.
    bool close = false;
    ErrorBoundary::run([this, &close] { close = confirmDiscardEdits(); });
    if (!close) {
        event->ignore();
        return;
    }
    ErrorBoundary::run([this] { FormClose(); });
    event->accept();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == centralWidget() && event->type() == QEvent::Paint) {
        // The frame around imageView: Rectangle(207, 0, 1018, 706), right and
        // bottom exclusive, one black pixel on each side of the image.
        QPainter p(centralWidget());
        p.setPen(Qt::black);
        p.setBrush(Qt::NoBrush);
        // A thin pen draws one column and one row beyond the given size, hence the - 1: width 810
        // covers columns 207 to 1017, height 705 covers rows 0 to 705.
        p.drawRect(QRect(207, 0, 1018 - 207 - 1, 706 - 0 - 1));
        // Not consumed, so client still gets its own paint event afterwards.
        return false;
    }
    return QMainWindow::eventFilter(watched, event);
}

// Adds nothing of its own: anything drawn here would lie under client, so the frame is drawn from
// eventFilter.
void MainWindow::paintEvent(QPaintEvent *event) { QMainWindow::paintEvent(event); }

// The view has the size of the canvas and shows it unscaled, so x and y are canvas pixels as they
// come.
void MainWindow::onImageMouseMove(int x, int y) { m_plotPresenter->showMouseAt(x, y); }

void MainWindow::onAbout()
{
    if (m_about)
        m_about->exec();
}

void MainWindow::onCommandsHelp()
{
    if (!m_help)
        return;
    showBesideControls(m_help, 0);
    // raise() only changes the stacking; this also asks for the keyboard focus, which matters when
    // the help was already open behind another window.
    m_help->activateWindow();
}

void MainWindow::showBesideControls(QWidget *window, int offsetFromTop)
{
    // The place depends on the window's size, so the size is settled first, and the move comes
    // before show() so that the window does not appear elsewhere and jump.
    if (!window->isVisible()) {
        // A window that never had a size of its own gets its layout's at
        // show; it is needed now to place it.
        if (!window->testAttribute(Qt::WA_Resized))
            window->adjustSize();
        // In screen coordinates, because the window to be placed is not a child of this one.
        const QRect image(imageView->mapToGlobal(QPoint(0, 0)), imageView->size());
        // Without any screen the move is left out and the window opens wherever the window system
        // puts it.
        const QScreen *where = screen() ? screen() : QGuiApplication::primaryScreen();
        if (where)
            window->move(placeBesideControls(where->availableGeometry(), image, window->frameGeometry().size(),
                                             image.y() + offsetFromTop));
    }
    // Also reached for a window already visible, which is brought to the front without being
    // moved.
    window->show();
    window->raise();
}

} // namespace veldor
