/*
 * Builds the main window with its controls, menus and signal connections, and answers the
 * interpreter's questions about pen, zoom and lines. The constructor's order matters: handlers
 * connect to controls and actions that must already exist, and FormCreate then sets the start
 * state. The command list is both the model behind ListBox1 and the source of the lines the
 * interpreter gets. setPenChecked and setComChecked change a box from code and run its click
 * handler once per real change. Closing asks about unsaved edits, or waits for the end of a run in
 * progress.
 */
#include "app/mainwindow.h"

#include "app/aboutbox.h"
#include "app/helpwindow.h"
#include "app/imageview.h"
#include "app/led.h"
#include "app/textview.h"
#include "app/windowplacement.h"
#include "common/errors.h"
#include "document/commandlist.h"
#include "plotter/afcomport.h"
#include "plotter/bufferwindow.h"
#include "plotter/portcombobox.h"
#include "plotter/querywindow.h"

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

constexpr char kTitle[] = "VELDOR - 7341 - 1.0";
// Time between two readings of the modem lines: the lamps are refreshed five times a second while
// Timer1 runs.
constexpr int kLampTimerMs = 200;

QFont boldFont(QFont f)
{
    f.setBold(true);
    return f;
}

// The pen buttons' small picture: a pen nib in the pen's colour.
QIcon penGlyph(const QColor &colour)
{
    QPixmap pm(12, 12);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::black);
    p.setBrush(colour);
    // The tip points down at (6, 11), under a flat edge 8 pixels wide.
    const QPointF nib[] = {{6, 11}, {2, 1}, {10, 1}};
    p.drawPolygon(nib, 3);
    return QIcon(pm);
}

// A label's width for its whole text: some letters' ink ("R", "ď") reaches
// a pixel past the text's advance, which the size hint counts by.
int fittingWidth(const QLabel *label)
{
    const QFontMetrics fm(label->font());
    // right() is the index of the last inked column, so + 1 makes it a width: ink up to column 40
    // needs 41 pixels, even if the size hint says 40.
    return qMax(label->sizeHint().width(), fm.boundingRect(label->text()).right() + 1 + 2 * label->margin());
}

} // namespace

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromLatin1(kTitle));
    // The interpreter gets this window as its host before any control exists; host calls such as
    // penDown() have nothing to read until createControls has run.
    m_interpreter = std::make_unique<Interpreter>(*this, m_canvas);
    createControls();
    createMenus();
    connectHandlers();
    connectDropHandlers();
    ErrorBoundary::run([this] { FormCreate(); });
}

MainWindow::~MainWindow() = default;

// The about and help windows may be null: their menu handlers then do nothing.
void MainWindow::setSecondaryWindows(AboutBox *about, HelpWindow *help, QueryWindow *query, BufferWindow *buffer)
{
    m_about = about;
    m_help = help;
    m_query = query;
    m_buffer = buffer;
}

