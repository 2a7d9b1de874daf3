#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace veldor {

// The About box (AboutBox), shown modally from Info -> About.
class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget *parent = nullptr);

    QLabel *ProductName = nullptr;
    QLabel *Version = nullptr;
    QLabel *Copyright = nullptr;
    QLabel *Comments = nullptr;
    QPushButton *OKButton = nullptr;
};

} // namespace veldor
