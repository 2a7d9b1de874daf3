// Run, step and stop; the pen controls; Clear; the status query.
#include "common/constants.h"
#include "common/errors.h"
#include "common/pump.h"
#include "document/commandlist.h"
#include "interpreter/previewreport.h"
#include "plotter/afcomport.h"
#include "plotter/runengine.h"
#include "plotter/statusquery.h"
#include "windows/bufferwindow.h"
#include "windows/led.h"
#include "windows/mainwindow.h"
#include "windows/querywindow.h"

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTimer>

namespace veldor {

namespace {

constexpr int kStatusQuerySettleMs = 300;
constexpr int kStatusQuestionWaitMs = 150;
constexpr int kQueryWindowOffset = 160;

} // namespace

void MainWindow::connectRunHandlers()
{
    RunEngine::Controls controls;
    controls.linkOn = [this] { return Com->isChecked(); };
    controls.threshold = [this] { return m_buffer ? m_buffer->threshold() : kThresholdStart; };
    controls.replyTimeoutMs = [this] {
        return m_buffer ? m_buffer->replyTimeoutMs() : kReplyTimeoutStartMs;
    };
    m_engine = std::make_unique<RunEngine>(*m_interpreter, *m_commandList, *serialPort, controls);
    // The status bar shows where a wait for room stands, over the preview's
    // notes while it lasts.
    connect(m_engine.get(), &RunEngine::lineStarting, this, [this] { setListMultiSelect(false); });
    connect(m_engine.get(), &RunEngine::aboutToQuery, this, [this] { replyLog->clear(); });
    connect(m_engine.get(), &RunEngine::lineDone, this, [this](int index, int done, int total) {
        statusBar()->clearMessage();
        selectListItem(index);
        if (onRunProgress)
            onRunProgress(done, total);
    });
    connect(m_engine.get(), &RunEngine::waitingForRoom, this, [this](int freeBytes, int needed) {
        statusBar()->showMessage(waitingForRoomMessage(freeBytes, needed));
    });
    connect(m_engine.get(), &RunEngine::finished, this, [this](RunEngine::End end) { runFinished(end); });

    connect(Plotter, &QPushButton::clicked, this, ErrorBoundary::guard([this] { PlotterClick(); }));
    connect(Krok, &QPushButton::clicked, this, ErrorBoundary::guard([this] { KrokClick(); }));
    connect(Stop, &QPushButton::clicked, this, ErrorBoundary::guard([this] { StopClick(); }));
    connect(bufferSettingsAction, &QAction::triggered, this, ErrorBoundary::guard([this] { onBufferSettings(); }));
    connect(Dotaz, &QPushButton::clicked, this, [this] {
        // A reply that does not convert ends the query with the error box;
        // the answers shown so far come back in front once it is closed.
        if (!ErrorBoundary::run([this] { DotazClick(); }) && m_query && m_query->isVisible())
            m_query->raise();
    });
    connect(Odloz, &QPushButton::clicked, this, ErrorBoundary::guard([this] { OdlozClick(); }));
    connect(Pen, &QCheckBox::clicked, this, ErrorBoundary::guard([this] { PenClick(); }));
    connect(Clear, &QPushButton::clicked, this, ErrorBoundary::guard([this] { ClearClick(); }));
    connect(fitDrawing, &QCheckBox::toggled, this, [this](bool on) {
        zoomBox->setEnabled(!on);
        m_viewFitStale = true;
        if (!on)
            m_interpreter->setViewFit(std::nullopt);
    });
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_commandList, signal, this, [this] { m_viewFitStale = true; });
    connect(m_commandList, &QAbstractItemModel::dataChanged, this, [this] { m_viewFitStale = true; });
    connect(m_commandList, &QAbstractItemModel::modelReset, this, [this] { m_viewFitStale = true; });
    for (int n = 1; n <= 8; ++n)
        connect(PenButtons[n - 1], &QPushButton::clicked, this, ErrorBoundary::guard([this, n] { PenNClick(n); }));
    // A step past the last line leaves no focus item; any new focus ends that.
    connect(commandListView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    m_stepPastEnd = false;
            });
}

void MainWindow::clearReplyLog()
{
    replyLog->clear();
    m_engine->replyLogCleared();
}