// Positions are pixels inside the client widget, below the menu bar. No layout manages them, so a
// control that moves or grows needs its neighbours checked by hand.
void MainWindow::createControls()
{
    // The window colour is the button face colour, as on the classic desktop.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    setPalette(pal);

    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    client->setAutoFillBackground(true);
    // Routes the client's paint events through eventFilter, which draws the frame around Image1.
    client->installEventFilter(this);
    setCentralWidget(client);

    const QFont bold = boldFont(font());
    // Reparenting to the client hands ownership to Qt, so the pointers kept in the members must
    // not be deleted by hand. Returning w with its own type lets a call create, place and assign
    // in one line.
    auto place = [client](auto *w, const char *name, int x, int y, int width, int height) {
        w->setParent(client);
        w->setObjectName(QString::fromLatin1(name));
        w->setGeometry(x, y, width, height);
        return w;
    };
    // The width is measured here with the font the label has now; a later change of text or font
    // needs a new resize, as for Label6 and Label7.
    auto label = [&](const char *name, const QString &text, int x, int y) {
        auto *l = new QLabel(text);
        place(l, name, x, y, fittingWidth(l), 13);
        return l;
    };
    auto button = [&](const char *name, const QString &text, int x, int y, int w, int h) {
        return place(new QPushButton(text), name, x, y, w, h);
    };

    Image1 = place(new ImageView(&m_canvas.image()), "Image1", 208, 1, Canvas::kWidth, Canvas::kHeight);

    AfComPort1 = new AfComPort(this);
    AfComPort1->setObjectName(QStringLiteral("AfComPort1"));
    AfPortComboBox1 = place(new PortComboBox, "AfPortComboBox1", 8, 8, 73, 21);
    AfPortComboBox1->setPort(AfComPort1);

    Com = place(new QCheckBox(QStringLiteral("Com On/Off")), "Com", 88, 8, 113, 17);
    Com->setFont(bold);
    Pen = place(new QCheckBox(QStringLiteral("Pen Up/Down")), "Pen", 88, 24, 113, 17);
    Pen->setFont(bold);
    // No handler is connected yet, so this tick sets the start state without running PenClick.
    Pen->setChecked(true);

    NastavCom = button("NastavCom", QStringLiteral("Nastav Com"), 8, 48, 75, 25);
    Dotaz = button("Dotaz", QStringLiteral("Dotaz na Plotter"), 88, 48, 113, 25);

    struct LampSpec { Led **led; const char *name; QLabel **label; const char *labelName; const char *caption; };
    const LampSpec lamps[] = {
        {&Ldtr, "Ldtr", &Label2, "Label2", "DTR"},  {&Ldsr, "Ldsr", &Label15, "Label15", "DSR"},
        {&Lrlsd, "Lrlsd", &Label17, "Label17", "RLSD"}, {&LRTS, "LRTS", &Label1, "Label1", "RTS"},
        {&Lcts, "Lcts", &Label5, "Label5", "CTS"},
    };
    // Rows start at 80, 96, 112, 128 and 144. The lamp sits 2 pixels lower than its caption, which
    // centres its 10 pixels beside the text's 13.
    int y = 80;
    for (const LampSpec &s : lamps) {
        *s.led = place(new Led(Qt::red), s.name, 8, y + 2, 10, 10);
        *s.label = label(s.labelName, QString::fromLatin1(s.caption), 24, y);
        y += 16;
    }

    Memo2 = place(new QPlainTextEdit, "Memo2", 88, 80, 41, 65);
    Memo2->setFont(bold);
    Memo2->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    Label21 = label("Label21", QStringLiteral("Error"), 136, 80);
    Label22 = label("Label22", QStringLiteral("Stav"), 136, 96);
    Label23 = label("Label23", QStringLiteral("Vel. bufferu"), 136, 112);
    Label24 = label("Label24", QStringLiteral("Vol. bufferu"), 136, 128);
    // One width replaces the fitted ones: 136 + 70 = 206 ends just left of the image's frame at
    // 207.
    for (QLabel *l : {Label21, Label22, Label23, Label24})
        l->resize(70, 13);

    Label3 = label("Label3", QStringLiteral("Velikost:"), 72, 168);
    SpinEdit1 = place(new QSpinBox, "SpinEdit1", 128, 160, 48, 22);
    // The range must come before the value: a spin box starts with a maximum of 99 and would cut
    // 100 down to that.
    SpinEdit1->setRange(1, 999);
    SpinEdit1->setValue(100);
    Label4 = label("Label4", QStringLiteral("%"), 176, 160);
    // Just above the size box, in the gap under the reply memo.
    fitDrawing = place(new QCheckBox(QStringLiteral("Celý výkres")), "fitDrawing", 88, 145, 118, 15);

    Load = button("Load", QStringLiteral("Load"), 8, 192, 57, 25);
    SaveAs = button("SaveAs", QStringLiteral("SaveAs"), 8, 224, 57, 25);
    Plotter = button("Plotter", QStringLiteral("Plotter"), 72, 192, 57, 25);
    Krok = button("Krok", QStringLiteral("Krok"), 72, 224, 57, 25);
    Clear = button("Clear", QStringLiteral("Clear"), 136, 192, 65, 25);
    Stop = button("Stop", QStringLiteral("Stop"), 136, 224, 65, 25);

    Edit1 = place(new QLineEdit, "Edit1", 8, 256, 145, 21);
    Nahradit = button("Nahradit", QStringLiteral("Nahraď"), 152, 256, 49, 21);

    m_commandList = new CommandList(this);
    m_commandList->setObjectName(QStringLiteral("CommandList"));
    ListBox1 = place(new QListView, "ListBox1", 8, 280, 145, 425);
    ListBox1->setModel(m_commandList);
    ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Lets the view measure one row instead of each, which keeps long lists quick; it holds only
    // while all rows have the same height.
    ListBox1->setUniformItemSizes(true);
    // Without this a double click could open an editor in the row, while here it switches to the
    // text view.
    ListBox1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListBox1->setToolTip(QStringLiteral("Dvojklikem edituj"));

    Memo1 = place(new TextView, "Memo1", 8, 280, 145, 425);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setToolTip(QStringLiteral("Dvojklikem ulož"));
    // Memo1 covers the same rectangle as ListBox1, and one of the two is shown at a time. Its
    // hidden state also tells textViewShown() that the list, not the text, is the document.
    Memo1->hide();

    Label6 = label("Label6", QStringLiteral("Pen:"), 160, 296);
    Label6->setFont(bold);
    Label6->resize(fittingWidth(Label6), 13); // sized for the bold face
    Odloz = button("Odloz", QStringLiteral("Odlož"), 160, 320, 41, 23);
    static const QColor penColours[8] = {QColor(0, 0, 0),     QColor(255, 0, 0),   QColor(0, 0, 255),
                                         QColor(0, 255, 0),   QColor(255, 255, 0), QColor(0, 255, 255),
                                         QColor(255, 0, 255), QColor(0, 0, 128)};
    // Adding 3 before dividing by 7 rounds to the nearest pixel: for i = 2, 342 / 7 is 48.86 and
    // becomes 49, so the top is 393. The steps of 24 or 25 leave room for buttons 23 high.
    for (int i = 0; i < 8; ++i) {
        const QByteArray name = "Pen" + QByteArray::number(i + 1);
        // Eight buttons spread evenly from row 344 to row 515.
        const int top = 344 + (i * (515 - 344) + 3) / 7;
        PenButtons[i] = button(name.constData(), QString::number(i + 1), 160, top, 41, 23);
        PenButtons[i]->setIcon(penGlyph(penColours[i]));
    }
    Label7 = label("Label7", QStringLiteral("VS: 22"), 160, 549);
    Label7->setFont(bold);
    Label7->resize(qMax(45, fittingWidth(Label7)), 13);

    // The caption is as wide as the longer of the load's two captions, the
    // bar starts after it and ends under the image's right edge.
    progres = label("progres", QString(), 8, 711);
    int captionWidth = 45;
    for (const QString &caption : {kCleaningCaption, kSplittingCaption}) {
        // The real label serves as the measure, so the width follows the font it will show the
        // captions in.
        progres->setText(caption);
        captionWidth = qMax(captionWidth, fittingWidth(progres));
    }
    progres->clear();
    progres->resize(captionWidth, 13);
    progres->setEnabled(false);
    // A caption 120 pixels wide gives barLeft 128 and a bar width of 889; the bar's end stays at
    // 1017 for any caption width.
    const int barLeft = qMax(56, 8 + captionWidth);
    ProgressBar1 = place(new QProgressBar, "ProgressBar1", barLeft, 712, 1017 - barLeft, 9);
    ProgressBar1->setRange(0, 1000);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Only the interval is set here. The timer starts when Com is ticked or a port is chosen, and
    // ComClick stops it when Com is cleared.
    Timer1->setInterval(kLampTimerMs);

    // Stop is the window's cancel button: Esc presses it.
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // click() does nothing while the button is disabled, so Esc follows the state of Stop.
    connect(esc, &QShortcut::activated, Stop, &QPushButton::click);

    previewNotesLabel = new QLabel;
    previewNotesLabel->setObjectName(QStringLiteral("previewNotes"));
    statusBar()->addWidget(previewNotesLabel, 1);

    // Keeps 8 pixels free to the right of the frame and ends just below the progress bar, whose
    // bottom is 712 + 9 = 721.
    client->setMinimumSize(1018 + 8, 722);
    AfPortComboBox1->setFocus();
}

