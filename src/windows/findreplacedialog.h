#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace veldor {

// The find-and-replace dialog (replaceDialog): text to find, replacement
// text and four buttons. It only collects the texts and reports presses;
// the window does the searching.
class FindReplaceDialog : public QDialog {
    Q_OBJECT
public:
    explicit FindReplaceDialog(QWidget *parent = nullptr);

    QString findText() const;
    QString replaceText() const;

    QLineEdit *FindEdit = nullptr;
    QLineEdit *ReplaceEdit = nullptr;
    QPushButton *FindNextButton = nullptr;
    QPushButton *ReplaceButton = nullptr;
    QPushButton *ReplaceAllButton = nullptr;
    QPushButton *CloseButton = nullptr;

Q_SIGNALS:
    void findNext();
    void replace();
    void replaceAll();
};

} // namespace veldor
