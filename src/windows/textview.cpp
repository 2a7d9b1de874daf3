/*
 * Paints and edits a text of single bytes on a grid of equal cells, where one scroll bar step is
 * one line or one column. Keys, mouse, drops and input methods end either in moveCursor, which
 * changes the selection, or in replaceSelection, which changes the text and emits textEdited.
 * Text, caret and undo live in the EditedText behind m_text, which may belong to someone else; the
 * view itself keeps just the cell size, the goal column and the scroll position. After a change
 * the scroll ranges are brought up to date first, then the caret is scrolled into sight and the
 * viewport repainted.
 */
#include "windows/textview.h"

#include "document/cp1250.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QFontDatabase>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <cmath>

namespace veldor {

namespace {

// What a cell shows for one byte: control bytes would draw nothing or move
// the text, so they get a cell of their own.
QString cellText(QByteArrayView bytes)
{
    QString s = decodeCp1250(bytes);
    // Characters are exchanged one for one, so the string keeps its length and its columns still
    // match the cells that selection and caret are computed from.
    for (QChar &c : s) {
        if (c == u'\t')
            c = u' ';
        else if (c.unicode() < 32 || c.unicode() == 127)
            c = QChar(0x00B7);
    }
    return s;
}

// Sorts out key events that carry no text, such as arrows, or a control character, such as Escape
// with code 27. One such character rejects the whole string.
bool isTypedText(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if ((c.unicode() < 32 && c != u'\t') || c.unicode() == 127)
            return false;
    return true;
}

} // namespace

TextView::TextView(QWidget *parent) : QAbstractScrollArea(parent)
{
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSizeF(font().pointSizeF());
    // Whole pixels per cell, so that column n stands at n cells whatever
    // the font's own advance.
    const qreal advance = QFontMetricsF(fixed).horizontalAdvance(u'0');
    // With an advance of 7.2 the cell is 7 pixels and the letter spacing -0.2; with 7.6 it is 8
    // and +0.4. Painting and hit testing can then both multiply and divide by a whole number.
    m_charWidth = std::max(1, int(std::lround(advance)));
    fixed.setLetterSpacing(QFont::AbsoluteSpacing, m_charWidth - advance);
    setFont(fixed);
    m_lineHeight = std::max(1, int(std::ceil(QFontMetricsF(fixed).height())));
    setFocusPolicy(Qt::StrongFocus);
    // Lets composed characters reach the InputMethod branch of event().
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);
    // paintEvent fills the whole viewport itself.
    viewport()->setAutoFillBackground(false);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    updateScrollBars();
}

void TextView::setText(EditedText *text)
{
    // Null brings back the view's own text, so m_text always points to something. The goal column
    // belonged to the caret of the former text.
    m_text = text ? text : &m_ownText;
    m_goalColumn = -1;
    scrollToTop();
}

void TextView::setPlainText(const QString &text)
{
    // Goes into whichever text is being shown, also one owned elsewhere, and emits no textEdited,
    // as this is not an edit by the user.
    m_text->setText(encodeCp1250(text));
    m_goalColumn = -1;
    scrollToTop();
}

QString TextView::toPlainText() const { return decodeCp1250(doc().textBetween(0, doc().length())); }

QString TextView::selectedText() const { return decodeCp1250(doc().textBetween(selectionStart(), selectionEnd())); }

void TextView::setSelection(qint64 anchor, qint64 cursor)
{
    m_text->select(anchor, cursor);
    showCaret();
}

void TextView::insertText(const QString &text) { replaceSelection(encodeCp1250(text)); }

// The common way for typing, paste, cut, delete and drop; empty bytes just remove the selection.
// The signal comes last, so that receivers find caret and scroll bars already settled.
void TextView::replaceSelection(QByteArrayView bytes)
{
    m_text->replaceSelection(bytes);
    m_goalColumn = -1;
    updateScrollBars();
    ensureCursorVisible();
    viewport()->update();
    Q_EMIT textEdited();
}

void TextView::showFromStart()
{
    m_goalColumn = -1;
    scrollToTop();
}

void TextView::refresh()
{
    updateScrollBars();
    viewport()->update();
}

void TextView::showCaret()
{
    m_goalColumn = -1;
    ensureCursorVisible();
    viewport()->update();
}

void TextView::scrollToTop()
{
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
}