// Only creates the actions; it must run before connectHandlers, which connects to the pointers set
// here.
void MainWindow::createMenus()
{
    Nahra1 = menuBar()->addMenu(QStringLiteral("Hledej"));
    Nahra1->setObjectName(QStringLiteral("Nahra1"));
    Nahradit1 = Nahra1->addAction(QStringLiteral("Najdi-Nahraď"));
    Nahradit1->setObjectName(QStringLiteral("Nahradit1"));

    Buffer1 = menuBar()->addMenu(QStringLiteral("Buffer"));
    Buffer1->setObjectName(QStringLiteral("Buffer1"));
    Nastav1 = Buffer1->addAction(QStringLiteral("Nastav"));
    Nastav1->setObjectName(QStringLiteral("Nastav1"));

    Info1 = menuBar()->addMenu(QStringLiteral("Info"));
    Info1->setObjectName(QStringLiteral("Info1"));
    About1 = Info1->addAction(QStringLiteral("About"));
    About1->setObjectName(QStringLiteral("About1"));
    Pkazy1 = Info1->addAction(QStringLiteral("Příkazy"));
    Pkazy1->setObjectName(QStringLiteral("Pkazy1"));
}

// An exception must not leave a slot through Qt's signal code, so the handler bodies connected
// here run inside ErrorBoundary.
void MainWindow::connectHandlers()
{
    connect(Image1, &ImageView::mouseMoved, this,
            [this](int x, int y) { ErrorBoundary::run([=, this] { Image1MouseMove(x, y); }); });
    connect(About1, &QAction::triggered, this, ErrorBoundary::guard([this] { About1Click(); }));
    connect(Pkazy1, &QAction::triggered, this, ErrorBoundary::guard([this] { Pkazy1Click(); }));
    connectDocumentHandlers();
    connectPortHandlers();
    connectRunHandlers();
}

