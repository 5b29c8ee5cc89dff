#pragma once
// One interactive screen capture at a time in the program: the entry panel's screenshot or screen
// movie (from the moment our windows step aside until they return) and the recorder's entry-image
// command. The captures wait in local event loops, so commands still arrive while one runs; each
// refuses to start while another is running.

namespace tessivar {

bool screenCaptureRunning();
// Marks a capture as running; false, and nothing marked, when one already is.
bool beginScreenCapture();
void endScreenCapture();

} // namespace tessivar
