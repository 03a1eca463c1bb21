/*
 * Holds the one setter that changes two bits at once.
 */
#include "dialogs/clsOpenSaveDlgFlags.h"

void clsOpenSaveDlgFlags::setFileMustExist(bool on)
{
    if (on)
        value_ |= kFileMustExist | kPathMustExist;
    else
        value_ &= ~uint32_t(kFileMustExist);
}
