/*
 * Sets up a combo box whose text can be edited.
 */
#include "plotter/portcombobox.h"

namespace veldor {

PortComboBox::PortComboBox(QWidget *parent) : QComboBox(parent) { setEditable(true); }

} // namespace veldor
