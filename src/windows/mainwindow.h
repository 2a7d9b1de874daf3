#pragma once

#include "document/documenteditor.h"
#include "interpreter/canvas.h"
#include "interpreter/interpreter.h"
#include "interpreter/interpreterhost.h"
#include "interpreter/plotpresenter.h"
#include "plotter/runengine.h"

#include <QMainWindow>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class QCloseEvent;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTimer;
class QAction;
class QFileDialog;
class QMenu;

namespace veldor {

class AboutBox;
class AfComPort;
class BufferWindow;
class CommandList;
class FindReplaceDialog;
class HelpWindow;
class ImageView;
class Led;
class PortComboBox;
class QueryWindow;
class TextView;

// The main window (mainWindow): every control the user works with, the drawing
// image, and the variables the subsystems share. Handlers are named after
// control and event; each signal enters its handler through ErrorBoundary.
// Handler bodies live beside their subsystem:
//   mainwindow.cpp           start-up, paint, close, help, mouse read-out
//   mainwindow_document.cpp  the list, text and line box bound to the DocumentEditor
//   mainwindow_port.cpp      port picker, Com, settings, lamps, replies
//   mainwindow_run.cpp       run, step, stop, pens, Clear, status query
class MainWindow : public QMainWindow, public InterpreterHost {
    Q_OBJECT
public:
    // The progress captions of the load's clean-up and split.
    static inline const QString kCleaningCaption = QStringLiteral("Převádí:");
    static inline const QString kSplittingCaption = QStringLiteral("Řádkuje:");

    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // The four secondary windows, created after this one at start-up.
    void setSecondaryWindows(AboutBox *about, HelpWindow *help, QueryWindow *query, BufferWindow *buffer);

    // InterpreterHost
    bool penDown() const override;
    void setPenDown(bool down) override;
    int zoomPercent() const override;
    int lineCount() const override;
    QByteArray line(int index) const override;

    // What the plot presenter shows: the velocity label's text, and the
    // button of pen (1..8) disabled with the others enabled (0: all enabled).
    void setVelocityLabel(const QString &text);
    void setSelectedPenButton(int pen);

    // Changes a check box from code as a user's click would: its click
    // handler runs when the state changes, and its errors reach the caller.
    void setPenChecked(bool on);
    void setComChecked(bool on);

    Interpreter &interpreter() { return *m_interpreter; }
    Canvas &canvas() { return m_canvas; }
    CommandList &commandList() { return *m_commandList; }
    AfComPort &port() { return *serialPort; }
    RunEngine &runEngine() { return *m_engine; }

    // Called after each line of a run with the lines done and the total
    // (the command line's progress report).
    std::function<void(int done, int total)> onRunProgress;

    // Controls, by their names in the window layout.
    ImageView *imageView = nullptr;
    PortComboBox *portPicker = nullptr;
    AfComPort *serialPort = nullptr;
    QCheckBox *Com = nullptr;
    QCheckBox *Pen = nullptr;
    QPushButton *NastavCom = nullptr;
    QPushButton *Dotaz = nullptr;
    Led *Ldtr = nullptr;
    Led *Ldsr = nullptr;
    Led *Lrlsd = nullptr;
    Led *LRTS = nullptr;
    Led *Lcts = nullptr;
    QLabel *dtrLabel = nullptr;
    QLabel *dsrLabel = nullptr;
    QLabel *rlsdLabel = nullptr;
    QLabel *rtsLabel = nullptr;
    QLabel *ctsLabel = nullptr;
    QPlainTextEdit *replyLog = nullptr;
    QLabel *errorLabel = nullptr;
    QLabel *statusLabel = nullptr;
    QLabel *bufferSizeLabel = nullptr;
    QLabel *bufferFreeLabel = nullptr;
    QLabel *zoomLabel = nullptr;
    QSpinBox *zoomBox = nullptr;
    QLabel *zoomPercentLabel = nullptr;
    // "Celý výkres": zoom and shift chosen so that the whole drawing of the
    // list fills the image; the size box counts while it is off.
    QCheckBox *fitDrawing = nullptr;
    // In the status bar: what the last run's preview did not show.
    QLabel *previewNotesLabel = nullptr;
    QPushButton *Load = nullptr;
    QPushButton *SaveAs = nullptr;
    QPushButton *Plotter = nullptr;
    QPushButton *Krok = nullptr;
    QPushButton *Stop = nullptr;
    QPushButton *Clear = nullptr;
    QLineEdit *lineEdit = nullptr;
    QPushButton *Nahradit = nullptr;
    QListView *commandListView = nullptr;
    TextView *textView = nullptr;
    QLabel *penLabel = nullptr;
    QPushButton *Odloz = nullptr;
    QPushButton *PenButtons[8] = {};
    QLabel *velocityLabel = nullptr;
    QLabel *progressCaption = nullptr;
    QProgressBar *progressBar = nullptr;
    QTimer *lampTimer = nullptr;
    QMenu *replaceMenu = nullptr;
    QAction *replaceAction = nullptr;
    QMenu *bufferMenu = nullptr;
    QAction *bufferSettingsAction = nullptr;
    QMenu *infoMenu = nullptr;
    QAction *aboutAction = nullptr;
    QAction *commandsHelpAction = nullptr;

    AboutBox *aboutBox() const { return m_about; }
    HelpWindow *helpWindow() const { return m_help; }
    QueryWindow *queryWindow() const { return m_query; }
    BufferWindow *bufferWindow() const { return m_buffer; }

