/*
 * Holds one flag that lets the first CDN_FOLDERCHANGE pass and makes later ones answer 1, until
 * CDN_INITDONE or WM_NCDESTROY clears it.
 */
#include "dialogs/FolderChangeHook.h"

namespace {
bool folderChangeSeen = false;
}

int FolderChangeHook(uint32_t message, int32_t notification)
{
    if (message == WM_NCDESTROY) {
        folderChangeSeen = false;
        return 0;
    }
    if (message != WM_NOTIFY)
        return 0;
    if (notification == CDN_INITDONE) {
        folderChangeSeen = false;
        return 0;
    }
    if (notification == CDN_FOLDERCHANGE) {
        if (folderChangeSeen)
            return 1;
        folderChangeSeen = true;
    }
    return 0;
}

bool FolderChangeSeen()
{
    return folderChangeSeen;
}
