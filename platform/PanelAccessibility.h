#pragma once
// What a screen reader learns of the program's own widgets: every captioned
// panel by its kind (a button with its name and context, the TV as text read
// out as it changes), and every one of the program's windows as a frame with
// its caption.
namespace pryx {

// Installs the accessibility factory for the program's panels and windows;
// once per process, before the first window is shown.
void InstallAccessibility();

} // namespace pryx
