/*
 * Lays out two text fields beside a column of buttons and turns presses into signals. Three
 * buttons forward their clicks as findNext, replace and replaceAll, which carry no text, so a
 * receiver fetches it through findText() and replaceText(). The dialog is not modal, so the window
 * behind it stays usable between presses.
 */
#include "windows/findreplacedialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace veldor {

FindReplaceDialog::FindReplaceDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("replaceDialog"));
    setWindowTitle(QStringLiteral("Nahradit"));
    setModal(false);

    // Created without a parent; the layouts hand the widgets to the dialog once they are attached
    // to it.
    FindEdit = new QLineEdit;
    FindEdit->setObjectName(QStringLiteral("FindEdit"));
    ReplaceEdit = new QLineEdit;
    ReplaceEdit->setObjectName(QStringLiteral("ReplaceEdit"));

    auto makeButton = [](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption);
        b->setObjectName(QString::fromLatin1(name));
        // Buttons in a dialog are auto-default, so a focused one would take over Enter; switched
        // off, Enter in a field stays with FindNextButton.
        b->setAutoDefault(false);
        return b;
    };
    FindNextButton = makeButton("FindNextButton", QStringLiteral("Najít další"));
    FindNextButton->setDefault(true);
    ReplaceButton = makeButton("ReplaceButton", QStringLiteral("Nahradit"));
    ReplaceAllButton = makeButton("ReplaceAllButton", QStringLiteral("Nahradit vše"));
    CloseButton = makeButton("CloseButton", QStringLiteral("Zavřít"));

    auto *fields = new QGridLayout;
    auto *findLabel = new QLabel(QStringLiteral("&Najít:"));
    // The buddy makes the label's underlined letter, Alt+N here, move the focus to the field.
    findLabel->setBuddy(FindEdit);
    auto *replaceLabel = new QLabel(QStringLiteral("Nahradit &čím:"));
    replaceLabel->setBuddy(ReplaceEdit);
    fields->addWidget(findLabel, 0, 0);
    fields->addWidget(FindEdit, 0, 1);
    fields->addWidget(replaceLabel, 1, 0);
    fields->addWidget(ReplaceEdit, 1, 1);

    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {FindNextButton, ReplaceButton, ReplaceAllButton, CloseButton})
        buttons->addWidget(b);
    buttons->addStretch();

    auto *top = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    left->addLayout(fields);
    left->addStretch();
    top->addLayout(left, 1);
    top->addLayout(buttons);

    connect(FindNextButton, &QPushButton::clicked, this, &FindReplaceDialog::findNext);
    connect(ReplaceButton, &QPushButton::clicked, this, &FindReplaceDialog::replace);
    connect(ReplaceAllButton, &QPushButton::clicked, this, &FindReplaceDialog::replaceAll);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::close);
    // Comes last because the height is taken from the finished layout.
    resize(360, sizeHint().height());
}

QString FindReplaceDialog::findText() const { return FindEdit->text(); }
QString FindReplaceDialog::replaceText() const { return ReplaceEdit->text(); }

} // namespace veldor
