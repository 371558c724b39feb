// Serving pending messages from inside a long command (a print job), so that
// windows repaint and a Cancel button is noticed.
#pragma once

class zWindow;

// Serves every pending message; when w is given and still exists, its
// dialog keyboard handling may take a message first. A quit request met on
// the way is left for the main loop. Answers 0 when the queue is empty, 1
// when it stopped at a quit request.
int PumpMessages(zWindow* w);