int MainWindow::focusIndex() const
{
    const QModelIndex current = commandListView->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void MainWindow::setListMultiSelect(bool multi)
{
    if (multi) {
        // Back in multi-selection the focus item stays, unselected.
        commandListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
        commandListView->selectionModel()->clearSelection();
    } else if (commandListView->selectionMode() != QAbstractItemView::SingleSelection) {
        commandListView->setSelectionMode(QAbstractItemView::SingleSelection);
        const QModelIndex current = commandListView->currentIndex();
        commandListView->selectionModel()->clearSelection();
        if (current.isValid())
            commandListView->selectionModel()->select(current, QItemSelectionModel::Select);
    }
}

void MainWindow::selectListItem(int index)
{
    QItemSelectionModel *sel = commandListView->selectionModel();
    if (index >= 0 && index < m_commandList->count()) {
        sel->setCurrentIndex(m_commandList->index(index), QItemSelectionModel::ClearAndSelect);
    } else {
        sel->clearSelection();
        // Through the view, not only its selection model: a view that was
        // never told of a current item makes the first line current when it
        // gets the focus, and the next step would run line 0 again.
        commandListView->setCurrentIndex(QModelIndex());
        sel->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        m_stepPastEnd = true;
    }
}

void MainWindow::prepareViewFit()
{
    if (!fitDrawing->isChecked() || !m_viewFitStale)
        return;
    m_interpreter->setViewFit(fitDrawingToImage(*this));
    m_viewFitStale = false;
}

void MainWindow::showPreviewNotes(bool wholeRun)
{
    previewNotesLabel->setText(
        previewNotes(*m_interpreter, m_canvas, QStringLiteral("„Celý výkres“"), wholeRun).join(QStringLiteral("  ")));
}

void MainWindow::PlotterClick()
{
    // A run inside a run would send lines twice.
    if (m_engine->isRunning())
        return;
    errorLabel->setText(QStringLiteral("Vst. buffer"));
    statusLabel->clear();
    bufferSizeLabel->clear();
    bufferFreeLabel->clear();

    const int f = focusIndex();
    const int n = static_cast<int>(commandListView->selectionModel()->selectedRows().size());
    const int c = m_commandList->count();
    int first = 0;
    int count = 0;
    if (n == 1) {
        first = f;
        count = c - f;
    } else if (n > 1) {
        first = f - n + 1;
        count = n;
    }
    if (f < 0 || f >= c)
        count = 0;

    prepareViewFit();
    m_interpreter->resetLeftOut();
    m_canvas.resetDrawnExtent();
    m_document.setLocked(true);
    m_engine->setMode(m_buffer && m_buffer->streaming() ? RunEngine::Mode::Streaming : RunEngine::Mode::Careful);
    m_engine->start(first, count);
}

void MainWindow::runFinished(RunEngine::End end)
{
    showPreviewNotes(true);
    m_document.setLocked(false);
    statusBar()->clearMessage();
    // Stopped while waiting: the line highlighted when Stop came keeps the
    // focus frame (after a line, it has it already).
    if (end == RunEngine::End::Stopped || end == RunEngine::End::LinkLost)
        selectListItem(m_engine->currentIndex());
    // Whatever ended the run, an error included, the list goes back to
    // multi-selection so that the next run works.
    setListMultiSelect(true);
    if (end != RunEngine::End::Failed)
        commandListView->setFocus();
    if (m_closeAfterRun)
        QTimer::singleShot(0, this, [this] { close(); });
}

void MainWindow::KrokClick()
{
    if (m_engine->isRunning())
        return;
    const int f = focusIndex();
    // Past the last line a further step has nothing to do.
    if (f < 0 && m_stepPastEnd)
        return;
    prepareViewFit();
    m_interpreter->resetLeftOut();
    m_canvas.resetDrawnExtent();
    const auto restore = qScopeGuard([this] {
        showPreviewNotes(false);
        setListMultiSelect(true);
    });
    m_engine->step(f);
    selectListItem(f + 1);
    setListMultiSelect(true);
    commandListView->setFocus();
}

void MainWindow::StopClick()
{
    m_engine->stopAt(focusIndex());
}

void MainWindow::onBufferSettings()
{
    if (!m_buffer)
        return;
    showBesideControls(m_buffer, 0);
    m_buffer->activateWindow();
}

void MainWindow::DotazClick()
{
    // A stream asks for the free space all the time; the answers of the two
    // could not be told apart, and a buffer size taken for free room would
    // overflow the plotter.
    if (m_engine->isRunning() && m_engine->mode() == RunEngine::Mode::Streaming && Com->isChecked())
        return;
    clearReplyLog();
    processMessages();
    sleepMs(kStatusQuerySettleMs);
    if (!Com->isChecked())
        return;
    errorLabel->setText(QStringLiteral("Error"));
    statusLabel->setText(QStringLiteral("Stav"));
    bufferSizeLabel->setText(QStringLiteral("Vel. bufferu"));
    bufferFreeLabel->setText(QStringLiteral("Vol. bufferu"));
    clearReplyLog();
    if (m_query)
        m_query->clearLabels();
    for (const char *question : {kQueryError, kQueryStatus, kQueryBufferSize, kQueryFreeBuffer}) {
        serialPort->PortSend(QByteArray(question));
        sleepMs(kStatusQuestionWaitMs);
        processMessages();
    }
    sleepMs(kStatusQuerySettleMs);
    if (!m_query)
        return;
    // Below the Buffer window's place, so both can be seen during a run.
    showBesideControls(m_query, kQueryWindowOffset);
    const QStringList replies = replyLogLines();
    if (replies.size() <= 2) {
        m_query->label(1)->setText(QStringLiteral("PLOTTER NEODPOVÍDÁ!"));
        return;
    }
    decodeQueryReplies(replies, [this](int n, const QString &text) { m_query->label(n)->setText(text); });
}

void MainWindow::PenNClick(int n)
{
    if (Com->isChecked())
        serialPort->PortSend("SP" + QByteArray::number(n) + ';');
    setSelectedPenButton(n);
    m_interpreter->SelectPenColour(penColour(n));
    setPenChecked(true);
}

void MainWindow::OdlozClick()
{
    if (Com->isChecked())
        serialPort->PortSend(QByteArrayLiteral("SP0;"));
    setSelectedPenButton(0);
    m_interpreter->SelectPenColour(penColour(0));
    setPenChecked(false);
}

void MainWindow::PenClick()
{
    if (Com->isChecked())
        serialPort->PortSend(penBoxCommand(Pen->isChecked()));
}

void MainWindow::ClearClick()
{
    OdlozClick();
    m_interpreter->ClearScreen(palette().color(QPalette::Button), [this] {
        if (Com->isChecked()) {
            setVelocityLabel(QString::fromLatin1(kVelocityAtStart));
            serialPort->PortSend(QByteArrayLiteral("IN;PU0,0;"));
        }
        // The pause, the lamps' polling and their state as Com stands.
        ComClick();
    });
    setPenChecked(true);
    clearReplyLog();
    m_plotPresenter->showStatus();
}

} // namespace veldor