// Counts whole lines: 100 pixels at 16 per line give 6. At least 1, so that a tiny viewport still
// has a page step.
int TextView::visibleLines() const { return std::max(1, viewport()->height() / m_lineHeight); }

int TextView::visibleColumns() const { return std::max(1, viewport()->width() / m_charWidth); }

void TextView::updateScrollBars()
{
    const int lines = doc().lineCount();
    // The last value puts the last line at the bottom: 100 lines with 30 in sight give 0 to 70.
    verticalScrollBar()->setRange(0, std::max(0, lines - visibleLines()));
    verticalScrollBar()->setPageStep(visibleLines());
    verticalScrollBar()->setSingleStep(1);
    // One cell more than the longest line, for the caret behind its end.
    const qint64 columns = std::min<qint64>(doc().longestLine() + 1, INT_MAX);
    // A longest line of 120 makes 121 columns; with 80 in sight the range is 0 to 41. The sum is
    // done in 64 bits and capped, since scroll bars take int.
    horizontalScrollBar()->setRange(0, int(std::max<qint64>(0, columns - visibleColumns())));
    horizontalScrollBar()->setPageStep(visibleColumns());
    horizontalScrollBar()->setSingleStep(1);
}

void TextView::ensureCursorVisible()
{
    // Ranges first: setValue cuts its argument to the range, so a line just added at the end would
    // otherwise stay out of reach.
    updateScrollBars();
    const TextDocument::Pos p = doc().posAt(m_text->cursor());
    QScrollBar *v = verticalScrollBar();
    if (p.line < v->value())
        v->setValue(p.line);
    else if (p.line >= v->value() + visibleLines())
        v->setValue(p.line - visibleLines() + 1);
    QScrollBar *h = horizontalScrollBar();
    const qint64 column = p.column;
    if (column < h->value())
        h->setValue(int(column));
    else if (column >= h->value() + visibleColumns())
        h->setValue(int(std::min<qint64>(INT_MAX, column - visibleColumns() + 1)));
}

qint64 TextView::offsetAtPoint(const QPoint &pt) const
{
    // Points above the viewport count as its first row, and points below the text as the last
    // line.
    const int line = std::clamp(verticalScrollBar()->value() + std::max(0, pt.y()) / m_lineHeight, 0,
                                doc().lineCount() - 1);
    // Half a cell is added so that a click goes to the nearer gap between characters: with cells
    // of 8 pixels, x = 11 gives column 1 and x = 12 gives column 2.
    const qint64 column = qint64(horizontalScrollBar()->value()) + (std::max(0, pt.x()) + m_charWidth / 2) / m_charWidth;
    return doc().offsetOf({line, qsizetype(column)});
}

// Without keepAnchor both ends go to offset, which leaves an empty selection. The goal column is
// not touched here; callers drop it when the move is not a vertical one.
void TextView::moveCursor(qint64 offset, bool keepAnchor)
{
    m_text->select(keepAnchor ? m_text->anchor() : offset, offset);
    ensureCursorVisible();
    viewport()->update();
}

void TextView::copySelection() const
{
    // An empty selection leaves the clipboard as it was.
    if (selectionStart() != selectionEnd())
        QApplication::clipboard()->setText(selectedText());
}

bool TextView::event(QEvent *event)
{
    // Tab goes into the text rather than to the next control.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Called directly because the base class would use Tab to change the focus before
        // keyPressEvent saw it. With Ctrl or Alt it keeps that usual way.
        if (key->key() == Qt::Key_Tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            keyPressEvent(key);
            return true;
        }
    }
    if (event->type() == QEvent::InputMethod) {
        auto *im = static_cast<QInputMethodEvent *>(event);
        // Only finished text is taken; text still being composed is not drawn.
        if (!im->commitString().isEmpty())
            insertText(im->commitString());
        event->accept();
        return true;
    }
    return QAbstractScrollArea::event(event);
}