    // --- mainwindow.cpp
    void onCreated();
    void FormClose();
    void onImageMouseMove(int x, int y);
    void onAbout();
    void onCommandsHelp();

    // --- mainwindow_document.cpp
    void LoadClick();
    // Loads a file as Load does, without the open dialog (command line,
    // drag and drop).
    void LoadFile(const QString &fileName);
    void SaveAsClick();
    void onListClicked();
    void onListDoubleClicked();
    void onListLeft();
    void onTextViewDoubleClicked();
    void onLineEditClicked();
    void onLineEditKey(int key);
    void NahraditClick();
    void onReplaceMenu();
    void onReplaceDialogFind();
    void onReplaceDialogReplace();
    void findNext();

    // The document the list and text views show and edit.
    DocumentEditor &document() { return m_document; }
    // The current line (the focus item of commandListView), -1 when there is none.
    int currentLineIndex() const { return m_document.currentLine(); }
    // True while textView is shown in place of the list.
    bool textViewShown() const { return m_document.textShown(); }
    // The bytes SaveAs writes: the list in the list view, textView in the
    // text view, each line followed by CR LF.
    QByteArray documentBytes() const { return m_document.bytesToSave(); }
    // The list or the text was edited since the last load or save.
    bool documentEdited() const { return m_document.hasUnsavedEdits(); }
    // Before an edited document is replaced or the window closes: asks
    // "Uložit změny?" and saves when told to. False when the user cancels
    // (or the save dialog is cancelled).
    bool confirmDiscardEdits();

    QFileDialog *openDialog = nullptr;
    QFileDialog *saveDialog = nullptr;
    FindReplaceDialog *replaceDialog = nullptr;

    // --- mainwindow_port.cpp
    void onPortChosen();
    void ComClick();
    void NastavComClick();
    void onLampTimer();
    void onRepliesArrived(const QByteArray &arrived);
    // Line index of replyLog (from 0); empty when there is no such line.
    QString replyLogLine(int index) const;
    // The lines of replyLog; a line break at the very end adds no line.
    QStringList replyLogLines() const;

    // --- mainwindow_run.cpp
    void PlotterClick();
    void KrokClick();
    void StopClick();
    void onBufferSettings();
    void DotazClick();
    void PenNClick(int n); // Pen1Click .. Pen8Click
    void OdlozClick();
    void PenClick();
    void ClearClick();

    // --- mainwindow_drop.cpp
    // Loads a file once the event loop is free again, inside the error
    // boundary, so that the drag source of a drop never waits on an error
    // box.
    void openFileLater(const QString &fileName);
    // What openFileLater hands the file to: LoadFile, unless a test puts a
    // probe here.
    std::function<void(const QString &)> fileLoader;

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void createMenus();
    // Shows a secondary window beside the controls (see windowplacement.h),
    // where it opens from hidden, and in front; a window already shown
    // keeps the place the user gave it. offsetFromTop is below the image's top.
    void showBesideControls(QWidget *window, int offsetFromTop);
    void connectDropHandlers(); // mainwindow_drop.cpp
    void connectHandlers();
    // Wires the handlers of each subsystem; each lives in its own file.
    void connectDocumentHandlers();
    void connectPortHandlers();
    void connectRunHandlers();
    // The end of a run: the list back in multi-selection, the focus on it.
    void runFinished(RunEngine::End end);
    // commandListView between single selection (during a run or a step) and
    // multi-selection, keeping the focus item.
    void setListMultiSelect(bool multi);
    void selectListItem(int index);
    int focusIndex() const;
    bool m_stepPastEnd = false;
    // The window was closed during a run; it closes when the run ends.
    bool m_closeAfterRun = false;
    // Empties replyLog for Clear and the status query, which may run inside
    // the run's wait for a reply; the wait then asks again.
    void clearReplyLog();
    // The fitted mapping for the next run or step, measured again after a
    // change of the list (mainwindow_run.cpp).
    void prepareViewFit();
    void showPreviewNotes(bool wholeRun);
    bool m_viewFitStale = true;
    // Document helpers (mainwindow_document.cpp).
    void bindDocument();
    void showView(DocumentEditor::View view);
    bool saveDocument();
    void startProgress(const QString &caption, qint64 total);
    void showProgress(qint64 done);
    void stopProgress();
    bool findInTextView(const QString &what);

    // The list, its text, the current line and the edits; declared first,
    // so it outlives everything that reads the list.
    DocumentEditor m_document;
    Canvas m_canvas;
    std::unique_ptr<Interpreter> m_interpreter;
    // The caption, the velocity label and the pen buttons from the plot
    // state; gone before the interpreter it listens to.
    std::unique_ptr<PlotPresenter> m_plotPresenter;
    // Runs the list; made with the run's handlers, gone before the
    // interpreter it drives.
    std::unique_ptr<RunEngine> m_engine;
    CommandList *m_commandList = &m_document.list();
    AboutBox *m_about = nullptr;
    HelpWindow *m_help = nullptr;
    QueryWindow *m_query = nullptr;
    BufferWindow *m_buffer = nullptr;
    int m_progressShift = 0;
    bool m_listKeyPressed = false;
    // Owns the document's event hooks and is the context of its list
    // connections; a member, so they end before the widgets are torn down
    // (which sends focus events to the controls).
    std::unique_ptr<QObject> m_documentHooks;
    bool m_replyLogEndsWithCr = false; // the last arrival ended in CR
};

} // namespace veldor