// --- InterpreterHost

bool MainWindow::penDown() const { return Pen->isChecked(); }
// Goes through setPenChecked, so PenClick runs too, but only if the state changes.
void MainWindow::setPenDown(bool down) { setPenChecked(down); }
int MainWindow::zoomPercent() const
{
    // What the box shows counts, also while it is being typed in; text
    // that is no whole number counts as 1.
    bool ok = false;
    // text() would include a suffix, so putting the percent sign into the box instead of Label4
    // would make the conversion fail and give 1.
    const int typed = SpinEdit1->text().trimmed().toInt(&ok);
    return ok ? typed : 1;
}
int MainWindow::lineCount() const { return m_commandList->count(); }
// Lines come from the list even while Memo1 is shown; text typed in Memo1 gets here only after
// Memo1DblClick has rebuilt the list.
QByteArray MainWindow::line(int index) const { return m_commandList->at(index); }
void MainWindow::setCaption(const QString &caption) { setWindowTitle(caption); }
void MainWindow::setVelocityLabel(const QString &text)
{
    Label7->setText(text);
    // The label grows with its text, so "VS: 10,2" is shown whole.
    Label7->resize(qMax(45, fittingWidth(Label7)), 13);
}
bool MainWindow::comChecked() const { return Com->isChecked(); }
void MainWindow::setStepDelayMs(int ms) { StepDelayMs = ms; }

// The chosen pen is the one disabled button: 3 disables the third and enables the rest. A number
// outside 1 to 8 leaves all eight enabled.
void MainWindow::setSelectedPenButton(int pen)
{
    for (int i = 0; i < 8; ++i)
        PenButtons[i]->setEnabled(i + 1 != pen);
}

