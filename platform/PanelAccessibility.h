#pragma once
// What a screen reader learns of the program's widgets: every captioned
// panel by its kind (a button with its name and context, the TV with its
// text as a phrase inside it, Announcer.h), the windows as frames with their
// caption, option buttons as radio buttons, drop-down choices with their
// value as text, text fields read to their last character, and the console's
// labels with caption and value.
class QLabel;

namespace pryx {

// A label whose accessible name is a caption ("Reply", "Team 1 score"): a
// reader hears the caption and the text it shows ("Reply: What is a
// triangle?"), and gets the text as its value. Marked before anything asks
// for the label's accessible interface (setting its accessible name does).
void MarkCaptionedValue(QLabel &label);

// Installs the accessibility factory for the program's panels and windows;
// once per process, before the first window is shown.
void InstallAccessibility();

} // namespace pryx
