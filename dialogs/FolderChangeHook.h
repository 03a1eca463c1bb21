#pragma once
// The hook that keeps a file dialog in the folder it opened in: the dialog's
// first arrival in a folder is allowed, every later change of folder refused.
// One flag is shared by all dialogs (only one is ever open).
#include <cstdint>

inline constexpr uint32_t WM_NOTIFY = 0x4E;
inline constexpr uint32_t WM_NCDESTROY = 0x82;
inline constexpr int32_t CDN_INITDONE = -601;
inline constexpr int32_t CDN_FOLDERCHANGE = -603;

// Answers 1 to refuse a change of folder, 0 otherwise. `notification` is the
// code a WM_NOTIFY message carries; it is ignored for other messages.
int FolderChangeHook(uint32_t message, int32_t notification);

// The shared flag, for tests.
bool FolderChangeSeen();
