#pragma once

#include "document/editedtext.h"

#include <QAbstractScrollArea>

namespace veldor {

// The command list as editable free text (textView). It paints only the lines
// and columns in sight, straight from the packed document, so a text of
// millions of lines or a line of megabytes opens, scrolls and takes a key
// as fast as a short one. One cell per byte in a fixed-pitch font; a tab
// is typed into the text (not a move to the next control) and shown as a
// blank cell, other control bytes as "·".
class TextView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TextView(QWidget *parent = nullptr);

    // Shows and edits text, which stays its owner's (the document editor's
    // text); until then the view has a text of its own.
    void setText(EditedText *text);
    TextDocument &document() { return m_text->document(); }
    const TextDocument &document() const { return m_text->document(); }

    void setPlainText(const QString &text);
    QString toPlainText() const;
    void clear() { setPlainText({}); }

    // Offsets into the text, one character per line break.
    qint64 cursorPosition() const { return m_text->cursor(); }
    qint64 selectionStart() const { return m_text->selectionStart(); }
    qint64 selectionEnd() const { return m_text->selectionEnd(); }
    QString selectedText() const;
    // Selects from anchor to cursor (the caret) and brings the caret in sight.
    void setSelection(qint64 anchor, qint64 cursor);
    // Replaces the selection by text, as typing does; the caret ends behind it.
    void insertText(const QString &text);

    void scrollToTop();
    // The text was made afresh from outside the view: shown from its start.
    void showFromStart();
    // The text was changed from outside the view: scroll range and paint.
    void refresh();
    // The caret was moved from outside the view: it comes into sight.
    void showCaret();

Q_SIGNALS:
    // The text was changed by the user.
    void textEdited();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    int visibleLines() const;
    int visibleColumns() const;
    void updateScrollBars();
    void ensureCursorVisible();
    qint64 offsetAtPoint(const QPoint &p) const;
    void moveCursor(qint64 offset, bool keepAnchor);
    void replaceSelection(QByteArrayView bytes);
    void copySelection() const;

    TextDocument &doc() { return m_text->document(); }
    const TextDocument &doc() const { return m_text->document(); }

    EditedText m_ownText;
    EditedText *m_text = &m_ownText;
    // The column the caret keeps while moving up and down.
    qsizetype m_goalColumn = -1;
    int m_charWidth = 8;
    int m_lineHeight = 16;
};

} // namespace veldor