void TextView::keyPressEvent(QKeyEvent *e)
{
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    const TextDocument::Pos p = doc().posAt(m_text->cursor());
    auto toLine = [&](int line) {
        if (m_goalColumn < 0)
            m_goalColumn = p.column;
        const qsizetype goal = m_goalColumn;
        moveCursor(doc().offsetOf({std::clamp(line, 0, doc().lineCount() - 1), goal}), shift);
        m_goalColumn = goal;
    };
    // Any other move forgets the goal column, so the next vertical move starts from the new place.
    auto plainMove = [&](qint64 offset) {
        m_goalColumn = -1;
        moveCursor(offset, shift);
    };

    if (e->matches(QKeySequence::SelectAll)) {
        // Puts the anchor at 0 first; the next call keeps it there and takes the caret to the end.
        m_text->select(0, m_text->cursor());
        moveCursor(doc().length(), true);
    } else if (e->matches(QKeySequence::Copy)) {
        copySelection();
    } else if (e->matches(QKeySequence::Cut)) {
        copySelection();
        if (selectionStart() != selectionEnd())
            replaceSelection({});
    } else if (e->matches(QKeySequence::Paste)) {
        insertText(QApplication::clipboard()->text());
    } else if (e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo)) {
        // undo() and redo() tell whether they did something; if not, nothing is repainted and no
        // edit is reported.
        if (e->matches(QKeySequence::Undo) ? m_text->undo() : m_text->redo()) {
            updateScrollBars();
            ensureCursorVisible();
            viewport()->update();
            Q_EMIT textEdited();
        }
    } else if (e->matches(QKeySequence::MoveToStartOfDocument) || e->matches(QKeySequence::SelectStartOfDocument)) {
        plainMove(0);
    } else if (e->matches(QKeySequence::MoveToEndOfDocument) || e->matches(QKeySequence::SelectEndOfDocument)) {
        plainMove(doc().length());
    } else {
        switch (e->key()) {
        case Qt::Key_Left:
            // Without Shift an existing selection collapses to its near end instead of moving one
            // step: with 3 to 7 selected, Left goes to 3 and Right to 7.
            plainMove(!shift && selectionStart() != selectionEnd() ? selectionStart() : m_text->cursor() - 1);
            break;
        case Qt::Key_Right:
            plainMove(!shift && selectionStart() != selectionEnd() ? selectionEnd() : m_text->cursor() + 1);
            break;
        case Qt::Key_Up:
            toLine(p.line - 1);
            break;
        case Qt::Key_Down:
            toLine(p.line + 1);
            break;
        case Qt::Key_PageUp:
            toLine(p.line - visibleLines());
            break;
        case Qt::Key_PageDown:
            toLine(p.line + visibleLines());
            break;
        case Qt::Key_Home:
            plainMove(doc().offsetOf({p.line, 0}));
            break;
        case Qt::Key_End:
            plainMove(doc().offsetOf({p.line, doc().line(p.line).size()}));
            break;
        case Qt::Key_Backspace:
            // With nothing selected, the character before the caret is selected first, so that
            // deleting it is an ordinary replacement. Delete does the same with the one behind.
            if (selectionStart() == selectionEnd())
                m_text->select(m_text->cursor() - 1, m_text->cursor());
            replaceSelection({});
            break;
        case Qt::Key_Delete:
            if (selectionStart() == selectionEnd())
                m_text->select(m_text->cursor() + 1, m_text->cursor());
            replaceSelection({});
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            replaceSelection("\n");
            break;
        case Qt::Key_Tab:
            replaceSelection("\t");
            break;
        default:
            // Keeps unhandled Ctrl and Meta shortcuts from being typed. What is not text goes to
            // the base class, and the return leaves its decision on accepting the event alone.
            if (!(e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) && isTypedText(e->text())) {
                insertText(e->text());
                break;
            }
            QAbstractScrollArea::keyPressEvent(e);
            return;
        }
    }
    e->accept();
}

void TextView::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(e);
    setFocus(Qt::MouseFocusReason);
    m_goalColumn = -1;
    // A plain press sets the anchor that a following drag extends from; with Shift the old anchor
    // stays.
    moveCursor(offsetAtPoint(e->position().toPoint()), e->modifiers() & Qt::ShiftModifier);
}

void TextView::mouseMoveEvent(QMouseEvent *e)
{
    if (e->buttons() & Qt::LeftButton)
        moveCursor(offsetAtPoint(e->position().toPoint()), true);
}

void TextView::focusInEvent(QFocusEvent *e)
{
    // The caret is painted only while the view has the focus, so gaining or losing it needs a
    // repaint.
    viewport()->update();
    QAbstractScrollArea::focusInEvent(e);
}