// Signals are blocked only while the box changes, then PenClick is called directly. Setting the
// state it already has does nothing.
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

// Com's toggled signal is connected to ComClick, so without the blocker the handler would run
// twice for one change.
void MainWindow::setComChecked(bool on)
{
    if (Com->isChecked() == on)
        return;
    {
        const QSignalBlocker block(Com);
        Com->setChecked(on);
    }
    ComClick();
}

// --- Start-up, paint, close

void MainWindow::FormCreate()
{
    const QColor windowColour = palette().color(QPalette::Button);
    StepDelayMs = Com->isChecked() ? 175 : 3;
    m_interpreter->FormCreate(windowColour);
    // One line holding a space gives the list a row, so the next statement has a valid index to
    // make current.
    m_commandList->setItems({QByteArray(" ")});
    // NoUpdate moves the current item without selecting it. currentLineIndex() reads that item,
    // and edits of the list work on it.
    ListBox1->selectionModel()->setCurrentIndex(m_commandList->index(0), QItemSelectionModel::NoUpdate);
}

void MainWindow::FormClose()
{
    AfComPort1->PortClose();
    // Ends the program even if a secondary window is still open.
    QApplication::quit();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (Running) {
        // The run ends after the line in progress and closes the window
        // then; closing the port under it would fail its next send.
        StopRequested = true;
        m_engine->stop();
        // Unsaved edits are not asked about yet; that question comes with the close that follows
        // the run.
        m_closeAfterRun = true;
        event->ignore();
        return;
    }
    // Starts as false so that an error while saving keeps the window open with its edits.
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
    // The filter runs before the client's own paint handler. Returning false lets that handler run
    // as well.
    if (watched == centralWidget() && event->type() == QEvent::Paint) {
        // The frame around Image1: Rectangle(207, 0, 1018, 706), right and
        // bottom exclusive, one black pixel on each side of the image.
        QPainter p(centralWidget());
        p.setPen(Qt::black);
        p.setBrush(Qt::NoBrush);
        // A one-pixel outline covers one column and row more than the rectangle's size, hence the
        // - 1: width 810 from 207 reaches column 1017, and height 705 reaches row 705.
        p.drawRect(QRect(207, 0, 1018 - 207 - 1, 706 - 0 - 1));
        return false;
    }
    return QMainWindow::eventFilter(watched, event);
}

// The frame cannot be drawn here, because the client widget fills its own background over this
// window.
void MainWindow::paintEvent(QPaintEvent *event) { QMainWindow::paintEvent(event); }

void MainWindow::Image1MouseMove(int x, int y) { m_interpreter->Image1MouseMove(x, y); }

void MainWindow::About1Click()
{
    if (m_about)
        m_about->exec();
}

void MainWindow::Pkazy1Click()
{
    if (!m_help)
        return;
    showBesideControls(m_help, 0);
    // raise() only changes the stacking order; this asks for the keyboard focus as well.
    m_help->activateWindow();
}

// Places the window only when it is hidden, so one already open stays where the user moved it and
// just comes to the front.
void MainWindow::showBesideControls(QWidget *window, int offsetFromTop)
{
    if (!window->isVisible()) {
        // A window that never had a size of its own gets its layout's at
        // show; it is needed now to place it.
        if (!window->testAttribute(Qt::WA_Resized))
            window->adjustSize();
        // In screen coordinates, which move() needs for a top-level window.
        const QRect image(Image1->mapToGlobal(QPoint(0, 0)), Image1->size());
        const QScreen *where = screen() ? screen() : QGuiApplication::primaryScreen();
        // With no screen known the window is still shown, just not placed.
        if (where)
            window->move(placeBesideControls(where->availableGeometry(), image, window->frameGeometry().size(),
                                             image.y() + offsetFromTop));
    }
    window->show();
    window->raise();
}

} // namespace veldor
