#pragma once

#include <memory>

namespace veldor {

class AboutBox;
class BufferWindow;
class HelpWindow;
class MainWindow;
class QueryWindow;

// The five windows, created at start-up in this order and living until the
// program ends. mainWindow is the main window: closing it ends the program.
struct Windows {
    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<AboutBox> aboutBox;
    std::unique_ptr<HelpWindow> helpWindow;
    std::unique_ptr<QueryWindow> queryWindow;
    std::unique_ptr<BufferWindow> bufferWindow;
    ~Windows();
};

// Sets the interface font and makes the error box the way errors are shown,
// then creates the five windows in order.
std::unique_ptr<Windows> createWindows();

} // namespace veldor