void TextView::focusOutEvent(QFocusEvent *e)
{
    viewport()->update();
    QAbstractScrollArea::focusOutEvent(e);
}

void TextView::resizeEvent(QResizeEvent *e)
{
    QAbstractScrollArea::resizeEvent(e);
    // The ranges depend on how many lines and columns fit.
    updateScrollBars();
}

// No pixels are shifted: paintEvent reads both scroll values afresh.
void TextView::scrollContentsBy(int, int) { viewport()->update(); }

// Text dragged in goes where it is dropped.
void TextView::dragEnterEvent(QDragEnterEvent *e)
{
    if (e->mimeData()->hasText())
        e->acceptProposedAction();
}

void TextView::dragMoveEvent(QDragMoveEvent *e)
{
    if (e->mimeData()->hasText())
        e->acceptProposedAction();
}

void TextView::dropEvent(QDropEvent *e)
{
    if (!e->mimeData()->hasText())
        return;
    // Moving the caret first also drops the old selection, so the dropped text is inserted and
    // replaces nothing.
    moveCursor(offsetAtPoint(e->position().toPoint()), false);
    insertText(e->mimeData()->text());
    e->acceptProposedAction();
}

void TextView::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    const QPalette pal = palette();
    p.fillRect(viewport()->rect(), pal.color(QPalette::Base));
    p.setFont(font());
    const QFontMetrics fm(font());
    const int first = verticalScrollBar()->value();
    const qint64 firstColumn = horizontalScrollBar()->value();
    // One more than fits whole, for the cell cut off at the right edge; rows does the same at the
    // bottom.
    const qsizetype columns = visibleColumns() + 1;
    const qint64 selStart = selectionStart();
    const qint64 selEnd = selectionEnd();
    const int rows = viewport()->height() / m_lineHeight + 1;
    for (int row = 0; row < rows; ++row) {
        const int line = first + row;
        if (line >= doc().lineCount())
            break;
        const QByteArrayView bytes = doc().line(line);
        const int top = row * m_lineHeight;
        // A line that ends left of the view gives an empty slice: 5 bytes with firstColumn 20 make
        // from 5 and count 0.
        const qsizetype from = qsizetype(std::min<qint64>(firstColumn, bytes.size()));
        const qsizetype count = std::min<qsizetype>(columns, bytes.size() - from);
        const QString text = cellText(bytes.sliced(from, count));
        p.setPen(pal.color(QPalette::Text));
        p.drawText(0, top + fm.ascent(), text);

        // The selection on this line, the line break counting as one cell.
        const qint64 lineStart = doc().offsetOf({line, 0});
        // Selection ends as columns of this line. For a line of 10 bytes starting at offset 100
        // and a selection from 105 to 200, a is 5 and b is 11, the break included. On lines
        // outside the selection both clamp to the same value and nothing is drawn.
        const qint64 a = std::clamp<qint64>(selStart - lineStart, 0, bytes.size() + 1);
        const qint64 b = std::clamp<qint64>(selEnd - lineStart, 0, bytes.size() + 1);
        if (b > a) {
            const qint64 x0 = std::max<qint64>(0, a - firstColumn);
            const qint64 x1 = std::min<qint64>(columns, b - firstColumn);
            if (x1 > x0) {
                const QRect r(int(x0) * m_charWidth, top, int(x1 - x0) * m_charWidth, m_lineHeight);
                p.fillRect(r, pal.color(QPalette::Highlight));
                p.save();
                // The whole row is drawn again from x = 0 in the other colour and clipped, so the
                // letters stay exactly where they were.
                p.setClipRect(r);
                p.setPen(pal.color(QPalette::HighlightedText));
                p.drawText(0, top + fm.ascent(), text);
                p.restore();
            }
        }
    }
    // The caret.
    if (hasFocus()) {
        const TextDocument::Pos c = doc().posAt(m_text->cursor());
        // Kept in 64 bits until the range check below, as a caret far along a long line could
        // overflow int.
        const qint64 x = (qint64(c.column) - firstColumn) * m_charWidth;
        const int row = c.line - first;
        if (row >= 0 && row < rows && x >= 0 && x <= viewport()->width())
            p.fillRect(QRect(int(x), row * m_lineHeight, 1, m_lineHeight), pal.color(QPalette::Text));
    }
}

} // namespace veldor
