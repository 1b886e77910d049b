// The thread's last-error value. The layer has one thread that calls it, so one value serves.
#include <windows.h>

namespace {
DWORD g_lastError = 0;
}

DWORD WINAPI GetLastError(void)
{
    return g_lastError;
}

void WINAPI SetLastError(DWORD dwErrCode)
{
    g_lastError = dwErrCode;
}
