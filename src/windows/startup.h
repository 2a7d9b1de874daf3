#pragma once

#include <memory>

namespace veldor {

class AboutBox;
class BufferWindow;
class HelpWindow;
class MainWindow;
class QueryWindow;

// The five windows, created at start-up in this order and living until the
// program ends. Form1 is the main window: closing it ends the program.
struct Windows {
    std::unique_ptr<MainWindow> Form1;
    std::unique_ptr<AboutBox> aboutBox;
    std::unique_ptr<HelpWindow> Form4;
    std::unique_ptr<QueryWindow> Form5;
    std::unique_ptr<BufferWindow> Form6;
    ~Windows();
};

// Sets the interface font and makes the error box the way errors are shown,
// then creates the five windows in order.
std::unique_ptr<Windows> createWindows();

} // namespace veldor
