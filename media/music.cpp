#include "media/music.h"

#include <windows.h>
#include <mmsystem.h>

// The sound resource's identifier, as app.rc names it (type "WAVE").
const WORD IDW_MUSIC = 105;

void StartMusic()
{
    PlaySoundA(MAKEINTRESOURCEA(IDW_MUSIC), NULL, SND_RESOURCE | SND_LOOP | SND_ASYNC);
}
