// GetTickCount: milliseconds on the host's clock (virtual on the headless host), wrapping at 2^32 as the
// platform's does.
#include <windows.h>

#include "host/host.h"

DWORD WINAPI GetTickCount(void)
{
    return static_cast<DWORD>(host::Now());
}
