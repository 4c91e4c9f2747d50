#pragma once

class QWidget;

// Shows a window of its own in front of the others, restored if it was minimised, so opening it
// again from a menu never leaves the teacher looking for it.
void BringToFront(QWidget &window);
